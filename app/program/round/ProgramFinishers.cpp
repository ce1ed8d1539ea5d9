#include "app/program/round/ProgramFinishers.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/UIDialog.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/WinJXApp.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "TavoAppFramework/resources/FinisherActorConfig.h"
#include "game/features/content/FinisherContentRecords.h"
#include "game/features/liveops/targeting/DecisionManager.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/StoreController.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/finisher/CharacterManager.h"
#include "game/ingame/finisher/FinisherAnimClip.h"
#include "game/ingame/finisher/FinisherDefaultArt.h"
#include "game/ingame/finisher/FinisherOfferPopup.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/ingame/finisher/FinisherUIInterface.h"
#include "game/ingame/finisher/FinisherWidget.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

FinisherTracker& ProgramFinisherTracker() {
    static FinisherTracker tracker(KruspCore::KruspLogic::GetInstance(), QZ::Messaging::GetDispatcher());
    return tracker;
}

// A finisher priced in the store goes the store's purchase road; the store reports the purchase's
// states, which are the finisher purchase's.
class ProgramFinisherStore final : public IFinisherStore {
public:
    void PurchaseProduct(const std::string& productId, int32_t kind,
                         std::function<void(const FinisherPurchaseState*)> onState) override {
        StoreController* store = StoreController::GetInstance();
        if (store == nullptr) {
            const FinisherPurchaseState failed{PurchaseInfo::kFailed};
            if (onState) onState(&failed);
            return;
        }
        store->PurchaseProduct(
            productId, kind,
            [onState](PurchaseInfo* info) {
                if (!onState || info == nullptr) return;
                const FinisherPurchaseState state{info->GetState()};
                onState(&state);
            },
            std::string(), false);
    }
};

// The animations a finisher's downloaded content names for its selected set, played over the
// program's own shapes: each clip the content names and the resources hold replaces its shape (a
// content without an animation for a phase keeps the shape, so that the act still shows). The
// content's clips are drawn for its own design width. Answers the names of the clips it played.
std::vector<std::string> PlayContentAnimations(const std::string& recordName, const FinisherActorState& entry,
                                               FinisherAnimArt& art)
{
    FinisherArtNames names;
    names.recordName = recordName;
    names.designWidth = entry.mWidth > 0.0f ? entry.mWidth : art.designWidth;
    names.preview = entry.mPreviewName;
    names.startNotification = entry.mStartNotificationName;
    names.actorGlobalIntro = entry.mActorGlobalIntro;
    names.actorGlobalExit = entry.mActorGlobalExit;
    names.actorIntro = entry.mIntroFrames;
    names.actorAction = entry.mActionFrames;
    names.actorExit = entry.mExitFrames;
    names.prop = entry.mPropName;
    const std::shared_ptr<FinisherAnimArt> content = MakeFinisherAnimArt(names);
    std::vector<std::string> played;
    const auto take = [&played](std::shared_ptr<IFinisherAnimClip>& to, std::shared_ptr<IFinisherAnimClip> from,
                                const std::string& name) {
        if (!from)
            return;
        to = std::move(from);
        played.push_back(name);
    };
    take(art.preview, content->preview, names.preview);
    take(art.startNotification, content->startNotification, names.startNotification);
    take(art.actorGlobalIntro, content->actorGlobalIntro, names.actorGlobalIntro);
    take(art.actorGlobalExit, content->actorGlobalExit, names.actorGlobalExit);
    const auto takeSteps = [&](std::map<int32_t, std::shared_ptr<IFinisherAnimClip>>& to,
                               std::map<int32_t, std::shared_ptr<IFinisherAnimClip>>& from,
                               const std::map<int32_t, std::string>& stepNames) {
        for (auto& [step, clip] : from)
            take(to[step], std::move(clip), stepNames.at(step));
    };
    takeSteps(art.actorIntro, content->actorIntro, names.actorIntro);
    takeSteps(art.actorAction, content->actorAction, names.actorAction);
    takeSteps(art.actorExit, content->actorExit, names.actorExit);
    if (!names.prop.empty() && VexAnimClip::FindShared(names.prop)) {
        art.makeProp = content->makeProp;
        played.push_back(names.prop);
    }
    if (!played.empty())
        art.designWidth = names.designWidth;
    return played;
}

}  // namespace

