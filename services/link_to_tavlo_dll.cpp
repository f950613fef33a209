/*
 * Wraps the database library's flat exports in methods that take and return UTF-8 strings, string
 * lists, records and Booleans. Most methods open a TWrapperFrame, give up when it is not Allowed,
 * and otherwise reach the export through CallExport, directly or via the CallWrapper, CallQuiet
 * and ReadWrapper helpers. Most data-space exports take the current DataSpace name as their first
 * argument, so SetDataSpace, DsSelect, DsRename and DsDublicate decide what later calls work on.
 * Init is the call that installs the library's message display and the shared message pump that
 * the backup and merge exports receive.
 */
#include "services/link_to_tavlo_dll.h"

#include "services/message_box_hook.h"

#include "core/date_time.h"
#include "core/person_caption.h"
#include "core/text_trim.h"
#include "services/reply_rules.h"
#include "services/var_const_type.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tavlo {

TTavloImport* TavloImport = nullptr;

namespace {

// Selection answer of a data space written by a newer program version.
constexpr int32_t SelectedButNewer = static_cast<int32_t>(0x80000001u);

// The errors the library catches itself: the plain message dialog, which
// passes the same hook as every other box of the program.
std::atomic<int> libraryMessages{0};

// Every library message is counted, including those written to stderr, so LibraryMessagesShown
// also covers runs without widgets. A null text is shown as an empty line.
void ShowLibraryMessage(const char* text)
{
    ++libraryMessages;
    const std::string message = text ? text : "";
    // qobject_cast yields null both when no application object exists and when it is only a
    // QCoreApplication; in either case no dialog can be built, so the text goes to stderr.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return;
    }
    ShowPlainMessageBox(message);
}

// Its argument is ignored; the pump pairs it with a null second field.
void ProcessPendingMessages(void*)
{
    QCoreApplication::processEvents();
}

// The message pump that backup pruning and the merges run while they work.
TavloApplication* MessagePump()
{
    // The pump is a function-local static, built on first use, so every caller passes the same
    // address, and that address stays valid after Init hands it to the library.
    static TavloApplication pump{&ProcessPendingMessages, nullptr};
    return &pump;
}

// The library takes switches as 0 or 1 integers.
int32_t Flag(bool value)
{
    return value ? 1 : 0;
}

} // namespace

TTavloImport::TTavloImport(const TTavloExports& exports) : exports_(exports) {}

// ---- Start, end and the current data space -----------------------------------

bool TTavloImport::Init(const std::string& path, QObject* owner)
{
    // Owner is stored before the frame check, so it is set even when the library cannot be
    // entered.
    Owner = owner;
    TWrapperFrame frame(TWrapperFrame::ECursor::Unchanged);
    if (!frame.Allowed())
        return false;
    // The result is kept for the return value. The callbacks below are installed whether or not
    // GInit answered 0.
    const int32_t r = CallExport([&] { return exports_.GInit(0, 3, 1000, path.c_str()); });
    // This lambda returns 0 only so that it has the result type CallExport expects; that result is
    // discarded.
    CallExport([&] {
        exports_.GSetMessageCallback(&ShowLibraryMessage);
        exports_.GSetApplication(MessagePump());
        return 0;
    });
    return r == 0;
}

int LibraryMessagesShown()
{
    return libraryMessages.load();
}

bool TTavloImport::Database(const std::string& folder)
{
    // Database, unlike Init, leaves the cursor alone; only an answer of exactly 0 counts as
    // success.
    return CallQuiet([&] { return exports_.GDatabase(folder.c_str(), "", "", ""); }) == 0;
}

void TTavloImport::FreeDatabase()
{
    TWrapperFrame frame(TWrapperFrame::ECursor::Unchanged);
    if (frame.Allowed())
        CallExport([&] { return exports_.GFree(); });
}

void TTavloImport::ReleaseState()
{
    TWrapperFrame frame(TWrapperFrame::ECursor::Unchanged);
    if (frame.Allowed())
        CallExport([&] { return exports_.GReleaseState(); });
}

