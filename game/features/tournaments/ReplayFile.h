#pragma once

// The replay of the last round on the device: "last_game_replay.json" in the Documents folder.
// Despite its name the file holds the binary form of the replay tree. Each round that is not a
// replay replaces it; a round whose header could not be collected leaves an empty tree, which
// reads back without a header (state 7, nothing to play). The user report and the player's own
// record read it back as a tree; the boost screen's last-game button reads it as a replay.
//
// The file can be damaged or cut short like any file on the device, so reading it goes through
// the same bounds as a replay from the server.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/PlayerRecord.h"
#include "game/features/tournaments/TourReplay.h"

namespace Tavo {

class ReplayFile : public ILastGameReplay {
public:
    static constexpr const char* kFileName = "last_game_replay.json";

    explicit ReplayFile(std::string documentsFolder) : m_folder(std::move(documentsFolder)) {}

    std::string GetPath() const;
    // Replaces the file with the replay's tree; null writes the empty tree of a round whose
    // header could not be collected. False when the file could not be written (the old one stays).
    bool Write(const TourReplay* replay) const;
    // The file's tree; false when it is missing, above the size bound or not a replay tree.
    bool ReadTree(StructuredData& out) const;
    // The file read and checked as a replay; false with the reason in error.
    bool ReadReplay(TourReplay& out, std::string& error) const;
    // ILastGameReplay
    bool LoadLastGameReplay(StructuredData& replay) override { return ReadTree(replay); }

    // The binary form of a replay tree read from bytes, within the replay bounds.
    static bool ReadBytes(const uint8_t* data, size_t size, StructuredData& out);

private:
    std::string m_folder;
};

}  // namespace Tavo
