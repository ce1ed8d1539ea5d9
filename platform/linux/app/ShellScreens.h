#pragma once

#include <cstdint>
#include <string>

#include "game/app/AppGameSeams.h"

namespace Tavo {

class GameView;
class WinJXApp;

// The screens of the program until the screen library's menus exist: the
// loading screen, then (where the main menu or the tutorial would show)
// straight into a round, and the results after it, which lead back to the
// loading screen. Views and scenes it does not know are ignored, as the
// screen manager ignores unknown names.
class ShellScreens : public IAppScreens, public IFrameworkScreenFactory {
public:
    // The default resources load before the first frame: the loading screen
    // only shows its bar filling for a moment.
    static constexpr int32_t kLoadingFrames = 4;
    static constexpr int32_t kResultsFrames = 150;

    explicit ShellScreens(GameView* view) : mView(view) {}
    void SetApp(WinJXApp* app) { mApp = app; }
    // The first round plays this seed (later rounds the seeds after it);
    // without it every run plays the same fixed series of seeds.
    void SetFirstSeed(int32_t seed)
    {
        mFirstSeed = seed;
        mHaveSeed = true;
    }
    // The round screen reports its result here.
    void SetLastRound(int64_t score, int32_t matches)
    {
        mLastScore = score;
        mLastMatches = matches;
    }
    const std::string& GetCurrentView() const { return mCurrent; }

    void InitAndRunFirstScene() override {}
    void CloseAllPopups() override {}
    void ShowView(const std::string& name, int32_t userData) override;
    void HideView(const std::string& name) override;
    void ChangeScene(const std::string& name) override { Enter(name); }
    void PushScene(const std::string& name) override { Enter(name); }
    bool HasPopup() const override { return false; }
    bool HandleBackButton() override { return false; }
    void UpdateToasters() override {}
    void ResetViews() override { mCurrent.clear(); }
    void ShowGenericPopup(const GenericPopupInfo& popup) override;
    void QueueGenericPopup(const GenericPopupInfo& popup) override { ShowGenericPopup(popup); }
    void OpenInGamePauseMenu() override {}
    void ShowFullScreenLoader(std::function<void()> onDone) override;
    void HideFullScreenLoader() override {}
    void DrawFrame() override;

    IFrameworkScreen* CreateGameScreen(IVtrKruspApplication& app, int32_t mode) override;
    IFrameworkScreen* CreateStatsScreen(IVtrKruspApplication&) override { return nullptr; }
    IFrameworkScreen* CreateDailyChallengeScreen(IVtrKruspApplication&) override { return nullptr; }
    IFrameworkScreen* CreateRareGemOffer(IVtrKruspApplication&, bool, bool) override { return nullptr; }

private:
    void Enter(const std::string& name);

    GameView* mView;
    WinJXApp* mApp = nullptr;
    std::string mCurrent;
    int32_t mFrames = 0;
    int64_t mLastScore = 0;
    int32_t mLastMatches = 0;
    uint32_t mRounds = 0;
    int32_t mFirstSeed = 0;
    bool mHaveSeed = false;
};

} // namespace Tavo