bool TTavloImport::ClearPersonNameCache()
{
    TWrapperFrame frame(TWrapperFrame::ECursor::Unchanged);
    if (!frame.Allowed())
        return false;
    // Any exception from the export becomes false, so this method never throws.
    try {
        CallExport([&] { return exports_.GClearPersonNameCache(); });
        return true;
    } catch (...) {
        return false;
    }
}

std::string TTavloImport::GetDataSpace() const
{
    return DataSpace;
}

void TTavloImport::SetDataSpace(const std::string& name)
{
    DataSpace = name;
    // The caption settings get the same name, so person captions are built against the data space
    // the wrappers use.
    CaptionSettings().DataSpace = name;
}

bool TTavloImport::DsSelect(const std::string& name, bool& readOnly)
{
    TWrapperFrame frame;
    if (!frame.Allowed())
        return false;
    SetDataSpace(name);
    const int32_t r = CallExport([&] { return exports_.GDsSelect(name.c_str()); });
    // SelectedButNewer is a negative int32, so that answer sets readOnly and also fails the r > 0
    // test below.
    readOnly = r == SelectedButNewer;
    return r > 0;
}

// ---- Data spaces ----------------------------------------------------------------

bool TTavloImport::DsCreate(const std::string& name, const std::string& title, const std::string& submitterName,
                            const std::string& submitterAddress, const std::string& submitterNote)
{
    // Creating a data space does not make it current; DataSpace keeps its old name.
    return CallWrapper([&] {
               return exports_.GDsCreate(name.c_str(), title.c_str(), submitterName.c_str(), submitterAddress.c_str(),
                                         submitterNote.c_str());
           }) >= 0;
}

bool TTavloImport::DsChangeHead(const std::string& title, const std::string& submitterName,
                                const std::string& submitterAddress, const std::string& submitterNote, int32_t number)
{
    return CallWrapper([&] {
               // Now() is evaluated inside the lambda, so the stamp is taken only once the frame
               // has allowed the call.
               return exports_.GDsChangeHead(DataSpace.c_str(), title.c_str(), submitterName.c_str(),
                                             submitterAddress.c_str(), submitterNote.c_str(), Now(), number);
           }) >= 0;
}

bool TTavloImport::DsChangeHeadTime()
{
    return CallWrapper([&] { return exports_.GDsChangeHeadTime(DataSpace.c_str(), Now()); }) >= 0;
}

int32_t TTavloImport::DsCntDB()
{
    return CallQuiet([&] { return exports_.GDsCntDB(DataSpace.c_str()); });
}

std::string TTavloImport::DsCntPers()
{
    // A refused call yields the failure value -1, which comes back as the text "-1"; the same
    // holds for DsCntFam.
    return std::to_string(CallQuiet([&] { return exports_.GDsCntPers(DataSpace.c_str()); }));
}

std::string TTavloImport::DsCntFam()
{
    return std::to_string(CallQuiet([&] { return exports_.GDsCntFam(DataSpace.c_str()); }));
}

int32_t TTavloImport::DsFirstPersID()
{
    return CallQuiet([&] { return exports_.GDsFirstPersID(DataSpace.c_str()); });
}

int32_t TTavloImport::DsFirstFamID()
{
    return CallQuiet([&] { return exports_.GDsFirstFamID(DataSpace.c_str()); });
}

int32_t TTavloImport::DsDumpFieldValues()
{
    // The dump always goes to the fixed file name "FieldVal.vgr".
    return CallQuiet([&] { return exports_.GDsDumpFieldValues(DataSpace.c_str(), "FieldVal.vgr"); });
}

std::string TTavloImport::ReadHeaderText(decltype(&::GDsGetTitle) getter)
{
    // The text stays empty when ReadWrapper fails, so the header getters then return the trimmed
    // or normalised empty text.
    std::string text;
    ReadWrapper(
        RecordBufferSize, EReplyLength::SingleText,
        [&](char* data, int32_t size) { return getter(DataSpace.c_str(), data, size); },
        [&](std::string_view reply) { text = reply; });
    return text;
}

std::string TTavloImport::DsGetTitle()
{
    return Trim(ReadHeaderText(exports_.GDsGetTitle));
}

std::string TTavloImport::DsGetTm()
{
    return Trim(ReadHeaderText(exports_.GDsGetTm));
}