ProgramFinishers& ProgramFinishers::Get() {
    static ProgramFinishers finishers;
    return finishers;
}

ProgramFinishers::ProgramFinishers() : mStore(std::make_unique<ProgramFinisherStore>()) {
    FinisherTracker& tracker = ProgramFinisherTracker();
    // A finisher is offered only with its animation content (the program's own shapes draw it).
    tracker.SetContentCheck(
        [this](const std::string& asset) { return mContentRecords && mContentRecords->Find(asset) != nullptr; });
    tracker.SetPreprestigeArtCheck([this](const std::string& asset) {
        const FinisherActorConfig* record = mContentRecords ? mContentRecords->Find(asset) : nullptr;
        return record != nullptr && record->HasPrePrestigeState();
    });
    // A gem character's act plays an animation set its content has; the content records the set.
    FinisherTracker::ContentAnimations animations;
    animations.has = [this](const std::string& asset, int32_t index) {
        const FinisherActorConfig* record = mContentRecords ? mContentRecords->Find(asset) : nullptr;
        return record != nullptr && record->HasState(index);
    };
    animations.select = [this](const std::string& asset, int32_t index, bool prePrestige) {
        if (FinisherActorConfig* record = mContentRecords ? mContentRecords->Find(asset) : nullptr)
            record->SetState(index, prePrestige);
    };
    tracker.SetContentAnimations(std::move(animations));
    // The server's "finisher" switch decides whether the configuration is fetched at all and
    // whether a round offers a finisher.
    tracker.SetThrottle([this] { return IsFinisherSwitchOn(); });
    // An offered finisher's show ends the round's gem character's plays.
    tracker.SetCharacterManager(&GetCharacters());
    // Decisions read the round through the process-wide engine.
    Finisher::DecisionHelper::GetInstance().SetEngine(&KruspCore::KruspLogic::GetInstance());
    SetDecisionSources(Finisher::DecisionSources());
    // A finisher's ".decision" is a targeting condition like the live operations' own: the same
    // language reads it, with its value names and their aliases, over the same round values.
    RegisterTargetingConditions();
    tracker.SetDecisionEvaluator([](const std::string& decision) { return DecisionManager::EvaluateText(decision); });
    // The offer popup needs the program's store, currencies and running scene.
    FinisherWidget::PopupMakerHook() = [this](FinisherUIInterface& ui, std::unique_ptr<FinisherPopupWidget>& popup) {
        popup = MakeOffer(ui);
    };
    tracker.SetPopupPresenter(FinisherOfferPresenter(
        [this](std::unique_ptr<FinisherPopupWidget> popup) { mOffers.push_back(std::move(popup)); }));
}

// At exit the round's screen has closed any offer; one still here decides nothing more.
ProgramFinishers::~ProgramFinishers() {
    FinisherWidget::PopupMakerHook() = nullptr;
    for (const auto& popup : mOffers)
        popup->SetDecisionCallback(nullptr);
}

void ProgramFinishers::SetDecisionSources(Finisher::DecisionSources sources) {
    mSources = std::move(sources);
    mSources.boostUsed = [this] { return mBoostsUsed; };
    Finisher::DecisionHelper::GetInstance().SetSources(mSources);
}

FinisherTracker& ProgramFinishers::GetTracker() { return ProgramFinisherTracker(); }

