#pragma once

// The meter of a rare gem's gem character, read from the gem's character ".condition" in the
// live operations' targeting language: ".type" names the value it follows (with the language's
// aliases, and the parameter that value reads, such as a colour's "gemColor"), ".value" the growth
// that fills the meter, read as that value reads its constants.

#include <memory>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/ingame/finisher/FinisherDecision.h"

namespace Tavo {

// Null for a condition that names no value of the language or one that is not a number.
std::unique_ptr<CharacterDecisionLogic> MakeCharacterMeter(const StructuredData::Node* condition);

}  // namespace Tavo
