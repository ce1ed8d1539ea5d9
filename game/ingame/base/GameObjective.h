#pragma once

// The round's objective: what the rolling counter counts and what the end-of-round screen calls it.
// A round counts its score unless a tournament sets another objective (dudu destroyed, dudu of one
// colour, special dudu, the rare gem's dudu).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

struct GameObjective {
    std::string type = "score";
    // 1 to 7 for the colour objective; 0 when unset, -1 for a colour name no gem has.
    int32_t color = 0;

    // An objective from a tournament's "type" and "color" texts.
    static std::shared_ptr<GameObjective> FromTexts(const std::string& type, const std::string& colorName);
};

class GameObjectiveTracker {
public:
    // The progress functions read the engine at the moment they are called.
    explicit GameObjectiveTracker(KruspCore::KruspLogic* engine = nullptr) : mEngine(engine) {}

    void SetEngine(KruspCore::KruspLogic* engine) { mEngine = engine; }
    // The active rare gem's id, used as the key of the rare-gem objective.
    void SetActiveRareGem(std::string id) { mActiveRareGem = std::move(id); }

    // Keeps the objective and picks its progress function, key and label. An unknown type keeps
    // the previous progress function (none on a fresh tracker) and gets the score label.
    void RegisterObjective(std::shared_ptr<GameObjective> objective);

    // 0 when no progress function is installed.
    int64_t GetProgress() const { return mProgress ? mProgress() : 0; }
    std::shared_ptr<GameObjective> GetObjective() const { return mObjective; }
    std::string GetObjectiveType() const { return mObjective ? mObjective->type : std::string(); }
    // The value the board's rolling counter shows; the board keeps it current.
    int64_t GetDisplayedProgress() const { return mDisplayed; }
    void SetDisplayedProgress(int64_t value) { mDisplayed = value; }

    // Kept process-wide so that the end-of-round screen reads them after the board has gone.
    static const std::string& GetObjectiveKey();
    static const std::string& GetObjectiveLabel();
    static void ClearKeyAndLabel();
    static bool IsScoreObjective(const std::string& type) { return type == "score"; }

private:
    KruspCore::KruspLogic* mEngine;
    std::string mActiveRareGem;
    std::shared_ptr<GameObjective> mObjective;
    std::function<int64_t()> mProgress;
    int64_t mDisplayed = 0;
};

}  // namespace Tavo
