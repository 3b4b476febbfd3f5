// One libFuzzer target: the entry named by RUF_FUZZ_ENTRY, fed every input the fuzzer makes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ruf::test::FuzzEntry* entry = [] {
        const ruf::test::FuzzEntry* found = ruf::test::FindFuzzEntry(RUF_FUZZ_ENTRY);
        if (found == nullptr) {
            std::fprintf(stderr, "no fuzz entry named %s\n", RUF_FUZZ_ENTRY);
            std::abort();
        }
        return found;
    }();
    entry->run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
