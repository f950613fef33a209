// What the editors of sources, citations and repositories share: leaving a
// field checks it (a refused value keeps the focus there); the values typed
// are written only when the window closes with "Ok", after the focused
// field's check, and "Ok" stays open while a value is refused; every other
// way out writes none of them. The buttons that attach and detach records
// (and the nested dialogs they open, each with its own "Ok") act at once. A
// nested dialog keeps the editor open whatever closed it (the keep-open
// marker); the tab pages carry a mark of whether they have content.
#pragma once

#include "services/modal_dialog.h"

#include <functional>

class QTabWidget;

namespace tavlo {

class TFieldExits;
class TImageList;

class TRecordEditorDialog : public TModalDialog {
    Q_OBJECT
public:
    void done(int result) override;

    QTabWidget* tshClient = nullptr;
    TImageList* imlContent = nullptr;

protected:
    explicit TRecordEditorDialog(QWidget* parent);

    // The step returns false when it refused the field's value.
    void SetFieldExit(QWidget* field, std::function<bool()> step);
    // Writes the values of the window ("Ok"); false, with the message shown
    // and the focus in the refused field, when one cannot be stored.
    virtual bool SaveChanges() = 0;

    template <class TAction>
    auto KeepOpenAround(TAction action)
    {
        ++keepOpen_;
        struct TReset {
            int& depth;
            ~TReset() { --depth; }
        } reset{keepOpen_};
        return action();
    }

    // The page's mark: filled (content) or empty; pages also follow the
    // shared list helpers, which set the page's image index.
    void SetPageMark(QWidget* page, bool filled);
    void WatchPageMarks();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPageMark(QWidget* page);

    TFieldExits* exits_ = nullptr;
    int keepOpen_ = 0;
};

} // namespace tavlo
