// The family book's run: two passes over all surnames, the first fixing the
// number of every block so that the second can print references to blocks
// later in the book.
#include "reports/books/create_fam_book_form.h"

#include "core/person_records.h"
#include "core/text_trim.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QCoreApplication>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <exception>

namespace tavlo {

namespace {

const char* const kSection = "frmCreateFamBookForm";

// Copies the list's strings, in order, into a vector.
std::vector<std::string> Texts(const TStringObjectList& list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

// Parses a leading integer; any failure gives 0, which the code treats as no person. "12x" gives
// 12, while "abc" or an out-of-range number gives 0.
int32_t IdOf(const std::string& text)
{
    try {
        return std::stoi(text);
    } catch (...) {
        return 0;
    }
}

// Closes the progress window and shows the book again, whichever way the run ends.
class TRunEnd {
public:
    explicit TRunEnd(std::function<void()> end) : end_(std::move(end)) {}
    // Calls the stored function once. RunGeneration creates the object before its try block, so
    // the cancel return, the exception return and the normal end all pass through it.
    ~TRunEnd() { end_(); }

private:
    std::function<void()> end_;
};

} // namespace

// True when any style box of the element is checked; the element must be a valid index, since it
// is not checked here.
bool TfrmCreateFamBookForm::ElementHasStyle(int element) const
{
    const auto e = static_cast<std::size_t>(element);
    return BoldItems[e]->isChecked() || ItalicItems[e]->isChecked() || UnderlineItems[e]->isChecked();
}

// Adds "text\tnumber" only once, keyed in lower case. After "BONN\t4", "Bonn\t4" is dropped and
// the first spelling kept, while the same place under another number gives a new line. keys and
// list must belong to the same register.
void TfrmCreateFamBookForm::AddRegisterLine(std::vector<std::string>& list, std::set<std::string>& keys,
                                            const std::string& text, int32_t number)
{
    const std::string line = text + "\t" + std::to_string(number);
    if (keys.insert(QString::fromStdString(line).toLower().toStdString()).second)
        list.push_back(line);
}

// First replaces each list entry by its trimmed translation. Then every field's translated name is
// matched against the checked entries to give its row index. Unchecked or unmatched fields stay
// -1, and when two rows match, the later row wins.
void TfrmCreateFamBookForm::FamBookResolveFieldPositions()
{
    run_.FieldPosition.fill(-1);
    for (int j = 0; j < lbxReihenfolge->count(); ++j) {
        QListWidgetItem* item = lbxReihenfolge->item(j);
        const std::string text = item->text().toStdString();
        item->setText(QString::fromStdString(Trim(NLSObject.GetText(kSection, text, text))));
    }
    for (int f = 0; f < fbFieldCount; ++f) {
        const std::string name = kFamBookFieldNames[static_cast<std::size_t>(f)];
        const QString translated = QString::fromStdString(Trim(NLSObject.GetText(kSection, name, name)));
        for (int j = 0; j < lbxReihenfolge->count(); ++j) {
            QListWidgetItem* item = lbxReihenfolge->item(j);
            if (item->text().trimmed() == translated && item->checkState() == Qt::Checked)
                run_.FieldPosition[static_cast<std::size_t>(f)] = j;
        }
    }
}

// A set PauseHook replaces the event processing entirely.
void TfrmCreateFamBookForm::Pause()
{
    if (PauseHook) {
        PauseHook();
        return;
    }
    // The user may press Cancel here; it counts at the next check. Nothing
    // waits: a wait at every fifth surname made up most of a long run.
    QCoreApplication::processEvents();
}

void TfrmCreateFamBookForm::btnGoClick()
{
    RunGeneration();
}

// Validates the indents, resolves the field order and asks about unusual name orders; then writes
// the introduction, two passes over the surnames and the two registers. Returns false when a
// question is declined, on cancel, or on a caught exception.
bool TfrmCreateFamBookForm::RunGeneration()
{
    // 1: the protected save finds the surname headings by their style.
    btnSaveRTFkeepn->setEnabled(ElementHasStyle(3));
    // 2
    run_ = FamBookRunState{};
    run_.FirstHeading = true;
    run_.AfterHeading = true;
    BlankLine = std::string(80, ' ');
    run_.IbidText = NLSObject.GetText(kSection, "Ibid", "ebd.");
    // 3
    if (edtEZMarried->value() - edtEZFamNumber->value() < 10) {
        ShowInfoMessage(NLSObject.GetText(
            "Errors", "EWrongArgumentsForMarriedOrFamNumberPos",
            "Die Differenz zwischen dem Einzug der Familiennummer und dem der Heiratsdaten muss mindestens zehn "
            "Millimeter betragen! Die Werte wurden entsprechend korrigiert."));
        edtEZMarried->setValue(edtEZFamNumber->value() + 10);
    }
    // 4
    const auto points = [](const QDoubleSpinBox* spin) { return spin->value() / kFamBookMillimetresPerPoint; };
    run_.EZName = points(edtEZName);
    run_.EZFamNumber = points(edtEZFamNumber);
    run_.EZMarried = points(edtEZMarried);
    run_.DiffNameP = points(edtDiffNameP);
    run_.DiffChilds = points(edtDiffChilds);
    run_.DiffRemarkFirst = points(edtDiffRemarkFirst);
    run_.DiffRemarkFollow = points(edtDiffRemarkFollow);
    // 6
    FamBookResolveFieldPositions();
    // 7: the name parts' usual order; a hidden field counts as -1.
    const auto& pos = run_.FieldPosition;
    // A question is asked only when its field is shown and misplaced; for example, surname at row
    // 2 and suffix at row 5 asks about the suffix. Name prefix and title may stand one or two rows
    // before the given names. A No returns before the view or memo is touched.
    struct Question {
        bool ask;
        const char* key;
        const char* text;
    } const questions[] = {
        {pos[fbNameSuffix] >= 0 && pos[fbNameSuffix] != pos[fbSurname] + 1, "CNachnamensnachsatzName",
         "Der Nachnamensnachsatz gehört normalerweise direkt hinter dem Nachnamen.\r\nFortsetzen?"},
        {pos[fbNamePrefix] >= 0 && pos[fbNamePrefix] != pos[fbGivenNames] - 1 &&
             pos[fbNamePrefix] != pos[fbGivenNames] - 2,
         "CNamensvorsatzVorName", "Der Vornamensvorsatz gehört normalerweise vor dem Vornamen.\r\nFortsetzen?"},
        {pos[fbTitle] >= 0 && pos[fbTitle] != pos[fbGivenNames] - 1 && pos[fbTitle] != pos[fbGivenNames] - 2,
         "CTitelVorName", "Der Titel gehört normalerweise vor dem Vornamen.\r\nFortsetzen?"},
        {pos[fbSurnamePrefix] >= 0 && pos[fbSurnamePrefix] != pos[fbSurname] - 1, "CNachnamensvorsatzName",
         "Der Nachnamensvorsatz gehört normalerweise direkt vor dem Nachnamen.\r\nFortsetzen?"},
    };
    for (const Question& q : questions)
        if (q.ask && ShowMessageDialog(NLSObject.GetText("Confirmation", q.key, q.text), mtConfirmation, mbYesNo) !=
                         mrYes)
            return false;

    // 8: the document is filled without a view; step 16 shows it again.
    pnlClientClient->hide();
    // The view holds a throwaway document while memo_ is written; TRunEnd puts memo_.Document()
    // back and deletes it on every exit.
    auto* detached = new QTextDocument(rmeClientClient);
    rmeClientClient->setDocument(detached);
    TfrmStammbaumProgressForm* progress = frmStammbaumProgressForm;
    const TRunEnd end([this, progress, detached] {
        run_.PersonIds.clear();
        run_.FamilyIds.clear();
        run_.MemberIds.clear();
        if (progress)
            progress->close();
        rmeClientClient->setDocument(memo_.Document());
        delete detached;
        pnlClientClient->show();
    });
    try {
        // 9
        memo_.Renew();
        WriteIntroduction();
        // 10
        memo_.SetParaTabs(1, 9999, {run_.EZMarried});
        // 11
        if (progress) {
            progress->ProgressStart("", 1, true);
            progress->ProgressSetAction(NLSObject.GetText("Information", "IBuildFamBook", "Erstelle Familienbuch ..."));
        }
        // 12
        run_.LastPlace.clear();
        run_.BlockOrder.clear();
        if (TavloImport) {
            TStringObjectList names;
            TavloImport->GetNames(names, 0);
            run_.Surnames = Texts(names);
        }
        // 13
        for (int pass = 1; pass <= 2; ++pass) {
            if (progress) {
                progress->ProgressStart("", static_cast<int32_t>(run_.Surnames.size()) - 1, true);
                progress->ProgressSetAction(
                    pass == 1 ? NLSObject.GetText("Information", "IBuildFamBookNumOne",
                                                  "Erstelle Familienbuch, Pass #1 ...")
                              : NLSObject.GetText("Information", "IBuildFamBookNumTwo",
                                                  "Erstelle Familienbuch, Pass #2 ..."));
            }
            // Reset per pass, so pass 2 counts the same numbers that pass 1 stored as BlockOrder
            // index plus one.
            run_.BlockNumber = 0;
            for (std::size_t s = 0; s < run_.Surnames.size(); ++s) {
                // S1
                if (s % 5 == 0) {
                    if (progress)
                        progress->ProgressSetPosition(static_cast<int32_t>(s));
                    Pause();
                }
                // S2: Cancel ends the book here, without registers.
                if (progress && !progress->ProgressMayGoOn())
                    return false;
                // On cancel, the memo keeps the blocks written so far and TRunEnd still restores
                // the view.
                RunSurname(pass, s);
            }
            if (pass == 1) {
                // try_emplace keeps the first index of a family met more than once;
                // FamBookFamilyNumberOf then prints that block.
                for (std::size_t i = 0; i < run_.BlockOrder.size(); ++i)
                    run_.FirstBlockOfFamily.try_emplace(run_.BlockOrder[i], static_cast<int32_t>(i));
            }
        }
        // 14, 15
        memo_.AppendLine(QString());
        WriteRegisterHeading(NLSObject.GetText(kSection, "Familiennamesregister", "Familienregister"));
        WriteRegister(run_.NameRegister);
        memo_.AppendLine(QString());
        WriteRegisterHeading(NLSObject.GetText(kSection, "Ortsnamensregister", "Ortsregister"));
        WriteRegister(run_.PlaceRegister);
    } catch (const std::exception& e) {
        ShowInfoMessage(e.what());
        return false;
    }
    return true;
}

// Pass 1 only appends to BlockOrder; pass 2 writes the blocks. A person without a family of their
// own gets a single block only when the parent list has fewer than two entries or both are "0";
// otherwise they appear as a child. A family gets a block here only when the person is its first
// member, or its second with the first "0".
void TfrmCreateFamBookForm::RunSurname(int pass, std::size_t s)
{
    // S3
    run_.HeadingName.clear();
    run_.CurrentSurname = run_.Surnames[s];
    run_.PersonIds.clear();
    if (TavloImport) {
        TStringObjectList ids;
        TavloImport->GetPersIdsByName(run_.CurrentSurname, ids, 0);
        run_.PersonIds = Texts(ids);
    }
    // S4: a failure costs this surname only.
    try {
        if (!TavloImport)
            return;
        TTavloImport& db = *TavloImport;
        // S5
        for (const std::string& person : run_.PersonIds) {
            const int32_t persId = IdOf(person);
            TStringObjectList families;
            db.GetFamIdsByPersId(persId, families, true, false, false);
            run_.FamilyIds = Texts(families);
            if (run_.FamilyIds.empty()) {
                TStringObjectList parents;
                db.GetParentIdsByPersId(persId, parents, false);
                run_.FamilyIds = Texts(parents);
                const bool orphan = run_.FamilyIds.size() < 2 ||
                                    (run_.FamilyIds[0] == "0" && run_.FamilyIds[1] == "0");
                if (!orphan)
                    continue;
                // In pass 1 a single person takes a BlockOrder slot without raising BlockNumber;
                // WriteSinglePersonBlock raises it in pass 2.
                if (pass == 1) {
                    run_.BlockOrder.push_back(kFamBookSinglePerson);
                    continue;
                }
                WriteSinglePersonBlock(persId);
                continue;
            }
            for (const std::string& family : run_.FamilyIds) {
                const int32_t famId = IdOf(family);
                TStringObjectList members;
                db.GetPersIdsByFamId(famId, members, false);
                run_.MemberIds = Texts(members);
                if (run_.MemberIds.empty())
                    continue;
                const bool husband = run_.MemberIds[0] == person;
                const bool wifeAlone = run_.MemberIds.size() > 1 && run_.MemberIds[1] == person &&
                                       run_.MemberIds[0] == "0";
                if (!husband && !wifeAlone)
                    continue;
                // Raised here for families but inside WriteSinglePersonBlock for single persons;
                // both must stay in step with BlockOrder.
                ++run_.BlockNumber;
                if (pass == 1)
                    run_.BlockOrder.push_back(famId);
                else
                    WriteFamilyBlockWithMembers(famId);
            }
        }
    } catch (const std::exception& e) {
        ShowInfoMessage(e.what());
    }
}

// Writes the heading before the first block of each surname and marks the next block as following
// a heading.
void TfrmCreateFamBookForm::ApplyHeadingRule()
{
    if (run_.CurrentSurname == run_.HeadingName)
        return;
    run_.HeadingName = run_.CurrentSurname;
    WriteSurnameHeading(run_.CurrentSurname);
    run_.AfterHeading = true;
}

// Registers the person's surname, and each of the four places whose field is shown, under the
// current block number.
void TfrmCreateFamBookForm::AddPersonToRegisters(const TPersRec& rec)
{
    AddRegisterLine(run_.NameRegister, run_.NameRegisterKeys, rec.Surname, run_.BlockNumber);
    const std::pair<TFamBookField, const std::string*> places[] = {{fbBirthPlace, &rec.BirthPlace},
                                                                  {fbBurialPlace, &rec.BurialPlace},
                                                                  {fbBaptismPlace, &rec.BaptismPlace},
                                                                  {fbDeathPlace, &rec.DeathPlace}};
    for (const auto& [field, place] : places)
        if (run_.Shown(field))
            AddRegisterLine(run_.PlaceRegister, run_.PlaceRegisterKeys, *place, run_.BlockNumber);
}

// Cleared first, so ID 0 or a missing import gives an empty record.
TPersRec TfrmCreateFamBookForm::ReadPerson(int32_t persId) const
{
    TPersRec rec;
    ClearPersRec(rec);
    // ID 0 is no person: the slot of a missing spouse stays empty.
    if (persId != 0 && TavloImport)
        TavloImport->GetPersByID(persId, rec);
    return rec;
}

// A person without a family gets a number-only head, then an entry written as a spouse, so the
// surname shows and no child number is given.
void TfrmCreateFamBookForm::WriteSinglePersonBlock(int32_t persId)
{
    ++run_.BlockNumber;
    ApplyHeadingRule();
    AddRegisterLine(run_.NameRegister, run_.NameRegisterKeys, run_.CurrentSurname, run_.BlockNumber);
    AddPersonToRegisters(ReadPerson(persId));
    WriteFamilyBlock(0, run_.BlockNumber);
    WritePersonEntry(persId, true, 0);
}

void TfrmCreateFamBookForm::WriteFamilyBlockWithMembers(int32_t famId)
{
    ApplyHeadingRule();
    AddRegisterLine(run_.NameRegister, run_.NameRegisterKeys, run_.CurrentSurname, run_.BlockNumber);
    WriteFamilyBlock(famId, run_.BlockNumber);
    run_.ChildNumber = 0;
    const std::vector<std::string> members = run_.MemberIds;
    // Members 0 and 1 are written as spouses even when "0"; later members are children numbered 1,
    // 2, 3 in list order.
    for (std::size_t k = 0; k < members.size(); ++k) {
        const int32_t id = members[k] == "0" ? 0 : IdOf(members[k]);
        AddPersonToRegisters(ReadPerson(id));
        if (k < 2) {
            WritePersonEntry(id, true, 0);
        } else {
            ++run_.ChildNumber;
            WritePersonEntry(id, false, run_.ChildNumber);
        }
    }
}

} // namespace tavlo
