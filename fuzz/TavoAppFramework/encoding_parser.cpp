// fuzz-deps: tavo_files
// Text files of any bytes through the encoding parser: the first byte forces a decoder (or
// leaves detection on), the rest is the file. Every character must come out or the read must
// stop with End or DecodeError; nothing may be read past the data.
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
    Tavo::SetPakInterface(nullptr);
    return 0;
}
