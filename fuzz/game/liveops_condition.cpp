// fuzz-deps: krusp_liveops
// Arbitrary bytes as a server targeting condition: parsed into a decision tree and evaluated
// against a fixed game. Nothing may crash, hang or run away, whatever the nesting or the types.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/liveops/targeting/DecisionManager.h"
#include "game/features/liveops/targeting/TargetingValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    static const bool registered = [] {
        Tavo::RegisterTargetingConditions();
        Tavo::TargetingValueSource source;
        source.currentScore = [] { return int64_t{123456789}; };
        source.highScore = [] { return int64_t{1000}; };
        source.currencyBalance = [](int type) { return int64_t{type * 1000}; };
        source.now = [] { return 1.7e9; };
        source.destroyedOfColour = [](int colour) { return int64_t{colour}; };
        source.serverParameter = [](const std::string& key) { return key; };
        Tavo::SetTargetingValueSource(source);
        return true;
    }();
    (void)registered;
    std::vector<char> text(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    text.push_back('\0');
    Tavo::StructuredData condition;
    if (!Tavo::JsonReader().Parse(text.data(), text.data() + size, condition, nullptr)) return 0;
    const Tavo::StructuredData::Node* root = condition.GetRoot();
    if (root == nullptr) return 0;
    Tavo::DecisionManager manager;
    manager.Parse(*root);
    manager.Evaluate();
    return 0;
}
