#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/graphics/Rect.h"
#include "app/application/parts/AppGameSeams.h"
#include "game/features/ftue/screens/FtueFeature.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/meta/GameProfileSetting.h"
#include "platform/linux/web/EngineFrameClock.h"
#include "app/program/screens/ProgramClassicDialogs.h"
#include "app/program/screens/ProgramRoundScreen.h"

namespace cocos2d {
class Node;
class RenderDeviceBackend;
}

namespace Tavo {

class Buffer;
class GameView;
class WinJXApp;
class WidgetAppServices;
class ProgramMenus;
class ProgramDialogHost;
class ProgramCheatScreen;
class ProgramRareGems;
class ProgramStatsScreen;
class ProgramDailyChallengeScreen;
class ProgramRoundReports;
class GameBoard;

// The program's screens on the engine layer: the engine view over the game view, the scene
// manager with the generated view registry and layouts, and the engine's drawing through the
// game view's render device. The application's states open the screen library's views: the
// loading screen and the main menu, the round (the drawn game screen under the in-game display),
// the pause screen, the results and back. Scene requests made while a scene change is still
// running wait for it to end. A new player starts with the tutorial (the welcome screen and its
// rounds), whose flows unlock the main menu's features one by one.
class ShellScreens : public IAppScreens, public IFrameworkScreenFactory, public QZ::Messaging::IHandler {
public:
    // The layouts are made for this width; the height follows the view.
    static constexpr int32_t kDesignWidth = 640;

    // `layoutsFolder` holds the generated layouts and the view registry.
    ShellScreens(GameView* view, std::string layoutsFolder);
    // Steps the engine by `seconds` every drawn frame instead of the time that passed
    // (scripted runs, whose steps count frames).
    void UseFixedEngineStep(float seconds) { mFixedEngineStep = seconds; }
    ~ShellScreens() override;
    ShellScreens(const ShellScreens&) = delete;
    ShellScreens& operator=(const ShellScreens&) = delete;
    void SetApp(WinJXApp* app);
    // The platform the dialogs' widgets reach: the keyboard their text fields open, the screen's size.
    void SetWidgetServices(WidgetAppServices* services);
    // Where the application's dialog service makes its classic message boxes and shows them.
    ProgramClassicDialogs& GetClassicDialogs() { return *mClassicDialogs; }
    // Plays a sound event on the application's sound (the screens', the dialogs' and the finisher
    // offer's taps, opens and closes).
    void PostSound(const std::string& event) const;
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
    // Every round is played with this rare gem equipped (empty: none).
    void SetRareGem(std::string id) { mRareGem = std::move(id); }
    // The player's rare gems: the offer state's screen, and the gem of a round when none is forced.
    void SetRareGems(ProgramRareGems* gems) { mRareGems = gems; }
    ProgramRareGems* GetRareGems() const { return mRareGems; }
    // The results screen's score post, through the social session (false: nothing was posted).
    using ScorePost = std::function<bool(const std::string& title, const std::string& message)>;
    void SetScorePost(ScorePost post) { mScorePost = std::move(post); }
    bool PostScore(const std::string& title, const std::string& message) const { return mScorePost(title, message); }
    // The gem the round plays: the forced one, else the player's active gem.
    std::string GetRareGem() const;
    // The round's results record; the best score lasts the run.
    void SetLastRound(const RoundResults& results) { mLastRound = results; }
    // A round ended with these results (its coins were earned into the accounts by the board).
    void RecordRound(const RoundResults& results);
    const RoundResults& GetLastRound() const { return mLastRound; }
    // Where finished rounds are booked into the player's data and the user report (not owned;
    // without it rounds are only shown).
    void SetRoundReports(ProgramRoundReports* reports) { mRoundReports = reports; }
    // The round reports the application made (null before).
    ProgramRoundReports* GetRoundReports() const { return mRoundReports; }
    // Where the tutorial's metrics events go (type, parameter); set before the engine starts.
    void SetTutorialReporter(std::function<void(int32_t type, int32_t parameter)> reporter)
    {
        mTutorialReporter = std::move(reporter);
    }
    // The player's profile settings, kept with the player data, and how to save them; set before
    // the application. Without them the screens keep a profile of their own for the run.
    void SetProfile(GameProfileSetting* profile, std::function<void()> save)
    {
        mProfile = profile;
        mSaveProfile = std::move(save);
    }
    GameProfileSetting& GetProfile() { return mProfile ? *mProfile : mRunProfile; }
    // Without a saver the run's own profile is kept for the run alone (a plain function: that is
    // the screens' sound default).
    void SaveProfile()
    {
        if (mSaveProfile)
            mSaveProfile();
    }
    // The shards the round's rare gem paid out (kept only with round reports).
    void StoreRareGemShardPayout(int64_t shards);
    // The round on `board` ended (completed, or quit): it is booked with these boosts.
    void ReportRound(GameBoard& board, bool completed, const std::vector<std::pair<std::string, int32_t>>& boosts);
    // The round's payouts are in the accounts: its report may go.
    void RoundCredited();
    // The view in front: "Dialog" while a UI-library dialog is open, the front popup, else the
    // top scene ("" while none).
    std::string GetFrontViewName() const;
    // What holds the screen as it is now (its popups, loaders and busy count), for a scripted
    // run that waited in vain to say why.
    std::string DescribeScreen() const;
    // Writes every text widget drawn now, one "<node name> <text>" a line, parents before children
    // (scripted runs read the screen's numbers from it); false when the file cannot be written.
    bool WriteScreenTexts(const std::string& file) const;
    // Since the first frame: quads left out under opaque full-screen ones, the area in screens
    // of large quads drawn blended and drawn opaque, and the GL device's draws.
    void GetDrawCounts(double& leftOut, double& largeBlended, double& largeOpaque, double& draws) const;
    // The largest of the screen's parts the passes over a round's board paint opaquely this frame
    // (empty for none), noted before the scene was drawn; gone once an engine layer is drawn.
    Rect CoverOverTheBoard() const;
    // The round screen's board maker: the tutorial board while the tutorial is not seen (null
    // before the engine's screens exist).
    std::function<GameBoard*(KruspCore::KruspLogic&, const TRect<int>&, const BoardServices&, const BoardRoundSetup&)>
    GetTutorialBoardFactory();

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // The developers' key: the cheat screen over whatever is in front (nothing while a dialog is
    // open, before the application or without a cheat registry).
    void OpenCheatScreen();
#endif

