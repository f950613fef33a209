// Walking the chain of lines of one record. Every walk of the store goes
// through here, so a damaged chain (a NextID that loops back, an index past
// the end, a negative index) can never hang or crash a walk: the walk ends at
// NextID 0, at an index outside the line array, and after as many steps as
// there are lines.
#pragma once

#include "store/record_types.h"

#include <cstdint>

namespace tavlo {

class TLineChain {
public:
    class iterator {
    public:
        iterator() = default;
        iterator(const TFieldIndex* fields, int32_t index) : fields_(fields), index_(index) { Check(); }

        int32_t operator*() const { return index_; }
        iterator& operator++()
        {
            const int32_t next = (*fields_)[static_cast<std::size_t>(index_)].NextID;
            if (next == 0 || ++steps_ >= fields_->size())
                index_ = -1;
            else
                index_ = next;
            Check();
            return *this;
        }
        bool operator==(const iterator& o) const { return index_ == o.index_; }
        bool operator!=(const iterator& o) const { return index_ != o.index_; }

    private:
        void Check()
        {
            if (index_ < 0 || fields_ == nullptr || static_cast<std::size_t>(index_) >= fields_->size())
                index_ = -1;
        }

        const TFieldIndex* fields_ = nullptr;
        int32_t index_ = -1;
        std::size_t steps_ = 0;
    };

    TLineChain(const TFieldIndex& fields, int32_t first) : fields_(&fields), first_(first) {}

    iterator begin() const { return iterator(fields_, first_); }
    iterator end() const { return iterator(); }

private:
    const TFieldIndex* fields_;
    int32_t first_;
};

// The lines of a chain starting at a line index ("for (int32_t i : LineChain(fields, first))").
inline TLineChain LineChain(const TFieldIndex& fields, int32_t first)
{
    return TLineChain(fields, first);
}

// The lines of a record.
inline TLineChain RecordLines(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t blockNo)
{
    if (blockNo < 0 || static_cast<std::size_t>(blockNo) >= blocks.size())
        return TLineChain(fields, -1);
    return TLineChain(fields, blocks[static_cast<std::size_t>(blockNo)].FieldID);
}

} // namespace tavlo
