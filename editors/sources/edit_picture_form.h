// The multimedia object editor "Bildansicht": shows a picture file inside the
// window, hands other documents and web links to the desktop, and edits the
// object's title, note and file. Title, note and file are stored when the
// window closes with "Ok"; every other way out stores nothing.
#pragma once

#include "core/shared_records.h"
#include "services/modal_dialog.h"

#include <QImage>
#include <QPointer>

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QFrame;

namespace tavlo {

class TFieldExits;
class TImage;
class TRadioGroup;
class TTypedTextNote;

class TfrmEditPictureForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmEditPictureForm(QWidget* parent = nullptr);

    // Shows the object; 1 after "Ok", 2 when the choice of a missing file or
    // link was cancelled, 0 when a view-only object's file cannot be read
    // (the window is not shown), else the result the window closed with. On
    // return Obj holds what is stored for the object.
    int EditMultiMediaObject(TObjectRec& Obj, bool Editable, bool ViewOnly, bool HideDetails);
    // Shows the file's picture or hands the file or link to the desktop; 1
    // when shown or handed over, -1 when it cannot be read and is no link.
    int OpenObjectFile(const std::string& fileName);

    void ShowPictureFitted();
    void btnPictureRightReleaseClick();
    void btnPictureRightCopyClick();
    void sbxPictureResize();
    void btnFileSelectClick();
    void btnInternetSelectClick();
    // The title's leaving step; false, with the message shown and the focus
    // back, when the title is empty or holds a character that cannot be
    // stored. A window that edits nothing checks nothing.
    bool edtTitelExit();

    // "Ok" of a window that edits stays open while the title is refused or
    // the values cannot be stored.
    void done(int result) override;

    bool NaturalSize() const { return naturalSize_; }
    const std::string& PictureData() const { return pictureData_; }

    QScrollArea* sbxPicture = nullptr;
    TImage* imgPicture = nullptr;
    QPushButton* btnPictureRightCopy = nullptr;
    QPushButton* btnPictureRightRelease = nullptr;
    TRadioGroup* rgrPictureRight = nullptr;
    QFrame* pnlClientBottom = nullptr;
    QLabel* lblTitel = nullptr;
    QLineEdit* edtTitel = nullptr;
    // The title's count against its limit and what was left out.
    TTypedTextNote* edtTitelNote = nullptr;
    QLabel* lblNotiz = nullptr;
    QPlainTextEdit* memNotiz = nullptr;
    QLabel* lblFile = nullptr;
    QLineEdit* edtFile = nullptr;
    QPushButton* btnFileSelect = nullptr;
    QPushButton* btnInternetSelect = nullptr;
    QPushButton* btnBottomOK = nullptr;
    QPushButton* btnBottomCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Step 8: title, note and file stored together; false when refused.
    bool StoreChanges();
    bool AskForLink(std::string& link);
    void FitPicture();

    TFieldExits* exits_ = nullptr;
    std::string pictureData_;
    // The picture the format detection decoded from pictureData_.
    QImage decoded_;
    std::string oldTitel_;
    std::string oldFile_;
    std::string oldNote_;
    bool resizeBusy_ = false;
    bool naturalSize_ = false;
    bool editLayout_ = false;
    bool editable_ = false;
    bool viewOnly_ = false;
};

extern QPointer<TfrmEditPictureForm> frmEditPictureForm;

// The filter of the file dialog for an object's file.
extern const char* const PictureFileFilter;

} // namespace tavlo
