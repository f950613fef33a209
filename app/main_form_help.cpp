// The help menu's about box and the "Anordnen" menu's six commands.
#include "app/about_form.h"
#include "app/main_form.h"
#include "app/window_arrangement.h"

#include "core/ui/application_windows.h"
#include "core/ui/window_placement.h"

#include <QAction>
#include <QApplication>

#include <set>

namespace tavlo {

namespace {

// The windows are arranged in the part of the screen that the main window
// leaves free, so that none of them covers its menu, window bar or panel.
void ArrangeBy(std::vector<QRect> (*frames)(const std::vector<TLeastFrame>&, const QRect&, int))
{
    const std::vector<QWidget*> windows = ArrangedWindows();
    if (windows.empty())
        return;
    const QRect area = FreeWindowArea(windows.front());
    std::vector<TLeastFrame> least;
    for (QWidget* w : windows)
        least.push_back(LeastFrameOf(w));
    const std::vector<QRect> planned = frames(least, area, FrameMargins(windows.front()).top());
    for (std::size_t i = 0; i < windows.size() && i < planned.size(); ++i) {
        SetFrameGeometry(windows[i], planned[i]);
        windows[i]->raise();
        windows[i]->activateWindow();
    }
}

} // namespace

void TfrmMainForm::mnuAboutClick(QObject*)
{
    TfrmAbout about(this);
    about.FormCreate(&about);
    about.setWindowTitle(about.windowTitle() + QLatin1Char(' ') + QStringLiteral("Tavlo"));
    about.exec();
}

void TfrmMainForm::mnuCascadeClick(QObject*)
{
    ArrangeBy(CascadeFrames);
}

void TfrmMainForm::mnuTileSiblingClick(QObject*)
{
    ArrangeBy(TileSiblingFrames);
}

void TfrmMainForm::mnuTileOverClick(QObject*)
{
    ArrangeBy(TileOverFrames);
}

void TfrmMainForm::mnuPatternClick(QObject*)
{
    ArrangeBy(PatternFrames);
}

void TfrmMainForm::mnuMinimizeClick(QObject*)
{
    const std::vector<QWidget*> windows = ArrangedWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        (*it)->showMinimized();
}

void TfrmMainForm::mnuResetClick(QObject*)
{
    // Each window at most once: a window manager that keeps a window
    // maximised would otherwise restart the walk for ever.
    std::set<const QWidget*> done;
    int i = 0;
    while (i < ApplicationWindows().Count()) {
        QWidget* w = ApplicationWindows().At(i);
        // A closed window (a modal view the user left maximised) keeps its
        // state until it is opened again: it does not come back by itself.
        if (w && w->isWindow() && !w->isHidden() && !done.count(w) &&
            (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
            done.insert(w);
            w->showNormal();
            QCoreApplication::processEvents();
            i = 0;
        } else {
            ++i;
        }
    }
}

void TfrmMainForm::ConnectHelpMenuItems()
{
    const std::pair<const char*, void (TfrmMainForm::*)(QObject*)> items[] = {
        {"mnuAbout", &TfrmMainForm::mnuAboutClick},
        {"mnuCascade", &TfrmMainForm::mnuCascadeClick},
        {"mnuTileSibling", &TfrmMainForm::mnuTileSiblingClick},
        {"mnuTileOver", &TfrmMainForm::mnuTileOverClick},
        {"mnuPattern", &TfrmMainForm::mnuPatternClick},
        {"mnuMinimize", &TfrmMainForm::mnuMinimizeClick},
        {"mnuReset", &TfrmMainForm::mnuResetClick},
    };
    for (const auto& [name, handler] : items)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, item, handler = handler] { (this->*handler)(item); });
        }
}

} // namespace tavlo
