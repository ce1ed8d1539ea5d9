#include "platform/linux/app/ShellScreens.h"

#include <algorithm>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/gles2/iPhoneOSRenderDeviceES20.h"
#include "engine/base/Director.h"
#include "engine/platform/EngineFileHooks.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/RenderDeviceBackend.h"
#include "engine/renderer/Renderer.h"
#include "game/app/CrashReport.h"
#include "game/app/GameStates.h"
#include "game/app/WinJXApp.h"
#include "game/ingame/hud/CSInGameUI.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/ScreenServices.h"
#include "platform/linux/GameView.h"
#include "platform/linux/app/ShellPainter.h"

namespace Tavo {

namespace {

// The engine's nominal frame interval (its actions' and timelines' frame rate).
constexpr float kEngineFrameSeconds = 1.0f / 60.0f;

} // namespace

ShellScreens::ShellScreens(GameView* view, std::string layoutsFolder)
    : mView(view), mLayoutsFolder(std::move(layoutsFolder))
{
}

ShellScreens::~ShellScreens()
{
    if (!mEngineStarted)
        return;
    CocosSceneManager::DestroyInstance();
    cocos2d::Director::getInstance()->getRenderer()->setBackend(nullptr);
    cocos2d::Director::destroyInstance();
    mBackend.reset();
    GetScreenServices() = ScreenServices();
}

void ShellScreens::InitAndRunFirstScene()
{
    if (mEngineStarted)
        return;
    mEngineStarted = true;
    // Layout, picture and font loads of the engine go through the application's files and
    // resources; the generated layouts are found on disk first.
    // The application's own reader first (its in-memory files, then the file driver), then the
    // files packed in the bundle.
    InstallEngineFileHooks([bundle = mBundleFileReader](const std::string& path, Buffer& buffer) {
        return ReadEngineFileThroughApplication(path, buffer) || (bundle && bundle(path, buffer));
    });
    cocos2d::FileUtils::getInstance()->addSearchPath(mLayoutsFolder);
    ScreenServices& services = GetScreenServices();
    services.setCrashReportValue = [](const std::string& key, const std::string& value) {
        SetCrashReportValue(key, value, false);
    };
    services.log = [](const std::string& line) { ConnectionLog::LogInfo(__LINE__, "Screens", line); };

    int32_t width = 0, height = 0;
    if (mView)
        mView->GetPixelSize(width, height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::GLView* view = cocos2d::GLView::createWithRect(
        "game", cocos2d::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    view->setDesignResolutionSize(static_cast<float>(kDesignWidth),
                                  static_cast<float>(height) * kDesignWidth / static_cast<float>(width),
                                  cocos2d::ResolutionPolicy::FIXED_WIDTH);
    director->setOpenGLView(view);
    director->setAnimationInterval(kEngineFrameSeconds);
    // Behind the in-game display: the program's own deep teal rather than black.
    director->setClearColor(cocos2d::Color4F(23 / 255.0f, 82 / 255.0f, 107 / 255.0f, 1.0f));

    CSInGameUI::RegisterReaders();
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    manager->Initialize();
    manager->AttachToDirector();
    if (!manager->HasView("GameUI"))
        ConnectionLog::LogInfo(__LINE__, "Screens", "no in-game display in the view registry under " + mLayoutsFolder);
}

bool ShellScreens::DrawEngineScene()
{
    iPhoneOSRenderDeviceES20* device = mView ? mView->GetRenderDevice() : nullptr;
    if (!device || !mEngineStarted)
        return false;
    int32_t width = 0, height = 0;
    mView->GetPixelSize(width, height);
    if (!mBackend)
        mBackend = std::make_unique<cocos2d::RenderDeviceBackend>(device, width, height);
    mBackend->setTargetSize(width, height);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->getRenderer()->setBackend(mBackend.get());
    director->drawScene();
    return true;
}

void ShellScreens::Enter(const std::string& name)
{
    mCurrent = name;
    mFrames = 0;
}

void ShellScreens::ShowView(const std::string& name, int32_t userData)
{
    (void)userData;
    if (name == "Loading" || name == "TutorialView" || name == "MainMenu")
        Enter(name);
}

void ShellScreens::HideView(const std::string& name)
{
    if (name == mCurrent)
        mCurrent.clear();
}

void ShellScreens::ShowGenericPopup(const GenericPopupInfo& popup)
{
    // No popup widgets yet: the text goes to the support log and the popup
    // counts as dismissed.
    ConnectionLog::LogInfo(__LINE__, "Popup", popup.title + ": " + popup.message);
    if (popup.onButton)
        popup.onButton(popup.negativeText.empty() ? std::string() : popup.negativeId);
}

void ShellScreens::ShowFullScreenLoader(std::function<void()> onDone)
{
    if (onDone)
        onDone();
}

IFrameworkScreen* ShellScreens::CreateGameScreen(IVtrKruspApplication& app, int32_t mode)
{
    ++mRounds;
    const uint32_t seed = mHaveSeed ? static_cast<uint32_t>(mFirstSeed) + (mRounds - 1) : mRounds * 7919u;
    int32_t width = 0, height = 0;
    if (mView)
        mView->GetPixelSize(width, height);
    return new ProgramRoundScreen(app, *this, static_cast<int32_t>(seed & 0x7FFFFFFFu), mode == 1, width, height);
}

void ShellScreens::DrawFrame()
{
    ++mFrames;
    // The engine follows the time that passed, whatever the frame rate.
    const float step = mEngineClock.NextStep();
    if (mEngineStarted)
        cocos2d::Director::getInstance()->tick(step);
    // During a round the engine's scene is the in-game display; the round's screen draws the
    // board over it.
    if (mApp && (mApp->GetGameState() == kStateGame || mApp->GetGameState() == kStateReplayGame) &&
        DrawEngineScene())
        return;
    ShellPainter painter(mView);
    int32_t w = 0, h = 0;
    if (!painter.Begin(w, h))
        return;
    painter.Clear(23, 82, 107);
    if (mCurrent == "Loading") {
        // A bar that fills while the loading screen is up.
        const int32_t barWidth = w * 3 / 4;
        const int32_t filled = barWidth * std::min(mFrames, kLoadingFrames) / kLoadingFrames;
        painter.Fill((w - barWidth) / 2, h * 2 / 3, barWidth, h / 40 + 4, 12, 40, 56);
        painter.Fill((w - barWidth) / 2, h * 2 / 3, filled, h / 40 + 4, 250, 199, 46);
        painter.Fill(w / 2 - w / 8, h / 4, w / 4, w / 4, 217, 64, 89);
        if (mFrames == kLoadingFrames && mApp)
            mApp->OnLoadingFinished();
    } else if (mCurrent == "MainMenu" || mCurrent == "TutorialView") {
        // No menus yet: straight into a round.
        if (mApp && mApp->GetGameState() != kStateGame) {
            mCurrent.clear();
            mApp->SetTutorialSeen(true);
            mApp->StartGame();
        }
    } else if (mCurrent == "GameEnd") {
        // The results: one bar per thousand points (at most ten), one thin bar per match (at most 40).
        const int32_t bars = static_cast<int32_t>(std::min<int64_t>(10, mLastRound.score / 1000 + 1));
        for (int32_t i = 0; i < bars; ++i)
            painter.Fill(w / 8, h / 6 + i * (h / 24), w * 3 / 4, h / 32, 250, 199, 46);
        const int32_t ticks = std::min(40, mLastRound.matches);
        for (int32_t i = 0; i < ticks; ++i)
            painter.Fill(w / 8 + i * (w * 3 / 4) / 40, h * 3 / 4, std::max(2, w / 100), h / 20, 255, 255, 255);
        if (mFrames >= kResultsFrames && mApp) {
            mCurrent.clear();
            mApp->SetGameState(kStateLoading);
        }
    }
}

} // namespace Tavo
