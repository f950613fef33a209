// A panel with a bevel and a caption centred in it, the container that most
// windows are built from. Qt's frames carry no caption of their own.
#pragma once

#include <QFrame>
#include <QString>

namespace tavlo {

class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

} // namespace tavlo
