/*
 * Turns a gem's JSON configuration text into a record. ReadRareGemConfig parses the text, names
 * the record and hands the tree to Parse, which passes the larger blocks to a helper each. The
 * order of the blocks matters, because missing main art in the resources ends the reading before
 * the character block. Some members are reset before they are read and others keep their earlier
 * value, so what a missing key leaves behind depends on the member.
 */
#include "game/core/raregems/catalogue/RareGemConfig.h"

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/StructuredDataDigest.h"
#include "game/core/raregems/catalogue/RareGemJsonValues.h"
#include "game/core/support/GemColors.h"

namespace Tavo {

namespace json = RareGemJson;
using Node = StructuredData::Node;

int32_t GemColorFromName(const std::string& name) {
    // A name's position is the number returned, so entries must not be reordered: "Green" becomes
    // "GREEN" and gives 4. An unknown name and "NONE" both give 0, and a caller cannot tell them
    // apart.
    static const char* const kNames[] = {"NONE", "RED", "ORANGE", "YELLOW", "GREEN",
                                         "BLUE", "PURPLE", "WHITE", "ANY"};
    const std::string upper = json::ToUpperAscii(name);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kNames)); ++i) {
        if (upper == kNames[i]) return i;
    }
    return 0;
}

namespace {

// Colour-code letters ("R" ... "W") as the rules core spells them; -1 for anything else.
int32_t ColorFromLetter(const std::string& letter) {
    return KruspCore::GemColors().GetColorIndexFromLetter(letter);
}

// Clears a text member, then reads it: a key that is missing or unusable leaves it empty.
void ResetAndReadText(const Node* base, const char* path, std::string& member) {
    member.clear();
    json::ReadText(base, path, member);
}

}  // namespace

RareGemConfig::RareGemConfig() = default;
RareGemConfig::~RareGemConfig() = default;

std::string RareGemConfig::GetSoundName(const std::string& eventName) const {
    return eventName + "_" + gemId;
}

bool RareGemConfig::HasHarvestAnimation(
    const std::function<bool(const std::string& name)>& isDownloadedResFile) const {
    if (harvestAnim.empty()) return false;
    // The callback is tested first because calling an empty std::function throws; without one the
    // animation counts as not downloaded.
    return isDownloadedResFile ? isDownloadedResFile(harvestAnim) : false;
}

void RareGemConfig::Parse(const StructuredData* tree, int screenSizeClass) {
    if (tree == nullptr || tree->IsEmpty()) return;
    const Node* root = tree->GetRoot();

    // Taken before any block is read, so the digest is set even when missing art ends the reading
    // early.
    sourceMD5 = GetStructuredDataMD5(*tree);

    if (const Node* harvest = json::ObjectAt(root, ".harvest")) {
        ResetAndReadText(harvest, ".title", title);
        ResetAndReadText(harvest, ".desc", desc);
    }

    // Reset first, so a file without the key counts as limited in time.
    limited_time = true;
    json::ReadBool(root, ".limited_time", limited_time);

    if (const Node* specialGem = json::ObjectAt(root, ".specialGem")) ParseSpecialGem(specialGem);
    if (const Node* prize = json::ObjectAt(root, ".endGamePrize")) ParseEndGamePrize(prize);
    ParseBoardPatterns(root);

    if (const Node* resources = json::ObjectAt(root, ".resources")) {
        // Without the gem's main art the rest of the file is not read.
        if (!ParseResources(resources, screenSizeClass)) return;
        if (const Node* commonArt = json::ObjectAt(resources, ".common_art")) {
            ResetAndReadText(commonArt, ".prestige", prestige);
        }
    }

    if (const Node* character = json::ObjectAt(root, ".character")) ParseCharacter(character);
}

