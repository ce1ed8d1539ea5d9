// fuzz-deps: tavo_program
// A rare gem's character condition, as a downloaded gem configuration brings it: the meter the
// program reads from it in the targeting language. It must take or refuse any text without
// fault, and a meter it makes, once filled, stays filled while the value it follows grows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "app/program/raregems/CharacterMeterCondition.h"
#include "game/features/liveops/targeting/TargetingValues.h"

namespace {

int64_t gFigure = 0;

void FollowOneFigure()
{
    static const bool set = [] {
        Tavo::TargetingValueSource source;
        source.currentScore = [] { return gFigure; };
        source.currentMultiplier = [] { return gFigure; };
        source.highScore = [] { return gFigure; };
        source.destroyedOfColour = [](int) { return gFigure; };
        source.rareGemMatchedDestroyed = [] { return gFigure; };
        source.serverParameter = [](const std::string&) { return std::to_string(gFigure); };
        Tavo::SetTargetingValueSource(std::move(source));
        return true;
    }();
    (void)set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FollowOneFigure();
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData condition;
    if (!Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), condition, nullptr))
        return 0;
    gFigure = static_cast<int64_t>(size) * 7;
    const auto meter = Tavo::MakeCharacterMeter(condition.GetRoot());
    if (!meter)
        return 0;
    meter->Start();
    // As the figure grows the meter fills and stays filled; its texts never fault.
    bool filled = false;
    for (int step = 0; step < 4; ++step, gFigure += 1000) {
        const bool now = meter->IsReached();
        if (filled && !now)
            __builtin_trap();
        filled = now;
        (void)meter->GetProgressPercent();
        (void)meter->Describe();
    }
    return 0;
}
