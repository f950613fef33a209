// The relationship calculator: for one chosen person (the proband) it names
// every ancestor, the siblings of the proband and of each ancestor, everyone
// below those siblings (nephews, cousins, aunts and uncles of a degree) and
// the proband's own descendants, with the words of kernel/relationship_words.h
// and, when asked, a path number in brackets ("Mein Vater [2]",
// "Mein Cousin [2.1.1]").
//
// The texts go into the data space's relationship file (section
// [Anchestors], key = person number), which the person captions show, or into
// a list of "text=number" lines (the person statistics). A run is four
// recursive walkers over one TRelationRun: the sets that keep every walk step
// from running twice, the caches of collected children and siblings, and the
// set of persons already named. The caller owns the run and repeats the walks
// with growing limits when the first text that reaches a person is to win
// (RunRelationWalks does it as the relationship command wants it).
//
// Generations count from 0 at the proband. The limits bound the generation
// at which a walk step still runs; a step at generation g names the relatives
// of generation g + 1, so limit 0 names the parents and the children.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavlo {

class TIniFile;
class TTavloImport;
class TfrmStammbaumProgressForm;

// A string hash set of walk keys ("P_12_0_3_3_Yes") whose entries may carry
// a whole list of person numbers (the cached children "GC_" and siblings
// "SI_").
class TRelationSet {
public:
    bool Contains(const std::string& key) const { return entries_.contains(key); }
    // True when the key was not held yet.
    bool Add(const std::string& key) { return entries_.try_emplace(key).second; }
    // The list held under the key; nullptr when the key is not held.
    const std::vector<int32_t>* List(const std::string& key) const;
    void AddList(const std::string& key, std::vector<int32_t> list) { entries_[key] = std::move(list); }
    std::size_t Count() const { return entries_.size(); }

private:
    std::unordered_map<std::string, std::vector<int32_t>> entries_;
};

// Everything one run of the calculator keeps: the four sets, the output and
// what the run has read from the database. The data do not change during a
// run, so each person's sex, parents and families are read once.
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

    TRelationSet Visited;      // walk keys; the children collected below siblings
    TRelationSet ChildCache;   // the children collected by the descendant walk
    TRelationSet Written;      // persons named (merging adds none); the caller seeds the proband
    TRelationSet SiblingCache; // the siblings collected

    // The person's sex code (0 when the person cannot be read).
    int32_t SexOf(int32_t person);
    // Father and mother, 0 for one not recorded; false when the database
    // gave no answer.
    bool ParentsOf(int32_t person, int32_t& father, int32_t& mother);
    // The member lists (spouses, then children) of the person's own families.
    const std::vector<std::vector<int32_t>>& FamiliesOf(int32_t person);

private:
    struct TParents {
        bool Known = false;
        int32_t Father = 0;
        int32_t Mother = 0;
    };
    TTavloImport& binding_;
    std::unordered_map<int32_t, int32_t> sexes_;
    std::unordered_map<int32_t, TParents> parents_;
    std::unordered_map<int32_t, std::vector<std::vector<int32_t>>> families_;
};

// Names the parents of the person at this generation and, depth first,
// father before mother, all their ancestors within the up limit.
// fatherNumber is the ancestor number of the person's father (2n for the
// person with number n). withSiblings also walks the siblings of the person
// and of every ancestor, numbered from ownSiblingPosition + 1 (1 for the
// proband, whose siblings start at 2; 0 for the ancestors).
void WalkAncestorRelations(TRelationRun& run, int32_t person, int32_t generation, int32_t downLimit,
                           int32_t upLimit, bool withSiblings, int64_t fatherNumber, int32_t ownSiblingPosition);
// The same with the father's number as decimal digits: the numbers double
// with each generation and outgrow every machine integer.
void WalkAncestorRelations(TRelationRun& run, int32_t person, int32_t generation, int32_t downLimit,
                           int32_t upLimit, bool withSiblings, const std::string& fatherNumber,
                           int32_t ownSiblingPosition);

// Names the siblings of the person (at generation) and everyone below them;
// path is the person's number, to which each sibling's position is joined.
void WalkSiblingRelations(TRelationRun& run, int32_t person, int32_t generation, int32_t downLimit,
                          int32_t upLimit, int32_t firstSiblingPosition, const std::string& path);

// Names the children of the person, who stands generation generations below
// a sibling of siblingGeneration, and their descendants within the down
// limit.
void WalkNephewRelations(TRelationRun& run, int32_t person, int32_t generation, int32_t siblingGeneration,
                         int32_t downLimit, int32_t upLimit, int32_t firstChildPosition, const std::string& path);

// Names the children of the person and their descendants within the down
// limit.
void WalkDescendantRelations(TRelationRun& run, int32_t person, int32_t generation, int32_t downLimit,
                             int32_t upLimit, int32_t firstChildPosition, const std::string& path);

// Appends the person's children in family order: those of the person's own
// families whose recorded parents include the person. sexFilter 4 takes all,
// otherwise only those of that sex code. Cached in the set under "GC_".
void CollectChildren(TRelationRun& run, int32_t person, std::vector<int32_t>& list, int32_t sexFilter,
                     TRelationSet& cache);

// Appends the person's siblings, half-siblings through either parent
// included, each once and never the person. Cached in the sibling cache
// under "SI_".
void CollectSiblings(TRelationRun& run, int32_t person, std::vector<int32_t>& list);

// Gives the person the text (see TRelationRun::Merge).
void StoreRelationText(TRelationRun& run, int32_t person, const std::string& text);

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
// selbst", " [K.1]" with numbers), then runs the ancestor walk, the
// descendant walk and the ancestor walk with siblings: with merging once
// with the full limits, without in passes whose limits grow from 0 to the
// chosen ones, so that each relative keeps the text of the nearest pass that
// reaches it. The progress window, when given, shows the passes and its
// Cancel stops the run after the current walk. The file is written once at
// the end (also after a cancel) and the captions forget what they read of it.
ERelationRunResult RunRelationWalks(TTavloImport& binding, const std::string& fileName,
                                    const TRelationOptions& options, TfrmStammbaumProgressForm* progress);

} // namespace tavlo