void RareGemConfig::ParseSpecialGem(const Node* block) {
    // The gem's own colour is a full name, while the colour changer below uses letters. An unknown
    // name ends as 0, an unknown letter as -1.
    color = GemColorFromName(json::TextOr(block, ".color", std::string()));
    json::ReadInt32(block, ".dropPercentStart", dropPercentStart);
    json::ReadInt32(block, ".dropPercentEnd", dropPercentEnd);
    json::ReadInt32(block, ".dropScoreStart", dropScoreStart);
    json::ReadInt32(block, ".dropScoreEnd", dropScoreEnd);
    json::ReadInt32(block, ".bonusPoints", bonusPoints);

    ResetAndReadText(block, ".pattern", pattern);
    pattern = json::ToLowerAscii(pattern);

    json::ReadFloat(block, ".scaleCols", scaleCols);
    json::ReadFloat(block, ".scaleRows", scaleRows);

    json::ReadText(block, ".tokenType", tokenType);
    json::ReadInt32(block, ".tokenValue", tokenValue);
    // The two shard amounts are zeroed first, so a missing key means none; tokenValue above keeps
    // its default of 3 instead.
    tokenShardsValue = 0;
    json::ReadInt32(block, ".tokenShardsValue", tokenShardsValue);
    tokenFixedShardsValue = 0;
    json::ReadInt32(block, ".tokenFixedShardsValue", tokenFixedShardsValue);
    json::ReadInt32(block, ".maxPerScreen", maxPerScreen);
    json::ReadInt32(block, ".maxPerGame", maxPerGame);
    json::ReadInt32(block, ".cooldown", cooldown);

    if (const Node* changer = json::ObjectAt(block, ".colorChanger")) {
        colorChanger = true;
        // A changer that gives no destination letter falls back to "B".
        destinationColor = ColorFromLetter(json::TextOr(changer, ".destinationColor", "B"));
        targetColors.clear();
        if (const Node* targets = json::ArrayAt(changer, ".targetColor")) {
            for (const Node* element = targets->ChildrenBegin(); element != targets->ChildrenEnd();
                 element = element->Next()) {
                // The letter starts again at "R" for each element, so an element without a usable
                // text counts as "R". Every element adds one entry, and the list keeps the length
                // of the array.
                std::string letter = "R";
                json::ReadText(element, letter);
                targetColors.push_back(ColorFromLetter(letter));
            }
        }
        ResetAndReadText(changer, ".pattern", colorChangerPattern);
        colorChangerPattern = json::ToLowerAscii(colorChangerPattern);
    } else {
        // Just the flag is turned off; the destination, targets and pattern keep what they held,
        // so they mean something only while colorChanger is true.
        colorChanger = false;
    }

    tokenMax.clear();
    if (const Node* entries = json::ArrayAt(block, ".tokenMax")) {
        for (const Node* element = entries->ChildrenBegin(); element != entries->ChildrenEnd();
             element = element->Next()) {
            const int32_t value = json::Int32Or(element, ".value", 0);
            const int32_t weight = json::Int32Or(element, ".weight", 0);
            // An entry without a value, or with value 0, is dropped whatever its weight. {value 5,
            // weight 0} is kept, but adds nothing to a draw by weight.
            if (value != 0) tokenMax.push_back(KruspCore::RGMaxTokenInfo{value, weight});
        }
    }

    // Set for any ".specialGem" object, even one without keys, where the members not reset above
    // keep their defaults.
    hasSpecialGem = true;
}

void RareGemConfig::ParseEndGamePrize(const Node* block) {
    // Read before the type, because the flag decides the presentation when the block names no
    // type. A named type overrides it: "scratch" with ".gacha" true still ends with isGacha false.
    json::ReadBool(block, ".gacha", isGacha);
    // Clearing removes the default "none", so a block without the key leaves an empty text and
    // takes the first branch below.
    ResetAndReadText(block, ".prestigeType", prestigeType);

    bool readGachaFrames = false;
    bool readScratchFrame = false;
    if (prestigeType.empty()) {
        isScratch = !isGacha;
        readGachaFrames = isGacha;
        readScratchFrame = !isGacha;
    } else if (prestigeType == "gacha") {
        isScratch = false;
        isGacha = true;
        readGachaFrames = true;
    } else if (prestigeType == "noClick") {
        // This type sets neither flag, yet its frames come from the same keys as the gacha
        // presentation.
        isScratch = false;
        isGacha = false;
        readGachaFrames = true;
    } else if (prestigeType == "scratch") {
        isScratch = true;
        isGacha = false;
        readScratchFrame = true;
    } else {
        // Reached by "none" and by any other text. The comparison is exact, so "Gacha" also lands
        // here: both flags are off and no frame numbers are read.
        isScratch = false;
        isGacha = false;
    }

    if (readGachaFrames) {
        json::ReadInt32(block, ".introEnd", introEnd);
        json::ReadInt32(block, ".idleEnd", idleEnd);
        json::ReadInt32(block, ".revealFrame", revealFrame);
        json::ReadInt32(block, ".revealLoopStart", revealLoopStart);
        json::ReadInt32(block, ".revealLoopEnd", revealLoopEnd);
        json::ReadInt32(block, ".numPostRevealLoops", numPostRevealLoops);
    }
    if (readScratchFrame) json::ReadInt32(block, ".introPrestigeFrameTrigger", introPrestigeFrameTrigger);
}

