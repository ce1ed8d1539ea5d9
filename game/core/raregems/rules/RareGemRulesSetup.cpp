/*
 * Turns catalogue configuration into rules objects held by the registry. PrepareRareGemRules finds
 * or creates the object for an id and has ApplyRareGemConfig copy the settings into it. Ids with
 * built-in rules bypass the configuration entirely.
 */
#include "game/core/raregems/rules/RareGemRulesSetup.h"

#include "game/core/raregems/catalogue/IRareGemConfigSource.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/catalogue/RareGemIds.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"

namespace KruspCore {

bool HasBuiltInRareGemRules(const std::string& id) {
    using namespace RareGemIds;
    return id == kZuvevadod || id == kVozevor || id == kDazuzuzAzuri || id == kRodudezIziru || id == kZirorOvor ||
           id == kZirorOvor2 || id == kZirorOvor3;
}

void ApplyRareGemConfig(const Tavo::RareGemConfig& config, RGLogic& rules, ICharacterManager* characters) {
    rules.LoadFlamePattern(config.pattern);
    rules.SetDropPercentStart(static_cast<float>(config.dropPercentStart));
    rules.SetDropPercentEnd(static_cast<float>(config.dropPercentEnd));
    rules.SetDropScoreStart(config.dropScoreStart);
    rules.SetDropScoreEnd(config.dropScoreEnd);
    rules.SetBonusPoints(config.bonusPoints);
    rules.SetColor(static_cast<float>(config.color));

    // Clearing also happens when the config lists no patterns, so none from an earlier call
    // remain.
    rules.ClearBoardPatterns();
    if (!config.boardPatterns.empty()) rules.AddBoardPatterns(config.boardPatterns);

    rules.SetColorChanger(config.colorChanger);
    // Destination, targets and pattern are written only for a colour changer; otherwise just the
    // flag is set.
    if (config.colorChanger) {
        rules.SetDestinationColor(config.destinationColor);
        rules.SetTargetColors(std::vector<int>(config.targetColors.begin(), config.targetColors.end()));
        rules.LoadColorChangePattern(config.colorChangerPattern);
    }
    rules.SetCharacterManager(characters);

    // An empty token type ends the copy here, so the token values, limits and cooldown keep what
    // the object already had.
    if (config.tokenType.empty()) return;
    rules.SetTokenType(config.tokenType);
    rules.SetTokenValue(config.tokenValue);
    rules.SetTokenShardsValue(config.tokenShardsValue);
    rules.SetTokenFixedShardsValue(config.tokenFixedShardsValue);
    rules.SetMaxPerScreen(config.maxPerScreen);
    rules.SetMaxPerGame(config.maxPerGame);
    rules.SetCooldown(config.cooldown);
    rules.SetTokenMaxInfos(config.tokenMax);
}

// Returns null for an empty id, and for an id with neither an object nor a configuration. For a
// configured id seen for the first time, FindRareGem gives null, GetOrCreateDynamic makes the
// object and the settings are applied; a later call finds that object and applies them again.
RGLogic* PrepareRareGemRules(RareDuduLogic& registry, const std::string& id, const Tavo::IRareGemConfigSource* configs,
                             ICharacterManager* characters) {
    if (id.empty()) return nullptr;
    RGLogic* rules = registry.FindRareGem(id);
    if (HasBuiltInRareGemRules(id)) return rules;
    const Tavo::RareGemConfig* config = configs != nullptr ? configs->GetRareGemConfig(id) : nullptr;
    // Leaving before the creation step keeps unknown ids out of the registry.
    if (config == nullptr) return rules;
    if (rules == nullptr) rules = registry.GetOrCreateDynamic(id);
    // An object that is not dynamic is returned with its own settings unchanged, even when a
    // configuration exists.
    if (rules != nullptr && rules->IsDynamic()) ApplyRareGemConfig(*config, *rules, characters);
    return rules;
}

}  // namespace KruspCore
