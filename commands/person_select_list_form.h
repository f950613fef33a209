// The person-pair list ("Liste der ermittelteten Personen"): the result of a
// comparison of commands/merge_data_space.h. A merge list shows the persons
// of the other data space on up to three tabs (known, similar, new), each
// row with an action; OK hands the choices to the library's person-by-person
// merge. A duplicate list shows pairs of one data space for inspection. A
// click on a name opens the person's sheet in its own data space; resting
// the mouse on a name shows the person's family summary.
#pragma once

#include "commands/person_pair_rows.h"
#include "core/shared_records.h"
#include "core/ui/child_form.h"
#include "core/ui/label_memo.h"

#include <QPointer>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QWidget;

namespace tavlo {

class TPanel;

// What the window needs of the main window and the person sheet; app/ fills
// it at start-up (empty entries: nothing happens).
struct TPersonSelectListLinks {
    // Brings back the child windows the merge comparison closed.
    std::function<void()> RestoreWindowLayout;
    // The information panel, after a merge changed the counts.
    std::function<void()> ShowDatabaseInfo;
    // A new sheet of the other data space's person, bars hidden.
    std::function<void(const TIntArray& fams, int32_t persId, const QString& caption)> OpenImportSheet;
};
TPersonSelectListLinks& PersonSelectListLinks();

class TfrmPersonSelectListForm : public TChildForm {
    Q_OBJECT
    Q_PROPERTY(bool SameDB READ SameDB)
public:
    explicit TfrmPersonSelectListForm(QWidget* parent = nullptr);
    ~TfrmPersonSelectListForm() override;

    void ShowPersonMergeList(const std::vector<std::string>& known, const std::vector<std::string>& similar,
                             const std::vector<std::string>& added, const std::string& targetSpace,
                             const std::string& otherSpace, const std::string& targetDisplayName,
                             const std::string& otherDisplayName, const std::string& startSpace, bool sameDB);

    void btnOKClick();
    void btnCancelClick();
    void lblPersonsDestClick(TLabel* Sender);
    void lblPersonsSubClick(TLabel* Sender);
    void lblMouseMove(TLabel* Sender);
    void timHintTimer();
    // Published and bound to nothing.
    void btnForEqualPersonsCompareClick() {}
    void OpenPersonOfRow(int32_t persId, const QString& caption);

    bool SameDB() const { return sameDB_; }
    const std::string& TargetSpace() const { return targetSpace_; }
    const std::string& OtherSpace() const { return otherSpace_; }
    const std::string& StartSpace() const { return startSpace_; }
    TLabel* HoveredLabel() const { return hoveredLabel_; }
    // The rows as shown, each action as the user chose it.
    TPairRows Rows() const;

    // Components.
    TPanel* pnlClient = nullptr;
    QTabWidget* pctClient = nullptr;
    QWidget* tshNewPersons = nullptr;
    QWidget* tshSimilarPersons = nullptr;
    QWidget* tshEqualPersons = nullptr;
    QWidget* tshEqualPersonsInSameDB = nullptr;
    QScrollArea* sbxNewPersonsClientPers = nullptr;
    QScrollArea* sbxSimilarPersonsClient = nullptr;
    QScrollArea* sbxEqualPersonsClientPers = nullptr;
    QScrollArea* sbxEqualPersonsInSameDBClientPers = nullptr;
    TPanel* pnlForNewPersons = nullptr;
    TLabel* lblForNewPersonsPerson = nullptr;
    QFrame* bvlForNewPersons = nullptr;
    QComboBox* cbxForNewPersonsAction = nullptr;
    TPanel* pnlForSimilarPersons = nullptr;
    TLabel* lblForSimilarPersonsPersonDest = nullptr;
    QFrame* bvlForSimilarPersons = nullptr;
    TLabel* lblForSimilarPersonsPersonSub = nullptr;
    QComboBox* cbxForSimilarPersonsPersonAction = nullptr;
    // What differs between the two persons of the row.
    TLabel* lblForSimilarPersonsDifference = nullptr;
    TPanel* pnlForEqualPersons = nullptr;
    TLabel* lblForEqualPersonsPersonDest = nullptr;
    QFrame* bvlForEqualPersons = nullptr;
    TLabel* lblForEqualPersonsReason = nullptr;
    TLabel* lblForEqualPersonsPersonSub = nullptr;
    QComboBox* cbxForEqualPersonsAction = nullptr;
    TLabel* lblForEqualPersonsDifference = nullptr;
    TPanel* pnlForEqualPersonsInSameDB = nullptr;
    TLabel* lblForEqualPersonsInSameDBPersonDest = nullptr;
    QFrame* Bevel1 = nullptr;
    TLabel* lblForEqualPersonsInSameDBPersonSub = nullptr;
    TPanel* pnlBottom = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer* timHint = nullptr;

    // The copied controls of one row.
    struct TRowControls {
        TPairRow Row;
        TLabel* Dest = nullptr; // the first column's label
        TLabel* Sub = nullptr;  // the other person's label
        TLabel* Reason = nullptr;
        TLabel* Difference = nullptr;
        QComboBox* Action = nullptr;
        QFrame* Bevel = nullptr;
    };
    const std::vector<TRowControls>& RowControls() const { return rows_; }

protected:
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct THeader {
        const char* Suffix;
        const char* Caption;
        int Left;
    };
    QWidget* MakePage(QWidget*& page, const char* pageName, const char* caption, QScrollArea*& box,
                      const char* boxName, const std::vector<THeader>& headers);
    TLabel* MakeTemplateLabel(TPanel* panel, const char* name, int left, int width);
    QFrame* MakeTemplateBevel(TPanel* panel, const char* name, int width);
    QComboBox* MakeTemplateCombo(TPanel* panel, const char* name, int left);
    // Copies the template's controls for line k into the box; the row's
    // controls are noted in controls.
    void CopyRow(TPanel* templatePanel, QScrollArea* box, int k, TRowControls& controls);
    void SetActionItems(QComboBox* combo, const std::vector<TMergeAction>& actions, TMergeAction selected);
    void FillBox(QScrollArea* box, TPanel* templatePanel, const std::vector<TPairRow>& rows);
    // The height of a row's line of differences in the window's font.
    int DifferenceLineHeight() const;
    // Widens the duplicate list's two name columns to the page's width.
    void StretchSameDBColumns();
    // The label's own data space: the target's for the first column.
    std::string SpaceOfLabel(const TLabel* label) const;
    void OpenLabelPerson(TLabel* label, const std::string& space);

    std::string targetSpace_, otherSpace_, targetDisplayName_, otherDisplayName_, startSpace_;
    bool sameDB_ = false;
    std::string actionMergeText_, actionNewText_, actionRejectText_;
    QPointer<TLabel> hoveredLabel_;
    std::vector<TRowControls> rows_;
    // Widening of the first and the second column for long captions.
    int extraFirst_ = 0;
    int extraSecond_ = 0;
    QSize comboSize_;
    // The distance of the rows of the box being filled.
    int rowDistance_ = 34;
};

} // namespace tavlo
