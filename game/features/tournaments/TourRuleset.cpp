/*
 * Reads a tournament's rule set from its JSON node, checks it, and builds the description lines
 * shown for it. Loading fingerprints the node, then reads colors, duration and board seed in turn,
 * each handing its value to a shared validator that logs what it refuses. The same validator
 * serves a later recheck of the stored values.
 */
#include "game/features/tournaments/TourRuleset.h"

#include <algorithm>

#include "game/core/support/KruspCoreErrorLogger.h"
#include "game/features/tournaments/TourJsonValues.h"
#include "TavoAppFramework/reflection/json/StructuredDataDigest.h"

namespace Tavo {

namespace {
constexpr size_t kBoardSeedLength = 64;
constexpr int kMaxGameDurationSeconds = 600;
constexpr int kZeroDurationSeconds = 60;
}  // namespace

TourRuleSetValidator::TourRuleSetValidator() = default;

// Created on first use and never deleted, so references to it stay valid until the process ends.
TourRuleSetValidator& TourRuleSetValidator::GetInstance()
{
    static TourRuleSetValidator* validator = new TourRuleSetValidator();
    return *validator;
}

void TourRuleSetValidator::SetLogger(KruspCore::IErrorLogger* logger) { m_logger = logger; }

void TourRuleSetValidator::Log(const std::string& text) const
{
    // The fallback logger is used while no logger is set; passing null to SetLogger brings it
    // back. A logger that is set is not owned here and has to stay alive while in use.
    static KruspCoreErrorLogger hostLogger;
    (m_logger != nullptr ? *m_logger : static_cast<KruspCore::IErrorLogger&>(hostLogger)).LogError(text);
}

bool TourRuleSetValidator::ValidateColorCount(const std::vector<std::string>& names) const
{
    // At least four colors are needed: three fail, four pass.
    if (names.size() > 3) return true;
    Log("bad color count");
    return false;
}

bool TourRuleSetValidator::ValidateColorNames(const std::vector<std::string>& names) const
{
    for (const std::string& name : names) {
        if (!m_colors.HasColor(name)) {
            Log("bad colors: " + name);
            return false;
        }
    }
    return true;
}

bool TourRuleSetValidator::ValidateColors(const std::vector<std::string>& names) const
{
    // The names are looked up only when the count is good, so a bad list logs one problem at most.
    return ValidateColorCount(names) && ValidateColorNames(names);
}

bool TourRuleSetValidator::ValidateGameDuration(int seconds) const
{
    if (seconds >= 1 && seconds <= kMaxGameDurationSeconds) return true;
    Log("Bad Game Duration: " + std::to_string(seconds));
    return false;
}

bool TourRuleSetValidator::ValidateBoardSeed(const std::string& seed) const
{
    // The seed is optional, and an empty one passes.
    if (seed.empty()) return true;
    if (seed.size() != kBoardSeedLength) {
        Log("Bad Board Seed Count: " + std::to_string(seed.size()));
        return false;
    }
    const std::vector<std::string> letters = m_colors.GetColorLetters();
    for (char c : seed) {
        // Only colors with a one-character letter code can appear in a seed; the comparison is
        // case-sensitive.
        const bool known = std::any_of(letters.begin(), letters.end(),
                                       [c](const std::string& letter) { return letter.size() == 1 && letter[0] == c; });
        if (!known) {
            Log("Bad Board Seed: " + seed);
            return false;
        }
    }
    return true;
}

bool TourRuleset::Load(const Node* node, const std::string& tourName, int defaultDurationSeconds)
{
    m_name = tourName;
    // The checksum is taken over a copy of the node before anything is interpreted, so it exists
    // even when validation fails or there is no node.
    StructuredData copy;
    if (node != nullptr) copy.AddValue(nullptr, node);
    m_checksum = GetStructuredDataMD5(copy);
    if (node == nullptr || node->IsNull()) return true;

    // The three results are kept apart and combined at the end, so a bad color list does not stop
    // the duration and seed from being read and logged.
    const bool colorsGood = ReadColors(*node);
    const bool durationGood = ReadDuration(*node, defaultDurationSeconds);
    const bool seedGood = ReadBoardSeed(*node);
    m_showRozazi = node->GetMemberBool("showRozazi", false);
    m_eternalBlazingSpeed = node->GetMemberBool("eternalBlazingSpeed", false);
    if (m_eternalBlazingSpeed) m_descriptionLines.push_back("Eternal Blazing Speed");
    m_fastGemDrop = node->GetMemberBool("fastGemDrop", false);
    if (m_fastGemDrop) m_descriptionLines.push_back("Turbo Mode");
    return colorsGood && durationGood && seedGood;
}

bool TourRuleset::ReadColors(const Node& node)
{
    const TourRuleSetValidator& validator = TourRuleSetValidator::GetInstance();
    if (const Node* colors = node.GetMemberArray("colors")) {
        for (const Node* element = colors->ChildrenBegin(); element != colors->ChildrenEnd(); element = element->Next()) {
            const char* name = element->IsObject() ? element->GetMemberString("color", "") : "";
            if (name == nullptr || *name == '\0') continue;
            // Elements that are not objects, blank names and repeats are skipped before counting,
            // so red, red, blue counts as two colors.
            if (std::find(m_colorNames.begin(), m_colorNames.end(), name) != m_colorNames.end()) continue;
            m_colorNames.emplace_back(name);
        }
    }
    // With no usable color listed, the whole palette applies. This is not a restriction, so no
    // description line is added.
    if (m_colorNames.empty()) {
        m_colorNames = validator.Colors().GetColorNames();
        m_colorIndices.clear();
        for (const std::string& name : m_colorNames) m_colorIndices.push_back(validator.Colors().GetColorIndex(name));
        return true;
    }
    const bool good = validator.ValidateColors(m_colorNames);
    m_descriptionLines.push_back("Play with " + std::to_string(m_colorNames.size()) + " unique gem colors");
    // On failure the names stay stored but the indices are not rebuilt, since a name may be
    // unknown to the palette.
    if (!good) return false;
    m_colorIndices.clear();
    for (const std::string& name : m_colorNames) m_colorIndices.push_back(validator.Colors().GetColorIndex(name));
    return true;
}

bool TourRuleset::ReadDuration(const Node& node, int defaultDurationSeconds)
{
    int64_t seconds = TourIntMember(&node, "gameDurationSeconds", defaultDurationSeconds);
    // A missing member takes the caller's default, and an explicit zero becomes 60 seconds. A
    // default of zero ends up as 60 as well.
    if (seconds == 0) seconds = kZeroDurationSeconds;
    // Values beyond an int are far outside the valid range either way.
    m_gameDurationSeconds = TourClampInt(seconds);
    if (!TourRuleSetValidator::GetInstance().ValidateGameDuration(m_gameDurationSeconds)) return false;
    // Whole minutes and leftover seconds are shown only when present: 90 gives "1m 30s Game", 60
    // gives "1m Game" and 45 gives "45s Game".
    const int minutes = m_gameDurationSeconds / 60;
    const int rest = m_gameDurationSeconds % 60;
    std::string line;
    if (m_gameDurationSeconds >= 60) line += std::to_string(minutes) + "m ";
    if (rest != 0) line += std::to_string(rest) + "s ";
    line += "Game";
    m_descriptionLines.push_back(line);
    return true;
}

bool TourRuleset::ReadBoardSeed(const Node& node)
{
    std::string seed = node.GetMemberString("boardSeed", "");
    // Line breaks are removed before the length check, so 64 letters split by 7 newlines, 71
    // characters in all, still pass.
    seed.erase(std::remove(seed.begin(), seed.end(), '\n'), seed.end());
    m_boardSeed = seed;
    return TourRuleSetValidator::GetInstance().ValidateBoardSeed(m_boardSeed);
}

bool TourRuleset::Validate() const
{
    const TourRuleSetValidator& validator = TourRuleSetValidator::GetInstance();
    // Stops at the first failing check, unlike Load, so only that problem is logged.
    return validator.ValidateColors(m_colorNames) && validator.ValidateGameDuration(m_gameDurationSeconds) &&
           validator.ValidateBoardSeed(m_boardSeed);
}

}  // namespace Tavo
