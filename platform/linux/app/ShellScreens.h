#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/app/AppGameSeams.h"
#include "platform/linux/EngineFrameClock.h"
#include "platform/linux/app/ProgramRoundScreen.h"

namespace cocos2d {
class RenderDeviceBackend;
}

namespace Tavo {

class Buffer;
class GameView;
class WinJXApp;

// The screens of the program until the screen library's menus exist: the
// loading screen, then (where the main menu or the tutorial would show)
// straight into a round on the drawn game screen, and the results after it,
// which lead back to the loading screen. Views and scenes it does not know
// are ignored, as the screen manager ignores unknown names.
//
// It also owns the engine layer's side of the program: the engine view over
// the game view, the scene manager with the generated view registry and
// layouts, and the engine's drawing through the game view's render device.
// The engine's scene advances by the time that passed between drawn frames
// and is drawn during a round (the in-game display); the loading screen and the
// results are painted as plain rectangles.
class ShellScreens : public IAppScreens, public IFrameworkScreenFactory {
public:
    // The default resources load before the first frame: the loading screen
    // only shows its bar filling for a moment.
    static constexpr int32_t kLoadingFrames = 4;
    static constexpr int32_t kResultsFrames = 150;
    // The layouts are made for this width; the height follows the view.
    static constexpr int32_t kDesignWidth = 640;

    // `layoutsFolder` holds the generated layouts and the view registry.
    ShellScreens(GameView* view, std::string layoutsFolder);
    ~ShellScreens() override;
    ShellScreens(const ShellScreens&) = delete;
    ShellScreens& operator=(const ShellScreens&) = delete;
    void SetApp(WinJXApp* app) { mApp = app; }
    // Reads what the engine loads and the application's files do not hold: the files packed in
    // the resource bundle (sprite sheets, their pictures' data). Set before the first scene.
    void SetBundleFileReader(std::function<bool(const std::string& path, Buffer& buffer)> reader)
    {
        mBundleFileReader = std::move(reader);
    }
    // The first round plays this seed (later rounds the seeds after it);
    // without it every run plays the same fixed series of seeds.
    void SetFirstSeed(int32_t seed)
    {
        mFirstSeed = seed;
        mHaveSeed = true;
    }
    // The round's results record; the best score lasts the run.
    void SetLastRound(const RoundResults& results) { mLastRound = results; }
    const RoundResults& GetLastRound() const { return mLastRound; }
    const std::string& GetCurrentView() const { return mCurrent; }

    void InitAndRunFirstScene() override;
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
    // Draws the engine's scene through the render device; false without one.
    bool DrawEngineScene();

    GameView* mView;
    std::string mLayoutsFolder;
    WinJXApp* mApp = nullptr;
    std::function<bool(const std::string& path, Buffer& buffer)> mBundleFileReader;
    std::unique_ptr<cocos2d::RenderDeviceBackend> mBackend;
    bool mEngineStarted = false;
    EngineFrameClock mEngineClock;
    std::string mCurrent;
    int32_t mFrames = 0;
    RoundResults mLastRound;
    uint32_t mRounds = 0;
    int32_t mFirstSeed = 0;
    bool mHaveSeed = false;
};

} // namespace Tavo