std::optional<ProgramFinishers::ReplayEntry> ProgramFinishers::DescribeForReplay(int32_t channel, const std::string& id) {
    const FinisherDescriptor* descriptor = id.empty() ? nullptr : GetTracker().GetConfig(channel).FindDescriptor(id);
    if (!descriptor) return std::nullopt;
    ReplayEntry entry;
    entry.configChecksum = descriptor->checksum;
    if (descriptor->assetId.empty()) return entry;
    const FinisherActorConfig* record = mContentRecords ? mContentRecords->Find(descriptor->assetId) : nullptr;
    entry.contentFound = record != nullptr;
    if (record) {
        entry.assetName = descriptor->assetId;
        entry.assetChecksum = mContentRecords->GetChecksum(descriptor->assetId);
    }
    return entry;
}

void ProgramFinishers::SetContentRecords(FinisherContentRecords* records) {
    mContentRecords = records;
    GetCharacters().SetContentUnloader([this] {
        if (mContentRecords) mContentRecords->UnloadAllArt();
    });
    // The round's end lets go of the finishers' art it loaded; the next round loads what it offers.
    GetTracker().SetContentUnloader([this] {
        if (!mContentRecords)
            return;
        const size_t groups = mContentRecords->UnloadAllArt();
        ConnectionLog::LogInfo(__LINE__, "Round", "finisher art unloaded: " + std::to_string(groups) + " groups");
    });
    RefreshContentRecords();
}

void ProgramFinishers::RefreshContentRecords() {
    if (!mContentRecords) return;
    std::vector<std::string> assets;
    for (const int32_t channel : {FinisherConfig::kFinisherChannel, FinisherConfig::kCharacterChannel})
        for (const auto& descriptor : GetTracker().GetConfig(channel).GetDescriptors()) assets.push_back(descriptor->assetId);
    const size_t kept = mContentRecords->Refresh(assets);
    ConnectionLog::LogInfo(__LINE__, "Round", "finisher content ready: " + std::to_string(kept));
}

CharacterManager& ProgramFinishers::GetCharacters() {
    static CharacterManager characters(&ProgramFinisherTracker());
    return characters;
}

void ProgramFinishers::LoadFinisherConfig(const StructuredData& document, int kind) {
    FinisherTracker& tracker = GetTracker();
    if (tracker.IsFinisherRunning()) {
        ConnectionLog::LogInfo(__LINE__, "Round", "finisher configuration kept: a finisher is running");
        return;
    }
    const int32_t channel = kind == kGemCharacters ? FinisherConfig::kCharacterChannel : FinisherConfig::kFinisherChannel;
    tracker.GetConfig(channel).Parse(document, channel);
    ConnectionLog::LogInfo(__LINE__, "Round",
                           "finisher configuration " + std::to_string(channel) + ": " +
                               std::to_string(tracker.GetConfig(channel).GetDescriptors().size()) + " finishers");
    RefreshContentRecords();
}

void ProgramFinishers::DeletePendingContentGroups() {
    if (WinJXApp* app = WinJXApp::GetInstance())
        app->RefreshFinisherGroups(true);
}

std::vector<ContentItemDescriptor> ProgramFinishers::GetDownloadableItems() {
    std::vector<ContentItemDescriptor> items;
    FinisherTracker& tracker = GetTracker();
    for (const int32_t channel : {FinisherConfig::kFinisherChannel, FinisherConfig::kCharacterChannel})
        for (const auto& descriptor : tracker.GetConfig(channel).GetDescriptors()) {
            ContentItemDescriptor item;
            item.mName = descriptor->ArtAsset();
            item.mPriority = descriptor->weight;
            if (!item.mName.empty())
                items.push_back(std::move(item));
        }
    return items;
}

std::string ProgramFinishers::GetContentGroupOf(const std::string& id) {
    if (id.empty())
        return std::string();
    FinisherTracker& tracker = GetTracker();
    for (const int32_t channel : {FinisherConfig::kFinisherChannel, FinisherConfig::kCharacterChannel})
        for (const auto& descriptor : tracker.GetConfig(channel).GetDescriptors())
            if (descriptor->id == id)
                return descriptor->ArtAsset();
    return std::string();
}

