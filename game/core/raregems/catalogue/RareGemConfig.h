#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/core/raregems/catalogue/RGMaxTokenInfo.h"

namespace Tavo {

// Colour index of a colour name, matched without regard to case: "NONE" 0, "RED" 1, "ORANGE" 2,
// "YELLOW" 3, "GREEN" 4, "BLUE" 5, "PURPLE" 6, "WHITE" 7, "ANY" 8 (every colour). Any other text,
// and the empty text, gives 0.
int32_t GemColorFromName(const std::string& name);

// The in-memory form of a data-driven rare gem's configuration file: its offer texts, the
// special-gem drop and token settings its rules object is given, the art and sound names of its
// widgets, the end-of-round prize presentation and the finisher character it brings along.
//
// A record is filled once by Parse and then only read. Parse never fails: a missing block or key
// keeps the default, a value of an unusable type keeps the member as it was (empty for the texts
// that are cleared before they are read), and unknown keys are ignored.
class RareGemConfig {
public:
    // Which art block of "$.resources" applies: screen-size class 1 reads ".1x", class 2 ".2x",
    // any other ".3x".
    static constexpr int kScreenClass1x = 1;
    static constexpr int kScreenClass2x = 2;
    static constexpr int kScreenClass3x = 3;

    RareGemConfig();
    RareGemConfig(const RareGemConfig&) = delete;
    RareGemConfig& operator=(const RareGemConfig&) = delete;
    ~RareGemConfig();

    // Fills the record from a parsed configuration file; a null or empty tree changes nothing.
    void Parse(const StructuredData* tree, int screenSizeClass);

    bool IsScratchPrize() const { return isScratch; }
    // eventName + "_" + gemId: the per-gem name of a sound event.
    std::string GetSoundName(const std::string& eventName) const;
    // False without a harvest animation name; otherwise whether the resource of that name has been
    // downloaded, as the resource store answers through isDownloadedResFile.
    bool HasHarvestAnimation(const std::function<bool(const std::string& name)>& isDownloadedResFile) const;
    // True when the file carried a "$.character" ".condition" object; its copy is
    // characterCondition, from which the finisher builds its decision logic.
    bool HasCharacterCondition() const { return characterCondition != nullptr; }

    // Header.
    std::string title;
    std::string desc;
    std::string mainImage;
    std::string harvestAnim;
    bool limited_time = true;

    // Special gem and art.
    std::string pattern;  // flame pattern, lower case
    std::vector<std::string> boardPatterns;
    int32_t color = 0;
    int32_t dropPercentStart = 0;
    int32_t dropPercentEnd = 0;
    int32_t dropScoreStart = 0;
    int32_t dropScoreEnd = 0;
    int32_t bonusPoints = 0;
    float scaleCols = 3.0f;
    float scaleRows = 3.0f;
    bool hasSpecialGem = false;
    std::string gemRotation;
    std::string explosion;
    std::string icon;
    std::string prestige;
    std::string tokenType;  // "coin", "time", "gift"; empty: the gem drops special dudu instead
    int32_t tokenValue = 3;
    int32_t tokenShardsValue = 0;
    int32_t tokenFixedShardsValue = 0;
    int32_t maxPerScreen = -1;
    int32_t maxPerGame = -1;
    int32_t cooldown = 10;
    std::string tokenRotation;
    bool colorChanger = false;
    int32_t destinationColor = 0;
    std::vector<int32_t> targetColors;  // -1 for a letter that is not a colour code
    std::string colorChangerPattern;    // lower case
    std::vector<KruspCore::RGMaxTokenInfo> tokenMax;

    // End-of-round prize.
    std::string prizeBack;
    std::string prizeFrontNormal;
    std::string prizeFrontJackpot;
    std::string prizeFrontChosen;
    std::string prizeText;
    int32_t introPrestigeFrameTrigger = 0;
    bool isScratch = false;
    int32_t introEnd = -1;
    int32_t idleEnd = -1;
    int32_t revealFrame = -1;
    int32_t revealLoopStart = -1;
    int32_t revealLoopEnd = -1;
    int32_t numPostRevealLoops = 0;
    std::string prestigeType = "none";  // "gacha", "scratch", "noClick" or "none"
    bool isGacha = false;

    // Finisher character.
    std::string characterId;
    int32_t characterRepeat = 0;
    // Copy of the ".condition" object (its root is that object), or null.
    std::unique_ptr<StructuredData> characterCondition;

    // Trailer.
    std::string gemId;  // set by the owner: the gem name, suffix of its sound events
    std::string characterProgressBar;
    std::string sounds;
    std::string sourceMD5;  // MD5 of the parsed tree as compact JSON

private:
    void ParseSpecialGem(const StructuredData::Node* block);
    void ParseEndGamePrize(const StructuredData::Node* block);
    void ParseBoardPatterns(const StructuredData::Node* root);
    // False when the scale block lacks the gem's main art: the rest of the file is then not read.
    bool ParseResources(const StructuredData::Node* block, int screenSizeClass);
    void ParseCharacter(const StructuredData::Node* block);
};

// Reads a gem's configuration file from its JSON text, as the owner of the records does when the
// gem's configuration group arrives: the record is named gemName and filled by Parse. Null when the
// text does not parse, or parses to no value or to a value that is not an object.
std::unique_ptr<RareGemConfig> ReadRareGemConfig(const std::string& gemName, std::string_view jsonText,
                                                 int screenSizeClass);

}  // namespace Tavo
