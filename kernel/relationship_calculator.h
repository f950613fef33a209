// The relationship calculator: for one chosen person (the proband) it names
// every ancestor, the siblings of the proband and of each ancestor, everyone
// below those siblings (nephews, cousins, aunts and uncles of a degree) and
// the proband's own descendants, with the words of kernel/relationship_words.h
// and, when asked, a path number in brackets ("Mein Vater [2]",
// "Mein Cousin [2.1.1]").
//
// The texts go into the data space's relationship file (section
// [Anchestors], key = person number), which the person captions show, or into
// a list of "text=number" lines (the person statistics). A run is three
// walks over one TRelationRun, which reads each person's data once: the
// ancestors, the descendants, and the ancestors again with the siblings of
// the proband and of every ancestor and everyone below them.
//
// Generations count from 0 at the proband. The limits bound the generation
// at which a walk step still runs; a step at generation g names the relatives
// of generation g + 1, so limit 0 names the parents and the children.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tavlo {

class TIniFile;
class TTavloImport;
class TfrmStammbaumProgressForm;

// Everything one run of the calculator keeps: where the texts go, the
// persons named, and what the run has read from the database. The data do
// not change during a run, so each person's sex, parents, families,
// children and siblings are read once.
class TRelationRun {
public:
    explicit TRelationRun(TTavloImport& binding) : binding_(binding) {}

    // Pedigree collapse: a person reached along several ways gets all its
    // texts joined by "/" (each once) in the relationship file. Without it
    // the first text a person receives in the run is kept. Either way a
    // person in the written set (the proband) gets no further text.
    bool Merge = false;
    // Appends " [" + number + "]" to every text.
    bool WithNumbers = false;
    // Exactly one of them receives the texts: the relationship file (merging
    // works on it alone) or a list of lines text + "=" + person number.
    TIniFile* RelationFile = nullptr;
    TStringObjectList* Output = nullptr;

    // Persons named (merging adds none); the caller seeds the proband.
    std::unordered_set<int32_t> Written;

    // The person's sex code (0 when the person cannot be read).
    int32_t SexOf(int32_t person);
    // Father and mother, 0 for one not recorded; false when the database
    // gave no answer.
    bool ParentsOf(int32_t person, int32_t& father, int32_t& mother);
    // The member lists (spouses, then children) of the person's own families.
    const std::vector<std::vector<int32_t>>& FamiliesOf(int32_t person);
    // The person's children in family order: those of the person's own
    // families whose recorded parents include the person.
    const std::vector<int32_t>& ChildrenOf(int32_t person);
    // The person's siblings, half-siblings through either parent included,
    // each once and never the person.
    const std::vector<int32_t>& SiblingsOf(int32_t person);

private:
    struct TFacts {
        bool SexRead = false;
        bool ParentsRead = false;
        bool ParentsKnown = false;
        bool FamiliesRead = false;
        bool ChildrenRead = false;
        bool SiblingsRead = false;
        int32_t Sex = 0;
        int32_t Father = 0;
        int32_t Mother = 0;
        std::vector<std::vector<int32_t>> Families;
        std::vector<int32_t> Children;
        std::vector<int32_t> Siblings;
    };
    TFacts& FactsOf(int32_t person);

    TTavloImport& binding_;
    // One entry per person reached: the references handed out stay valid
    // while others are added.
    std::unordered_map<int32_t, TFacts> facts_;
};

// Where the walks start and how far they go.
struct TRelationWalkStart {
    int32_t Proband = 0;
    // The generation limits each way (at most 23; below 0 that walk names
    // nobody).
    int32_t DownLimit = 0;
    int32_t UpLimit = 0;
    // The ancestor number of the proband's father (2n for the proband with
    // number n) as decimal digits: the numbers double with each generation
    // and outgrow every machine integer. The proband's siblings are
    // numbered from half of it: n.2, n.3 ...
    std::string FatherNumber = "2";
    // The number the children's path numbers are joined to: "1.1" gives
    // "1.1.1", "1.1.2" ...
    std::string ChildPath = {};
};

// Told around each walk; AfterWalk returning false stops the run there.
// A walk is 0 (ancestors), 1 (descendants) or 2 (the lines through the
// siblings).
struct TRelationWalkHooks {
    std::function<void(int32_t pass, int32_t walk)> BeforeWalk = {};
    std::function<bool(int32_t pass, int32_t walk)> AfterWalk = {};
};

// Names the proband's relatives: the parents and, depth first, father
// before mother, all ancestors; then the children and their descendants;
// then, again along the ancestors, the siblings of the proband and of every
// ancestor (numbered after the person's own position) with everyone below
// them. A person reached twice in one walk at the same generation is walked
// on from the first time only.
//
// With merging the three walks run once with the full limits (hooks with
// pass 0) and every text is joined in as it is found; the relationship file
// receives the joined texts at the end, also when a hook stopped the run.
// Without, each relative
// keeps the text of the nearest reach: the outcome is that of passes whose
// limits grow from 0 to the given ones, each running the three walks, the
// first text a person receives winning. The walks are made once with the
// full limits, each text remembering the pass and walk from which it would
// be found, and the texts are then given out pass by pass, walk by walk,
// the hooks called around each. False when a hook stopped the run; the
// texts given until then stay.
bool NameRelatives(TRelationRun& run, const TRelationWalkStart& start, const TRelationWalkHooks& hooks = {});

// ---- One calculation for the relationship command -----------------------------

// The relationship file of a data space: SysdataDir + name + "_ANCESTOR.INI".
std::string RelationFileName(const std::string& dataSpace);

struct TRelationOptions {
    int32_t Proband = 0;
    // The generations chosen each way, minus one (0 to 23).
    int32_t UpLimit = 0;
    int32_t DownLimit = 0;
    bool Merge = false;
    bool WithNumbers = false;
    // The proband's ancestor number; the father gets twice it.
    int64_t StartNumber = 1;
};

enum class ERelationRunResult {
    Done,
    Cancelled,   // stopped by the user; the texts found so far are written
    WriteFailed, // the file could not be written; the old file stays as it was
};

// Clears [Anchestors] of the file, writes the proband's own text ("Ich
// selbst", " [K.1]" with numbers), then names the relatives (see
// NameRelatives). The progress window, when given, shows the passes and its
// Cancel stops the run after the current walk. The file is written once at
// the end (also after a cancel) and the captions forget what they read of it.
ERelationRunResult RunRelationWalks(TTavloImport& binding, const std::string& fileName,
                                    const TRelationOptions& options, TfrmStammbaumProgressForm* progress);

} // namespace tavlo
