// What the editors of sources, citations and repositories share: each
// field's leaving step stores it at once; closing runs the leaving step of
// the focused field first ("Ok" stays open when it refuses, any other way
// out drops a refused value silently); a nested dialog opened from a button
// keeps the editor open whatever closed it (the keep-open marker); the tab
// pages carry a mark of whether they have content.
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

    // The step returns false when it refused the field's value; while the
    // window closes without "Ok" it runs quietly (Quiet()): no message, no
    // refocusing, a refused value is simply not stored.
    void SetFieldExit(QWidget* field, std::function<bool()> step);
    bool Quiet() const { return quiet_; }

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
    bool quiet_ = false;
};

} // namespace tavlo
