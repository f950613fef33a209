// The pick-or-create person dialog: the user picks a person from the
// filtered list of all persons, or enters a new one, and the dialog links
// that person to the subject as the entry the caller chose says (parent,
// partner, replacement partner, child, godparent, godchild or witness).
// One instance lives for the whole run; every entry prepares it anew.
#pragma once

#include "core/shared_records.h"
#include "services/modal_dialog.h"

#include <cstdint>
#include <string>

// Forward declarations of the Qt widget classes the members point to; the header needs only their
// names, since every component is held through a pointer.
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

namespace tavlo {

// Only named here; the form holds the pick panel through a pointer, so its definition is not
// needed in this header.
class TPersonPickPanel;

// One byte per value; the form keeps the current value in FLinkMode and hands it out through
// LinkMode().
enum class TPersonLinkMode : uint8_t {
    plmParent,
    plmNewPartner,
    plmReplacePartner,
    plmChild,
    plmGodparent,
    plmWitness,
    plmGodchild,
};

class TfrmAddPersonForm : public TModalDialog {
    Q_OBJECT
public:
    // The parent defaults to null, which leaves the dialog a top-level window unless a caller
    // passes an owner.
    explicit TfrmAddPersonForm(QWidget* parent = nullptr);
    // Overrides the virtual destructor inherited from TModalDialog.
    ~TfrmAddPersonForm() override;

    // ---- Entries: each prepares the window, shows it modally and returns
    // when it closes; the link is then made or the user cancelled.
    void PickParent(int32_t OtherParentID, const std::string& Surname, const std::string& Title,
                    const std::string& SurnamePrefix, const std::string& NameSuffix, const std::string& CallName,
                    const std::string& NamePrefix, const std::string& Nickname, uint8_t Sex, bool SexChoosable,
                    int32_t SubjectID, int32_t FromYear, int32_t ToYear, const TStringObjectList& Exclude);
    // Unlike PickParent, this entry takes neither another person's id beside the subject nor an
    // Exclude list.
    void PickPartner(const std::string& Surname, const std::string& Title, const std::string& SurnamePrefix,
                     const std::string& NameSuffix, const std::string& CallName, const std::string& NamePrefix,
                     const std::string& Nickname, uint8_t Sex, bool SexChoosable, int32_t SubjectID,
                     int32_t FromYear, int32_t ToYear);
    // Takes a family id and the present partner's id in place of a subject id.
    void PickReplacementPartner(int32_t FamilyID, const std::string& Surname, const std::string& Title,
                                const std::string& SurnamePrefix, const std::string& NameSuffix,
                                const std::string& CallName, const std::string& NamePrefix,
                                const std::string& Nickname, uint8_t Sex, bool SexChoosable,
                                int32_t PresentPartnerID, int32_t FromYear, int32_t ToYear);
    // Takes both parents' ids in place of a single subject id, together with an Exclude list.
    void PickChild(int32_t FamilyID, const std::string& Surname, const std::string& Title,
                   const std::string& SurnamePrefix, const std::string& NameSuffix, const std::string& CallName,
                   const std::string& NamePrefix, const std::string& Nickname, uint8_t Sex, bool SexChoosable,
                   int32_t Parent1ID, int32_t Parent2ID, int32_t FromYear, int32_t ToYear,
                   const TStringObjectList& Exclude);
    // Same parameter list as PickGodchild: name parts, sex, a subject id, a year range and an
    // Exclude list.
    void PickGodparent(const std::string& Surname, const std::string& Title, const std::string& SurnamePrefix,
                       const std::string& NameSuffix, const std::string& CallName, const std::string& NamePrefix,
                       const std::string& Nickname, uint8_t Sex, bool SexChoosable, int32_t SubjectID,
                       int32_t FromYear, int32_t ToYear, const TStringObjectList& Exclude);
    void PickGodchild(const std::string& Surname, const std::string& Title, const std::string& SurnamePrefix,
                      const std::string& NameSuffix, const std::string& CallName, const std::string& NamePrefix,
                      const std::string& Nickname, uint8_t Sex, bool SexChoosable, int32_t SubjectID,
                      int32_t FromYear, int32_t ToYear, const TStringObjectList& Exclude);
    // Takes a family id where the godparent and godchild entries take a subject id.
    void PickWitness(const std::string& Surname, const std::string& Title, const std::string& SurnamePrefix,
                     const std::string& NameSuffix, const std::string& CallName, const std::string& NamePrefix,
                     const std::string& Nickname, uint8_t Sex, bool SexChoosable, int32_t FamilyID,
                     int32_t FromYear, int32_t ToYear, const TStringObjectList& Exclude);

