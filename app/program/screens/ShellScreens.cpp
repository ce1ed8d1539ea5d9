#include "app/program/screens/ShellScreens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/iPhoneOSRenderDeviceES20.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/renderer/TextureCache.h"
#include "engine/director/EngineFileHooks.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/RenderDeviceBackend.h"
#include "engine/renderer/Renderer.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/GameStates.h"
#include "app/application/parts/UpdateDialogManager.h"
#include "app/application/WinJXApp.h"
#include "game/data/CommonDataCache.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/LocaleProvider.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/RareGemInventory.h"
#include "game/data/UserTracker.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "game/features/raregems/share/CSRareGemSharePopup.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/ftue/screens/FtueScreens.h"
#include "game/features/meta/GameProfileSection.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/StoreController.h"
#include "game/ingame/boosts/InGameUIReaders.h"
#include "game/ingame/hud/CSInGameUI.h"
#include "game/ingame/hud/HudSupport.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/board/SoundHandler.h"
#include "game/net/IdentityUpgradeTask.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetAppServices.h"
#include "game/screens/common/CLToolTip.h"
#include "game/screens/common/TutorialPointers.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/common/ToasterManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/MenuFrame.h"
#include "platform/linux/video/GameView.h"
#include "app/program/screens/ProgramDialogHost.h"
#include "app/program/screens/ProgramWidgetScreen.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "app/program/screens/ProgramCheatScreen.h"
#endif
#include "app/program/screens/ProgramMenus.h"
#include "app/program/raregems/ProgramRareGems.h"
#include "app/program/round/ProgramRoundReports.h"
#include "app/program/screens/ProgramStatsScreen.h"
#include "app/program/round/ProgramDailyChallenge.h"
#include "app/program/screens/ProgramDailyChallengeScreen.h"
#include "app/program/round/ProgramFinishers.h"
#include "game/screens/common/ArtFrameNames.h"

namespace Tavo {

namespace {

// The view the toasters slide in on.
constexpr const char* kToasterView = "SceneToaster";
// The engine's render pass drawn after the framework's widgets (a view's "renderPostDoveravozi"
// root, a focused currency panel).
constexpr int kEnginePassOverWidgets = 2;

// Behind the screens: the program's own deep teal rather than black. In a round it is the board's
// backdrop, so it darkens as the menus' background does there for the brightness the player set
// (it is undimmed elsewhere).
cocos2d::Color4F BackdropColour()
{
    const float shown = 1.0f - static_cast<float>(CSSceneBackground::OverlayOpacity()) / 255.0f;
    return cocos2d::Color4F(23 / 255.0f * shown, 82 / 255.0f * shown, 107 / 255.0f * shown, 1.0f);
}

} // namespace

ShellScreens::ShellScreens(GameView* view, std::string layoutsFolder)
    : mView(view), mLayoutsFolder(std::move(layoutsFolder))
{
    int32_t width = 0, height = 0;
    if (mView)
        mView->GetPixelSize(width, height);
    mDialogs = std::make_unique<ProgramDialogHost>(width, height);
    mClassicDialogs = std::make_unique<ProgramClassicDialogs>(*mDialogs);
    SetUIDialogHost(mDialogs.get());
    // Effects placed on engine widgets and the tutorial's hints over the board convert their points
    // against the framework screen shown.
    InstallScreenOrigin(
        [this]() -> const IFrameworkScreen* { return mApp ? mApp->GetCurrentFrameworkScreen() : nullptr; },
        *mDialogs->GetWidgetManager());
}

ShellScreens::~ShellScreens()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->UnsubscribeAll(this);
    mMenus.reset();
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    mCheatScreen.reset();
#endif
    CoordinateConverter::GetInstance().SetScreenOriginProvider(nullptr);
    // The application, made after the screens, is gone by now, and its classic dialogs with it.
    mClassicDialogs.reset();
    mDialogs.reset();
    if (!mEngineStarted)
        return;
    CocosSceneManager::DestroyInstance();
    cocos2d::Director::getInstance()->getRenderer()->setBackend(nullptr);
    cocos2d::Director::destroyInstance();
    mBackend.reset();
    GetScreenServices() = ScreenServices();
}

void ShellScreens::SetWidgetServices(WidgetAppServices* services) { mDialogs->SetWidgetServices(services); }

void ShellScreens::SetApp(WinJXApp* app)
{
    if (mApp && mApp != app)
        mApp->SetDialogHost(nullptr);
    mApp = app;
    mClassicDialogs->SetApp(app);
    if (app)
        app->SetDialogHost(mClassicDialogs.get());
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    mCheatScreen.reset();
    if (app) {
        int32_t width = 0, height = 0;
        if (mView)
            mView->GetPixelSize(width, height);
        mCheatScreen = std::make_unique<ProgramCheatScreen>(*mDialogs, width, height);
    }
#endif
    mMenus = app ? std::make_unique<ProgramMenus>(*app, *this) : nullptr;
    if (!app) {
        mDialogs->SetApp(nullptr, nullptr);
        return;
    }
    mDialogs->SetApp([app] { return app->GetSceneBuilder(); }, [this](const std::string& name) { PostSound(name); },
                     [app](bool modal, bool value) { app->OnDialogOpened(modal, value); },
                     [app] { app->OnDialogClosed(); });
}

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
void ShellScreens::OpenCheatScreen()
{
    if (mCheatScreen && mEngineStarted)
        mCheatScreen->Open();
}
#endif

void ShellScreens::PostSound(const std::string& event) const
{
    // Without the application's sound there is nothing to play the event on.
    if (IAppSound* sound = mApp ? mApp->GetServices().sound : nullptr)
        sound->PostEvent(event);
}

void ShellScreens::RecordRound(const RoundResults& results)
{
    mLastRound = results;
    if (mRareGems)
        mRareGems->OnRoundEnded(GetRareGem());
}

void ShellScreens::ReportRound(GameBoard& board, bool completed,
                               const std::vector<std::pair<std::string, int32_t>>& boosts)
{
    if (!mRoundReports)
        return;
    std::vector<GameSessionBoost> slots;
    for (const auto& [name, level] : boosts)
        slots.push_back({name, level});
    mRoundReports->RecordRound(board, completed, GetRareGem(), std::move(slots));
}

void ShellScreens::RoundCredited()
{
    if (mRoundReports)
        mRoundReports->RoundCredited();
}

void ShellScreens::StoreRareGemShardPayout(int64_t shards)
{
    if (mRoundReports)
        mRoundReports->StoreRareGemShardPayout(shards);
}

std::string ShellScreens::GetRareGem() const
{
    if (!mRareGem.empty() || !mRareGems)
        return mRareGem;
    return mRareGems->GetActiveRareGem();
}

IFrameworkScreen* ShellScreens::CreateRareGemOffer(IVtrKruspApplication&, bool launchFlagA, bool launchFlagB)
{
    return mRareGems ? mRareGems->CreateOfferScreen(launchFlagA, launchFlagB) : nullptr;
}

