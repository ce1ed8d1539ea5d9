/*
 * Stores one replay as a binary tree and reads it back in layers: ReadReplay calls ReadTree for
 * the file, which calls ReadBytes for the checks. The object root that Write leaves in every case
 * is what ReadBytes demands.
 */
#include "game/features/tournaments/ReplayFile.h"


#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "game/core/replay/ReplayDocument.h"

namespace Tavo {

std::string ReplayFile::GetPath() const
{
    // The empty test must come first, since back() on an empty string is undefined. "/a" and "/a/"
    // both give "/a/last_game_replay.json".
    if (m_folder.empty()) return kFileName;
    return m_folder.back() == '/' ? m_folder + kFileName : m_folder + "/" + kFileName;
}

bool ReplayFile::Write(const TourReplay* replay) const
{
    StructuredData tree;
    if (replay != nullptr && replay->header.parsed) {
        replay->Write(tree);
    } else {
        tree.BeginObject();
        tree.EndObject();
    }
    Buffer bytes;
    tree.WriteBinary(bytes);
    // Saved off the frame (the round has just ended); readers take it through ReadFileOrPending.
    return SaveFileReplacing(GetPath(), bytes.GetDataPtr(), bytes.GetDataLen());
}

bool ReplayFile::ReadBytes(const uint8_t* data, size_t size, StructuredData& out)
{
    out.Clear();
    // A replay's binary form is smaller than its text, so the text bound holds for it too.
    if (data == nullptr || size == 0 || size > KruspCore::ReplayDocument::kMaxTextBytes) return false;
    Buffer buffer;
    buffer.SetDataBytes(data, size);
    // The root is tested for null before IsObject is called on it, and a rejected tree is cleared
    // so no partial data gets out.
    if (!out.ReadBinary(buffer) || out.GetRoot() == nullptr || !out.GetRoot()->IsObject()) {
        out.Clear();
        return false;
    }
    return true;
}

bool ReplayFile::ReadTree(StructuredData& out) const
{
    std::string bytes;
    // A failed file read returns before out is cleared, so use out only after true.
    if (!ReadFileOrPending(GetPath(), bytes, KruspCore::ReplayDocument::kMaxTextBytes)) return false;
    return ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

bool ReplayFile::ReadReplay(TourReplay& out, std::string& error) const
{
    out = TourReplay();
    StructuredData tree;
    if (!ReadTree(tree)) {
        error = "no readable replay file";
        return false;
    }
    return TourReplay::ReadTree(tree.GetRoot(), out, error);
}

}  // namespace Tavo