void ProgramFinishers::OnBoardCreated(GameBoard& board) {
    ClosePopups();
    mBoard = &board;
    // The resources may have opened after the last configuration arrived.
    RefreshContentRecords();
    mBoostsUsed = false;
    mRoundFinisher.clear();
    FinisherAnimStage stage;
    stage.boardX = static_cast<float>(board.mX);
    stage.boardY = static_cast<float>(board.mY);
    stage.boardWidth = static_cast<float>(board.mWidth);
    stage.cellWidth = board.GetCellWidth();
    stage.cellHeight = board.GetCellHeight();
    // The finisher's widgets play their events where the round's other sounds play.
    stage.postSound = [](const std::string& event) { ScreenServiceCalls::PostSound(event); };
    // The character wears its downloaded content's picture, loaded with its art groups.
    FinisherContentRecords* records = mContentRecords;
    IBoardImageSource* pictures = board.GetRareGemArt();
    GetTracker().SetArtSource(
        [records, pictures](const FinisherDescriptor& descriptor) {
            const std::string asset = descriptor.ArtAsset();
            Image* picture = nullptr;
            if (records != nullptr && pictures != nullptr && records->LoadArt(asset, 2))
                picture = pictures->FindImage("IMAGE_" + records->GetArtGroup(asset));
            std::shared_ptr<FinisherAnimArt> art = MakeFinisherDefaultArt(descriptor.GetStateCount(), picture);
            // Its events are named by its downloaded content (in its pre-prestige act only its
            // entry sounds); the art keeps the name and the mode, as the content may be read again.
            if (FinisherActorConfig* record = records != nullptr ? records->Find(asset) : nullptr) {
                // The animation set the act plays (a gem character's turn chose it).
                record->SetState(descriptor.selectedAnimation, descriptor.prePrestige);
                art->eventName = [name = record->GetName(),
                                  prePrestige = record->IsPrePrestige()](const std::string& base) {
                    return FinisherActorConfig::SoundEventName(base, name, prePrestige);
                };
                // The frame the board wears while the finisher's indicator is on: the animation
                // its selected state names, looked up when the indicator comes on.
                if (const FinisherActorState* entry = record->GetCurrentState()) {
                    const std::vector<std::string> played = PlayContentAnimations(record->GetName(), *entry, *art);
                    ConnectionLog::LogInfo(
                        __LINE__, "Round",
                        "finisher " + descriptor.id + " plays " +
                            (played.empty() ? std::string("the program's own shapes") : JoinStrings(played, ", ")));
                    art->boardFrameWidth = entry->mWidth;
                    art->findBoardFrame = [frame = entry->mActiveBoardFrameAnimName] {
                        return VexAnimClip::FindShared(frame);
                    };
                }
            }
            return art;
        },
        stage);
}

const FinisherPopupWidget* ProgramFinishers::GetShownOffer() const {
    for (const auto& popup : mOffers)
        if (!popup->IsFinished())
            return popup.get();
    return nullptr;
}

void ProgramFinishers::OnRoundClosed() {
    ClosePopups();
    mBoard = nullptr;
}

