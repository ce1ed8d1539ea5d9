/*
 * Turns an objective's type text into a function that reads the matching engine counter, plus the
 * key and label that name it. FromTexts builds the objective, RegisterObjective installs the
 * reader, and GetProgress calls it later on whichever engine the tracker then holds. Key and label
 * are statics shared by all trackers, so the latest registration wins and they outlast the
 * tracker.
 */
#include "game/ingame/base/GameObjective.h"

#include <utility>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/HypercubeLogic.h"
#include "game/core/specials/StarGemLogic.h"
#include "game/core/support/GemColors.h"

namespace Tavo {

namespace {

std::string& ObjectiveKeyText() {
    static std::string key;
    return key;
}

// Holds the score label at first; ClearKeyAndLabel leaves it empty until the next registration.
std::string& ObjectiveLabelText() {
    static std::string label = "Your Score";
    return label;
}

}  // namespace

std::shared_ptr<GameObjective> GameObjective::FromTexts(const std::string& type, const std::string& colorName) {
    auto objective = std::make_shared<GameObjective>();
    objective->type = type;
    if (!colorName.empty()) {
        const int index = KruspCore::GemColors().GetColorIndex(colorName);
        // An empty name skips this and leaves color at 0; an unmatched one gives -1.
        objective->color = index > 0 ? index : -1;
    }
    return objective;
}

const std::string& GameObjectiveTracker::GetObjectiveKey() { return ObjectiveKeyText(); }
const std::string& GameObjectiveTracker::GetObjectiveLabel() { return ObjectiveLabelText(); }

void GameObjectiveTracker::ClearKeyAndLabel() {
    ObjectiveKeyText().clear();
    ObjectiveLabelText().clear();
}

void GameObjectiveTracker::RegisterObjective(std::shared_ptr<GameObjective> objective) {
    mObjective = std::move(objective);
    ObjectiveKeyText().clear();
    ObjectiveLabelText() = "Your Score";
    // A null objective gets the score label but leaves the earlier progress function in place.
    if (!mObjective) return;
    const std::string& type = mObjective->type;
    // Points at the member instead of copying its value, so a later SetEngine reaches functions
    // already installed. The tracker must stay at the same address while they are in use.
    KruspCore::KruspLogic* const* engine = &mEngine;
    if (type == "score") {
        mProgress = [engine] { return *engine ? (*engine)->GetScoreKeeper()->GetTotal() : 0; };
    } else if (type == "dudu_destroy") {
        mProgress = [engine] { return *engine ? static_cast<int64_t>((*engine)->GetBoard()->GetRemovedCount()) : 0; };
        ObjectiveKeyText() = "AllDudu";
        ObjectiveLabelText() = "Total Dudu Destroyed";
    } else if (type == "color_dudu_destroy") {
        const int color = mObjective->color;
        mProgress = [engine, color]() -> int64_t {
            // A colour outside 1 to 7 (unknown name, none given) has no count: it counts nothing.
            if (*engine == nullptr || color < 1 || color > KruspCore::GemColors::kColorCount) return 0;
            const std::vector<int> counts = (*engine)->GetBoard()->GetRemovedCountsPerColor();
            // Colours start at 1 and the vector at 0: colour 3 reads counts[2].
            const auto at = static_cast<size_t>(color - 1);
            return at < counts.size() ? counts[at] : 0;
        };
        const std::string name = KruspCore::GemColors().GetColorName(color);
        ObjectiveKeyText() = "gem_" + name;
        ObjectiveLabelText() = name + " Color Dudu Destroyed";
    } else if (type == "special_dudu_destroy") {
        mProgress = [engine]() -> int64_t {
            if (*engine == nullptr) return 0;
            const auto* flames = (*engine)->GetFlameGemLogic();
            // The flame logic's rare-colour count is taken off: 9 flames with 4 rare, 2 stars and
            // 1 hypercube give 8.
            return static_cast<int64_t>(flames->GetExplodedCount()) - flames->GetRareColorCount() +
                   (*engine)->GetStarGemLogic()->GetExplodedCount() + (*engine)->GetHypercubeLogic()->GetUsedCount();
        };
        ObjectiveKeyText() = "SpecialDudu";
        ObjectiveLabelText() = "Special Dudu Destroyed";
    } else if (type == "rare_gem_destroy") {
        mProgress = [engine]() -> int64_t { return *engine ? (*engine)->GetRareDuduMatchedDestroyed() : 0; };
        // Copied now, so SetActiveRareGem has to run before registration.
        ObjectiveKeyText() = mActiveRareGem;
        ObjectiveLabelText() = "Rare Dudu Destroyed";
    }
}

}  // namespace Tavo