void RareGemConfig::ParseBoardPatterns(const Node* root) {
    boardPatterns.clear();
    const Node* patterns = json::ArrayAt(root, ".boardPatterns");
    if (patterns == nullptr) return;
    for (const Node* element = patterns->ChildrenBegin(); element != patterns->ChildrenEnd();
         element = element->Next()) {
        const char* text = element->GetStringValue();
        // The null test must come first, since a std::string cannot be built from a null pointer.
        // Elements without text are skipped, so positions in the list can differ from those in the
        // file.
        if (text != nullptr && text[0] != '\0') boardPatterns.emplace_back(text);
    }
}

bool RareGemConfig::ParseResources(const Node* block, int screenSizeClass) {
    if (const Node* global = json::ObjectAt(block, ".global")) ResetAndReadText(global, ".sounds", sounds);

    const Node* scale = json::ObjectAt(block, screenSizeClass == kScreenClass1x   ? ".1x"
                                              : screenSizeClass == kScreenClass2x ? ".2x"
                                                                                  : ".3x");
    // A missing block for this screen class is not a failure: the art names keep what they held,
    // and Parse goes on to the common art and the character.
    if (scale == nullptr) return true;
    ResetAndReadText(scale, ".icon", icon);
    ResetAndReadText(scale, ".gemRotation", gemRotation);
    ResetAndReadText(scale, ".explosion", explosion);
    ResetAndReadText(scale, ".mainImage", mainImage);
    ResetAndReadText(scale, ".harvestAnim", harvestAnim);
    ResetAndReadText(scale, ".tokenRotation", tokenRotation);
    ResetAndReadText(scale, ".characterProgressBar", characterProgressBar);
    // The gem rotation is required, together with either the main image or the harvest animation.
    // A file with gemRotation and harvestAnim but no mainImage passes. On failure the names above
    // stay filled in, while the prize art below is not read.
    if ((mainImage.empty() && harvestAnim.empty()) || gemRotation.empty()) return false;
    ResetAndReadText(scale, ".prizeBack", prizeBack);
    ResetAndReadText(scale, ".prizeFrontNormal", prizeFrontNormal);
    ResetAndReadText(scale, ".prizeFrontChosen", prizeFrontChosen);
    ResetAndReadText(scale, ".prizeFrontJackpot", prizeFrontJackpot);
    ResetAndReadText(scale, ".prizeText", prizeText);
    return true;
}

void RareGemConfig::ParseCharacter(const Node* block) {
    ResetAndReadText(block, ".id", characterId);
    characterRepeat = 0;
    json::ReadInt32(block, ".repeat", characterRepeat);
    // Dropped first, so a block without a condition does not keep the one from an earlier read.
    characterCondition.reset();
    if (const Node* condition = json::ObjectAt(block, ".condition")) {
        // The tree being read is a local of ReadRareGemConfig and is gone when that returns. The
        // record therefore owns a copy and keeps no pointer into the tree.
        auto copy = std::make_unique<StructuredData>();
        copy->AddValue(nullptr, condition);
        characterCondition = std::move(copy);
    }
}

std::unique_ptr<RareGemConfig> ReadRareGemConfig(const std::string& gemName, std::string_view jsonText,
                                                 int screenSizeClass) {
    // This copy is declared before the tree and so outlives it, along with the characters handed
    // to the reader.
    std::string text(jsonText);
    StructuredData tree;
    JsonReader reader;
    if (!reader.Parse(text.data(), text.data() + text.size(), tree, nullptr)) return nullptr;
    const Node* root = tree.GetRoot();
    // A text such as "[1, 2]" parses but is refused here, as the blocks are looked up by key.
    if (root == nullptr || !root->IsObject()) return nullptr;
    auto config = std::make_unique<RareGemConfig>();
    // The name comes from the caller; Parse does not set it, and GetSoundName depends on it.
    config->gemId = gemName;
    // Parse reports no result, so a record whose main art is missing is returned too, holding what
    // was read up to that point.
    config->Parse(&tree, screenSizeClass);
    return config;
}

}  // namespace Tavo
