#pragma once

// A fixture for the rare gems with a board side: a round on an engine of its own with the gem
// equipped, the gem's object followed and the double that plays its board side attached.

#include <gtest/gtest.h>

#include <string>

#include "game/core/api/KruspLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {

template <typename GemLogic, typename BoardSide>
class EquippedRareGemTest : public EngineTest {
protected:
    void SetUp() override { Equip(GemLogic::kId); }
    void TearDown() override {
        gem->RemoveHandler(&boardSide);
        engine->GetRareDuduLogic()->SetNameProvider(nullptr);
    }

    // A new round with that gem equipped (the fixture's gem object is followed either way).
    void Equip(const std::string& id) {
        names.name = id;
        engine->GetRareDuduLogic()->SetNameProvider(&names);
        StartRound();
        if (gem == nullptr) {
            gem = dynamic_cast<GemLogic*>(engine->GetRareDuduLogic()->FindRareGem(GemLogic::kId));
            ASSERT_NE(gem, nullptr);
            gem->AddHandler(&boardSide);
        }
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) gem->OnTimePhaseEnd();
    }

    FixedRareGemName names{GemLogic::kId};
    BoardSide boardSide;
    GemLogic* gem = nullptr;
};

}  // namespace KruspTest
