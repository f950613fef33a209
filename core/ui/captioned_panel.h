// A panel with a bevel and a caption centred in it, the container that most
// windows are built from. Qt's frames carry no caption of their own.
#pragma once

#include <QFrame>
#include <QString>

namespace tavlo {

class TPanel : public QFrame {
    Q_OBJECT
public:
    // How the panel sits in its parent: top-aligned panels stack from the
    // top in their order, left-aligned ones take their width from the left
    // of what remains, a client-aligned one fills the rest.
    enum class EAlign { None, Top, Left, Client };

    explicit TPanel(QWidget* parent = nullptr);

    // A panel aligned to the top at top position 0 goes before the
    // top-aligned panels already there, any other after them; the same
    // holds for left alignment and the left position.
    void SetAlign(EAlign align);
    EAlign Align() const { return align_; }
    // Places the aligned panels of container again (also done by itself
    // whenever the container changes size).
    static void AlignChildren(QWidget* container);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    EAlign align_ = EAlign::None;
    int alignOrder_ = 0;
};

} // namespace tavlo
