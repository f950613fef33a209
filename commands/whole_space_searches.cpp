#include "commands/whole_space_searches.h"

#include "core/full_text_match.h"
#include "core/ini_file.h"
#include "core/small_helpers.h"
#include "core/sort_keys.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "kernel/family_checks.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"
#include "views/lists/search_result_display.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>
#include <vector>

namespace tavlo {

namespace {

constexpr std::size_t kCandidateNameLength = 255;
// Records per call of the full-text search: the bar moves and Abbruch is
// heard between the calls. The library reads a call's records on several
// threads, so a call holds several threads' worth.
constexpr int32_t kFullTextStretch = 40000;

// The program's progress window, when there is one (tests may run without).
TSearchProgress& Progress(TSearchProgress* given)
{
    static TSearchProgress programWindow;
    return given ? *given : programWindow;
}

std::string InformationText(const char* key, const char* german)
{
    return NLSObject.GetText("Information", key, german);
}

int32_t CountOf(const std::string& decimal)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    return error == std::errc() ? value : 0;
}

// The record numbers and counts of a walk over persons and families.
struct TWalk {
    int32_t FirstPerson = 0;
    int32_t FirstFamily = 0;
    int32_t Highest = 0;
    int32_t Persons = 0;
    int32_t Families = 0;
};

TWalk StartWalk()
{
    TWalk w;
    w.FirstPerson = TavloImport->DsFirstPersID();
    w.FirstFamily = TavloImport->DsFirstFamID();
    w.Highest = TavloImport->DsCntDB();
    w.Persons = CountOf(TavloImport->DsCntPers());
    w.Families = CountOf(TavloImport->DsCntFam());
    return w;
}

// Whether both entries of a parents' list are "0"; false for a list that
// could not be read or is empty.
bool HasNoParents(int32_t persId)
{
    TStringObjectList parents;
    if (!TavloImport->GetParentIdsByPersId(persId, parents, false) || parents.Empty())
        return false;
    for (int32_t i = 0; i < parents.Count(); ++i)
        if (parents.Strings(i) != "0")
            return false;
    return true;
}

// Runs step on every record number from the first person's to the highest,
// the progress bar following; false (the bar closed) when the user cancelled.
template <typename Step>
bool WalkRecordNumbers(TSearchProgress& bar, Step step)
{
    const int32_t first = TavloImport->DsFirstPersID();
    const int32_t highest = TavloImport->DsCntDB();
    bar.Start(InformationText("ISearchPersons", "Durchsuche Personen..."), highest - first);
    for (int32_t n = first; n <= highest; ++n) {
        bar.SetPosition(n - first);
        if (!bar.MayGoOn()) {
            bar.Close();
            return false;
        }
        step(n);
    }
    return true;
}

void AddCandidate(TCandidateList& list, int32_t persId)
{
    TPersRec person;
    if (TavloImport->GetPersByID(persId, person))
        list.insert(CandidateEntry(person));
}

} // namespace

void TSearchProgress::Start(const std::string& action, int32_t maximum)
{
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->ProgressStart(action, maximum, true);
}

void TSearchProgress::SetAction(const std::string& action)
{
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->ProgressSetAction(action);
}

void TSearchProgress::SetPosition(int32_t position)
{
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->ProgressSetPosition(position);
}

bool TSearchProgress::MayGoOn()
{
    return !frmStammbaumProgressForm || frmStammbaumProgressForm->ProgressMayGoOn();
}

void TSearchProgress::Close()
{
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->close();
}

bool TCandidateLess::operator()(const std::string& a, const std::string& b) const
{
    return CompareTextGerman(a, b) < 0;
}

std::string CandidateEntry(const TPersRec& person)
{
    // The binding hands the birth date over in the sortable internal form
    // already; converting it again would turn its digits round.
    return Utf8Cut(person.Surname + person.GivenNames, kCandidateNameLength) + person.BirthDate + "\t" + person.PersID;
}

int32_t CandidateID(const std::string& entry)
{
    const std::size_t tab = entry.find('\t');
    return tab == std::string::npos ? 0 : CountOf(entry.substr(tab + 1));
}

