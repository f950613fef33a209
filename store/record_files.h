// Loading and saving the two record files of a data space:
// <space>_BlockRef.Dat (one TBlockRef per record) and <space>_FieldRef.Dat
// (one TFieldRef per line), and the conversion of the two older layouts.
#pragma once

#include "store/record_types.h"

#include <string>

namespace tavlo {

std::string BlockFilePath(const std::string& rootPath, const std::string& spaceName);
std::string FieldFilePath(const std::string& rootPath, const std::string& spaceName);

// 0 when the block file was loaded (or an older layout was loaded, converted
// and written back), -1 otherwise. A file that cannot be opened at all raises
// EInOutError; the counters are then 0 and the arrays untouched.
int32_t LoadBlockIndex(TBlockIndex& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock, int32_t& lastPersBlock,
                       TBlockIDX& idx, const std::string& rootPath, const std::string& spaceName);
int32_t LoadFieldIndex(TFieldIndex& fields, const std::string& rootPath, const std::string& spaceName,
                       int32_t& lineCount);

int32_t LoadT64BlockIndex(T64BlockIndex& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock,
                          int32_t& lastPersBlock, TBlockIDX& idx, const std::string& rootPath,
                          const std::string& spaceName);
int32_t LoadT63BlockIndex(T63BlockIndex& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock,
                          int32_t& lastPersBlock, TBlockIDX& idx, const std::string& rootPath,
                          const std::string& spaceName);
int32_t LoadT64FieldIndex(T64FieldIndex& fields, const std::string& rootPath, const std::string& spaceName,
                          int32_t& lineCount);
int32_t LoadT63FieldIndex(T63FieldIndex& fields, const std::string& rootPath, const std::string& spaceName,
                          int32_t& lineCount);

// Write a whole array through a temporary file; 0 or -1.
int32_t WriteBlockIndexFile(const std::string& path, const TBlockIndex& blocks);
int32_t WriteFieldIndexFile(const std::string& path, const TFieldIndex& fields);

// Saves both arrays, the line file first. Each file is written under a
// temporary name and renamed into place only when both are written, so a
// failure leaves the old pair whole. 0 and savedCount = number of lines, or
// -1 with savedCount unchanged.
int32_t SaveIndexFiles(const std::string& fieldPath, const std::string& blockPath, const TBlockIndex& blocks,
                       const TFieldIndex& fields, int32_t& savedCount);

} // namespace tavlo
