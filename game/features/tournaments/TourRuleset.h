#pragma once

// A tournament's rule set, read from the "ruleSet" object of its record: the gem colours, the
// round length, an optional fixed starting board and the speed switches, with the display lines
// the tournament screens list and the MD5 of the object that ties a replay to these rules.
//
// The validator is kept beside the rule set rather than in the rules core: it checks only what a
// server record says, with the core's colour table, and the core needs nothing of it.

#include <memory>
#include <string>
#include <vector>

#include "game/core/config/RuleSetConfig.h"
#include "game/core/support/GemColors.h"
#include "game/core/support/IErrorLogger.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class TourRuleSetValidator {
public:
    TourRuleSetValidator();
    virtual ~TourRuleSetValidator() = default;
    static TourRuleSetValidator& GetInstance();

    // More than three names.
    virtual bool ValidateColorCount(const std::vector<std::string>& names) const;
    // Every name a known colour.
    virtual bool ValidateColorNames(const std::vector<std::string>& names) const;
    bool ValidateColors(const std::vector<std::string>& names) const;
    // 1 to 600 seconds.
    bool ValidateGameDuration(int seconds) const;
    // Empty, or 64 colour letters.
    bool ValidateBoardSeed(const std::string& seed) const;

    // Where the validator's messages go (the rules core's logger drops them); null restores it.
    void SetLogger(KruspCore::IErrorLogger* logger);
    const KruspCore::GemColors& Colors() const { return m_colors; }

private:
    void Log(const std::string& text) const;
    KruspCore::GemColors m_colors;
    KruspCore::IErrorLogger* m_logger = nullptr;
};

class TourRuleset : public ITourRulesetValues {
public:
    using Node = StructuredData::Node;

    // Reads the object (null: nothing but the checksum). defaultDurationSeconds stands for a
    // missing "gameDurationSeconds". True when colours, round length and board seed are good.
    bool Load(const Node* node, const std::string& tourName, int defaultDurationSeconds);
    // What decides whether the tournament can be played; an empty rule set fails.
    bool Validate() const;

    int GetGameDurationSeconds() const override { return m_gameDurationSeconds; }
    const std::vector<int>& GetColorIndices() const override { return m_colorIndices; }
    const std::string& GetBoardSeed() const override { return m_boardSeed; }
    bool IsEternalBlazingSpeed() const override { return m_eternalBlazingSpeed; }
    bool IsFastGemDrop() const override { return m_fastGemDrop; }
    const std::vector<std::string>& GetColorNames() const { return m_colorNames; }
    bool GetShowRozazi() const { return m_showRozazi; }
    const std::vector<std::string>& GetDescriptionLines() const { return m_descriptionLines; }
    std::string GetChecksum() const { return m_checksum; }
    const std::string& GetName() const { return m_name; }

private:
    bool ReadColors(const Node& node);
    bool ReadDuration(const Node& node, int defaultDurationSeconds);
    bool ReadBoardSeed(const Node& node);

    std::string m_boardSeed;
    std::vector<std::string> m_colorNames;
    std::vector<int> m_colorIndices;
    int m_gameDurationSeconds = 0;
    bool m_showRozazi = false;
    std::vector<std::string> m_descriptionLines;
    bool m_eternalBlazingSpeed = false;
    bool m_fastGemDrop = false;
    std::string m_checksum;
    std::string m_name;
};

}  // namespace Tavo
