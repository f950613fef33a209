// The family book window "Familienbuch erzeugen": which person fields the
// book shows and in which order, its signs, reference marks, font styles
// and indents (kept in DEFAULTS.INI [CreateFamBook]), the three styles the
// report assistant asks for, and the rich text that "Go!" writes the book
// into. The run and its writers live in create_fam_book_form_run.cpp, the
// entries and headings in create_fam_book_form_entries.cpp, the front matter
// in create_fam_book_form_intro.cpp.
#pragma once

#include "core/shared_records.h"
#include "reports/books/rich_memo.h"
#include "services/modal_dialog.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QWidget;

namespace tavlo {

class TTavloImport;

// The 21 person fields in the order of their table (also the Standard order).
enum TFamBookField : int {
    fbSurname, fbGivenNames, fbCallName, fbNickname, fbOccupation, fbFamilyReference, fbBirthDate, fbReligion,
    fbBirthPlace, fbDeathDate, fbDeathPlace, fbAge, fbBurialDate, fbBurialPlace, fbSex, fbNameSuffix,
    fbSurnamePrefix, fbNamePrefix, fbBaptismDate, fbBaptismPlace, fbTitle, fbFieldCount
};
// The German names of the fields, which the list items carry.
extern const std::array<const char*, fbFieldCount> kFamBookFieldNames;

// The five text elements of the font check groups.
inline constexpr int kFamBookElementCount = 5;

// The style codes of the assistant.
inline constexpr int kFamBookStyleStandard = 44;
inline constexpr int kFamBookStyleAlternative = 45;
inline constexpr int kFamBookStyleMinimal = 46;

// The block order's mark of a single person's block.
inline constexpr int32_t kFamBookSinglePerson = 1073741823;

// What one run keeps; the writers read and change it.
struct FamBookRunState {
    std::vector<std::string> Surnames;
    std::vector<std::string> PersonIds;
    std::vector<std::string> FamilyIds;
    std::vector<std::string> MemberIds;
    // Sorted, duplicates (compared without regard to case) ignored.
    std::vector<std::string> NameRegister;
    std::vector<std::string> PlaceRegister;
    std::set<std::string> NameRegisterKeys;
    std::set<std::string> PlaceRegisterKeys;
    std::vector<int32_t> BlockOrder;
    // Each family's first index in BlockOrder, made once pass 1 is done.
    std::map<int32_t, int32_t> FirstBlockOfFamily;
    int32_t BlockNumber = 0;
    int32_t ChildNumber = 0;
    std::array<int32_t, fbFieldCount> FieldPosition{};
    // The indents in points.
    double EZName = 0, EZFamNumber = 0, EZMarried = 0, DiffNameP = 0, DiffChilds = 0, DiffRemarkFirst = 0,
           DiffRemarkFollow = 0;
    std::string IbidText;
    std::string LastPlace;
    std::string HeadingName;
    bool FirstHeading = true;
    bool AfterHeading = true;
    std::string CurrentSurname;

    bool Shown(TFamBookField f) const { return FieldPosition[f] >= 0; }
};

// Millimetres to the book's points: the factor the book has always used.
inline constexpr double kFamBookMillimetresPerPoint = 0.3257;

class TfrmCreateFamBookForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmCreateFamBookForm(QWidget* parent = nullptr);
    ~TfrmCreateFamBookForm() override;

    // ---- components -----------------------------------------------------------
    QLabel* pnlClientTop = nullptr;
    QTabWidget* pctClientLeftClient = nullptr;
    QWidget* tshClientLeftClientFields = nullptr;
    QWidget* tshClientLeftClientMarks = nullptr;
    QLabel* lblClientLeftChange = nullptr;
    QListWidget* lbxReihenfolge = nullptr;
    QToolButton* ArrowUp = nullptr;
    QToolButton* ArrowDown = nullptr;
    QLabel* lblMarkForFamilieChildhood = nullptr;
    QLabel* lblMarkForFamilieChildhoodStart = nullptr;
    QLabel* lblMarkForFamilieChildhoodEnd = nullptr;
    QLineEdit* edtMarkForFamilieChildhoodStart = nullptr;
    QLineEdit* edtMarkForFamilieChildhoodEnd = nullptr;
    QLabel* lblMarkForFamilieSelf = nullptr;
    QLabel* lblMarkForFamilieSelfStart = nullptr;
    QLabel* lblMarkForFamilieSelfEnd = nullptr;
    QLineEdit* edtMarkForFamilieSelfStart = nullptr;
    QLineEdit* edtMarkForFamilieSelfEnd = nullptr;
    QCheckBox* cbxFullPlaces = nullptr;
    QCheckBox* cbxWithoutComment = nullptr;
    QCheckBox* cbxWithoutEmptyLine = nullptr;
    QLabel* lblFontAttributes = nullptr;
    std::array<QLabel*, kFamBookElementCount> lblElements{};
    QGroupBox* ckgBoldFont = nullptr;
    QGroupBox* ckgItalicFont = nullptr;
    QGroupBox* ckgUnderlineFont = nullptr;
    std::array<QCheckBox*, kFamBookElementCount> BoldItems{};
    std::array<QCheckBox*, kFamBookElementCount> ItalicItems{};
    std::array<QCheckBox*, kFamBookElementCount> UnderlineItems{};
    QLabel* lblSigns = nullptr;
    QLineEdit *rmeBorn = nullptr, *rmeMale = nullptr, *rmeFeMale = nullptr, *rmeInterSex = nullptr,
              *rmeNoneSex = nullptr, *rmeTaufe = nullptr, *rmeDead = nullptr, *rmeBurried = nullptr,
              *rmeMarriage = nullptr, *rmeNoMarriage = nullptr, *rmeDiff = nullptr;
    QLabel *lblBorn = nullptr, *lblMale = nullptr, *lblFeMale = nullptr, *lblInterSex = nullptr,
           *lblNoneSex = nullptr, *lblTaufe = nullptr, *lblDead = nullptr, *lblBurried = nullptr,
           *lblMarriage = nullptr, *lblNoMarriage = nullptr, *lblDiff = nullptr;
    QLabel* lblIndents = nullptr;
    QDoubleSpinBox *edtEZName = nullptr, *edtEZFamNumber = nullptr, *edtEZMarried = nullptr,
                   *edtDiffNameP = nullptr, *edtDiffChilds = nullptr, *edtDiffRemarkFirst = nullptr,
                   *edtDiffRemarkFollow = nullptr;
    QPushButton* btnCaptionsAndExportsDefault = nullptr;
    QFrame* pnlClientClient = nullptr;
    QTextEdit* rmeClientClient = nullptr;
    QPushButton* btnGo = nullptr;
    QPushButton* btnSaveRTF = nullptr;
    QPushButton* btnSaveRTFkeepn = nullptr;
    QPushButton* btnBottomOK = nullptr;