std::string TTavloImport::DsGetSour()
{
    return NormaliseHeaderText(ReadHeaderText(exports_.GDsGetSour));
}

std::string TTavloImport::DsGetSubm()
{
    return NormaliseHeaderText(ReadHeaderText(exports_.GDsGetSubm));
}

std::string TTavloImport::DsGetSubMitterNote()
{
    return NormaliseHeaderText(ReadHeaderText(exports_.GDsGetSubMitterNote));
}

bool TTavloImport::DsGet(TStringObjectList& list)
{
    // The list of data spaces is not tied to one: no name goes with it.
    return ReadWrapper(
        RecordBufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) { return exports_.GDsGet(nullptr, data, size); },
        [&](std::string_view reply) { AddByListRule(reply, list); });
}

bool TTavloImport::DsRename(const std::string& oldName, const std::string& newName)
{
    TWrapperFrame frame;
    if (!frame.Allowed())
        return false;
    // Rename and duplicate need a strictly positive answer, while the create and edit wrappers
    // accept 0. Only on success does DataSpace take the new name; no select follows.
    const bool ok = CallExport([&] { return exports_.GDsRename(oldName.c_str(), newName.c_str()); }) > 0;
    if (ok)
        SetDataSpace(newName);
    return ok;
}

bool TTavloImport::DsDublicate(const std::string& name, const std::string& copyName)
{
    TWrapperFrame frame;
    if (!frame.Allowed())
        return false;
    const bool ok = CallExport([&] { return exports_.GDsDublicate(name.c_str(), copyName.c_str()); }) > 0;
    if (ok)
        SetDataSpace(copyName);
    return ok;
}

// ---- Lists ----------------------------------------------------------------------

bool TTavloImport::GetNames(TStringObjectList& list, int32_t sexCode)
{
    // Name and place lists use ListBufferSize, while the ID searches below use RecordBufferSize;
    // both let ReadReply measure the reply.
    return ReadWrapper(
        ListBufferSize, EReplyLength::Measured,
        [&](char* data, int32_t size) { return exports_.GGetNames(DataSpace.c_str(), data, size, sexCode); },
        [&](std::string_view reply) { AddByListRule(reply, list); });
}

bool TTavloImport::GetPlaces(TStringObjectList& list, int32_t eventCode)
{
    return ReadWrapper(
        ListBufferSize, EReplyLength::Measured,
        [&](char* data, int32_t size) { return exports_.GGetPlaces(DataSpace.c_str(), data, size, eventCode); },
        [&](std::string_view reply) { AddByListRule(reply, list); });
}

namespace {

// The search replies alternate sort text and person ID; the callers want the
// IDs, in the library's order. A hit with an empty sort text still counts.
void AddSearchIds(std::string_view reply, TStringObjectList& list)
{
    // Odd pieces hold the IDs. Example: "Meier\t12\tSchulz\t7" splits into four pieces; i = 1 and
    // 3 add "12" and "7".
    const std::vector<std::string_view> pieces = SplitByRecordRule(reply, '\t');
    // When the reply ends with a sort text that has no ID after it, the odd piece count leaves
    // that text unread.
    for (std::size_t i = 1; i < pieces.size(); i += 2)
        if (!pieces[i].empty())
            list.Add(std::string(pieces[i]));
}

} // namespace

bool TTavloImport::GetPersIdsByName(const std::string& name, TStringObjectList& list, int32_t sexCode)
{
    return ReadWrapper(
        RecordBufferSize, EReplyLength::Measured,
        [&](char* data, int32_t size) {
            return exports_.GGetPersIdsByName(DataSpace.c_str(), name.c_str(), data, size, sexCode);
        },
        [&](std::string_view reply) { AddSearchIds(reply, list); });
}

bool TTavloImport::GetPersIdsByPlace(const std::string& place, TStringObjectList& list, int32_t eventCode)
{
    return ReadWrapper(
        RecordBufferSize, EReplyLength::Measured,
        [&](char* data, int32_t size) {
            return exports_.GGetPersIdsByPlace(DataSpace.c_str(), place.c_str(), data, size, eventCode);
        },
        [&](std::string_view reply) { AddSearchIds(reply, list); });
}

