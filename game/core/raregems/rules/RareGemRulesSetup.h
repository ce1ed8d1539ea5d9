#pragma once

#include <string>

namespace Tavo {
class IRareGemConfigSource;
class RareGemConfig;
}  // namespace Tavo

namespace KruspCore {

class ICharacterManager;
class RareDuduLogic;
class RGLogic;

// True for the seven rare dudu whose rules objects the engine builds itself ("zuvevadod",
// "vozevor", "dazuzuzAzuri", "rodudezIziru", "zirorOvor", "zirorOvor2", "zirorOvor3").
bool HasBuiltInRareGemRules(const std::string& id);

// Loads a configured gem's record into its rules object, as the board side does when it sets up a
// round with that gem: the flame pattern, the drop chance and its score range, the bonus points,
// the colour, the board patterns, the colour changer and the character manager; for a gem with a
// token type also its token settings.
void ApplyRareGemConfig(const Tavo::RareGemConfig& config, RGLogic& rules, ICharacterManager* characters);

// The rules object of a rare gem in the engine's registry, ready for a round. A built-in gem
// answers its own object, whatever configuration exists for its id. Any other id is a configured
// gem: with a record its data-driven object is made on first request and loaded from the record;
// without one nothing is made (the answer is the object made earlier, or null). The empty id
// answers null.
RGLogic* PrepareRareGemRules(RareDuduLogic& registry, const std::string& id, const Tavo::IRareGemConfigSource* configs,
                             ICharacterManager* characters);

}  // namespace KruspCore
