// The boost configuration the default resources ship: the boosts the program offers, in the
// server's document form, used until a configuration reply has been cached. Each of the loadout's
// fixed places ("Scrambler", "ExtraTime", "Mystery", "Detonator", "Multiplier") has its boost, by
// the same id. These five are the classic boosts, which the tutorial unlocks for a new player one
// at a time.

#include "tools/assets/DefaultBoostConfig.h"

namespace Tavo::DefaultAssets {

// Builds one JSON text on the first call and hands every caller a reference to that same string.
// Each boost keeps its state in its own "Parameters": "Activation" tests them on a click,
// "Actions" changes them, and "Upgrade" sets a new value outright instead of adding to the old
// one, so the Scrambler goes from 3 uses to 4 and then 5. The names under "LocalProperties" have
// to match a parameter of the same boost exactly. Nothing is parsed here, so the compiler accepts
// a missing bracket or a misspelt key, and only a reader of the document can notice it.
const std::string& DefaultBoostConfig()
{
    // Each boost but the Multiplier fires from its slot while it has uses left ("usageCount",
    // raised by its upgrade steps); every firing counts one ("currentUsageCount"). The Multiplier
    // charges first: its slot waits while the round's clock fills its charge ("coolOffCounter" up
    // to "coolOffTimeLimit", in the clock's hundredths, shortened by its upgrade), and its one
    // firing puts the limit out of reach. A tap on the waiting slot says so in a bubble, which a
    // slot that is simply ready or spent never shows. All are free for every player.
    static const std::string text = R"({"result": "success", "configs": [
  {"Root": {
    "Id": {"String": {"value": "Scrambler"}},
    "Name": {"String": {"value": "Scrambler"}},
    "Description": {"String": {"value": "Shuffles the gems on the board."}},
    "Order": {"Number": {"value": 1}},
    "Classic": {"Array": {"value": []}},
    "Parameters": {"Array": {"value": [
      {"Parameter": {"name": "usageCount", "value": 3, "unit": {"String": {"value": "uses"}},
                     "displayName": {"String": {"value": "Uses"}}, "primary": {"Bool": {"value": true}}}},
      {"Parameter": {"name": "currentUsageCount", "value": 0}}]}},
    "Upgrade": {"Array": {"value": [
      {"Level": {"cost": {"Cost": {"type": {"String": {"value": "coins"}}, "value": {"Integer": {"value": 2500}}}},
                 "value": {"ActionSetValue": {"val1": {"LocalProperties": {"value": "usageCount"}},
                                              "val2": {"Number": {"value": 4}}}}}},
      {"Level": {"cost": {"Cost": {"type": {"String": {"value": "coins"}}, "value": {"Integer": {"value": 5000}}}},
                 "value": {"ActionSetValue": {"val1": {"LocalProperties": {"value": "usageCount"}},
                                              "val2": {"Number": {"value": 5}}}}}}]}},
    "Activation": {"Array": {"value": [
      {"Level": {"event": {"String": {"value": "Click"}},
                 "value": {"ActionLessThan": {"val1": {"LocalProperties": {"value": "currentUsageCount"}},
                                              "val2": {"LocalProperties": {"value": "usageCount"}}}}}}]}},
    "Actions": {"Array": {"value": [
      {"ActionScrambleDudu": {}},
      {"ActionIncrementBy": {"val1": {"LocalProperties": {"value": "currentUsageCount"}},
                             "val2": {"Number": {"value": 1}}}}]}},
    "InGameFeedback": {"String": {"value": "Scrambled!"}}}},
  {"Root": {
    "Id": {"String": {"value": "Detonator"}},
    "Name": {"String": {"value": "Detonator"}},
    "Description": {"String": {"value": "Sets off every special gem on the board."}},
    "Order": {"Number": {"value": 2}},
    "Classic": {"Array": {"value": []}},
    "Parameters": {"Array": {"value": [
      {"Parameter": {"name": "usageCount", "value": 1, "unit": {"String": {"value": "uses"}},
                     "displayName": {"String": {"value": "Uses"}}, "primary": {"Bool": {"value": true}}}},
      {"Parameter": {"name": "currentUsageCount", "value": 0}}]}},
    "Upgrade": {"Array": {"value": [
      {"Level": {"cost": {"Cost": {"type": {"String": {"value": "coins"}}, "value": {"Integer": {"value": 4000}}}},
                 "value": {"ActionSetValue": {"val1": {"LocalProperties": {"value": "usageCount"}},
                                              "val2": {"Number": {"value": 2}}}}}}]}},
    "Activation": {"Array": {"value": [
      {"Level": {"event": {"String": {"value": "Click"}},
                 "value": {"ActionLessThan": {"val1": {"LocalProperties": {"value": "currentUsageCount"}},
                                              "val2": {"LocalProperties": {"value": "usageCount"}}}}}}]}},
    "Actions": {"Array": {"value": [
      {"ActionDetonateDudu": {}},
      {"ActionIncrementBy": {"val1": {"LocalProperties": {"value": "currentUsageCount"}},
                             "val2": {"Number": {"value": 1}}}}]}},
    "InGameFeedback": {"String": {"value": "Boom!"}}}},
  {"Root": {
    "Id": {"String": {"value": "ExtraTime"}},
    "Name": {"String": {"value": "Extra Time"}},
    "Description": {"String": {"value": "Five more seconds once the clock runs out."}},
    "Order": {"Number": {"value": 3}},
    "Classic": {"Array": {"value": []}},
    "Parameters": {"Array": {"value": [
      {"Parameter": {"name": "usageCount", "value": 1, "unit": {"String": {"value": "uses"}},
                     "displayName": {"String": {"value": "Uses"}}, "primary": {"Bool": {"value": true}}}},
      {"Parameter": {"name": "currentUsageCount", "value": 0}}]}},
    "Upgrade": {"Array": {"value": [
      {"Level": {"cost": {"Cost": {"type": {"String": {"value": "coins"}}, "value": {"Integer": {"value": 3000}}}},
                 "value": {"ActionSetValue": {"val1": {"LocalProperties": {"value": "usageCount"}},
                                              "val2": {"Number": {"value": 2}}}}}}]}},
    "Activation": {"Array": {"value": [
      {"Level": {"event": {"String": {"value": "Click"}},
                 "value": {"ActionLessThan": {"val1": {"LocalProperties": {"value": "currentUsageCount"}},
                                              "val2": {"LocalProperties": {"value": "usageCount"}}}}}}]}},
    "Actions": {"Array": {"value": [
      {"ActionAddExtraTimeAtGameEnd": {"time": {"Number": {"value": 500}}}},
      {"ActionIncrementBy": {"val1": {"LocalProperties": {"value": "currentUsageCount"}},
                             "val2": {"Number": {"value": 1}}}}]}},
    "InGameFeedback": {"String": {"value": "+5 seconds!"}}}},
  {"Root": {
    "Id": {"String": {"value": "Multiplier"}},
    "Name": {"String": {"value": "Multiplier"}},
    "Description": {"String": {"value": "Charges up, then adds one to the multiplier."}},
    "Order": {"Number": {"value": 4}},
    "Classic": {"Array": {"value": []}},
    "Parameters": {"Array": {"value": [
      {"Parameter": {"name": "coolOffTimeLimit", "value": 1000, "unit": {"String": {"value": "seconds"}},
                     "displayName": {"String": {"value": "Charge"}}, "primary": {"Bool": {"value": true}}}},
      {"Parameter": {"name": "coolOffCounter", "value": 0}}]}},
    "Upgrade": {"Array": {"value": [
      {"Level": {"cost": {"Cost": {"type": {"String": {"value": "coins"}}, "value": {"Integer": {"value": 3500}}}},
                 "value": {"ActionSetValue": {"val1": {"LocalProperties": {"value": "coolOffTimeLimit"}},
                                              "val2": {"Number": {"value": 500}}}}}}]}},
    "Compute": {"Array": {"value": [
      {"Level": {"event": {"String": {"value": "TimeTick"}},
                 "value": {"Array": {"value": [
                   {"ActionLessThan": {"val1": {"LocalProperties": {"value": "coolOffCounter"}},
                                       "val2": {"LocalProperties": {"value": "coolOffTimeLimit"}}}},
                   {"ActionIncrementBy": {"val1": {"LocalProperties": {"value": "coolOffCounter"}},
                                          "val2": {"Number": {"value": 1}}}}]}}}}]}},
    "Activation": {"Array": {"value": [
      {"Level": {"event": {"String": {"value": "Click"}},
                 "value": {"Array": {"value": [
                   {"ActionGreaterEqualTo": {"val1": {"LocalProperties": {"value": "coolOffTimeLimit"}},
                                             "val2": {"Number": {"value": 0}}}},
                   {"ActionGreaterEqualTo": {"val1": {"LocalProperties": {"value": "coolOffCounter"}},
                                             "val2": {"LocalProperties": {"value": "coolOffTimeLimit"}}}}]}}}}]}},
    "Actions": {"Array": {"value": [
      {"ActionIncreaseMultiplierPermanent": {"val": {"Number": {"value": 1}}}},
      {"ActionSetValue": {"val1": {"LocalProperties": {"value": "coolOffTimeLimit"}},
                          "val2": {"Number": {"value": -1}}}}]}},
    "InGameFeedback": {"String": {"value": "Charging up: ready in a few seconds!"}}}},
  {"Root": {
    "Id": {"String": {"value": "Mystery"}},
    "Name": {"String": {"value": "Mystery"}},
    "Description": {"String": {"value": "Turns a random gem into a flame gem."}},
    "Order": {"Number": {"value": 5}},
    "Classic": {"Array": {"value": []}},
    "Parameters": {"Array": {"value": [
      {"Parameter": {"name": "usageCount", "value": 2, "unit": {"String": {"value": "uses"}},
                     "displayName": {"String": {"value": "Uses"}}, "primary": {"Bool": {"value": true}}}},
      {"Parameter": {"name": "currentUsageCount", "value": 0}}]}},
    "Upgrade": {"Array": {"value": [
      {"Level": {"cost": {"Cost": {"type": {"String": {"value": "coins"}}, "value": {"Integer": {"value": 3000}}}},
                 "value": {"ActionSetValue": {"val1": {"LocalProperties": {"value": "usageCount"}},
                                              "val2": {"Number": {"value": 3}}}}}}]}},
    "Activation": {"Array": {"value": [
      {"Level": {"event": {"String": {"value": "Click"}},
                 "value": {"ActionLessThan": {"val1": {"LocalProperties": {"value": "currentUsageCount"}},
                                              "val2": {"LocalProperties": {"value": "usageCount"}}}}}}]}},
    "Actions": {"Array": {"value": [
      {"ActionConvertRandomGem": {"from": {"String": {"value": "NormalDudu"}}, "count": {"Number": {"value": 1}},
                                 "to": {"String": {"value": "FlameGem"}}}},
      {"ActionIncrementBy": {"val1": {"LocalProperties": {"value": "currentUsageCount"}},
                             "val2": {"Number": {"value": 1}}}}]}},
    "InGameFeedback": {"String": {"value": "Surprise!"}}}}
]})";
    // The counters work by strict comparison: with "usageCount" 3, clicks pass at counts 0, 1 and
    // 2 and fail at 3. The Multiplier's counter climbs by one a tick to 1000, ten seconds in
    // hundredths, or to 500 once upgraded. Firing sets the limit to -1, and the click's first
    // test, limit at least 0, then fails; without that test 1000 >= -1 would let it fire again.
    // The tick's test, 1000 < -1, fails too. The string is a function-local static, so the
    // reference outlives the call, and its one initialisation is thread-safe in C++11 and later.
    return text;
}

}  // namespace Tavo::DefaultAssets
