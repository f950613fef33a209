// Godparents and marriage witnesses. Both are association groups inside the
// record that holds the link: a godparent is an "ASSO" line naming the
// godparent, with "RELA Godparent" below it, in the godchild's person record;
// a witness is an "_ASSO" line naming the witness, with "RELA
// Witness_of_Marriage" below it, in the family record. The associated person
// is named only by its identifier; nothing is written into its own record.
//
// The readers accept the relation in any case, and for witnesses also the
// civil and religious variants that other programs write.
#pragma once

#include "store/record_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavlo {

// Appends "1 ASSO <godparent's identifier>" and "2 RELA Godparent" at the end
// of person persId and stamps the change. Adding the same godparent twice
// gives two groups. Returns 0; -1 with nothing changed when persId is not a
// person, or when godparentId is outside the records or names a record
// without identifier (a link to it could never be read back).
int32_t AddGodparentToPers(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                           int32_t godparentId);

// Removes (blanks, with its sub-lines) every godparent group of person persId
// that names the godparent, and stamps the change even when there was none.
// Only groups whose relation is a godparent relation go: another association
// with the same person (a "Friend") stays. Returns 0; -1 with nothing changed
// for the same reasons as adding.
int32_t RemoveGodparentFromPers(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                                int32_t godparentId);

// Appends the ID of each godparent of person persId (-1 for a link whose
// identifier is not in the index). Nothing for a record that is not a
// person. Returns 0.
int32_t GetPersGodparent(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                         int32_t persId, std::vector<std::string>& list);

// Appends the ID of each person (from firstPersBlock on) that has
// godparentId as godparent, once per group. Returns 0.
int32_t GetPersForGodparent(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                            int32_t godparentId, std::vector<std::string>& list, int32_t firstPersBlock);

// The same four for marriage witnesses: the holder is a family, the link tag
// "_ASSO", the written relation "Witness_of_Marriage"; GetPersForWitness lists
// families from firstFamBlock on.
int32_t AddWitnessToFam(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                        int32_t witnessId);
int32_t RemoveWitnessFromFam(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                             int32_t witnessId);
int32_t GetFamWitness(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX, int32_t famId,
                      std::vector<std::string>& list);
int32_t GetPersForWitness(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                          int32_t witnessId, std::vector<std::string>& list, int32_t firstFamBlock);

// The holders of every godparent and witness link, gathered in one pass over
// the lines, so that listing whom a person stands godparent or witness for
// costs a look-up instead of a pass over the whole data space. It answers
// exactly as GetPersForGodparent and GetPersForWitness do for the arrays it
// was built from; any change to them makes it stale (Fits tells most changes,
// the owner drops it on every other).
class TAssociationHolderIndex {
public:
    void Build(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX);
    void Clear();
    bool Built() const { return built_; }
    // False when the arrays are not those of the build (moved or resized).
    bool Fits(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX) const;

    int32_t GetPersForGodparent(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                                int32_t godparentId, std::vector<std::string>& list, int32_t firstPersBlock) const;
    int32_t GetPersForWitness(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                              int32_t witnessId, std::vector<std::string>& list, int32_t firstFamBlock) const;

private:
    using THolders = std::unordered_map<int32_t, std::vector<int32_t>>; // associate -> holders, ascending
    THolders godparentHolders_;
    THolders witnessHolders_;
    bool built_ = false;
    const void* fieldData_ = nullptr;
    std::size_t blockCount_ = 0;
    std::size_t fieldCount_ = 0;
    std::size_t idxCount_ = 0;
};

} // namespace tavlo