    void InitAndRunFirstScene() override;
    void CloseAllPopups() override;
    void ShowView(const std::string& name, int32_t userData) override;
    void ShowViewWithData(const std::string& name, std::shared_ptr<CocosViewData> data) override;
    void ClosePopupView(const std::string& name) override;
    void HideView(const std::string& name) override;
    void ChangeScene(const std::string& name) override { RequestScene(name); }
    void PushScene(const std::string& name) override { RequestScene(name); }
    bool HasPopup() const override;
    bool IsSceneSettled(const std::string& name) const override;
    bool IsPopupQueued(const std::string& name) const override;
    // Whether the engine runs its scenes, so that a popup can show.
    bool IsEngineStarted() const { return mEngineStarted; }
    bool HandleBackButton() override;
    void UpdateToasters() override;
    void UpdateFrameF(float frac) override;
    // After a content reload: the pictures the screens took from the old bundle (the sprite
    // sheets and the textures no screen holds) are read from the new one.
    void ResetViews() override;
    // At the program's end, while the application and the picture services still run: every view
    // lets go of what it holds (the store its product pictures, given back to the picture
    // services), before those services and then the engine go.
    void ReleaseViews();
    void ShowGenericPopup(const GenericPopupInfo& popup) override;
    // Held until the player can see and answer it (see mHeldPopups), then shown in turn.
    void QueueGenericPopup(const GenericPopupInfo& popup) override;
    void OpenInGamePauseMenu() override;
    // The application's loader: the full-screen network loader over the screens, which takes
    // every touch while it is up. `onDone` runs once the last of the application's loaders is
    // hidden (at once when the engine has no scene to draw it on).
    void ShowFullScreenLoader(std::function<void()> onDone) override;
    void HideFullScreenLoader() override;
    void DrawFrame(bool covered) override;
    // The engine's nodes of one render pass over what the round's screen drew (the finisher
    // offer's panel).
    void DrawEngineLayer(int pass);
    // The popups' views over what a page of the program's own drew (the daily challenge's page):
    // a second pass of the engine that draws only them, over the toaster's view when it is
    // `withToaster` and shown.
    void DrawPopupViews(bool withToaster = false);
    // The on-screen back key (the developers' cheat shows it) over what a round drew: its pass
    // lies over the framework's widgets, which a round does not draw.
    void DrawSoftwareBackKey();
    // A screen that draws over the engine's frame (the round's board) takes the open dialogs
    // over what it drew: while one does, the frame leaves them out and the screen draws them
    // last (DrawDialogs), so that a dialog stays in front of the board.
    void SetDialogsDrawnByScreen(bool drawnByScreen) { mDialogsDrawnByScreen = drawnByScreen; }
    void DrawDialogs();

    IFrameworkScreen* CreateGameScreen(IVtrKruspApplication& app, int32_t mode) override;
    IFrameworkScreen* CreateStatsScreen(IVtrKruspApplication& app) override;
    IFrameworkScreen* CreateDailyChallengeScreen(IVtrKruspApplication& app) override;
    IFrameworkScreen* CreateRareGemOffer(IVtrKruspApplication&, bool launchFlagA, bool launchFlagB) override;

