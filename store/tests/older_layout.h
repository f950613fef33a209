// A data space in one of the two older record layouts, as the tests write it.
#pragma once

#include "core/file_io.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace tavlo::testing {

struct TOlderPairBytes {
    std::string Blocks;
    std::string Fields;
};

// The records and lines of s in the layout of OldBlock and OldField. Unused
// bytes are zero, as in real old files: on the grid of the current layout
// they read as plausible short records.
template <typename OldBlock, typename OldField>
TOlderPairBytes OlderLayoutBytes(const TSpace& s)
{
    std::vector<OldBlock> blocks(s.BlockIndex.size());
    std::vector<OldField> fields(s.FieldIndex.size());
    std::memset(blocks.data(), 0, blocks.size() * sizeof(OldBlock));
    std::memset(fields.data(), 0, fields.size() * sizeof(OldField));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        blocks[i].BlockName.assign(s.BlockIndex[i].BlockName.view());
        blocks[i].Adress.assign(s.BlockIndex[i].Adress.view());
        blocks[i].FieldID = s.BlockIndex[i].FieldID;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i].BlockID = s.FieldIndex[i].BlockID;
        fields[i].FieldName.assign(s.FieldIndex[i].FieldName.view());
        fields[i].Level = s.FieldIndex[i].Level;
        fields[i].DataStr.assign(s.FieldIndex[i].DataStr.view());
        fields[i].NextID = s.FieldIndex[i].NextID;
    }
    return {std::string(reinterpret_cast<const char*>(blocks.data()), blocks.size() * sizeof(OldBlock)),
            std::string(reinterpret_cast<const char*>(fields.data()), fields.size() * sizeof(OldField))};
}

// Writes them as the files of a data space; the bytes written.
template <typename OldBlock, typename OldField>
TOlderPairBytes WriteOlderLayout(const std::string& root, const std::string& space, const TSpace& s)
{
    TOlderPairBytes bytes = OlderLayoutBytes<OldBlock, OldField>(s);
    if (!WriteFileAtomically(BlockFilePath(root, space), bytes.Blocks) ||
        !WriteFileAtomically(FieldFilePath(root, space), bytes.Fields))
        return {};
    return bytes;
}

} // namespace tavlo::testing