void ShellScreens::InitAndRunFirstScene()
{
    if (mEngineStarted)
        return;
    mEngineStarted = true;
    // Layout, picture and font loads of the engine go through the application's own reader
    // (its in-memory files, then the file driver), then the files packed in the bundle; the
    // generated layouts are found on disk first.
    InstallEngineFileHooks([bundle = mBundleFileReader](const std::string& path, Buffer& buffer) {
        return ReadEngineFileThroughApplication(path, buffer) || (bundle && bundle(path, buffer));
    });
    cocos2d::FileUtils::getInstance()->addSearchPath(mLayoutsFolder);
    ScreenServices& services = GetScreenServices();
    services.setCrashReportValue = [](const std::string& key, const std::string& value) {
        SetCrashReportValue(key, value, false);
    };
    services.log = [](const std::string& line) { ConnectionLog::LogInfo(__LINE__, "Screens", line); };
    // The screens' taps, opens and closes play on the application's sound.
    services.postSound = [this](const std::string& event) { PostSound(event); };
    // The back key (Escape) does nothing while a tutorial flow runs, a purchase is under way or
    // the network loader covers the screens: none may be cut short by a screen going back under
    // it (the loader's wait ends on its reply, or on the scrim's tap where it may be cancelled).
    services.isBackKeyBlocked = [] {
        const FTUEManager* ftue = FTUEManager::GetInstance();
        const StoreController* store = StoreController::GetInstance();
        return (ftue && ftue->IsFlowRunning()) || (store && store->IsPurchaseInProgress()) ||
               FullScreenNetworkLoader::GetInstance()->GetShowCount() > 0;
    };
    // The scene manager's start asks the tutorial to choose its flow anew; before the tutorial
    // has started there is none to choose (it chooses when it starts, on the first frame).
    services.reevaluateTutorial = [] {
        if (FTUEManager* ftue = FTUEManager::GetInstance())
            ftue->OnViewsLoaded();
    };
    // Before the views are released for good (the program's end) the running flow stops and the
    // tutorial chooses again, so no flow is left pointing into a view that went. A content reload
    // brings the same screens back at once: the flow goes on over them as they are rebuilt.
    services.stopTutorialFlow = [this] {
        FTUEManager* ftue = FTUEManager::GetInstance();
        if (ftue && !mReloadingViews)
            ftue->AbortCurrentFlow();
    };
    // The start-up loading screen starts the menu music and, once done, tells the application
    // (on the next frame, outside the screen's own update).
    services.startMenuMusic = [] { SoundHandler::GetInstance().SetMusic(SoundHandler::kMenuMusic); };
    services.onStartupLoadingFinished = [this] {
        ConnectionLog::LogInfo(__LINE__, "Screens", "start-up loading done, after the partner SDKs' start");
        mFinishLoading = true;
    };
    services.arePartnerSdksStarted = [this] { return mApp != nullptr && mApp->ArePartnerSdksStarted(); };
    // The on-screen back key is the back key: it goes through the application as Escape does.
    services.appBackButton = [] {
        WinJXApp* application = WinJXApp::GetInstance();
        return application != nullptr && application->OnBackButton();
    };
    // A screen loads a resource group of its own (the quest board's sounds) and gives it back
    // when it closes.
    services.loadResourceGroup = [](const std::string& group) {
        if (WinJXApp* application = WinJXApp::GetInstance())
            application->LoadResourceGroup(group);
    };
    services.unloadResourceGroup = [](const std::string& group) {
        if (WinJXApp* application = WinJXApp::GetInstance())
            application->UnloadResourceGroup(group);
    };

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
    // The nominal 1/30 s frame the director keeps is read by nothing: actions and timelines move
    // by the frame loop's steps. The design resolution stays 640 points wide whatever the frame
    // (the layouts are placed in those points), so the content scale factor the screens read is
    // 1 on the program's 640 x 960 window.
    CocosSceneUtils::SetUpDirector(director);
    director->setClearColor(BackdropColour());

    RegisterInGameUIReaders();
    RegisterRareGemScreenReaders();
    // The quest board's introduction is a tutorial screen that the board loads with its views,
    // whether the tutorial itself runs or not.
    RegisterFtueScreenReaders();
    // The menus' pictures (star medals, backdrops) from the bundle; without them the screens
    // keep their plain layout looks.
    cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
    if (!frames->addSpriteFramesWithFile(ArtFrameNames::kMenuArtSheet))
        ConnectionLog::LogInfo(__LINE__, "Screens", "no menu pictures: " + frames->getLastError());
    // The generic popup's German consent style is for a device in Germany.
    CocosSceneGenericPopup::SetDeviceCountryProvider([] { return LocaleProvider::GetInstance().GetCountry(); });
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    manager->Initialize();
    manager->AttachToDirector();
    if (!manager->HasView("GameUI") || !manager->HasView("MainMenu"))
        ConnectionLog::LogInfo(__LINE__, "Screens", "the view registry under " + mLayoutsFolder + " lacks screens");
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        dispatcher->Subscribe(this, WinJXApp::kMsgTouchBegan);
        dispatcher->Subscribe(this, WinJXApp::kMsgTouchEnded);
    }
}

void ShellScreens::ResetViews()
{
    mRequestedScene.clear();
    if (!mEngineStarted)
        return;
    // The views are built again, from the new bundle's layouts and pictures, as each shows next.
    mReloadingViews = true;
    CocosSceneManager::GetInstance()->UnloadAllViews(false);
    mReloadingViews = false;
    const std::size_t sheets = cocos2d::SpriteFrameCache::getInstance()->reloadSpriteFrames();
    cocos2d::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    ConnectionLog::LogInfo(__LINE__, "Screens", "pictures read anew from the reloaded resources: " +
                                                    std::to_string(sheets) + " sprite sheets");
}

void ShellScreens::ReleaseViews()
{
    mRequestedScene.clear();
    if (mEngineStarted)
        CocosSceneManager::GetInstance()->UnloadAllViews(false);
}

std::string ShellScreens::GetFrontViewName() const
{
    if (!mEngineStarted)
        return std::string();
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (manager->IsTransitionBusy() || manager->GetPhase() != 0)
        return std::string();
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    if (mCheatScreen && mCheatScreen->IsOpen())
        return "CheatScreen";
#endif
    if (mDialogs->IsShowing())
        return "Dialog";
    if (InStats())
        return "Stats";
    if (InRound() && ProgramFinishers::Get().IsPopupShown() && !HasPopup())
        return "FinisherPopup";
    if (InDailyChallenge() && !HasPopup())
        return "DailyChallenge";
    const std::string front = manager->GetFrontViewName();
    return front.empty() ? manager->GetTopViewName() : front;
}

std::string ShellScreens::DescribeScreen() const
{
    if (!mEngineStarted)
        return "the engine has not started";
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    std::string popups;
    for (const std::string& name : manager->GetPopupQueueNames())
        popups += (popups.empty() ? "" : ", ") + name;
    const FeatureServices& services = GetFeatureServices();
    return "top view " + manager->GetTopViewName() + "; popups [" + popups + "]" +
           (manager->IsTransitionBusy() ? "; a transition busy" : "") + "; loaders " +
           std::to_string(FullScreenNetworkLoader::GetInstance()->GetShowCount()) + "; busy " +
           (services.busyCount.Wired() ? std::to_string(services.busyCount()) : std::string("unwired")) +
           (mApp && mApp->IsTouchLocked() ? "; touches locked" : "") +
           (FeatureCalls::TutorialFlowRunning() ? "; a tutorial flow running" : "");
}