    // The application's touch messages reach the engine's screens outside rounds and while a
    // popup covers the round (in a round the round's screen hands touches on itself).
    bool HandleMessage(int32_t messageId, void* payload) override;
    // A move of a touch reaches them where its press and release do.
    void TouchMoved(const TouchRecord& touch) override;
    void Swipe(int32_t direction, int32_t x, int32_t y) override;
    void Pinch(int32_t x, int32_t y, int32_t distanceSquared, float scaleChange) override;
    void CancelTouches() override;
    // An open dialog takes the typed keys (its field with the keyboard focus).
    bool KeyDown(int32_t keyCode) override;
    bool KeyChar(int32_t character) override;

private:
    bool WriteScreenTextsTo(const std::string& file) const;
    enum TouchPhase { kForwardBegan, kForwardMoved, kForwardEnded };
    // Hands a touch to the open dialogs, else to the engine's screens when they take touches now.
    void ForwardTouch(TouchPhase phase, const TouchRecord& touch);
    void RequestScene(const std::string& name);
    void RunRequests();
    bool InRound() const;
    // The statistics state, whose screen is drawn over the engine's and takes the touches.
    bool InStats() const;
    // The daily-challenge state, whose page is drawn over the engine's and takes the touches.
    bool InDailyChallenge() const;
    // Makes the engine's backend for the render device, sized to the view; false without one.
    bool PrepareBackend();
    // Draws the engine's scene through the render device; false without one.
    bool DrawEngineScene();
    // Has the backend note the opaque quads the passes over a round's board (the finisher's offer,
    // the popups' views in `popupViewPass`) will draw this frame, so that the scene's pass under
    // the board leaves out what they hide.
    void NoteCoversOverTheBoard(int popupViewPass);
    // The popups' views (and the toaster's when `withToaster` and shown) that draw in the regular
    // pass, moved to `pass`, each with the pass it had; RestorePasses puts them back.
    std::vector<std::pair<cocos2d::Node*, int>> MovePopupViews(int pass, bool withToaster) const;
    static void RestorePasses(const std::vector<std::pair<cocos2d::Node*, int>>& roots);
    // Points the engine's renderer at the render device's backend, discarding this frame's quads
    // when the frame is one nobody looks at.
    void UseScreenBackend() const;

    GameView* mView;
    std::string mLayoutsFolder;
    WinJXApp* mApp = nullptr;
    std::unique_ptr<ProgramMenus> mMenus;
    Seam<bool(const std::string& title, const std::string& message)> mScorePost{"ShellScreens::scorePost"};
    // The UI library's dialogs (the message-center page), over the engine's scene.
    std::unique_ptr<ProgramDialogHost> mDialogs;
    // The application's classic message boxes, in the same tree.
    std::unique_ptr<ProgramClassicDialogs> mClassicDialogs;
    bool mDialogsDrawnByScreen = false;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    std::unique_ptr<ProgramCheatScreen> mCheatScreen;
#endif
    std::function<bool(const std::string& path, Buffer& buffer)> mBundleFileReader;
    std::unique_ptr<cocos2d::RenderDeviceBackend> mBackend;
    bool mEngineStarted = false;
    // The application's loaders shown and not hidden yet, and what runs once they are all gone.
    int mLoadersShown = 0;
    std::vector<std::function<void()>> mLoaderEnds;
    std::string mRequestedScene;
    // While a content reload releases the views (the tutorial's running flow goes on over them).
    bool mReloadingViews = false;
    // Steps the shell takes for the application on the next frame (never inside its calls).
    bool mFinishLoading = false;
    // The application heard that start-up loading is done (it is told once a process).
    bool mLoadingReported = false;
    bool mSkipTutorial = false;
    // While the scene is drawn under a framework screen that covers the view.
    bool mSceneCovered = false;
    // A game state asked for by the tutorial's buttons, entered on the next frame.
    int32_t mPendingState = -1;
    // Generic popups that must reach the player, waiting for a moment they can: not before the
    // start-up loading is over, nor while a scene change runs (the scene manager drops a popup
    // asked for while it swaps the states' views, and every change closes the popups up), nor
    // while another generic popup is up (the view shows one at a time and drops a second).
    std::deque<GenericPopupInfo> mHeldPopups;
    bool CanShowHeldPopup() const;
    void ShowHeldPopup();
    // The tutorial, and the player's profile record it keeps its progress in.
    GameProfileSetting* mProfile = nullptr;
    std::function<void()> mSaveProfile;
    GameProfileSetting mRunProfile;
    std::unique_ptr<FtueFeature> mFtue;
    void StartTutorialFeature();
    bool mStartRound = false;
    bool mShowLoadout = false;
    // The engine's step per drawn frame: the time that passed, or a fixed step when set.
    EngineFrameClock mEngineClock;
    float mFixedEngineStep = 0.0f;
    RoundResults mLastRound;
    // The statistics state's screen while that state lasts (the application owns it).
    ProgramStatsScreen* mStatsScreen = nullptr;
    // The daily-challenge state's screen while that state lasts (the application owns it).
    ProgramDailyChallengeScreen* mDailyChallengeScreen = nullptr;
    uint32_t mRounds = 0;
    int32_t mFirstSeed = 0;
    bool mHaveSeed = false;
    std::string mRareGem;
    ProgramRareGems* mRareGems = nullptr;
    ProgramRoundReports* mRoundReports = nullptr;
    Seam<void(int32_t type, int32_t parameter)> mTutorialReporter{"ShellScreens::tutorialReporter"};
};

} // namespace Tavo