    // ---- fields ---------------------------------------------------------------
    bool SaveWithoutAsking = false;
    bool AutoStart = false;
    std::string BlankLine;

    TRichMemo& Memo() { return memo_; }

    // ---- settings -------------------------------------------------------------
    // Prepares the window as Execute does up to the showing (tests look at it).
    void PrepareExecute(bool saveWithoutAsking, bool autoStart, int style);
    void Execute(bool saveWithoutAsking, bool autoStart, int style);
    void btnCaptionsAndExportsDefaultClick();
    void ArrowUpClick();
    void ArrowDownClick();
    void TranslateFieldItems();
    void LoadSettings();
    // False when the settings file could not be written.
    bool SaveSettings();
    void btnBottomOKClick();

    // ---- the run (create_fam_book_form_run.cpp) ------------------------------
    void btnGoClick();
    // Replaces the run (tests count the autostart's runs); empty: the run.
    std::function<void()> GenerationOverride;
    // The pause at every fifth surname lets pending events run (the window
    // paints, a click on Cancel is taken); a hook, when set, runs instead.
    std::function<void()> PauseHook;
    // The state of the last run (kept for the tests; discarded by the next).
    const FamBookRunState& RunState() const { return run_; }
    void FamBookResolveFieldPositions();

    // ---- the primitives and writers (create_fam_book_form_entries.cpp) -------
    struct TFragment {
        int Start = 0;
        int Length = 0;
        int Code = -1;
    };
    void FamBookAppendFormatted(const QString& text, const std::vector<TFragment>& fragments);
    void FamBookApplyElementStyle(TFontAttributes& font, int element) const;
    void FamBookSetIndent(double indent, bool wrapA, bool wrapB, int start, int length);
    std::string FamBookPlaceOrIbid(const std::string& place);
    int32_t FamBookFamilyNumberOf(int32_t famId) const;
    void WriteRegisterHeading(const std::string& text);
    void WriteSurnameHeading(const std::string& surname);
    void WriteFamilyBlock(int32_t famId, int32_t number);
    void WritePersonEntry(int32_t persId, bool spouse, int32_t childNumber);
    void WriteIntroduction();
    void WriteRegister(const std::vector<std::string>& list);
    // The fragments of code 1 over the ranges ("4-6") of a register line's
    // number list, which begins at numberStart of the line; textLength is
    // the memo's length before the line.
    static std::vector<TFragment> FamBookMarkRegisterRanges(const QString& line, int numberStart, int textLength);

    // ---- the RTF saves (create_fam_book_form_save.cpp) -------------------------
    void btnSaveRTFClick(QObject* Sender);
    // The memo's paragraphs as the file holds them: every run of BlankLine
    // left out, and with keep the paragraph protection.
    std::string BookRtf(bool keep) const;
    // The run state's registers: adds "text TAB number" once (without
    // regard to case).
    static void AddRegisterLine(std::vector<std::string>& list, std::set<std::string>& keys, const std::string& text,
                                int32_t number);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BuildFieldsPage();
    void BuildMarksPage();
    void DefaultsOfFieldsPage();
    void DefaultsOfMarksPage();
    void ApplyPreset(int style);
    void FillList(const std::array<int, fbFieldCount>& order, int checkedCount);
    void SwapItems(int a, int b);
    void FormPaint();
    bool RunGeneration();
    void RunPass(int pass);
    void RunSurname(int pass, std::size_t s);
    void Pause();
    void ApplyHeadingRule();
    void AddPersonToRegisters(const TPersRec& rec);
    TPersRec ReadPerson(int32_t persId) const;
    void WriteSinglePersonBlock(int32_t persId);
    void WriteFamilyBlockWithMembers(int32_t famId);
    bool ElementHasStyle(int element) const;
    std::string Sign(const QLineEdit* edit) const;

    TRichMemo memo_;
    FamBookRunState run_;
    bool autoStartQueued_ = false;
};

extern TfrmCreateFamBookForm* frmCreateFamBookForm;

} // namespace tavlo
