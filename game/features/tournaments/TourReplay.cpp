/*
 * Converts replays between JSON, an in-memory header plus move list, and the rules core's
 * document, and decides whether one can be played here. Reading goes from text to tree to moves to
 * header, and the result is filled only after the moves pass. Playing compares the header with the
 * local assets first, and loads the moves into the engine only if nothing differs. Writing uses
 * the same member names that reading looks up, so the two sides have to change together.
 */
#include "game/features/tournaments/TourReplay.h"

#include <algorithm>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/features/tournaments/TourJsonValues.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"

namespace Tavo {

namespace {

using Node = StructuredData::Node;
using KruspCore::ReplayDocument;

// Accepts a null object and turns a null value into an empty string, so header parsing can look up
// a child object and read its fields without testing whether the child exists.
std::string Text(const Node* object, const char* name)
{
    const char* value = object != nullptr ? object->GetMemberString(name, "") : "";
    return value != nullptr ? value : "";
}

// Takes the move entries within the rules core's bounds, then lets the core's reader check
// every entry and the time the whole replay adds.
bool ReadMoves(const Node* moves, std::vector<std::vector<std::string>>& out, std::string& error)
{
    out.clear();
    // An absent move list is valid and gives zero moves; such a replay is later reported as
    // kNoMoves if its header matches.
    if (moves == nullptr) return true;
    if (!moves->IsArray()) {
        error = "replay_moves is not an array";
        return false;
    }
    if (moves->GetChildCount() > ReplayDocument::kMaxEntries) {
        error = "too many replay entries";
        return false;
    }
    size_t index = 0;
    for (const Node* entry = moves->ChildrenBegin(); entry != moves->ChildrenEnd(); entry = entry->Next(), ++index) {
        if (!entry->IsArray() || entry->GetChildCount() > ReplayDocument::kMaxFieldsPerEntry) {
            error = "replay entry " + std::to_string(index) + " is not a short array";
            return false;
        }
        std::vector<std::string> fields;
        for (const Node* field = entry->ChildrenBegin(); field != entry->ChildrenEnd(); field = field->Next()) {
            const char* value = field->GetStringValue();
            // The size is checked on the raw text before it is copied, so an oversized field is
            // refused without being stored.
            if (value == nullptr || std::string_view(value).size() > ReplayDocument::kMaxFieldBytes) {
                error = "replay entry " + std::to_string(index) + " has a field that is not a short text";
                return false;
            }
            fields.emplace_back(value);
        }
        out.push_back(std::move(fields));
    }
    // The entries make a round trip through the core's own JSON form, so its reader applies its
    // rules to them. The parsed result is dropped: only success matters, and out keeps the entries
    // as read above.
    ReplayDocument document;
    document.entries = out;
    ReplayDocument checked;
    if (!ReplayDocument::Parse(document.ToJson(), checked, error)) {
        out.clear();
        return false;
    }
    return true;
}

// A configuration that is missing on this device counts as a mismatch, and both the config and the
// asset checksum must agree.
bool Matches(const std::optional<IReplayAssets::Checksums>& found, const std::string& config, const std::string& asset)
{
    return found.has_value() && found->config == config && found->asset == asset;
}

}  // namespace

void TourReplay::ParseHeader(const Node* root, ReplayHeader& header)
{
    // Clearing first means that an early return leaves an empty header with parsed false, whatever
    // the caller passed in.
    header.Clear();
    const Node* dependency = root != nullptr && root->IsObject() ? root->GetMemberObject("replay_asset_dependency") : nullptr;
    if (dependency == nullptr) return;
    const Node* gem = dependency->GetMemberObject("raregem_data");
    header.rareGemName = Text(gem, "name");
    header.rareGemChecksum = Text(gem, "checksum");
    header.characterConfigName = Text(gem, "character_config_name");
    header.characterConfigChecksum = Text(gem, "character_config_checksum");
    header.characterAssetName = Text(gem, "character_asset_name");
    header.characterAssetChecksum = Text(gem, "character_asset_checksum");
    const Node* rozazi = dependency->GetMemberObject("rozazi_data");
    header.rozaziConfigName = Text(rozazi, "config_name");
    header.rozaziConfigChecksum = Text(rozazi, "config_checksum");
    header.rozaziAssetName = Text(rozazi, "asset_name");
    header.rozaziAssetChecksum = Text(rozazi, "asset_checksum");
    if (const Node* boosts = dependency->GetMemberArray("boosts_data")) {
        for (const Node* boost = boosts->ChildrenBegin(); boost != boosts->ChildrenEnd(); boost = boost->Next()) {
            if (header.boosts.size() >= ReplayDocument::kMaxFieldsPerEntry) break;  // three slots in practice
            header.boosts.push_back({Text(boost, "name"), TourClampInt(TourIntMember(boost, "level", 0)), Text(boost, "checksum")});
        }
    }
    header.tourRulesetChecksum = Text(dependency->GetMemberObject("tour_data"), "tour_ruleset_checksum");
    const Node* moves = root->GetMemberArray("replay_moves");
    // The count comes from the array itself and is capped at the largest int before the cast,
    // since this function can run without ReadMoves having bounded the array.
    header.moveCount = moves != nullptr ? static_cast<int>(std::min<uint32_t>(moves->GetChildCount(), INT32_MAX)) : 0;
    header.logicVersion = TourClampInt(TourIntMember(dependency, "logic_version", 0));
    header.score = TourIntMember(dependency, "score", 0);
    // Set last, and only when the dependency object exists; GetReplayState relies on it to tell a
    // missing header from one whose fields are empty.
    header.parsed = true;
}

bool TourReplay::ReadTree(const Node* root, TourReplay& out, std::string& error)
{
    out = TourReplay();
    if (root == nullptr || !root->IsObject()) {
        error = "a replay is an object";
        return false;
    }
    std::vector<std::vector<std::string>> moves;
    // The member is fetched whatever its type, so that ReadMoves can refuse one that is not an
    // array. Moves are read before the header so that a bad log leaves out fully cleared.
    if (!ReadMoves(root->FindMember("replay_moves"), moves, error)) return false;
    ParseHeader(root, out.header);
    out.moves = std::move(moves);
    return true;
}

bool TourReplay::Read(std::string_view text, TourReplay& out, std::string& error)
{
    out = TourReplay();
    if (text.size() > ReplayDocument::kMaxTextBytes) {
        error = "replay text above its size bound";
        return false;
    }
    // The reader gets a mutable, null-terminated copy, while the end pointer leaves the terminator
    // out. The size check comes first so that oversized text is never copied.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    StructuredData tree;
    JsonReader reader;
    if (!reader.Parse(buffer.data(), buffer.data() + text.size(), tree, nullptr)) {
        error = "replay text is not JSON";
        return false;
    }
    return ReadTree(tree.GetRoot(), out, error);
}

// Reports the first difference found, so the order of the checks decides which state the caller
// sees. A replay with both a changed boost and another logic version yields kBoostDiffers. An
// empty name or rule-set checksum means the round did not depend on that item, and its check is
// skipped.
int TourReplay::GetReplayState(const ReplayHeader& header, const IReplayAssets& assets)
{
    if (!header.parsed) return kNoHeader;
    if (!header.rareGemName.empty()) {
        if (!assets.IsRareGemAvailable(header.rareGemName)) return kRareGemDiffers;
        // Only consumable gems have their checksum compared with the owned one; for others, being
        // available is enough.
        if (assets.IsRareGemConsumable(header.rareGemName)) {
            const auto owned = assets.OwnedRareGemChecksum(header.rareGemName);
            if (!owned || *owned != header.rareGemChecksum) return kRareGemDiffers;
        }
        // The character belongs to the rare gem, so it is checked only when a gem is named, and a
        // mismatch is reported as a gem difference.
        if (!header.characterConfigName.empty() &&
            !Matches(assets.CharacterConfig(header.characterConfigName), header.characterConfigChecksum,
                     header.characterAssetChecksum))
            return kRareGemDiffers;
    }
    if (!header.rozaziConfigName.empty() &&
        !Matches(assets.RozaziConfig(header.rozaziConfigName), header.rozaziConfigChecksum, header.rozaziAssetChecksum))
        return kFinisherDiffers;
    for (const ReplayBoostEntry& boost : header.boosts) {
        if (boost.name.empty()) continue;
        const auto checksum = assets.BoostConfigChecksum(boost.name);
        if (!checksum || *checksum != boost.checksum) return kBoostDiffers;
    }
    if (!header.tourRulesetChecksum.empty()) {
        // A replay bound to a rule set needs a current tournament with the same checksum; with
        // none current it is refused too.
        const auto current = assets.CurrentTourRulesetChecksum();
        if (!current || *current != header.tourRulesetChecksum) return kRulesetDiffers;
    }
    if (header.logicVersion != assets.LogicVersion()) return kLogicVersionDiffers;
    // The empty log is tested last, so kNoMoves also tells that all the assets and the logic
    // version matched.
    return header.moveCount == 0 ? kNoMoves : kPlayable;
}

// The move count and the parsed flag are not written, because ParseHeader derives both from the
// tree when it is read back.
void TourReplay::Write(StructuredData& out) const
{
    out.Clear();
    out.BeginObject();
    out.BeginObject("replay_asset_dependency");
    out.BeginObject("raregem_data");
    out.AddString("name", header.rareGemName.c_str());
    out.AddString("checksum", header.rareGemChecksum.c_str());
    out.AddString("character_config_name", header.characterConfigName.c_str());
    out.AddString("character_config_checksum", header.characterConfigChecksum.c_str());
    out.AddString("character_asset_name", header.characterAssetName.c_str());
    out.AddString("character_asset_checksum", header.characterAssetChecksum.c_str());
    out.EndObject();
    out.BeginObject("rozazi_data");
    out.AddString("config_name", header.rozaziConfigName.c_str());
    out.AddString("config_checksum", header.rozaziConfigChecksum.c_str());
    out.AddString("asset_name", header.rozaziAssetName.c_str());
    out.AddString("asset_checksum", header.rozaziAssetChecksum.c_str());
    out.EndObject();
    out.BeginArray("boosts_data");
    for (const ReplayBoostEntry& boost : header.boosts) {
        out.BeginObject();
        out.AddString("name", boost.name.c_str());
        out.AddInt64("level", boost.level);
        out.AddString("checksum", boost.checksum.c_str());
        out.EndObject();
    }
    out.EndArray();
    out.BeginObject("tour_data");
    out.AddString("tour_ruleset_checksum", header.tourRulesetChecksum.c_str());
    out.EndObject();
    out.AddInt64("logic_version", header.logicVersion);
    out.AddInt64("score", header.score);
    out.EndObject();
    out.BeginArray("replay_moves");
    for (const auto& entry : moves) {
        out.BeginArray();
        // Array elements have no member name, hence the null.
        for (const std::string& field : entry) out.AddString(nullptr, field.c_str());
        out.EndArray();
    }
    out.EndArray();
    out.EndObject();
}

std::string TourReplay::ToJson() const
{
    StructuredData tree;
    Write(tree);
    std::string text;
    JsonWriter().WriteToString(text, tree.GetRoot());
    return text;
}

KruspCore::ReplayDocument TourReplay::ToDocument() const
{
    ReplayDocument document;
    document.logicVersion = header.logicVersion;
    document.score = header.score;
    document.entries = moves;
    return document;
}

// Only the asset names and checksums are taken from the given header. Version, score and move
// count are overwritten from the engine, so stale values there do no harm.
TourReplay TourReplay::FromRound(const KruspCore::KruspLogic& engine, const ReplayHeader& assets)
{
    const ReplayDocument document = ReplayDocument::FromEngine(engine);
    TourReplay replay;
    replay.header = assets;
    replay.header.logicVersion = document.logicVersion;
    replay.header.score = document.score;
    replay.header.moveCount = static_cast<int>(document.entries.size());
    replay.header.parsed = true;
    replay.moves = document.entries;
    return replay;
}

// A state other than kPlayable returns before the engine is touched and leaves error unchanged. If
// the core refuses the log after the header matched, the result is kLogicVersionDiffers with the
// reason in error.
int ReplayDataManager::PlayReplay(const TourReplay& replay, KruspCore::KruspLogic& engine, std::string& error)
{
    const int state = TourReplay::GetReplayState(replay.header, m_assets);
    if (state != TourReplay::kPlayable) return state;
    if (!replay.ToDocument().LoadInto(engine, error)) return TourReplay::kLogicVersionDiffers;
    // Stored before the callback runs, so the round being started can already read the header
    // through GetReplayHeader.
    m_header = replay.header;
    if (m_startRound) m_startRound();
    return state;
}

}  // namespace Tavo