namespace {

// Where a shown text stands, for a run to check that it lies inside its place and the window: its
// place is the nearest sized node above it, a scroll view's texts stand in the view's visible box.
struct TextPlace {
    std::string name;
    cocos2d::Rect box;
    // Not seen: under a node with no opacity, or out of the box of a scroll view or clipping
    // area above it.
    bool seen = true;
    bool clipped = false;
    cocos2d::Rect clip;
};

// Whether the box holds the inner one, to half a point.
bool Holds(const cocos2d::Rect& box, const cocos2d::Rect& inner)
{
    return inner.getMinX() >= box.getMinX() - 0.5f && inner.getMaxX() <= box.getMaxX() + 0.5f &&
           inner.getMinY() >= box.getMinY() - 0.5f && inner.getMaxY() <= box.getMaxY() + 0.5f;
}

cocos2d::Rect Intersection(const cocos2d::Rect& a, const cocos2d::Rect& b)
{
    const float left = std::max(a.getMinX(), b.getMinX()), bottom = std::max(a.getMinY(), b.getMinY());
    const float right = std::min(a.getMaxX(), b.getMaxX()), top = std::min(a.getMaxY(), b.getMaxY());
    return cocos2d::Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

void WritePlace(const char* what, const cocos2d::Rect& box, std::ostream& out)
{
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " %s %.0f %.0f %.0f %.0f", what, box.getMinX(), box.getMinY(), box.getMaxX(),
                  box.getMaxY());
    out << numbers;
}

// "@place <name> text <box> own <box> in <place> <box>" in design points, y up: the box the text
// needs (the label's measured text about the widget's middle), the widget's own box and its place.
void WriteTextPlace(const cocos2d::ui::Text& text, const TextPlace& place, std::ostream& out)
{
    out << "@place " << text.getName();
    WritePlace("text", NeededWorldBox(text), out);
    WritePlace("own", OwnWorldBox(&text), out);
    out << " in " << (place.name.empty() ? std::string("-") : place.name);
    WritePlace("box", place.box, out);
    out << '\n';
}

// A shown node meant to be seen that draws nothing: an image, sprite or bar with a size and no picture.
bool DrawsNothing(const cocos2d::Node* node)
{
    const cocos2d::Size size = node->getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return false;
    if (const auto* image = dynamic_cast<const cocos2d::ui::ImageView*>(node))
        return image->getTextureFile().empty();
    if (const auto* bar = dynamic_cast<const cocos2d::ui::LoadingBar*>(node))
        return bar->getTextureFile().empty();
    if (const auto* sprite = dynamic_cast<const cocos2d::Sprite*>(node))
        return !sprite->getTexture() && !sprite->getSpriteFrame();
    return false;
}

// Whether a shown node paints over its whole box what was drawn before it: a panel of a nearly
// solid colour or with a picture, or a picture. A text drawn before it inside its box is hidden.
bool PaintsItsBox(const cocos2d::Node* node)
{
    if (node->getDisplayedOpacity() < 200)
        return false;
    if (const auto* panel = dynamic_cast<const cocos2d::ui::Layout*>(node))
        return !panel->getBackGroundImageFile().empty() ||
               (panel->getBackGroundColorType() != cocos2d::ui::Layout::BackGroundColorType::NONE &&
                panel->getBackGroundColorOpacity() >= 200);
    if (const auto* image = dynamic_cast<const cocos2d::ui::ImageView*>(node))
        return !image->getTextureFile().empty();
    return false;
}

// Whether a shown node dims the whole window under a popup: a panel of a see-through colour over
// all of it. What was drawn before it is the screen the popup stands over.
bool DimsTheWindow(const cocos2d::Node* node)
{
    const auto* panel = dynamic_cast<const cocos2d::ui::Layout*>(node);
    if (!panel || panel->getBackGroundColorType() == cocos2d::ui::Layout::BackGroundColorType::NONE ||
        panel->getBackGroundColorOpacity() == 0 || node->getDisplayedOpacity() == 0)
        return false;
    const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
    return Holds(OwnWorldBox(node), cocos2d::Rect(0, 0, window.width, window.height));
}

// The box of what a shown node and its shown children paint (a pointer's picture wherever its
// animation has moved it); empty when nothing of it paints.
cocos2d::Rect PaintedBox(const cocos2d::Node* node)
{
    cocos2d::Rect box;
    if (!node || !node->isVisible() || node->getOpacity() == 0)
        return box;
    if (PaintsItsBox(node) && node->getContentSize().width > 0 && node->getContentSize().height > 0)
        box = OwnWorldBox(node);
    for (const cocos2d::Node* child : node->getChildren()) {
        const cocos2d::Rect inner = PaintedBox(child);
        if (inner.size.width <= 0 || inner.size.height <= 0)
            continue;
        box = box.size.width <= 0 ? inner : BoxHolding(box, inner);
    }
    return box;
}

// "@pointer <node> box <box> at <target> box <box>": a lesson's pointer (the arrow at a widget's
// copy, the hand) and what it points at ("-" with an empty box: the hand, which shows a move).
void WritePointer(const std::string& name, const cocos2d::Rect& box, const std::string& target,
                  const cocos2d::Rect& targetBox, std::ostream& out)
{
    out << "@pointer " << name;
    WritePlace("box", box, out);
    out << " at " << (target.empty() ? std::string("-") : target);
    WritePlace("box", targetBox, out);
    out << '\n';
}

void WriteVisibleTexts(const cocos2d::Node* node, std::ostream& out, TextPlace place = {})
{
    if (!node || !node->isVisible())
        return;
    if (node->getOpacity() == 0)
        place.seen = false;
    if (const auto* text = dynamic_cast<const cocos2d::ui::Text*>(node)) {
        std::string line = text->getString();
        std::replace(line.begin(), line.end(), '\n', ' ');
        out << node->getName() << ' ' << line << '\n';
        // A text a scroll view or a clipping area cuts (a row scrolled part out of sight) stands
        // where its list puts it: only whole texts are placed.
        const bool cut = place.clipped && !Holds(place.clip, OwnWorldBox(text));
        if (place.seen && !cut && !line.empty())
            WriteTextPlace(*text, place, out);
    } else if (place.seen) {
        const bool paints = PaintsItsBox(node);
        const cocos2d::Size size = node->getContentSize();
        if (!paints && DimsTheWindow(node)) {
            out << "@scrim " << node->getName() << '\n';
        } else if (paints && size.width > 0 && size.height > 0) {
            // In drawing order, as the children are visited: what a later text or cover is drawn
            // over. What a clipping area above lets show of it (the currency panel's row slid out
            // of sight).
            const cocos2d::Rect box = OwnWorldBox(node);
            out << "@cover " << node->getName();
            WritePlace("box", place.clipped ? Intersection(place.clip, box) : box, out);
            out << '\n';
        } else if (DrawsNothing(node) && (!place.clipped || place.clip.intersectsRect(OwnWorldBox(node)))) {
            out << "@empty " << node->getName() << '\n';
        }
    }
    // Each timeline playing on a shown node: which animation and how far it has come, so that a
    // run can see a layout's animation move between two looks.
    for (cocos2d::Action* action : node->getRunningActions())
        if (const auto* timeline = dynamic_cast<const cocostudio::timeline::ActionTimeline*>(action);
            timeline && timeline->isPlaying())
            out << "@timeline " << node->getName() << ' ' << timeline->getPlayingName() << ' '
                << timeline->getCurrentFrame() << '\n';
    const cocos2d::Size size = node->getContentSize();
    TextPlace inner = place;
    if (size.width > 0 && size.height > 0 && !dynamic_cast<const cocos2d::ui::Text*>(node)) {
        const cocos2d::Rect box = OwnWorldBox(node);
        // A scroll view's inner container is larger than what shows; its place is the view's box.
        const bool inScroll = dynamic_cast<const cocos2d::ui::ScrollView*>(node->getParent()) != nullptr;
        if (!inScroll) {
            inner.name = node->getName();
            inner.box = box;
        }
    }
    // A scroll view draws its content inside its box only, and so does a clipping area (the
    // currency panel's upper row slid up out of sight).
    const auto* clip = dynamic_cast<const cocos2d::ui::Layout*>(node);
    if (size.width > 0 && size.height > 0 &&
        ((clip && clip->isClippingEnabled()) || dynamic_cast<const cocos2d::ui::ScrollView*>(node))) {
        const cocos2d::Rect box = OwnWorldBox(node);
        inner.clip = inner.clipped ? Intersection(inner.clip, box) : box;
        inner.clipped = true;
    }
    for (const cocos2d::Node* child : node->getChildren()) {
        TextPlace childPlace = inner;
        WriteVisibleTexts(child, out, childPlace);
    }
    if (!place.seen)
        return;
    if (const auto* arrow = dynamic_cast<const CLArrow*>(node); arrow && arrow->GetTarget()) {
        const cocos2d::Rect box = PaintedBox(node);
        if (box.size.width > 0)
            WritePointer(node->getName(), box, arrow->GetTarget()->getName(), OwnWorldBox(arrow->GetTarget()), out);
    } else if (dynamic_cast<const CLTipHand*>(node)) {
        const cocos2d::Rect box = PaintedBox(node);
        if (box.size.width > 0)
            WritePointer(node->getName(), box, std::string(), cocos2d::Rect(), out);
    }
}

// The engine's box (y up) of a box of the framework's screen (y down).
cocos2d::Rect EngineBox(const TRect<int>& box)
{
    const CoordinateConverter& convert = CoordinateConverter::GetInstance();
    const cocos2d::Vec2 topLeft = convert.ToCocos(FrameworkPoint{box.mX, box.mY});
    const cocos2d::Vec2 bottomRight = convert.ToCocos(FrameworkPoint{box.mX + box.mWidth, box.mY + box.mHeight});
    return cocos2d::Rect(topLeft.x, bottomRight.y, bottomRight.x - topLeft.x, topLeft.y - bottomRight.y);
}

} // namespace

