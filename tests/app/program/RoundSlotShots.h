#pragma once

// A new player's round as the program draws it: where the round's three boost slots lie, the way
// into the round, the local server's boosts changed for one run, and the pixels of a slot's plate.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <json/json.h>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace TavoProgramTest {

// The round's three boost slots (window points, y down): the slot's plate is 140 points square
// round the middle, its icon 100.
inline constexpr int kSlotX[] = {240, 390, 540};
inline constexpr int kSlotY = 855;
inline const char* const kSlotNode[] = {"FileNode_Boost_Slot_01", "FileNode_Boost_Slot_02", "FileNode_Boost_Slot_03"};

// From the main menu into a round with the new player's loadout (Scrambler, Detonator, Extra Time).
inline const std::string kToRound = kClosePromotion +
                                    "wait MainMenu\nidle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\n"
                                    "tap 470 885\nwait GameUI\nwaitlog round boosts: Scrambler, Detonator, ExtraTime\n";

class RoundSlotFlowTest : public TimelineFlowTest {
protected:
    using TimelineFlowTest::TimelineFlowTest;

    Screenshot Picture(const std::string& name)
    {
        Screenshot picture;
        EXPECT_TRUE(ReadScreenshot(At(name + ".png"), picture)) << name;
        return picture;
    }
    // The pixels of slot `slot`'s plate outside its icon that `test` (red, green, blue) holds for,
    // from window row `top` down (the whole plate by default).
    template <typename Test>
    static int PlatePixels(const Screenshot& picture, int slot, Test test, int top = kSlotY - 70)
    {
        const auto holds = [&](uint32_t p) {
            return test(static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF));
        };
        const int x = kSlotX[slot];
        return CountPixels(picture, x - 70, top, x + 70, kSlotY + 70, holds) -
               CountPixels(picture, x - 50, std::max(top, kSlotY - 50), x + 50, kSlotY + 50, holds);
    }
    // The local server's boosts, each boost named in `changes` changed by its change (of its
    // "Root" object); false when the server's boosts lack one of them.
    bool ServeBoostsAs(const std::map<std::string, std::function<void(Json::Value&)>>& changes)
    {
        Json::Value boosts;
        if (!TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("boosts.json"), boosts))
            return false;
        size_t found = 0;
        for (Json::Value& config : boosts["configs"])
            if (const auto change = changes.find(config["Root"]["Id"]["String"]["value"].asString());
                change != changes.end()) {
                change->second(config["Root"]);
                ++found;
            }
        std::ofstream(mDir / "server" / "data" / "boosts.json") << TavoServer::WriteJson(boosts);
        return found == changes.size();
    }
    bool ServeBoostAs(const std::string& id, const std::function<void(Json::Value&)>& change)
    {
        return ServeBoostsAs({{id, change}});
    }
    // Nothing the round's screens name was missing or unreadable in the run.
    void ExpectEveryResourceRead()
    {
        const std::string said = Output() + FileText(mDir / "data/Caches/L1_VexLog.txt");
        for (const char* marker : {"not found", "could not be read", "no reader registered"})
            EXPECT_EQ(LinesWith(said, marker), std::vector<std::string>{}) << marker;
    }
    static int Frame(const ScreenTexts& texts, int slot, const std::string& animation)
    {
        return TimelineFrame(texts, kSlotNode[slot], animation);
    }
};

}  // namespace TavoProgramTest
