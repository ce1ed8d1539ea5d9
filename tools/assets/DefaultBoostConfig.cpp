// The boost configuration the default resources ship: the boosts the program offers, in the
// server's document form, used until a configuration reply has been cached.

#include "tools/assets/DefaultBoostConfig.h"

namespace Tavo::DefaultAssets {

const std::string& DefaultBoostConfig()
{
    // Each boost fires from its slot while it has uses left ("usageCount", raised by its upgrade
    // steps); every firing counts one ("currentUsageCount"). Both are free for every player.
    static const std::string text = R"({"result": "success", "configs": [
  {"Root": {
    "Id": {"String": {"value": "Scramble"}},
    "Name": {"String": {"value": "Scramble"}},
    "Description": {"String": {"value": "Shuffles the gems on the board."}},
    "Order": {"Number": {"value": 1}},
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
    "InGameFeedback": {"String": {"value": "Boom!"}}}}
]})";
    return text;
}

}  // namespace Tavo::DefaultAssets