bool ShellScreens::WriteScreenTexts(const std::string& file) const
{
    // Written beside the file and moved in place: whoever watches for the file (a test that
    // kills the run once it is there) finds it whole or not at all.
    const std::string written = file + ".writing";
    if (!WriteScreenTextsTo(written))
        return false;
    return std::rename(written.c_str(), file.c_str()) == 0;
}

bool ShellScreens::WriteScreenTextsTo(const std::string& file) const
{
    std::ofstream out(file, std::ios::trunc);
    if (!out)
        return false;
    if (mDialogs->IsShowing())
        mDialogs->WriteTexts(out);
    else if (InStats())
        mStatsScreen->WriteTexts(out);
    else if (InDailyChallenge()) {
        mDailyChallengeScreen->WriteTexts(out);
        // The toaster drawn over the page, and the toasters waiting for their turn (held back
        // while the page's result reveal plays).
        if (mEngineStarted) {
            CocosSceneManager* manager = CocosSceneManager::GetInstance();
            if (const CocosView* toaster = manager->GetView(kToasterView); toaster && manager->IsViewVisible(kToasterView))
                WriteVisibleTexts(toaster->root, out);
            out << "@toasters " << ToasterManager::GetInstance()->QueuedCount() << " waiting\n";
            // The popup shown over the page (the queue shows its front one only).
            const std::vector<std::string> popups = manager->GetPopupQueueNames();
            if (const CocosView* popup = popups.empty() ? nullptr : manager->GetView(popups.front());
                popup && popup->IsRootVisible())
                WriteVisibleTexts(popup->root, out);
        }
    } else if (mEngineStarted) {
        WriteVisibleTexts(cocos2d::Director::getInstance()->getRunningScene(), out);
        // The board's tip arrow is the round's own drawing, over the tutorial's overlay: it is
        // drawn over every text of the display.
        // As a pointer its box is all that its bob sweeps: wherever the bob is at this frame, the
        // checks see every place it comes to.
        TRect<int> arrow, sweep, gem;
        if (InRound() && ProgramRoundScreen::ShownTipArrow(arrow, sweep, gem)) {
            out << "@cover TipArrow";
            WritePlace("box", EngineBox(arrow), out);
            out << '\n';
            WritePointer("TipArrow", EngineBox(sweep), "gem", EngineBox(gem), out);
        }
    }
    // The design's window, the box every shown text lies in.
    if (mEngineStarted) {
        const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
        out << "@window " << window.width << ' ' << window.height << '\n';
        // The bubble shown and the control it speaks of: it has no tail, its place by the control
        // is what ties them.
        if (const CLToolTip* tip = CLToolTip::GetCurrent(); tip && tip->GetBackground()) {
            out << "@tooltip";
            WritePlace("box", OwnWorldBox(tip->GetBackground()), out);
            out << " at " << (tip->GetAnchorName().empty() ? std::string("-") : tip->GetAnchorName());
            WritePlace("box", tip->GetAnchorBox(), out);
            out << '\n';
        }
    }
    // The popup queue after the texts, front first, each shown or waiting its turn: the queue
    // shows one popup at a time, so at most the front one is shown.
    if (mEngineStarted) {
        CocosSceneManager* manager = CocosSceneManager::GetInstance();
        for (const std::string& name : manager->GetPopupQueueNames()) {
            const CocosView* view = manager->GetView(name);
            out << "@popup " << name << (view && view->IsRootVisible() ? " shown" : " waiting") << '\n';
        }
    }
    out.flush();
    return static_cast<bool>(out);
}

bool ShellScreens::InRound() const
{
    return mApp && (mApp->GetGameState() == kStateGame || mApp->GetGameState() == kStateReplayGame);
}

bool ShellScreens::InStats() const
{
    return mStatsScreen && mApp && mApp->GetGameState() == kStateStats;
}

bool ShellScreens::InDailyChallenge() const
{
    return mDailyChallengeScreen && mApp && mApp->GetGameState() == kStateDailyChallenge;
}

IFrameworkScreen* ShellScreens::CreateDailyChallengeScreen(IVtrKruspApplication& app)
{
    ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance();
    mDailyChallengeScreen = nullptr;
    if (!challenge)
        return nullptr;
    int32_t width = 0, height = 0;
    if (mView)
        mView->GetPixelSize(width, height);
    mDailyChallengeScreen = new ProgramDailyChallengeScreen(
        app, *challenge, *this, width, height, [this] { DrawPopupViews(true); },
        [this] { return GetFrontViewName() == "DailyChallenge"; },
        [this](const std::string& gem) { return mRareGems && mRareGems->Tracker().IsDynamicRareGem(gem); });
    return mDailyChallengeScreen;
}

IFrameworkScreen* ShellScreens::CreateStatsScreen(IVtrKruspApplication& app)
{
    int32_t width = 0, height = 0;
    if (mView)
        mView->GetPixelSize(width, height);
    mStatsScreen = new ProgramStatsScreen(app, width, height);
    return mStatsScreen;
}

