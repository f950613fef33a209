// Replays the kept inputs of the GEDCOM import fuzzer: none may crash or hang.
#include "library/fuzz/gedcom_import_fuzz.cpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// Each file of the kept corpus is passed to the fuzzer's entry point, which must return 0;
// SCOPED_TRACE names the file in any failure.
TEST(GedcomImportFuzzInputs, ReplayWithoutFailure)
{
    const std::filesystem::path corpus =
        std::filesystem::path(TAVLO_SOURCE_DIR) / "library" / "fuzz" / "gedcom_import_fuzz_corpus";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        ++replayed;
    }
    // The count makes an empty corpus folder fail instead of passing with nothing replayed.
    EXPECT_GT(replayed, 0);
}