std::unique_ptr<FinisherPopupWidget> ProgramFinishers::MakeOffer(FinisherUIInterface& ui) {
    // The round's offers, and where this one stands among them; an interface the tracker does not
    // hold offers alone.
    FinisherTracker::OfferPlace place = GetTracker().GetOfferPlace(ui);
    if (place.count == 0)
        place = {true, 1};
    // The first offer of a round: whatever is still up belongs to an earlier one.
    if (place.primary)
        ClosePopups();
    const std::shared_ptr<const FinisherDescriptor> descriptor = ui.ShareDescriptor();
    if (descriptor == nullptr) return nullptr;
    FinisherOfferServices services;
    services.balance = [](int32_t type) { return CurrencyManager::GetInstance().GetBalance(type); };
    services.spend = [](int32_t type, int32_t amount, const std::string& reason, const std::string& detail) {
        CurrencyManager::GetInstance().Spend(type, amount, reason, detail, std::string(), std::string(), true);
    };
    services.openStore = [](const std::string& tab, const std::string& source) {
        if (StoreController* store = StoreController::GetInstance()) store->OpenStore(tab, source, false);
    };
    services.showOutOfCurrency = [](const std::string& key, const std::string& source) {
        ConnectionLog::LogInfo(__LINE__, "Round", "finisher offer: not enough " + key);
        if (CocosSceneManager* scenes = CocosSceneManager::GetInstance())
            scenes->ShowPopup("OutofCurrency", std::make_shared<OutOfCurrencyViewData>(key, source));
    };
    services.productPrice = [](int32_t productId) {
        StoreController* store = StoreController::GetInstance();
        const ProductInfo* product =
            store ? store->GetProductCatalogue().FindProduct(std::to_string(productId)) : nullptr;
        return product ? product->GetPrice() : -1.0;
    };
    services.currentScore = [] { return Finisher::DecisionHelper::GetInstance().GetCurrentScore(); };
    const bool credited = mCredits[descriptor->id] > 0;
    services.setFinisherSelected = [this, id = descriptor->id, credited](bool taken, const std::string&) {
        ConnectionLog::LogInfo(__LINE__, "Round", "finisher offered: " + id + (taken ? ", taken" : ", passed on"));
        if (taken && credited && mCredits[id] > 0) --mCredits[id];
        if (taken) mRoundFinisher = id;
    };
    // The tracker's choice for the offer's channel: a decline after another offer of the round was
    // taken leaves the round's record as it is.
    services.selectedId = [] { return ProgramFinisherTracker().GetSelectedId(FinisherConfig::kFinisherChannel); };
    // The round's board behind the offer: its dark layer, its rules logic (running again once the
    // finisher is taken) and, in a recorded round played back, the answer the round recorded.
    GameBoard* board = mBoard;
    services.setBoardDarkness = [board](int32_t alpha) {
        if (board != nullptr) board->SetDarknessAlpha(static_cast<float>(alpha));
    };
    services.setLogicBlocked = [board](bool running) {
        if (board != nullptr) board->SetLogicBlocked(running);
    };
    services.isReplay = [] { return KruspCore::KruspLogic::GetInstance().IsReplaying(); };
    services.replayDecision = [board] { return board != nullptr && board->GetReplayInfoSet(); };
    services.isReplayDecisionDue = [] { return KruspCore::KruspLogic::GetInstance().IsReplayAnswerDue(); };
    // The timer's frames are spread over the popup's lifetime in the application's update steps.
    services.updateIntervalMs = [] {
        const WinJXApp* app = WinJXApp::GetInstance();
        return app != nullptr ? app->Timing().updateInterval : AppTiming().updateInterval;
    };
    // The offer is the top modal layer of the program's widgets while it is up, and a popup the
    // application counts (its open and close sounds; a crash in between names it).
    services.modalShown = [](Widget* popup) {
        if (IUIDialogHost* host = GetUIDialogHost())
            if (WidgetManager* widgets = host->GetWidgetManager()) widgets->PushModalLayer(popup);
        if (WinJXApp* app = WinJXApp::GetInstance()) app->OnDialogOpened(false, false);
        SetCrashReportValue("DoveravoziPopupName", "FinisherPopup", false);
    };
    services.modalHidden = [](Widget* popup) {
        if (IUIDialogHost* host = GetUIDialogHost())
            if (WidgetManager* widgets = host->GetWidgetManager()) widgets->PopModalLayer(popup);
        if (WinJXApp* app = WinJXApp::GetInstance()) app->OnDialogClosed();
        SetCrashReportValue("DoveravoziPopupName", "", false);
    };
    // The offer's taps play where the screens' sounds play.
    services.postSound = [](const std::string& event) { ScreenServiceCalls::PostSound(event); };
    // A finisher paid for in the store whose reward came after its offer had gone is the player's:
    // its next offer is free.
    auto orphanRewarded = [this, id = descriptor->id](const std::string&) {
        ++mCredits[id];
        ConnectionLog::LogInfo(__LINE__, "Round", "finisher paid after its offer: " + id + " is free at its next offer");
    };
    // The panel's frame markers and frame-triggered sounds are the finisher's downloaded content's
    // (the program's own clips play them); a marker the content leaves out keeps the clips' own.
    FinisherPopupContent content = MakeFinisherDefaultPopupContent(descriptor->label);
    const std::string asset = descriptor->ArtAsset();
    const FinisherActorConfig* record = mContentRecords ? mContentRecords->Find(asset) : nullptr;
    if (record != nullptr) {
        if (record->GetIntroEndFrame() >= 0)
            content.introEnd = record->GetIntroEndFrame();
        if (record->GetIdleEndFrame() > content.introEnd)
            content.idleEnd = record->GetIdleEndFrame();
        content.timerOverlapAnimFrameTrigger = record->GetTimerOverlapTriggerFrame();
        for (const auto& [frame, soundId] : record->GetPopupSounds())
            content.sounds.push_back({frame, soundId});
    }
    // The primary offer is the modal popup the application counts, which dims the round; the
    // others lie beside it.
    auto popup =
        std::make_unique<FinisherPopupWidget>(descriptor, std::move(content), std::move(services), place.primary,
                                              credited, mStore.get(), std::move(orphanRewarded));
    // With more than one finisher offered each offer has its own panel, named for its content.
    popup->ChooseLayout(place.count, record != nullptr ? record->GetName() : asset);
    const bool ownPanel = popup->GetLayoutName() != FinisherPopupWidget::kOwlLayoutName;
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    bool laidOut = scene != nullptr && popup->LoadLayout(FinisherPopupWidget::LayoutFileFor(popup->GetLayoutName()));
    const bool placedByLayout = laidOut && ownPanel;
    if (scene != nullptr && !laidOut) {
        ConnectionLog::LogInfo(__LINE__, "Round", "finisher offer: no layout " + popup->GetLayoutName() +
                                                      ", the shared panel instead");
        laidOut = popup->LoadLayout();
    }
    if (laidOut) {
        // The shared panel lies in the middle of the window, a finisher's own where its layout
        // places it (several offers side by side); either above everything of the round.
        cocos2d::Node* root = popup->GetNodes().root;
        if (!placedByLayout) {
            const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
            const cocos2d::Size panel = root->getContentSize();
            root->setPosition(cocos2d::Vec2((window.width - panel.width) / 2, (window.height - panel.height) / 2));
        }
        root->setRenderPass(kPopupRenderPass);
        scene->addChild(root, 1000);
    } else {
        ConnectionLog::LogInfo(__LINE__, "Round", "finisher offer: no panel layout");
    }
    popup->Resize(0, 0, static_cast<int>(cocos2d::Director::getInstance()->getWinSize().width),
                  static_cast<int>(cocos2d::Director::getInstance()->getWinSize().height));
    ConnectionLog::LogInfo(__LINE__, "Round",
                           "finisher offer shown: " + descriptor->id + " for " + popup->GetPriceText() + " in " +
                               popup->GetLayoutName());
    return popup;
}

