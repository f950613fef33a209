// What the source editor and the citation editor share: the general page
// (short name, title, author, publication, text and the repository with its
// buttons) and the pictures page. Every call to the library names the
// source by the identifier found when the window opened, so a new short name
// does not lose it; the values typed are stored when the window closes with
// "Ok".
#pragma once

#include "core/shared_records.h"
#include "editors/sources/record_editor_dialog.h"

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

class TPicturesPage;

class TSourceEditorBase : public TRecordEditorDialog {
    Q_OBJECT
public:
    // The leaving step of short name, title, author and publication: false,
    // with the message shown and the focus back in the field, when short
    // name and title are both empty or hold a character that cannot be
    // stored.
    bool edtClientAllgemeinClientNameTitelAutorExit(QWidget* sender);
    void btnClientAllgemeinClientNewClick();
    void btnClientAllgemeinClientDelClick();
    void btnClientAllgemeinClientEditClick();

    const std::string& SourceRef() const { return sourceRef_; }
    const std::string& SourceName() const { return sourceName_; }
    bool Editable() const { return editable_; }

    QWidget* tshClientAllgemein = nullptr;
    QLabel* lblClientAllgemeinClientName = nullptr;
    QLineEdit* edtClientAllgemeinClientName = nullptr;
    QLabel* lblClientAllgemeinClientTitle = nullptr;
    QLineEdit* edtClientAllgemeinClientTitle = nullptr;
    QLabel* lblClientAllgemeinClientAutor = nullptr;
    QLineEdit* edtClientAllgemeinClientAutor = nullptr;
    QLabel* lblClientAllgemeinClientPubl = nullptr;
    QLineEdit* edtClientAllgemeinClientPubl = nullptr;
    QLabel* lblClientAllgemeinClientText = nullptr;
    QPlainTextEdit* memClientAllgemeinClientText = nullptr;
    QLabel* lblClientAllgemeinClientStandort = nullptr;
    QLineEdit* edtClientAllgemeinClientStandort = nullptr;
    QPushButton* btnClientAllgemeinClientNew = nullptr;
    QPushButton* btnClientAllgemeinClientDel = nullptr;
    QPushButton* btnClientAllgemeinClientEdit = nullptr;
    TPicturesPage* tshClientBilder = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    TSourceEditorBase(QWidget* parent, const char* name, const QString& caption, bool centredPreview,
                      bool okIsDefault);

    // Steps shared by both entries: the state, the general page and the
    // pictures page.
    void Prepare(const std::string& name, const TSourceRec& record, const TStringObjectList& pictures,
                 bool editable);
    // The source read again by its identifier.
    bool ReadSource(TSourceRec& rec, TStringObjectList& citations, TStringObjectList& pictures) const;
    void ShowRepository(const std::string& repository);
    void MarkGeneralPage();
    // Short name, title, author and publication stored together (when one
    // of them changed), then the text; false when refused.
    bool SaveChanges() override;

    TSourceRec record_;
    // The short name and title as last stored.
    std::string storedName_;
    std::string storedTitle_;

private:
    // The texts of the fields as they were filled, to store only what the
    // user changed (an untouched text keeps its shared note records).
    struct TShown {
        std::string Name, Title, Author, Publication, Text;
    };
    TShown Current() const;

    TShown shown_;
    std::string sourceRef_;
    std::string sourceName_;
    bool editable_ = true;
};

} // namespace tavlo