void ShellScreens::RequestScene(const std::string& name)
{
    if (!mEngineStarted || !CocosSceneManager::GetInstance()->HasView(name))
        return;
    mRequestedScene = name;
    RunRequests();
}

void ShellScreens::RunRequests()
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (mRequestedScene.empty() || manager->IsTransitionBusy() || manager->GetPhase() != 0)
        return;
    const std::string name = mRequestedScene;
    mRequestedScene.clear();
    manager->GoToScene(name, false);
}

void ShellScreens::CloseAllPopups()
{
    if (mEngineStarted)
        CocosSceneManager::GetInstance()->CloseAllPopups();
}

void ShellScreens::ShowView(const std::string& name, int32_t userData)
{
    (void)userData;
    // The resources load before the first frame: loading finishes at once, and the scene
    // manager's loader covers the way into the main menu.
    if (name == "Loading")
        mFinishLoading = true;
    else if (name == "TutorialView" &&
             (std::getenv("TAVO_SKIP_TUTORIAL") || !mEngineStarted || !CocosSceneManager::GetInstance()->HasView(name)))
        mSkipTutorial = true;  // the shell tests' setting, or a build without the tutorial's views
    else if (name == "TutorialView")
        RequestScene(name);
    else if (name == "BoostLoadOutView" && !(mEngineStarted && CocosSceneManager::GetInstance()->HasView(name)))
        mStartRound = true;
    else if (name == "BoostLoadOutView")
        mShowLoadout = true;
    else if (mEngineStarted && CocosSceneManager::GetInstance()->HasView(name))
        CocosSceneManager::GetInstance()->ShowView(name);
}

void ShellScreens::ShowViewWithData(const std::string& name, std::shared_ptr<CocosViewData> data)
{
    if (!mEngineStarted) return;
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    const CocosView* view = manager->GetView(name);
    if (!view) return;
    if (view->isPopup) manager->ShowPopup(name, std::move(data));
    else manager->ShowView(name, std::move(data));
}

void ShellScreens::ClosePopupView(const std::string& name)
{
    if (mEngineStarted && CocosSceneManager::GetInstance()->IsPopupQueued(name))
        CocosSceneManager::GetInstance()->ClosePopup(name);
    else
        HideView(name);
}

void ShellScreens::HideView(const std::string& name)
{
    if (mEngineStarted && CocosSceneManager::GetInstance()->IsViewVisible(name))
        CocosSceneManager::GetInstance()->HideView(name);
}

bool ShellScreens::IsSceneSettled(const std::string& name) const
{
    if (!mEngineStarted)
        return false;
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    return !manager->IsTransitionBusy() && manager->GetPhase() == 0 && manager->IsViewVisible(name);
}

bool ShellScreens::HasPopup() const
{
    return mEngineStarted && CocosSceneManager::GetInstance()->HasPopup();
}

bool ShellScreens::IsPopupQueued(const std::string& name) const
{
    return mEngineStarted && CocosSceneManager::GetInstance()->IsPopupQueued(name);
}

bool ShellScreens::HandleBackButton()
{
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    if (mCheatScreen && mCheatScreen->Cancel())
        return true;
#endif
    if (!mEngineStarted)
        return false;
    // The daily challenge's page and the statistics stand in front of the menu the scene
    // manager still holds: the back key is theirs, unless a popup stands over them.
    if ((InDailyChallenge() || InStats()) && !HasPopup())
        return false;
    // So does an open dialog, in front of the scene (the main menu under it keeps the key for
    // itself): the application closes the dialog, unless the key is held for now.
    if (mDialogs->IsShowing() && !HasPopup())
        return GetScreenServices().isBackKeyBlocked.CallOr(false);
    return CocosSceneManager::GetInstance()->OnBackButton();
}

void ShellScreens::UpdateFrameF(float frac)
{
    if (mDialogs)
        mDialogs->UpdateF(frac);
}

void ShellScreens::UpdateToasters()
{
    if (mEngineStarted)
        CocosSceneManager::GetInstance()->RefreshToasters();
}

void ShellScreens::ShowGenericPopup(const GenericPopupInfo& popup)
{
    ConnectionLog::LogInfo(__LINE__, "Popup", popup.title + ": " + popup.message);
    if (popup.holdsTutorial && FTUEManager::GetInstance())
        FTUEManager::GetInstance()->HoldFlows();
    if (!mEngineStarted) {
        if (popup.onButton)
            popup.onButton(popup.negativeText.empty() ? std::string() : popup.negativeId);
        return;
    }
    auto info = CocosGenericPopUpInfo::Create();
    info->SetTitle(popup.title);
    info->SetMessage(popup.message);
    info->SetButtonInfo(CocosGenericPopUpButtonInfo::Create());
    info->buttonInfo->SetPositiveButton(popup.positiveText.empty() ? "OK" : popup.positiveText, popup.positiveId);
    info->buttonInfo->SetNegativeButton(popup.negativeText, popup.negativeId);
    if (popup.gdprStyle)
        info->SetGDPRStyle(true, popup.gdprFont);
    if (popup.onButton)
        info->clickCallback = [done = popup.onButton](std::string id) { done(id); };
    CocosSceneManager::GetInstance()->ShowPopup("GenericPopup", info);
}

void ShellScreens::QueueGenericPopup(const GenericPopupInfo& popup)
{
    if (!mEngineStarted) {
        ShowGenericPopup(popup);
        return;
    }
    mHeldPopups.push_back(popup);
    ShowHeldPopup();
}

bool ShellScreens::CanShowHeldPopup() const
{
    const CocosSceneManager* manager = CocosSceneManager::GetInstance();
    const std::string top = manager->GetTopViewName();
    return mLoadingReported && !mFinishLoading && !mSkipTutorial && mPendingState < 0 && mRequestedScene.empty() &&
           manager->GetPhase() == 0 && !manager->IsTransitionBusy() && !top.empty() &&
           !manager->IsPopupQueued("GenericPopup");
}

void ShellScreens::ShowHeldPopup()
{
    if (mHeldPopups.empty() || !CanShowHeldPopup())
        return;
    const GenericPopupInfo popup = std::move(mHeldPopups.front());
    mHeldPopups.pop_front();
    ShowGenericPopup(popup);
}

void ShellScreens::OpenInGamePauseMenu()
{
    if (mEngineStarted && InRound())
        CocosSceneManager::GetInstance()->ShowPopup("PauseMenu");
}

void ShellScreens::ShowFullScreenLoader(std::function<void()> onDone)
{
    if (!mEngineStarted) {
        if (onDone)
            onDone();
        return;
    }
    // Counted with the other callers of the network loader; the application's own shows carry
    // neither a text nor a way to cancel.
    FullScreenNetworkLoader::GetInstance()->Show(false, 0, nullptr);
    ++mLoadersShown;
    if (onDone)
        mLoaderEnds.push_back(std::move(onDone));
}

void ShellScreens::HideFullScreenLoader()
{
    // A hide with none of the application's loaders up must not take down another caller's.
    if (mLoadersShown == 0)
        return;
    FullScreenNetworkLoader::GetInstance()->Hide();
    if (--mLoadersShown > 0)
        return;
    // What waited for the loader may show another one: the list is taken first.
    std::vector<std::function<void()>> ends = std::move(mLoaderEnds);
    mLoaderEnds.clear();
    for (const std::function<void()>& end : ends)
        end();
}

