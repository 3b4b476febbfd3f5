// Every input that once found a fault in the fuzz build (tests/data/fuzz/ENTRY/) and every
// seed of the fuzz corpus (fuzz/seeds/ENTRY/), replayed through the same entries under this
// build's sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/fuzz_entries.h"

namespace ruf::test {
namespace {

namespace fs = std::filesystem;

void Replay(const FuzzEntry& entry, const fs::path& directory) {
    if (!fs::is_directory(directory)) return;
    for (const fs::directory_entry& file : fs::directory_iterator(directory)) {
        SCOPED_TRACE(file.path().string());
        const std::string input = FileText(file.path());
        EXPECT_NO_THROW(entry.run(input));
    }
}

TEST(FuzzRegression, EveryKeptInputRunsClean) {
    for (const FuzzEntry& entry : FuzzEntries()) {
        SCOPED_TRACE(entry.name);
        Replay(entry, fs::path(RUF_TEST_DATA) / "fuzz" / entry.name);
        Replay(entry, fs::path(RUF_SOURCE_DIR) / "fuzz" / "seeds" / entry.name);
    }
}

// A kept input in a directory that names no entry would never be replayed.
TEST(FuzzRegression, EveryKeptDirectoryNamesAnEntry) {
    for (const fs::path& kept :
         {fs::path(RUF_TEST_DATA) / "fuzz", fs::path(RUF_SOURCE_DIR) / "fuzz" / "seeds"}) {
        for (const fs::directory_entry& directory : fs::directory_iterator(kept))
            EXPECT_NE(FindFuzzEntry(directory.path().filename().string()), nullptr)
                << directory.path();
    }
}

// The files of a composite input, as the drop-file entries lay them out.
TEST(FuzzRegression, MultiFileInputsSplitAtTheSeparator) {
    const std::string sep(kFileSeparator);
    struct Case {
        std::string input;
        size_t count;
        std::vector<std::string> files;
    } cases[] = {
        {"a", 3, {"a"}},
        {"a" + sep + "b", 3, {"a", "b"}},
        {"a" + sep + sep + "c" + sep + "d", 3, {"a", "", "c" + sep + "d"}},
        {"", 2, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitFiles(c.input, c.count), c.files) << c.input;
}

}  // namespace
}  // namespace ruf::test
