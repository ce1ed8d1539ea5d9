// fuzz-deps: tavo_files
// Arbitrary bytes as path names and as an archive mounted into the pak
// registry: the input's first bytes describe up to eight members (name
// length, offset and size, each checked by the mount), the rest is the
// archive. Every member is then read by characters, lines and blocks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/files/PakInterface.h"

namespace {

uint32_t PakFuzzWord(const uint8_t* data, size_t size, size_t& at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | (at < size ? data[at++] : 0);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string key;
    Tavo::PakInterface::NormalizePath(std::string(reinterpret_cast<const char*>(data), size).c_str(), key);

    size_t at = 0;
    const uint32_t count = size > 0 ? data[at++] % 9 : 0;
    std::vector<Tavo::PakMember> members;
    for (uint32_t i = 0; i < count; ++i) {
        Tavo::PakMember member;
        const uint32_t nameLength = at < size ? data[at++] % 32 : 0;
        for (uint32_t c = 0; c < nameLength && at < size; ++c)
            member.mName.push_back(static_cast<char>(data[at++]));
        member.mOffset = PakFuzzWord(data, size, at);
        member.mSize = PakFuzzWord(data, size, at);
        members.push_back(member);
    }
    Tavo::PakInterface pak;
    pak.SetScrambleEnabled(size % 2 == 0);
    if (!pak.MountArchive(std::vector<uint8_t>(data + at, data + size), members))
        return 0;
    for (const Tavo::PakMember& member : members) {
        Tavo::PakFileHandle* file = pak.Open(member.mName.c_str(), "rb", Tavo::kPakLookupRegistryOnly);
        if (file == nullptr)
            continue;
        char line[64];
        while (pak.GetLine(line, sizeof line, file) != nullptr) {
        }
        pak.Seek(file, 0, 0);
        while (pak.GetChar(file) != -1) {
        }
        pak.UngetChar('x', file);
        pak.Seek(file, -3, 2);
        uint8_t block[48];
        pak.Read(block, 3, 16, file);
        pak.Close(file);
    }
    Tavo::FileInfo info;
    if (Tavo::PFindData* search = pak.FindFirst("*", info)) {
        while (pak.FindNext(search, info)) {
        }
        pak.FindClose(search);
    }
    return 0;
}