IFrameworkScreen* ShellScreens::CreateGameScreen(IVtrKruspApplication& app, int32_t mode)
{
    ++mRounds;
    const uint32_t seed = mHaveSeed ? static_cast<uint32_t>(mFirstSeed) + (mRounds - 1) : mRounds * 7919u;
    int32_t width = 0, height = 0;
    if (mView)
        mView->GetPixelSize(width, height);
    if (mode != 1 && mRoundReports)
        mRoundReports->OnRoundStarted();
    return new ProgramRoundScreen(app, *this, static_cast<int32_t>(seed & 0x7FFFFFFFu), mode == 1, width, height);
}

bool ShellScreens::HandleMessage(int32_t messageId, void* payload)
{
    if (!payload)
        return true;
    const auto& touch = *static_cast<const TouchRecord*>(payload);
    if (messageId == WinJXApp::kMsgTouchBegan)
        ForwardTouch(kForwardBegan, touch);
    else if (messageId == WinJXApp::kMsgTouchEnded)
        ForwardTouch(kForwardEnded, touch);
    return true;
}

void ShellScreens::TouchMoved(const TouchRecord& touch)
{
    ForwardTouch(kForwardMoved, touch);
}

void ShellScreens::Swipe(int32_t direction, int32_t x, int32_t y)
{
    // As with the touches, an open dialog takes the gesture; the engine's screens have none.
    if (mDialogs->IsShowing())
        mDialogs->Swipe(direction, x, y);
}

void ShellScreens::Pinch(int32_t x, int32_t y, int32_t distanceSquared, float scaleChange)
{
    if (mDialogs->IsShowing())
        mDialogs->Pinch(x, y, distanceSquared, scaleChange);
}

void ShellScreens::CancelTouches()
{
    mDialogs->CancelTouches();
}

bool ShellScreens::KeyDown(int32_t keyCode)
{
    if (!mDialogs->IsShowing())
        return false;
    mDialogs->KeyDown(keyCode);
    return true;
}

bool ShellScreens::KeyChar(int32_t character)
{
    if (!mDialogs->IsShowing())
        return false;
    mDialogs->KeyChar(character);
    return true;
}

void ShellScreens::ForwardTouch(TouchPhase phase, const TouchRecord& touch)
{
    // An open dialog takes every touch.
    if (mDialogs->IsShowing()) {
        if (phase == kForwardBegan)
            mDialogs->TouchBegan(touch);
        else if (phase == kForwardMoved)
            mDialogs->TouchMoved(touch);
        else
            mDialogs->TouchEnded(touch);
        return;
    }
    // In a round without a popup the round's screen hands the touches to the engine itself.
    if (!mEngineStarted || (InRound() && !HasPopup()) || InStats() || (InDailyChallenge() && !HasPopup()))
        return;
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    if (!view)
        return;
    const intptr_t id = static_cast<intptr_t>(touch.id);
    const float x = static_cast<float>(touch.x), y = static_cast<float>(touch.y);
    if (phase == kForwardBegan)
        view->handleTouchesBegin(1, &id, &x, &y);
    else if (phase == kForwardMoved)
        view->handleTouchesMove(1, &id, &x, &y);
    else
        view->handleTouchesEnd(1, &id, &x, &y);
}

void ShellScreens::StartTutorialFeature()
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (!mApp || !dispatcher)
        return;
    FtueAppCalls calls;
    // The flow files: the application's files (downloaded content first), then the bundle's.
    calls.readResource = [bundle = mBundleFileReader](const std::string& name, std::string& text) {
        Buffer buffer;
        if (!ReadEngineFileThroughApplication(name, buffer) && !(bundle && bundle(name, buffer)))
            return false;
        const std::vector<std::uint8_t>& bytes = buffer.GetData();
        text.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), buffer.GetDataLen())));
        return true;
    };
    calls.registryRead = [this](const std::string& key, bool fallback) {
        bool value = fallback;
        return mApp->RegistryReadBool(key, value) ? value : fallback;
    };
    calls.registryWrite = [this](const std::string& key, bool value) { mApp->RegistryWriteBool(key, value); };
    calls.gameState = [this] { return mApp->GetGameState(); };
    // The tutorial's buttons ask from inside the engine's touch handling: the state changes on
    // the next frame.
    calls.setGameState = [this](int32_t state) { mPendingState = state; };
    calls.seenTutorial = [this] { return mApp->IsTutorialSeen(); };
    calls.setSeenTutorial = [this](bool seen) { mApp->SetTutorialSeen(seen); };
    calls.setTutorialRound = [this](bool tutorialRound) { mApp->SetTutorialRound(tutorialRound); };
    calls.networkReachable = [this] { return mApp->IsNetworkReachable(); };
    // The tutorial's rewards (the boost-upgrade shards) go into the currency accounts.
    calls.earn = [](int32_t currency, int64_t amount, const std::string& reason) {
        CurrencyManager::GetInstance().Earn(currency, amount, reason, "", "", "", true);
    };
    calls.displayedCurrency = [](int32_t currency) { return CurrencyManager::GetInstance().GetBalance(currency); };
    calls.platformUpgradeState = [] { return VXUpgradeCorvane::GetUpgradeState(); };
    calls.board = [] {
        CocosView* view = CocosSceneManager::GetInstance()->GetView("GameUI");
        auto* hud = view ? dynamic_cast<CSInGameUI*>(view->root) : nullptr;
        // The display's host answers the board as the display sees it; the tutorial drives the
        // whole board the round's screen made.
        return hud && hud->GetHost() ? dynamic_cast<GameBoard*>(hud->GetHost()->GetBoard()) : nullptr;
    };
    calls.sound = [](const std::string& event) { ScreenServiceCalls::PostSound(event); };
    calls.savePlayerData = [this] { SaveProfile(); };
    // The features the later flows lead to: throttles, the spin board's tutorial board on the
    // server, the stored product version that the what's-new flow marks as seen.
    calls.isThrottleEnabled = [this](const std::string& throttle) {
        const auto& check = mApp->GetServices().isThrottleEnabled;
        return check(throttle);
    };
    calls.clock = [this] { return mApp->GetAppClock(); };
    calls.startSpinBoardTutorial = [this](const std::string& boardId) {
        if (SpinBoardFeature* spin = mApp->GetSpinBoardFeature()) spin->StartTutorialBoard(boardId);
    };
    calls.setSpinBoardAutoOpen = [this](bool open) { mApp->SetSpinBoardAutoOpen(open); };
    // The default player's flags merge into a player who signs in from the device's own progress.
    calls.defaultPlayerFlags = [this](std::string& flags, bool& isNewUser) {
        const PlayerDataCache* data = mApp->GetServices().playerData;
        GameProfileSetting saved;
        GameProfileSection section(saved);
        if (!data || !data->ReadUserSection(PlayerDataCache::kDefaultUserId, section))
            return false;
        flags = saved.mTutorialFlags;
        isNewUser = saved.mNewTutorialUser;
        return true;
    };
    // What is new in this version was shown: the stored version becomes this one, kept at once so
    // that the next start does not count as the first after an update.
    calls.markVersionSeen = [this] {
        CommonDataCache* common = mApp->GetServices().commonData;
        if (!common || common->mProductVersion == common->GetRunningProductVersion())
            return;
        common->UpdateProductVersion();
        const IConnectedData* data = mApp->GetServices().data;
        if (!common->Save(data ? data->GetClientVersionCode() : 0))
            ConnectionLog::LogInfo(__LINE__, "FTUE", "the common data could not be saved");
    };
    // The tutorial's rare gem: its uses granted, and equipped at no price.
    // The uses also go into the player's inventory, which counts and spends them.
    calls.grantRareGem = [this](const std::string& gem, int32_t uses) {
        if (!mRareGems || !mRareGems->Tracker().GrantRareGem(gem, uses))
            return;
        // The inventory the screens show (the process-wide one exists only over the system's
        // player data).
        const BoostScreenServices& boostScreens = GetBoostScreenServices();
        InventorySyncManager* sync = boostScreens.inventory.CallOr(InventorySyncManager::GetInstance());
        if (sync)
            sync->AddPlayerGrants(gem, uses);
    };
    calls.equipRareGem = [this](const std::string& gem) {
        if (mRareGems) mRareGems->Tracker().EquipRareGem(gem, 0, InventoryEntryKey());
    };
    calls.nextRoundRareGem = [this] { return mRareGems ? mRareGems->Tracker().GetActiveRareGem() : std::string(); };
    calls.lastRoundRareGemPayout = [this] { return mRoundReports ? mRoundReports->GetRareGemShardPayout() : int64_t{0}; };
    calls.isAppPaused = [] { return HudCalls::IsGamePaused(); };
    calls.trackCustomEvent = [](int32_t eventId, const std::vector<std::pair<int32_t, std::string>>& slots) {
        GetNetAppServices().TrackCustomEvent(eventId, std::vector<std::pair<int, std::string>>(slots.begin(), slots.end()));
    };
    calls.reportTutorialEvent = [this](int32_t type, int32_t parameter) { mTutorialReporter(type, parameter); };
    // The step event's player: the signed-in record of the application's player data.
    calls.lifetimeSpent = [this] {
        PlayerDataCache* data = mApp->GetServices().playerData;
        const PlayerRecord* player = data ? UserTracker(*data).GetCurrentUser() : nullptr;
        return player ? player->mLifeTimeSpent : 0.0;
    };
    calls.deviceId = [] { return MetricsManager::GetInstance().GetDeviceId(); };
    calls.userId = [this] {
        PlayerDataCache* data = mApp->GetServices().playerData;
        return data ? data->GetCurrentUserId() : std::string();
    };
    calls.gamesPlayed = [this] {
        PlayerDataCache* data = mApp->GetServices().playerData;
        return data ? int64_t{data->mCounters.mGamesPlayed} : int64_t{0};
    };
    calls.replayPlaying = [] {
        CocosView* view = CocosSceneManager::GetInstance()->GetView("GameUI");
        auto* hud = view ? dynamic_cast<CSInGameUI*>(view->root) : nullptr;
        return hud && hud->GetHost() && hud->GetHost()->IsReplay();
    };
    calls.modalDialogOpen = [this] { return mApp->GetOpenDialogCount() > 0; };
    calls.networkLoaderShowing = [] { return FullScreenNetworkLoader::GetInstance()->GetShowCount() > 0; };
    mFtue = std::make_unique<FtueFeature>(GetProfile(), std::move(calls), *dispatcher);
    SetTutorialWelcomeActions(mFtue->WelcomeActions());
    mFtue->Manager().OnViewsLoaded();
}

