// The quick family view: one person, the proband, as a small chart of boxes
// (grandparents, parents, the proband, one row per family with the partner
// and the children). A click on a filled box makes that person the proband,
// a click on the proband opens the person editor, a click on an empty box
// picks or creates the missing parent, partner or child. What the boxes
// hold comes from the box model (quick_family_model.h); the window only
// places and paints it. One instance lives for the whole run.
#pragma once

#include "core/shared_records.h"
#include "core/ui/captioned_panel.h"
#include "services/modal_dialog.h"
#include "views/person/quick_family_model.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

class QPushButton;
class QScrollArea;
class QTimer;

namespace tavlo {

class TLabel;

// The person editor and the pick-or-create dialog as the view calls them;
// the program hands over the real windows, tests stand-ins.
struct TFastViewEntries {
    using TPickParent = std::function<void(
        int32_t otherParentId, const std::string& surname, const std::string& title, const std::string& surnamePrefix,
        const std::string& nameSuffix, const std::string& callName, const std::string& namePrefix,
        const std::string& nickname, uint8_t sex, bool sexChoosable, int32_t subjectId, int32_t fromYear,
        int32_t toYear, const TStringObjectList& exclude)>;
    using TPickPartner = std::function<void(
        const std::string& surname, const std::string& title, const std::string& surnamePrefix,
        const std::string& nameSuffix, const std::string& callName, const std::string& namePrefix,
        const std::string& nickname, uint8_t sex, bool sexChoosable, int32_t subjectId, int32_t fromYear,
        int32_t toYear)>;
    using TPickChild = std::function<void(
        int32_t famId, const std::string& surname, const std::string& title, const std::string& surnamePrefix,
        const std::string& nameSuffix, const std::string& callName, const std::string& namePrefix,
        const std::string& nickname, uint8_t sex, bool sexChoosable, int32_t parent1Id, int32_t parent2Id,
        int32_t fromYear, int32_t toYear, const TStringObjectList& exclude)>;

    TPickParent PickParent;
    TPickPartner PickPartner;
    TPickChild PickChild;
    // The person editor: (person, show modally, show the OK-and-select button).
    std::function<void(int32_t persId, bool show, bool okSelect)> EditPerson;
};
TFastViewEntries& FastViewEntries();

// A box panel: carries the person ID in Tag and reports clicks.
class TFastViewPanel : public TPanel {
    Q_OBJECT
public:
    explicit TFastViewPanel(QWidget* parent = nullptr) : TPanel(parent) {}
    intptr_t Tag = 0;

signals:
    void Click(QObject* sender);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TfrmFastViewForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmFastViewForm(QWidget* parent = nullptr);
    ~TfrmFastViewForm() override;

    void ShowPerson(int32_t persId);
    int32_t SelectedPersID() const;
    void BuildView(int32_t persId);

    // Handlers.
    void btnBottomOKClick();
    void btnBottomOKAndNewFocusClick();
    void btnBottomPrintClick();
    void DoPersonClick(QObject* sender);
    void DoPersFatherFatherClick(QObject* sender) { DoWorkPerson(sender); }
    void DoPersFatherMotherClick(QObject* sender) { DoWorkPerson(sender); }
    void DoPersMotherFatherClick(QObject* sender) { DoWorkPerson(sender); }
    void DoPersMotherMotherClick(QObject* sender) { DoWorkPerson(sender); }
    void DoPersFatherClick(QObject* sender) { DoWorkPerson(sender); }
    void DoPersMotherClick(QObject* sender) { DoWorkPerson(sender); }
    void DoPartClick(QObject* sender) { DoWorkPerson(sender); }
    void DoPartFatherClick(QObject* sender) { DoWorkPerson(sender); }
    void DoPartMotherClick(QObject* sender) { DoWorkPerson(sender); }
    void DoPartChildClick(QObject* sender) { DoWorkPerson(sender); }
    void timRePaintTimerTimer();

public slots:
    // The close box and Escape: no new focus.
    void reject() override;

public:

    // State (read by tests).
    int32_t CurrentPersID() const { return currentPersId_; }
    int32_t ViewWidth() const { return model_.ViewWidth; }
    int32_t ViewHeight() const { return model_.ViewHeight; }
    const TFastViewModel& Model() const { return model_; }

    // Components.
    TPanel* pnlClientTop = nullptr;
    QScrollArea* sbxClient = nullptr;
    QWidget* sbxContent = nullptr;
    TFastViewPanel* pnlClientPersFatherFather = nullptr;
    TFastViewPanel* pnlClientPersFatherMother = nullptr;
    TFastViewPanel* pnlClientPersMotherFather = nullptr;
    TFastViewPanel* pnlClientPersMotherMother = nullptr;
    TFastViewPanel* pnlClientPersFather = nullptr;
    TFastViewPanel* pnlClientPersMother = nullptr;
    TFastViewPanel* pnlClientPers = nullptr;
    TLabel* lblClientPersFatherFatherName = nullptr;
    TLabel* lblClientPersFatherMotherName = nullptr;
    TLabel* lblClientPersMotherFatherName = nullptr;
    TLabel* lblClientPersMotherMotherName = nullptr;
    TLabel* lblClientPersFatherName = nullptr;
    TLabel* lblClientPersMotherName = nullptr;
    TLabel* lblClientPersName = nullptr;
    TPanel* pnlBottom = nullptr;
    QPushButton* btnBottomOK = nullptr;
    QPushButton* btnBottomOKAndNewFocus = nullptr;
    QPushButton* btnBottomPrint = nullptr;
    QTimer* timRePaintTimer = nullptr;

private:
    void DoWorkPerson(QObject* sender);
    void AddParent(const std::string& boxName);
    void AddChild(const std::string& rowKey);
    void AddPartner(const std::string& rowKey);
    void RestartRepaint();
    void ClearRunTimeBoxes();
    void PlaceBox(TFastViewPanel* panel, TLabel* label, const TFastViewBox& box);
    TFastViewPanel* MakeBox(const std::string& name, TLabel*& label, int labelWidth);
    int32_t BoxPerson(const std::string& name) const;

    int32_t currentPersId_ = 0;
    bool newFocusChosen_ = false;
    TFastViewTexts texts_;
    TFastViewModel model_;
};

// The one instance, made at start-up.
extern QPointer<TfrmFastViewForm> frmFastViewForm;

} // namespace tavlo
