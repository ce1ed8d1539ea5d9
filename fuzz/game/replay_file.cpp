// fuzz-deps: krusp_tournaments
// Arbitrary bytes as the last round's replay file. Whatever tree the reader accepts must read as
// a replay or be refused with a reason, and a replay that reads must write back to a file that
// reads the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TavoAppFramework/core/Buffer.h"
#include "game/features/tournaments/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tavo::StructuredData tree;
    if (!Tavo::ReplayFile::ReadBytes(data, size, tree)) return 0;
    Tavo::TourReplay replay;
    std::string error;
    if (!Tavo::TourReplay::ReadTree(tree.GetRoot(), replay, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (!replay.header.parsed) return 0;
    Tavo::StructuredData written;
    replay.Write(written);
    Tavo::Buffer bytes;
    written.WriteBinary(bytes);
    Tavo::StructuredData again;
    Tavo::TourReplay back;
    if (!Tavo::ReplayFile::ReadBytes(bytes.GetDataPtr(), bytes.GetDataLen(), again) ||
        !Tavo::TourReplay::ReadTree(again.GetRoot(), back, error) || back.moves != replay.moves ||
        back.header.score != replay.header.score || back.header.moveCount != replay.header.moveCount)
        std::abort();
    return 0;
}