std::function<GameBoard*(KruspCore::KruspLogic&, const TRect<int>&, const BoardServices&, const BoardRoundSetup&)>
ShellScreens::GetTutorialBoardFactory()
{
    if (!mFtue)
        return nullptr;
    return mFtue->BoardFactory(&mFtue->BoardHost());
}

void ShellScreens::UseScreenBackend() const
{
    // A frame nobody looks at (see GameView::SetDrawOnlyLookedAtFrames) is visited as always, its
    // layouts and orders brought up to date, but its quads go nowhere, unless it is a warm pass
    // (iPhoneOSRenderDeviceES20::SetScreenDrawsWarmOnly).
    const iPhoneOSRenderDeviceES20* device = mView ? mView->GetRenderDevice() : nullptr;
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    renderer->setBackend(mBackend.get());
    renderer->setDiscarding((device && device->ScreenDrawsLeftOut() && !device->ScreenDrawsWarmOnly()) ||
                            mSceneCovered);
}

bool ShellScreens::PrepareBackend()
{
    iPhoneOSRenderDeviceES20* device = mView ? mView->GetRenderDevice() : nullptr;
    if (!device || !mEngineStarted)
        return false;
    int32_t width = 0, height = 0;
    mView->GetPixelSize(width, height);
    if (!mBackend) {
        mBackend = std::make_unique<cocos2d::RenderDeviceBackend>(device, width, height);
        // What lies under a popup's scrim is kept in a picture the device copies it into.
        mBackend->setPictureMaker([](int pictureWidth, int pictureHeight) -> std::unique_ptr<MemoryImage> {
            auto picture = std::make_unique<DeviceImage>();
            picture->mFlags |= kImageFlag_RenderTarget;
            if (!picture->Create(pictureWidth, pictureHeight))
                return nullptr;
            // Its alpha is kept as drawn, as the screen's is.
            picture->ForceTransparencyFlags(false, true);
            return picture;
        });
    }
    mBackend->setTargetSize(width, height);
    return true;
}

bool ShellScreens::DrawEngineScene()
{
    if (!PrepareBackend())
        return false;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    UseScreenBackend();
    director->drawScene();
    return true;
}

void ShellScreens::NoteCoversOverTheBoard(int popupViewPass)
{
    const iPhoneOSRenderDeviceES20* device = mView ? mView->GetRenderDevice() : nullptr;
    if (!device || device->ScreenDrawsLeftOut() || mSceneCovered || !PrepareBackend())
        return;
    // The passes are visited as they will be drawn over the board this frame, their quads going
    // nowhere: what they paint opaquely need not be drawn under them.
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Renderer* renderer = director->getRenderer();
    renderer->setBackend(mBackend.get());
    renderer->setDiscarding(false);
    mBackend->setCollectingCovers(true);
    director->drawScenePass(ProgramFinishers::kPopupRenderPass, false);
    director->drawScenePass(popupViewPass, false);
    mBackend->setCollectingCovers(false);
}

void ShellScreens::GetDrawCounts(double& leftOut, double& largeBlended, double& largeOpaque, double& draws) const
{
    const iPhoneOSRenderDeviceES20* device = mView ? mView->GetRenderDevice() : nullptr;
    draws = device ? static_cast<double>(device->GetDrawStats().mDrawCalls) : 0.0;
    leftOut = mBackend ? static_cast<double>(mBackend->getSkippedQuadCount()) : 0.0;
    largeBlended = mBackend ? mBackend->getLargeBlendedTargets() : 0.0;
    largeOpaque = mBackend ? mBackend->getLargeOpaqueTargets() : 0.0;
}

Rect ShellScreens::CoverOverTheBoard() const
{
    Rect largest;
    if (mBackend)
        for (const Rect& cover : mBackend->getLaterCovers())
            if (static_cast<int64_t>(cover.mWidth) * cover.mHeight >
                static_cast<int64_t>(largest.mWidth) * largest.mHeight)
                largest = cover;
    return largest;
}