namespace {

// Tens of thousands of hits: the library reads them in one call on several
// threads, the list is sized once and each record moved in, not copied
// field by field. Where the library refuses the call, each hit is read
// singly, with the same result.
template <typename List, typename IdOf>
void FillFoundPersons(const List& list, IdOf idOf)
{
    FoundPersons.clear();
    std::vector<int32_t> ids;
    ids.reserve(list.size());
    for (const std::string& entry : list)
        ids.push_back(idOf(entry));
    TPersonsOfIds read;
    if (TavloImport->GetPersonsOfIds(ids, true, false, read)) {
        // The records stay where they were read; only those not read are
        // taken out.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < read.Persons.size(); ++i)
            if (read.PersonRead[i] && kept++ != i)
                read.Persons[kept - 1] = std::move(read.Persons[i]);
        read.Persons.resize(kept);
        FoundPersons = std::move(read.Persons);
        return;
    }
    FoundPersons.reserve(ids.size());
    for (int32_t id : ids) {
        TPersRec person;
        if (TavloImport->GetPersByID(id, person))
            FoundPersons.push_back(std::move(person));
    }
}

} // namespace

void FillFoundPersonsFromIds(const TFoundIdList& ids)
{
    FillFoundPersons(ids, CountOf);
}

void FillFoundPersonsFromCandidates(const std::vector<std::string>& candidates)
{
    FillFoundPersons(candidates, CandidateID);
}

void FullTextSearch(const std::string& text, bool matchCase, TSearchProgress* progress)
{
    TSearchProgress& bar = Progress(progress);
    const TFullTextMatcher matcher(text, matchCase);
    TFoundIdList found;
    // An empty text would be found in every line: it finds nobody.
    if (!matcher.Empty()) {
        const TWalk w = StartWalk();
        bar.Start(InformationText("ISearchPersons", "Durchsuche Personen..."), w.Persons + w.Families);
        int32_t personsSeen = 0;
        // The library walks the persons in stretches and keeps what it made
        // for the listings meanwhile: a family's caption, which every
        // partner's and child's listing shows, is made once.
        std::vector<int32_t> hits;
        for (int32_t p = w.FirstPerson; p <= w.Highest && personsSeen < w.Persons && bar.MayGoOn();) {
            const int32_t to = static_cast<int32_t>(std::min<int64_t>(w.Highest, int64_t{p} + kFullTextStretch - 1));
            int32_t next = to + 1;
            int32_t seen = 0;
            if (!TavloImport->FindPersonsWithText(text, matchCase, p, to, w.Persons - personsSeen,
                                                  p != w.FirstPerson, next, seen, hits))
                next = to + 1;
            personsSeen += seen;
            bar.SetPosition(personsSeen);
            for (int32_t id : hits)
                found.insert(std::to_string(id));
            p = std::max(next, p + 1);
        }
        TavloImport->EndFindPersonsWithText();

        bar.SetAction(InformationText("ISearchFamilies", "Durchsuche Familien..."));
        std::set<int32_t> families;
        int32_t familiesSeen = 0;
        std::vector<TFamilyOfStretch> stretch;
        // The library looks at the family notes itself, each NOTE record
        // that many families name once; a text with a line break, which it
        // does not take, is looked for in the notes as read here.
        bool libraryWalk = text.find_first_of("\r\n") == std::string::npos;
        for (int32_t f = w.FirstFamily; f <= w.Highest && familiesSeen < w.Families && bar.MayGoOn();) {
            const int32_t to = static_cast<int32_t>(std::min<int64_t>(w.Highest, int64_t{f} + kFullTextStretch - 1));
            if (libraryWalk) {
                int32_t next = to + 1, seen = 0;
                if (TavloImport->FindFamiliesWithText(text, matchCase, f, to, w.Families - familiesSeen,
                                                      f != w.FirstFamily, next, seen, hits)) {
                    familiesSeen += seen;
                    families.insert(hits.begin(), hits.end());
                    bar.SetPosition(personsSeen + familiesSeen);
                    f = std::max(next, f + 1);
                    continue;
                }
                libraryWalk = false;
            }
            // Where the library does not answer for a stretch, the families
            // are read one by one: the same records.
            if (!TavloImport->GetFamiliesOfStretch(f, to, true, stretch)) {
                stretch.clear();
                for (int32_t g = f; g <= to; ++g) {
                    TFamilyOfStretch family;
                    family.FamID = g;
                    if (TavloImport->GetFamData(g, family.Data, true))
                        stretch.push_back(std::move(family));
                }
            }
            for (const TFamilyOfStretch& family : stretch) {
                if (familiesSeen >= w.Families)
                    break;
                ++familiesSeen;
                if (matcher.Contains(family.Data.Note))
                    families.insert(family.FamID);
            }
            bar.SetPosition(personsSeen + familiesSeen);
            f = to + 1;
        }
        TavloImport->EndFindFamiliesWithText();
        // A family found stands for its partner shown first, else the other.
        for (int32_t f : families) {
            TStringObjectList members;
            if (!TavloImport->GetPersIdsByFamId(f, members, SwitchParents))
                continue;
            for (int32_t i = 0; i < 2 && i < members.Count(); ++i)
                if (CountOf(members.Strings(i)) > 0) {
                    found.insert(members.Strings(i));
                    break;
                }
        }
    }
    FillFoundPersonsFromIds(found);
    ShowSearchResult(plmSurname);
}