bool TTavloImport::GetAllPersonsName(TStringObjectList& list, uint8_t sex, int32_t yearFrom, int32_t yearTo,
                                     bool withIDs)
{
    TWrapperFrame frame;
    if (!frame.Allowed())
        return false;
    const std::string sexText = SexText(sex);
    // The buffer starts at the size remembered from earlier calls rather than a fixed size.
    TReplyBuffer buffer(AllPersonsBufferSize);
    const int32_t r = ReadReply(buffer, EReplyLength::Measured, [&](char* data, int32_t size) {
        return exports_.GGetAllPersonsName(DataSpace.c_str(), data, size, sexText.c_str(), yearFrom, yearTo,
                                           Flag(withIDs));
    });
    // The grown size is kept before the result is checked, so growth during a failed call also
    // carries over.
    AllPersonsBufferSize = std::max(AllPersonsBufferSize, buffer.Size());
    if (r < 0)
        return false;
    const std::vector<std::string_view> entries = SplitBySkippingRule(buffer.Text());
    // Reserve counts the entries already in the list, because the wrapper appends and never
    // clears.
    list.Reserve(static_cast<std::size_t>(list.Count()) + entries.size());
    for (std::string_view entry : entries) {
        // Caption LF person ID.
        const std::size_t lf = entry.find('\n');
        const std::string_view caption = entry.substr(0, lf);
        // Example: "Meier, Karl\n42" gives the caption "Meier, Karl" and the ID "42". Without an
        // LF, the whole entry is the caption and the ID text is empty.
        std::string_view id = lf == std::string_view::npos ? std::string_view() : entry.substr(lf + 1);
        // Anything after a second LF is dropped from the ID.
        id = id.substr(0, id.find('\n'));
        list.AddObject(std::string(caption), ReplyToInt(id));
    }
    return true;
}

int32_t TTavloImport::ChangePlaces(const std::string& oldPlace, const std::string& newPlace)
{
    return CallWrapper([&] { return exports_.GChangePlaces(DataSpace.c_str(), oldPlace.c_str(), newPlace.c_str()); });
}

int32_t TTavloImport::DeleteFamily(int32_t famId)
{
    // GDeleteFamily takes the family ID before the data-space name, the reverse of the other
    // exports.
    return CallWrapper([&] { return exports_.GDeleteFamily(famId, DataSpace.c_str()); });
}

// ---- Saving, backups and exchange ----------------------------------------------------

bool TTavloImport::SaveDB(const std::string& folder, bool& failed)
{
    TWrapperFrame frame;
    bool ok = false;
    if (frame.Allowed()) {
        // Every save re-dates the header; its own result does not matter.
        DsChangeHeadTime();
        // The current name is passed twice, as the space to save and as the name to save it under;
        // SaveDBAs passes its own name as the third argument instead.
        ok = CallExport([&] { return exports_.GSaveDB(DataSpace.c_str(), folder.c_str(), DataSpace.c_str()); }) >= 0;
    }
    // A refused frame also sets failed, because ok is still false.
    failed = !ok;
    return ok;
}

bool TTavloImport::SaveDBAs(const std::string& folder, const std::string& saveName)
{
    return CallWrapper([&] { return exports_.GSaveDB(DataSpace.c_str(), folder.c_str(), saveName.c_str()); }) >= 0;
}

bool TTavloImport::BackUpDB(const std::string& folder, bool prune)
{
    return CallWrapper(
               [&] { return exports_.GBackUpDB(DataSpace.c_str(), folder.c_str(), Flag(prune), MessagePump()); }) >= 0;
}

bool TTavloImport::IsDBChanged()
{
    // A negative answer, 0 and the refusal value -1 all give true; only a positive answer reports
    // the data space as saved.
    return CallWrapper([&] { return exports_.GIsDBChanged(DataSpace.c_str()); }) <= 0;
}

int32_t TTavloImport::DBFieldRecords()
{
    return CallWrapper([&] { return exports_.GDBFieldRecords(DataSpace.c_str()); });
}