    // ---- Components
    // Pick half (pnlClientClientClient), shared with the person-selection dialog.
    TPersonPickPanel* pnlClientClientClient = nullptr;
    // Create half.
    QWidget* pnlClientClientBottom = nullptr;
    // Like every component pointer here, starts as null; the header gives it no other value.
    QLineEdit* edtClientClientPreName = nullptr;
    QLineEdit* edtClientClientSurName = nullptr;
    QRadioButton* rbtClientClientSexMale = nullptr;
    QRadioButton* rbtClientClientSexFeMale = nullptr;
    QRadioButton* rbtClientClientSexNone = nullptr;
    QRadioButton* rbtClientClientSexInterSex = nullptr;
    QLineEdit* edtClientClientTITL = nullptr;
    QLineEdit* edtClientClientNPFX = nullptr;
    QLineEdit* edtClientClientSPFX = nullptr;
    QLineEdit* edtClientClientNSFX = nullptr;
    QLineEdit* edtClientClientNICK = nullptr;
    QComboBox* cbxClientClientCALL = nullptr;
    QLineEdit* edtClientClientGeburtDate_ = nullptr;
    QLineEdit* edtClientClientGeburtOrt_ = nullptr;
    QLineEdit* edtClientClientTaufeDate_ = nullptr;
    QLineEdit* edtClientClientTaufeOrt_ = nullptr;
    QLineEdit* edtClientClientReligion_ = nullptr;
    QLineEdit* edtClientClientBeruf_ = nullptr;
    QLineEdit* edtClientClientTodDate_ = nullptr;
    QLineEdit* edtClientClientTodOrt_ = nullptr;
    QLineEdit* edtClientClientBestattungDate_ = nullptr;
    QLineEdit* edtClientClientBestattungOrt_ = nullptr;
    // The one multi-line edit among the create-half fields; the others are single-line edits.
    QPlainTextEdit* memClientClientBottomNAME = nullptr;
    QPushButton* btnClientClientCreateOK = nullptr;
    // Bottom bar.
    QWidget* pnlClientBottom = nullptr;
    QPushButton* btnClientBottomCancel = nullptr;

    // ---- Handlers
    void FormShow();
    void btnClientClientSelectOKClick();
    void btnClientClientCreateOKClick();
    // Receives the edit that changed, so one handler can serve several line edits.
    void edtClientClientChange(QLineEdit* sender);
    // Also receives the edit that was left, like the change handler above.
    void edtClientClientAllExit(QLineEdit* sender);

    // Reads FLinkMode without changing it; before any entry sets it, the answer is plmParent.
    TPersonLinkMode LinkMode() const { return FLinkMode; }

public slots:
    // Declared as a public slot, so it can be connected to signals as well as called directly; it
    // overrides QDialog::done.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    // Returning true stops the event from reaching the watched object, while false lets it
    // through.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The opening (steps 1 to 13 after the entry has set its fields).
    void Open(const std::string& Surname, const std::string& Title, const std::string& SurnamePrefix,
              const std::string& NameSuffix, const std::string& CallName, const std::string& NamePrefix,
              const std::string& Nickname, uint8_t Sex, bool SexChoosable, int32_t FromYear, int32_t ToYear,
              const TStringObjectList* Exclude);
    // Takes the id of the person to link to the subject.
    void LinkPerson(int32_t persId);
    void UpdateFullName();
    void FillCallNames(const QString& previous);
    void edtClientClientNameKeyPress();
    // Declared const, so it only reads the given edit.
    QString FieldText(const QLineEdit* edit) const;

    // Its default, plmParent, is what LinkMode() reports until an entry sets it.
    TPersonLinkMode FLinkMode = TPersonLinkMode::plmParent;
    // The id members all start at 0 by their default member initializers.
    int32_t FSubjectID = 0;
    int32_t FParent1ID = 0;
    int32_t FParent2ID = 0;
    int32_t FFamID = 0;
    int32_t FPresentPartnerID = 0;
    // Starts at 0.
    uint8_t FSexCode = 0;
    bool FDeleteKeyPressed = false;
    // Unlike the other flag, this one starts true.
    bool FSavedExtendedInput = true;
};

// The one instance, made at start-up.
extern TfrmAddPersonForm* frmAddPersonForm;

} // namespace tavlo