void ProgramFinishers::CloseOffer(FinisherPopupWidget& popup)
{
    // The layout goes before the popup releases it; a popup still deciding is declined.
    if (!popup.IsFinished())
        popup.Close(false);
    popup.Dismiss();
    if (cocos2d::Node* root = popup.GetNodes().root)
        root->removeFromParent();
}

void ProgramFinishers::ClosePopups()
{
    // Each offer's close declines the others still up (the popups hear of it), so every offer is
    // closed before any goes.
    std::vector<std::unique_ptr<FinisherPopupWidget>> offers = std::move(mOffers);
    mOffers.clear();
    for (const auto& popup : offers)
        CloseOffer(*popup);
}

void ProgramFinishers::Update() {
    // The rare gem's widget shows the character's meter and marks it shown once full, which lets
    // the rules start the character's act while the clock runs.
    const bool characterActs = GetTracker().IsCharacterRunActive();
    if (characterActs && !mCharacterActed) {
        const bool clockRuns = KruspCore::KruspLogic::GetInstance().GetTimerLogic()->GetRemaining() > 0;
        ConnectionLog::LogInfo(__LINE__, "Round",
                               "gem character acts: " + GetTracker().GetCurrentId(FinisherConfig::kCharacterChannel) +
                                   (clockRuns ? " (while the clock runs)" : std::string()));
    }
    mCharacterActed = characterActs;
    if (mOffers.empty())
        return;
    // A popup an offer opened (out of currency, the store) lies over the offers and takes the
    // touches: their buttons come back when it has gone.
    CocosSceneManager* scenes = CocosSceneManager::GetInstance();
    const bool covered = scenes != nullptr && scenes->HasPopup();
    // One offer's step may close the others (a take declines them), which stay until their own
    // outros have played.
    for (size_t index = 0; index < mOffers.size(); ++index) {
        FinisherPopupWidget& popup = *mOffers[index];
        if (cocos2d::Node* root = popup.GetNodes().root)
            root->setVisible(!covered);
        popup.Update();
    }
    for (auto it = mOffers.begin(); it != mOffers.end();) {
        if (!(*it)->IsFinished()) {
            ++it;
            continue;
        }
        CloseOffer(**it);
        it = mOffers.erase(it);
    }
}

