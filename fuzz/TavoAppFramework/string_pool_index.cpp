// fuzz-deps: tavo_reflection
// The string pool index against the whole-pool search it replaces: the input
// is a list of strings separated by newlines (a line starting with '!' first
// resets the index over a pool that starts with the rest of that line). Every
// answer and the final pool must match the search.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StringPoolIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Tavo::StringPoolIndex;
    std::vector<char> indexed(1, '\0');
    std::vector<char> searched(1, '\0');
    StringPoolIndex index;
    size_t start = 0;
    while (start <= size) {
        size_t end = start;
        while (end < size && data[end] != '\n')
            ++end;
        const std::string line(reinterpret_cast<const char*>(data) + start, end - start);
        start = end + 1;
        if (!line.empty() && line[0] == '!') {
            // A pool filled by someone else: NULs in the line become string ends.
            indexed.assign(line.begin() + 1, line.end());
            searched = indexed;
            index.Reset();
            continue;
        }
        size_t expected = StringPoolIndex::FindBySearch(searched, line.data(), line.size());
        if (expected == StringPoolIndex::kNotFound) {
            expected = searched.size();
            searched.insert(searched.end(), line.begin(), line.end());
            searched.push_back('\0');
        }
        if (index.FindOrAppend(indexed, line.data(), line.size()) != expected || indexed != searched) {
            std::fprintf(stderr, "index and search disagree on \"%s\"\n", line.c_str());
            std::abort();
        }
    }
    return 0;
}
