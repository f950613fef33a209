// Leaving a field of the source and multimedia editors: each field's leaving
// step runs when the focus goes to another control of the window, and the
// window runs it for the focused field before it closes. A message box or a
// popup that takes the activation leaves no field, and a leaving step that
// refocuses its field or shows a box does not run itself again.
#pragma once

#include <QObject>

#include <functional>
#include <map>

class QWidget;

namespace tavlo {

class TFieldExits : public QObject {
    Q_OBJECT
public:
    explicit TFieldExits(QWidget* window);

    // The step returns false when it refused the field's text.
    void Set(QWidget* field, std::function<bool()> step);
    // Runs the step of the field that has the focus; true when there is none
    // or it accepted the text.
    bool CommitFocused();
    // True while a step runs.
    bool Busy() const { return busy_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Run(QObject* field);

    QWidget* window_;
    std::map<const QObject*, std::function<bool()>> steps_;
    bool busy_ = false;
};

} // namespace tavlo