int ProgramFinishers::PanelTop(const FinisherPopupWidget& popup)
{
    // The engine's y runs up from the window's bottom.
    const cocos2d::Node* root = popup.GetNodes().root;
    if (root == nullptr)
        return 0;
    const float windowHeight = cocos2d::Director::getInstance()->getWinSize().height;
    return static_cast<int>(windowHeight) - static_cast<int>(root->getPositionY() + root->getContentSize().height);
}

void ProgramFinishers::DrawPopupCountdowns(Graphics* g)
{
    if (g == nullptr)
        return;
    for (const auto& popup : mOffers) {
        g->PushState();
        g->Translate(0, PanelTop(*popup));
        popup->DrawCountdown(g);
        g->PopState();
    }
}

void ProgramFinishers::DrawPopup(Graphics* g, const Rect& hidden)
{
    if (mOffers.empty() || g == nullptr)
        return;
    // The primary offer dims the round first; the others' animations lie over that.
    std::vector<FinisherPopupWidget*> order;
    for (const auto& popup : mOffers)
        if (popup->IsPrimary())
            order.push_back(popup.get());
    for (const auto& popup : mOffers)
        if (!popup->IsPrimary())
            order.push_back(popup.get());
    for (FinisherPopupWidget* popup : order) {
        const int top = PanelTop(*popup);
        g->PushState();
        if (popup->IsPrimary()) {
            // The strip above the panel is dimmed as the popup dims the rest.
            g->SetColor(Color(0, 0, 0, static_cast<int>(FinisherPopupWidget::kDimFactor * 255)));
            FinisherPopupWidget::FillAround(g, Rect(0, 0, popup->mWidth, top), hidden);
        }
        g->Translate(0, top);
        popup->SetDimHole(Rect(hidden.mX, hidden.mY - top, hidden.mWidth, hidden.mHeight));
        popup->Draw(g);
        popup->SetDimHole(Rect());
        g->PopState();
    }
}

}  // namespace Tavo
