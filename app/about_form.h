// The about box: the program's version, the computer's memory figures and a
// link to the maker's web page. Its texts are fixed, not translated.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tavlo {

class TLabel;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* PhysMem = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* FreeRes = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblFreeForApp = nullptr;
    QLabel* lblVisit = nullptr;
    TLabel* lblQuornlab = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // Fills the version and memory labels.
    void FormCreate(QObject* Sender);
    // Opens the maker's page: the label's address and "?Tavlo".
    void lblQuornlabClick(QObject* Sender);
};

// The maker's logo, drawn by code.
QPixmap MakerLogo(int size);

} // namespace tavlo