void DetailSearch(const std::function<bool(const TPersRec&)>& personMatches, TSearchProgress* progress)
{
    TSearchProgress& bar = Progress(progress);
    const TWalk w = StartWalk();
    bar.Start(InformationText("ISearchPersons", "Durchsuche Personen..."), w.Persons + w.Families);
    TFoundIdList found;
    int32_t personsSeen = 0;
    for (int32_t p = w.FirstPerson; p <= w.Highest && personsSeen < w.Persons && bar.MayGoOn(); ++p) {
        TPersRec person;
        if (!TavloImport->GetPersByID(p, person))
            continue;
        ++personsSeen;
        bar.SetPosition(personsSeen);
        if (personMatches(person))
            found.insert(std::to_string(p));
    }
    // The dialog has no family criteria; the bar still runs its way through
    // the families, as the user knows it from the full-text search.
    bar.SetAction(InformationText("ISearchFamilies", "Durchsuche Familien..."));
    for (int32_t i = 1; i <= w.Families && bar.MayGoOn(); ++i)
        bar.SetPosition(personsSeen + i);
    FillFoundPersonsFromIds(found);
    ShowSearchResult(plmSurname);
}

void DescriptionSearch(bool confidential, TSearchProgress* progress)
{
    TSearchProgress& bar = Progress(progress);
    FoundPersons.clear();
    const std::string space = TavloImport->GetDataSpace();
    // SECRETS.INI is read once for the whole run.
    std::unique_ptr<TIniFile> secrets;
    if (confidential)
        secrets = std::make_unique<TIniFile>(SecretNotesFileName());
    const auto personNote = [&](int32_t persId) {
        if (confidential)
            return ReadPersonSecretNote(*secrets, space, persId);
        std::string note;
        TavloImport->GetPersText(persId, note, false);
        return note;
    };
    const auto familyNote = [&](int32_t famId) {
        if (confidential)
            return ReadFamilySecretNote(*secrets, space, famId);
        TFamDataRec family;
        TavloImport->GetFamData(famId, family, false);
        return family.Note;
    };

    TCandidateList candidates;
    const bool complete = WalkRecordNumbers(bar, [&](int32_t n) {
        if (!IsBlank(personNote(n)))
            AddCandidate(candidates, n);
        TStringObjectList families;
        if (!TavloImport->GetFamIdsByPersId(n, families, false, false, false))
            return;
        for (int32_t i = 0; i < families.Count(); ++i) {
            const int32_t famId = CountOf(families.Strings(i));
            if (famId > 0 && IsSpouseInFamily(n, famId) && !IsBlank(familyNote(famId)))
                AddCandidate(candidates, n);
        }
    });
    if (!complete)
        return;
    FillFoundPersonsFromCandidates(std::vector<std::string>(candidates.begin(), candidates.end()));
    ShowSearchResult(plmSurname);
}

void ZenithSearch(TSearchProgress* progress)
{
    TSearchProgress& bar = Progress(progress);
    FoundPersons.clear();
    TCandidateList candidates;
    const bool complete = WalkRecordNumbers(bar, [&](int32_t n) {
        if (!HasNoParents(n))
            return;
        TStringObjectList partners;
        TavloImport->GetPartIdsByPersId(n, partners);
        for (int32_t i = 0; i < partners.Count(); ++i) {
            TStringObjectList parents;
            const int32_t partner = CountOf(partners.Strings(i));
            if (partner <= 0 || !TavloImport->GetParentIdsByPersId(partner, parents, false))
                continue;
            for (int32_t k = 0; k < parents.Count(); ++k)
                if (parents.Strings(k) != "0")
                    return; // married into a line that goes further up
        }
        AddCandidate(candidates, n);
    });
    if (!complete)
        return;

    // One partner per couple: a candidate who shares a family with one seen
    // before is dropped; each candidate is looked at once.
    std::vector<std::string> list;
    std::set<std::string> seenFamilies;
    for (const std::string& entry : candidates) {
        TStringObjectList families;
        TavloImport->GetFamIdsByPersId(CandidateID(entry), families, false, false, false);
        bool drop = false;
        for (int32_t k = 0; k < families.Count(); ++k)
            if (!seenFamilies.insert(families.Strings(k)).second)
                drop = true;
        if (!drop)
            list.push_back(entry);
    }
    FillFoundPersonsFromCandidates(list);
    ShowSearchResult(plmSurname);
}

} // namespace tavlo
