// The "Bilder / Multimedia" page of the source, citation and repository
// editors: the titles of the record's multimedia objects, a preview 300 ms
// after the selection settles, and buttons to attach (through the
// multimedia picker), detach and edit (in the object editor) an object. The
// editor that holds the page says how to reach its record.
#pragma once

#include "core/shared_records.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QListWidget;
class QPushButton;
class QTimer;

namespace tavlo {

class TImage;

class TPicturesPage : public QWidget {
    Q_OBJECT
public:
    explicit TPicturesPage(QWidget* parent, bool centredPreview);

    // ---- What the editor supplies ----
    // Opens the multimedia picker for the record with the titles listed.
    std::function<void(const TStringObjectList& titles)> PickObjects;
    // Detaches the object; false when the library refused.
    std::function<bool(const std::string& title)> RemoveObject;
    // The record's titles read again; nullopt when it cannot be read.
    std::function<std::optional<TStringObjectList>()> ReadTitles;
    // Shows that the record cannot be read again.
    std::function<void()> RecordNotReadable;
    // Turns the record's inline objects into object records before one is
    // edited or detached (a title names only a record); true when one was
    // turned, so that the list is read again. Not set: nothing to turn.
    std::function<bool()> ConvertInline;
    // Runs a nested dialog under the editor's keep-open marker.
    std::function<void(const std::function<void()>&)> Nested;

    // Fills the list; selects the first entry (and starts the preview) when asked.
    void Fill(const TStringObjectList& titles, bool selectFirst);
    void SetEditable(bool editable);
    bool Editable() const { return editable_; }
    // The list's entries, in their order.
    TStringObjectList Titles() const;

    void btnClientBilderClientRightNewClick();
    void btnClientBilderClientRightDelClick();
    void btnClientBilderClientRightEditClick();
    void timClientBilderClientRightTimer();

    QListWidget* lbxClientBilderClient = nullptr;
    TImage* imgClientBilderClientRight = nullptr;
    QPushButton* btnClientBilderClientRightNew = nullptr;
    QPushButton* btnClientBilderClientRightDel = nullptr;
    QPushButton* btnClientBilderClientRightEdit = nullptr;
    QTimer* timClientBilderClientRight = nullptr;

private:
    // Reads the record again and reselects the title when it is still there.
    void Refill(const std::string& title);
    void UpdateButtons();
    // The selected title once the record's inline objects are records (the
    // list read again when one was turned); empty with no selection.
    std::string SelectedTitleToChange();
    void RestartPreview();

    bool editable_ = true;
};

} // namespace tavlo
