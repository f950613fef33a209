// The entries the main window's data commands reach through: the four index
// windows (surname and place index, each extended and plain) and the
// title-and-note dialog. The windows' own folders fill them; a row or entry
// left empty keeps its command inert.
#pragma once

#include "core/shared_records.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

namespace tavlo {

enum class TIndexOpener { Names, Places };

struct TIndexWindowRow {
    // The window's program-wide variable; the window exists at most once.
    QPointer<QWidget>* Variable = nullptr;
    // Makes a window of the row's class (shown by the opener).
    std::function<QWidget*()> Create;
    // The surname or place kind the window is built with; empty: 0 (all).
    std::function<int32_t()> Kind;
    // Lets the window build its labels from the fetched names or places.
    std::function<void(QWidget* window, const TStringObjectList& items, int32_t kind)> Build;

    bool Filled() const { return Variable && Create && Build; }
};

// The row of an opener and a value of AltNameList (off: the extended window
// with its filter, on: the plain alphabetical one).
TIndexWindowRow& IndexWindowRow(TIndexOpener opener, bool altNameList);

// The title-and-note dialog: shows the texts, lets the user edit them in
// place and answers the modal result (1 OK).
using TTitleNoteDialog = std::function<int(std::string& title, std::string& note)>;
TTitleNoteDialog& TitleNoteDialog();

} // namespace tavlo
