// fuzz-deps: tavo_files
// Text files of any bytes through the encoding parser: the first byte forces a decoder (or
// leaves detection on), the rest is the file. Every character must come out or the read must
// stop with End or DecodeError; nothing may be read past the data. The same bytes given in memory
// must read character for character as the file does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TavoAppFramework/files/parsers/EncodingParser.h"
#include "TavoAppFramework/files/PakInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    Tavo::PakInterface pak;
    Tavo::SetPakInterface(&pak);
    Tavo::PakMember member;
    member.mName = "fuzz.txt";
    member.mSize = size - 1;
    pak.MountArchive(std::vector<std::uint8_t>(data + 1, data + size), {member});

    Tavo::EncodingParser parser;
    if (data[0] < 5)
        parser.SetEncodingType(data[0]);
    if (parser.OpenFile("fuzz.txt")) {
        // Each character takes at least one byte, so size steps always reach the end.
        for (std::size_t i = 0; i <= size; ++i) {
            wchar_t ch = 0;
            Tavo::EncodingParser::GetCharResult r = parser.GetChar(&ch);
            if (r == Tavo::EncodingParser::DecodeError && (i & 1))
                continue;  // carry on past some errors, as a lenient reader would
            if (r != Tavo::EncodingParser::Ok)
                break;
            if (i % 7 == 3)
                parser.PutChar(ch);
        }
        parser.EndOfFile();
        parser.CloseFile();
    }
    // The same bytes handed over in memory read exactly as the file does, unless a carriage
    // return stands among the first three: the archive's character reads, which the byte-order
    // mark test goes through, skip those (the pak layer's text reading), the memory's do not.
    bool returnInMark = false;
    for (std::size_t i = 1; i < size && i <= 3; ++i)
        returnInMark = returnInMark || data[i] == 13;
    Tavo::EncodingParser file;
    Tavo::EncodingParser memory;
    if (data[0] < 5) {
        file.SetEncodingType(data[0]);
        memory.SetEncodingType(data[0]);
    }
    if (!returnInMark && file.OpenFile("fuzz.txt") && memory.OpenMemory(data + 1, size - 1)) {
        if (file.GetEncodingType() != memory.GetEncodingType())
            __builtin_trap();
        for (std::size_t i = 0; i <= size; ++i) {
            wchar_t a = 0, b = 0;
            const Tavo::EncodingParser::GetCharResult ra = file.GetChar(&a);
            const Tavo::EncodingParser::GetCharResult rb = memory.GetChar(&b);
            if (ra != rb || (ra == Tavo::EncodingParser::Ok && a != b))
                __builtin_trap();
            if (ra != Tavo::EncodingParser::Ok)
                break;
        }
    }
    Tavo::SetPakInterface(nullptr);
    return 0;
}
