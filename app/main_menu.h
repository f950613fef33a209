// The main window's menu: every menu and item in one table, built into the
// window's menu bar. Items whose commands are not connected yet stay
// disabled; the issue that brings a command connects and enables its item.
#pragma once

#include <QString>

#include <vector>

class QMenuBar;

namespace tavlo {

struct TMainMenuEntry {
    int Level;           // 0: a menu of the bar; 1: in it; 2: in a sub-menu of it
    const char* Name;    // object name
    const char* Caption; // German caption; "-" for a separator
    const char* Shortcut = nullptr;
    bool Hidden = false; // hidden at the start
};

// The table, in menu order. An entry followed by deeper entries is a menu.
const std::vector<TMainMenuEntry>& MainMenuEntries();

// Builds the table into the bar: a menu is a QMenu whose menu action carries
// the same object name, an item a QAction, every one named and captioned as
// the table says. Items start disabled; menus and separators enabled.
void BuildMainMenu(QMenuBar* bar);

} // namespace tavlo
