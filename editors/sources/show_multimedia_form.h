// The picture gallery of a person sheet: the multimedia objects of its
// persons and families, or of its sources, side by side in one scrolling row,
// each with its picture, its title and a button; all three open the object in
// the object editor.
#pragma once

#include "core/shared_records.h"
#include "services/modal_dialog.h"

#include <QPointer>

#include <string>
#include <vector>

class QFrame;
class QPushButton;
class QScrollArea;

namespace tavlo {

class TfrmSchowMultiMediaForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmSchowMultiMediaForm(QWidget* parent = nullptr);

    QScrollArea* sbxClient = nullptr;
    QPushButton* btnClientBottomCancel = nullptr;
    // The hidden template of every panel's button.
    QPushButton* btnEdit = nullptr;

    // The objects of the persons, then of the families, in array order;
    // shown modally when there is at least one, else the message.
    void ShowPersonPictures(const TIntArray& persons, const TIntArray& families);
    // The objects of the sources, in list order.
    void ShowSourcePictures(const std::vector<std::string>& sources);

    // Opens the object of the panel that holds the sender.
    void btnEditClick(QWidget* sender);
    // The wheel over the row scrolls by the font's character height + 3 per
    // notch; true when the position (screen) lies inside the row.
    bool FormMouseWheel(const QPoint& globalPos, int delta);

    // The panels of the current call, in row order.
    std::vector<QFrame*> Panels() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartCall();
    void AddItems(const TStringObjectList& files, const TStringObjectList& titles, bool& found);
    void AddPicturePanel(const std::string& fileName, const std::string& title);
    void Finish(bool found);

    QWidget* row_ = nullptr;
    std::vector<std::string> shownTitles_;
    bool editing_ = false;
};

extern QPointer<TfrmSchowMultiMediaForm> frmSchowMultiMediaForm;

} // namespace tavlo