bool TTavloImport::ReadChangeMark(int32_t& persons, int32_t& fieldRecords, bool& changed)
{
    const int32_t p = CallQuiet([&] { return exports_.GDsCntPers(DataSpace.c_str()); });
    const int32_t f = CallQuiet([&] { return exports_.GDBFieldRecords(DataSpace.c_str()); });
    // The failure value here is 0, not -1, because a negative answer already means "changed"; 0
    // marks a call that could not be made.
    const int32_t c = CallQuiet([&] { return exports_.GIsDBChanged(DataSpace.c_str()); }, 0);
    // On any failure the three outputs keep the values the caller had.
    if (p < 0 || f < 0 || c == 0)
        return false;
    persons = p;
    fieldRecords = f;
    changed = c < 0;
    return true;
}

bool TTavloImport::ImpLoadBackUpFile(const std::string& blockFile, const std::string& fieldFile)
{
    return CallWrapper([&] {
               return exports_.GImpLoadBackUpFile(DataSpace.c_str(), blockFile.c_str(), fieldFile.c_str());
           }) >= 0;
}

bool TTavloImport::SaveDBAsGedCom(const std::string& fileName, bool reduceMarriages, int32_t format)
{
    // The export's switch keeps the marriage group as stored: the inverse.
    return CallWrapper([&] {
               return exports_.GSaveDBAsGedCom(DataSpace.c_str(), fileName.c_str(), Flag(!reduceMarriages), format);
           }) >= 0;
}

bool TTavloImport::SavePersonsAsGedCom(const std::string& fileName, const TStringObjectList& persons,
                                       bool reduceMarriages, int32_t format)
{
    std::string ids;
    // The IDs become "12;7;", each followed by ';'. An empty list sends an empty text.
    for (const TStringObjectItem& person : persons) {
        ids += std::to_string(person.Object);
        ids += ';';
    }
    return CallWrapper([&] {
               return exports_.GSavePersonsAsGedCom(DataSpace.c_str(), ids.c_str(), fileName.c_str(),
                                                    Flag(!reduceMarriages), format);
           }) >= 0;
}

bool TTavloImport::ImpLoadFile(const std::string& fileName, bool flag)
{
    // A GEDCOM load needs a strictly positive answer; an answer of 0 lines is a failure.
    return CallWrapper([&] { return exports_.GImpLoadFile(fileName.c_str(), Flag(flag)); }) > 0;
}

int32_t TTavloImport::ImpErrLineNo()
{
    // When the library cannot be entered, the error line reads as 0.
    return CallQuiet([&] { return exports_.GImpErrLineNo(); }, 0);
}

bool TTavloImport::ImpGetSummary(TImportSummary& summary)
{
    constexpr int32_t kImportSummaryCounts = 13;
    summary = TImportSummary{};
    TWrapperFrame frame(TWrapperFrame::ECursor::Unchanged);
    if (!frame.Allowed())
        return false;
    // The counts start at zero, so any count the library does not write reads as 0.
    int32_t counts[kImportSummaryCounts] = {};
    // The first call tries a 4096-byte buffer for the left-out kinds. The answer is the full text
    // length, which can exceed the buffer.
    std::vector<char> kinds(4096);
    int32_t length = CallExport(
        [&] { return exports_.GImpGetSummary(counts, kImportSummaryCounts, kinds.data(),
                                             static_cast<int32_t>(kinds.size())); });
    // An answer of at least the buffer size means the text was cut. One retry follows with length
    // + 1 bytes; for example, 5000 gives a 5001-byte buffer.
    if (length >= static_cast<int32_t>(kinds.size())) {
        kinds.assign(static_cast<std::size_t>(length) + 1, '\0');
        length = CallExport(
            [&] { return exports_.GImpGetSummary(counts, kImportSummaryCounts, kinds.data(),
                                                 static_cast<int32_t>(kinds.size())); });
    }
    if (length < 0)
        return false;
    summary.Complete = counts[0] == 1;
    summary.Persons = counts[1];
    summary.Families = counts[2];
    summary.DataRecords = counts[3];
    summary.RepairedLines = counts[4];
    summary.ByteOrderMarks = counts[5];
    summary.RenumberedIds = counts[6];
    summary.OtherCharSet = counts[7];
    summary.SharedIds = counts[8];
    summary.WordRests = counts[9];
    summary.LevelJumps = counts[10];
    summary.RemovedFamilies = counts[11];
    summary.RemovedFamilyLinks = counts[12];
    // The text is capped at size - 1, so an answer longer than the second buffer still reads only
    // bytes the vector holds.
    const std::string text(kinds.data(), std::min<std::size_t>(static_cast<std::size_t>(length), kinds.size() - 1));
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string entry = text.substr(start, end - start);
        // The last '=' splits the entry: "_ABC=3" gives the tag "_ABC" with count 3, and "=2"
        // gives an empty tag. std::atoi gives 0 for a count that is not a number.
        const std::size_t eq = entry.rfind('=');
        if (eq != std::string::npos)
            summary.LeftOut.emplace_back(entry.substr(0, eq), std::atoi(entry.c_str() + eq + 1));
    }
    return true;
}