void ShellScreens::DrawEngineLayer(int pass)
{
    // What the scene's pass under the board left out for the passes over it is drawn from here
    // on: nothing of those passes is left out.
    if (mBackend)
        mBackend->clearLaterCovers();
    iPhoneOSRenderDeviceES20* device = mView ? mView->GetRenderDevice() : nullptr;
    if (!device || !mEngineStarted || !mBackend)
        return;
    // A frame nobody looks at has had its layouts and orders brought up to date by the regular
    // pass, which visits every node; another pass would only visit them again to throw its quads
    // away.
    if (device->ScreenDrawsLeftOut())
        return;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    UseScreenBackend();
    director->drawScenePass(pass, false);
}

// A pass of its own for the popups' views, apart from the finisher's: the views' roots join it
// only while they are drawn over a page, so their own pass (the regular one, as a view is built)
// keeps drawing them everywhere else.
constexpr int kPopupViewPass = 3;

std::vector<std::pair<cocos2d::Node*, int>> ShellScreens::MovePopupViews(int pass, bool withToaster) const
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    std::vector<std::pair<cocos2d::Node*, int>> roots;
    // The toaster's view under the popups: over a screen of the program's own it is drawn only here.
    std::vector<std::string> views = manager->GetPopupQueueNames();
    if (withToaster && manager->IsViewVisible(kToasterView))
        views.insert(views.begin(), kToasterView);
    for (const std::string& name : views) {
        CocosView* view = manager->GetView(name);
        if (!view || !view->root)
            continue;
        const int own = view->root->getRenderPass();
        if (own == cocos2d::Node::RENDER_PASS_INHERIT || own == cocos2d::Node::RENDER_PASS_REGULAR) {
            view->root->setRenderPass(pass);
            roots.emplace_back(view->root, own);
        }
    }
    return roots;
}

void ShellScreens::RestorePasses(const std::vector<std::pair<cocos2d::Node*, int>>& roots)
{
    for (const auto& [root, pass] : roots)
        root->setRenderPass(pass);
}

void ShellScreens::DrawPopupViews(bool withToaster)
{
    if (!mEngineStarted)
        return;
    const std::vector<std::pair<cocos2d::Node*, int>> roots = MovePopupViews(kPopupViewPass, withToaster);
    if (roots.empty())
        return;
    DrawEngineLayer(kPopupViewPass);
    RestorePasses(roots);
}

// The back key's own pass in a round, which nothing else takes: the pass it has elsewhere is also
// the finisher offer's panel, which the round draws under its popups, and the passes up to 5 are
// the focused menu's, the popups', the tutorial hand's and the lesson overlay's, each drawn by the
// round in its own place.
constexpr int kBackKeyPass = 6;

void ShellScreens::DrawSoftwareBackKey()
{
    CocosView* key = CocosSceneManager::GetInstance()->GetView("SoftwareBackKey");
    if (!key || !key->root || !key->IsRootVisible())
        return;
    const int own = key->root->getRenderPass();
    key->root->setRenderPass(kBackKeyPass);
    DrawEngineLayer(kBackKeyPass);
    key->root->setRenderPass(own);
}

void ShellScreens::DrawDialogs()
{
    if (mDialogs)
        mDialogs->Draw();
}

void ShellScreens::DrawFrame(bool covered)
{
    // The tutorial reads its flow files from the bundle, which is open once frames are drawn.
    // TAVO_SKIP_TUTORIAL (the shell tests' setting) starts the program without it.
    if (mApp && mEngineStarted && !mFtue && !std::getenv("TAVO_SKIP_TUTORIAL"))
        StartTutorialFeature();
    if (mApp) {
        // Both the shell's own loading and the start-up loading screen end it; the application
        // hears it once.
        if (mFinishLoading) {
            mFinishLoading = false;
            if (!mLoadingReported)
                mApp->OnLoadingFinished();
            mLoadingReported = true;
        }
        // No tutorial round yet: the tutorial counts as seen, and the main menu follows.
        if (mSkipTutorial) {
            mSkipTutorial = false;
            mApp->SetTutorialSeen(true);
            mApp->SetGameState(kStateMainMenu);
        }
        if (mPendingState >= 0) {
            const int32_t state = mPendingState;
            mPendingState = -1;
            if (state == kStateGame)
                mApp->StartGame();
            else
                mApp->SetGameState(state);
        }
        // The loadout is a scene of its own; Play on it starts the round.
        if (mShowLoadout && mEngineStarted) {
            mShowLoadout = false;
            CocosSceneManager::GetInstance()->GoToScene("BoostLoadOutView", false);
        }
        // Without a loadout view the round starts at once.
        if (mStartRound) {
            mStartRound = false;
            mApp->StartGame();
        }
    }
    if (!mEngineStarted)
        return;
    RunRequests();
    ShowHeldPopup();
    // A forced update keeps its prompt up wherever the player is outside a round: one shown while
    // the first scene was still being made goes with that scene's change, and only the main menu
    // would show it again (a new player meets the tutorial's welcome first).
    if (mApp && mApp->IsForcedUpdate() && !InRound() && !CocosSceneManager::GetInstance()->HasPopup() &&
        mHeldPopups.empty())
        UpdateDialogManager::GetInstance().ShowForcedUpdate(NarrowToWideString(mApp->GetForcedUpdateMessage()),
                                                            mApp->GetForcedUpdateUrl());
    // The round's display has no background of the menus behind it: its backdrop is the clear
    // colour, which takes the brightness the player set for rounds.
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (InRound() && manager->GetTopViewName() == "GameUI" && manager->IsViewVisible("BG"))
        manager->HideView("BG");
    cocos2d::Director::getInstance()->setClearColor(BackdropColour());
    // The engine follows the time that passed, whatever the frame rate.
    const float step = mEngineClock.NextStep();
    cocos2d::Director::getInstance()->tick(mFixedEngineStep > 0.0f ? mFixedEngineStep : step);
    // Under a screen that covers the view the scene is visited, its quads going nowhere: its
    // views' clocks and timelines run on, and nothing is drawn that the screen paints over.
    // A dialog that paints the whole view hides the scene the same way.
    mSceneCovered = covered || mDialogs->CoversView();
    // A round's popups (a replay's end, whose board keeps drawing, or one a finisher's offer
    // opened) are drawn by the round's screen over the board and the offer: the scene's own pass,
    // which lies under the board, leaves them out rather than lay their backdrops twice.
    // What their opaque panels (and the offer's own) will paint over is left out of that pass.
    std::vector<std::pair<cocos2d::Node*, int>> overTheBoard;
    if (mBackend)
        mBackend->clearLaterCovers();
    if (InRound() && (ProgramFinishers::Get().IsPopupShown() || manager->HasPopup())) {
        overTheBoard = MovePopupViews(kPopupViewPass, false);
        NoteCoversOverTheBoard(kPopupViewPass);
    }
    // The offer dims the whole round over its scene, which then need not be drawn afresh each
    // frame while it stays as it was.
    const bool roundDimmed = InRound() && ProgramFinishers::Get().IsPopupShown();
    if (mBackend)
        mBackend->setPassUnderLaterLayer(roundDimmed);
    DrawEngineScene();
    RestorePasses(overTheBoard);
    mSceneCovered = false;
    mDialogs->Update();
    if (covered)
        return;
    if (!mDialogsDrawnByScreen)
        mDialogs->Draw();
    // The engine's second pass lies over the framework's widgets: the currency panel a view brings
    // forward (the spin board, the results while their coins fly in) is drawn there. A round draws
    // that pass itself, for its finisher's offer.
    if (!InRound())
        DrawEngineLayer(kEnginePassOverWidgets);
}

} // namespace Tavo