bool TTavloImport::ImpReplace()
{
    // The import takes the place of the current data space without any later select, and nothing
    // is remembered for deletion.
    return CallWrapper([&] { return exports_.GImpReplace(DataSpace.c_str(), 0); }) >= 0;
}

bool TTavloImport::ImpReplaceAndSelect(const char* space, int32_t rememberForDeletion)
{
    TWrapperFrame frame;
    if (!frame.Allowed())
        return false;
    if (CallExport([&] { return exports_.GImpReplace(space, rememberForDeletion); }) < 0)
        return false;
    // The select's own result is ignored. The method reports success once the replace succeeded,
    // and SpaceIsReadOnly follows the selected space.
    DsSelect(space, SpaceIsReadOnly);
    return true;
}

bool TTavloImport::ImpReplaceTemp()
{
    return ImpReplaceAndSelect("GTemp", 0);
}

bool TTavloImport::ImpReplaceGedComTemp()
{
    TWrapperFrame frame;
    if (!frame.Allowed() || !ImpReplaceAndSelect("GGedComTemp", 1))
        return false;
    // The library hands out the two files it will not need after the run.
    TReplyBuffer block(RecordBufferSize);
    TReplyBuffer field(RecordBufferSize);
    // Both buffers are cleared before each call and doubled while either is reported filled, until
    // the block buffer reaches ListBufferSize * 64.
    int32_t r = -1;
    while (true) {
        block.ClearText();
        field.ClearText();
        r = CallExport(
            [&] { return exports_.GGetDeleteAtExitFiles(block.Data(), block.Size(), field.Data(), field.Size()); });
        if ((!block.Filled() && !field.Filled()) || block.Size() >= ListBufferSize * 64)
            break;
        block.Resize(block.Size() * 2);
        field.Resize(field.Size() * 2);
    }
    // The file names are stored only when the last call succeeded, yet the method still returns
    // true after a successful replace and select.
    if (r >= 0) {
        DeleteAtExitBlockRefFile = std::string(block.Text());
        DeleteAtExitFieldRefFile = std::string(field.Text());
    }
    return true;
}

bool TTavloImport::ImpMergeSpaces(const std::string& target, const std::string& source)
{
    return CallWrapper([&] { return exports_.GImpMergeSpaces(target.c_str(), source.c_str()); }) >= 0;
}

bool TTavloImport::ImpMergeSpacesEX(const std::string& target, const std::string& source, TavloMergeCallback callback)
{
    // The library takes the address of a cell that holds the callback.
    TavloMergeCallback cell = callback;
    return CallWrapper([&] { return exports_.GImpMergeSpacesEX(target.c_str(), source.c_str(), &cell); }) >= 0;
}

TavloMergeCounts TTavloImport::MergeCounts()
{
    TavloMergeCounts counts{};
    // A failed call may have written part of the record, so the counts are reset to all zero.
    if (CallWrapper([&] { return exports_.GGetMergeCounts(&counts); }) < 0)
        counts = TavloMergeCounts{};
    return counts;
}

bool TTavloImport::SynImport(const std::string& fileName)
{
    // File name and kind are mutable copies, because data() on a non-const string yields the char
    // pointers the export is given.
    std::string file = fileName;
    std::string kind = "familyname";
    return CallWrapper([&] { return exports_.GSynImport(file.data(), kind.data()); }) >= 0;
}

} // namespace tavlo
