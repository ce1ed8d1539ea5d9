#pragma once

// What the application object needs of the game subsystems that sit beside or
// above it and of the platform it runs on. Each is a small interface; the real
// objects implement it when they exist, and until then the application runs
// without them (a null pointer skips the step that needs it). Only what the
// application itself calls is here.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavoAppFramework/app/AppSeams.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/data/RareGemInventory.h"

class CocosViewData;

namespace Tavo {

class BoostManager;
class GameProfileSetting;
class IBoostRequests;
class IDataTask;
class IVtrKruspApplication;
class RSBResStreamsManager;
class WidgetManager;

// The application's top-level state as listeners see it.
struct SceneState {
    int32_t gameState = 0;
    bool foreground = true;
    bool initialised = false;
    int32_t previousState = 0;
};

// A generic popup: title, message and up to two buttons (an empty text hides
// a button). The callback receives the id of the pressed button.
struct GenericPopupInfo {
    std::string title;
    std::string message;
    std::string positiveText;
    std::string positiveId;
    std::string negativeText;
    std::string negativeId;
    std::function<void(const std::string& buttonId)> onButton;
    // The German consent style (its own buttons, this font), shown so on a device in Germany.
    bool gdprStyle = false;
    std::string gdprFont;
    // The client may not be played on (a forced update): the tutorial's flow, whose overlay draws
    // above every popup, ends and none starts after it, so nothing can be reached past the popup.
    bool holdsTutorial = false;
};

// The scene manager of the screens library as the application drives it.
// Unknown view or scene names are ignored by the manager.
class IAppScreens {
public:
    virtual ~IAppScreens() = default;
    // Search paths, the view registry and the first scene.
    virtual void InitAndRunFirstScene() = 0;
    virtual void CloseAllPopups() = 0;
    virtual void ShowView(const std::string& name, int32_t userData) = 0;
    virtual void HideView(const std::string& name) = 0;
    // A view with the data it reads: a popup view goes through the popup queue, another view
    // shows on its own. Without an override, as ShowView without data.
    virtual void ShowViewWithData(const std::string& name, std::shared_ptr<CocosViewData> data)
    {
        (void)data;
        ShowView(name, 0);
    }
    // Closes a popup view (the next queued popup shows); without an override, HideView.
    virtual void ClosePopupView(const std::string& name) { HideView(name); }
    virtual void ChangeScene(const std::string& name) = 0;
    virtual void PushScene(const std::string& name) = 0;
    virtual bool HasPopup() const = 0;
    // Whether a popup view of that name is shown or waits in the popup queue.
    virtual bool IsPopupQueued(const std::string& name) const = 0;
    // Whether the scene of that name is shown with no change of scene under way (none: never).
    virtual bool IsSceneSettled(const std::string& name) const
    {
        (void)name;
        return false;
    }
    virtual bool HandleBackButton() = 0;
    virtual void UpdateToasters() = 0;
    // Once per drawn frame: the open dialogs' widgets' frame update (`frac` of a step past the
    // last one). Without an override, the dialogs have none.
    virtual void UpdateFrameF(float frac) { (void)frac; }
    virtual void ResetViews() = 0;
    // Shows a popup at once ("GenericPopup") or queues it until popups may show.
    virtual void ShowGenericPopup(const GenericPopupInfo& popup) = 0;
    virtual void QueueGenericPopup(const GenericPopupInfo& popup) = 0;
    // The in-game UI's pause menu, when the in-game UI is up.
    virtual void OpenInGamePauseMenu() = 0;
    // The application's loader: shows are counted, and `onDone` of every show runs when the hide
    // that takes the last of them down comes (at once where no loader is shown). A hide with none
    // of them up does nothing.
    virtual void ShowFullScreenLoader(std::function<void()> onDone) = 0;
    virtual void HideFullScreenLoader() = 0;
    // Draws the engine's scene once (one pass of the director's main loop). `covered`: the
    // framework screen drawn next paints every pixel of the view, so the scene is visited (its
    // clocks, layouts and timelines run) but nothing of it is drawn.
    virtual void DrawFrame(bool covered) = 0;
    // A touch moved: the engine's screens follow it (sliders, lists, pages) wherever they take
    // touches. Without an override, nothing follows.
    virtual void TouchMoved(const TouchRecord& touch) { (void)touch; }
    // A swipe or a pinch the platform made of touches (view pixels): it goes to the open dialogs,
    // which take the touches too. Without an override, nobody hears it.
    virtual void Swipe(int32_t direction, int32_t x, int32_t y) { (void)direction, (void)x, (void)y; }
    virtual void Pinch(int32_t x, int32_t y, int32_t distanceSquared, float scaleChange)
    {
        (void)x, (void)y, (void)distanceSquared, (void)scaleChange;
    }
    // The window lost the input focus: a press the open dialogs hold is given up, so its release
    // after the return clicks nothing.
    virtual void CancelTouches() = 0;
    // A typed key, its code and then its character: the open dialogs take it (true), and the
    // screen under them hears nothing of it. False while no dialog is open (nor without an
    // override: then no dialog takes keys).
    virtual bool KeyDown(int32_t keyCode)
    {
        (void)keyCode;
        return false;
    }
    virtual bool KeyChar(int32_t character)
    {
        (void)character;
        return false;
    }
};

// A screen of the framework widget tree that one game state shows (a game,
// the statistics, the daily challenge, the rare-gem offer). The application
// owns it until the state changes, then hands it to the deferred deletion.
class IFrameworkScreen : public IWidgetObject {
public:
    virtual bool OnBackButton() { return false; }
    // One fixed update step while the screen is current.
    virtual void Update() {}
    // Once per drawn frame, with the fraction of a step the frame lies past the last one.
    virtual void UpdateF(float frac) { (void)frac; }
    // Drawn after the engine's scene.
    virtual void Draw() {}
    // Whether Draw paints every pixel of the view opaquely: the scene beneath is then not drawn.
    virtual bool CoversView() const { return false; }
    virtual void TouchBegan(const TouchRecord& touch) { (void)touch; }
    virtual void TouchMoved(const TouchRecord& touch) { (void)touch; }
    virtual void TouchEnded(const TouchRecord& touch) { (void)touch; }
    // Gestures the platform made of the touches the screen takes (view pixels).
    virtual void Swipe(int32_t direction, int32_t x, int32_t y) { (void)direction, (void)x, (void)y; }
    virtual void Pinch(int32_t x, int32_t y, int32_t distanceSquared, float scaleChange)
    {
        (void)x, (void)y, (void)distanceSquared, (void)scaleChange;
    }
    // The window lost the input focus: a press the screen's widgets hold is given up. A screen
    // that takes no touches holds none.
    virtual void CancelTouches() {}
    // A typed key, its code and then its character, for the widget holding the keyboard focus.
    // A screen with no such widget hears nothing.
    virtual void KeyDown(int32_t keyCode) { (void)keyCode; }
    virtual void KeyChar(int32_t character) { (void)character; }
    // The framework widget tree the screen draws into the view; null for a screen without one.
    virtual const WidgetManager* GetWidgets() const { return nullptr; }
};

// Makes the framework screens of the game states. A null answer leaves the
// state without a screen.
class IFrameworkScreenFactory {
public:
    virtual ~IFrameworkScreenFactory() = default;
    // mode 0: a live round; 1: a replayed round.
    virtual IFrameworkScreen* CreateGameScreen(IVtrKruspApplication& app, int32_t mode) = 0;
    virtual IFrameworkScreen* CreateStatsScreen(IVtrKruspApplication& app) = 0;
    virtual IFrameworkScreen* CreateDailyChallengeScreen(IVtrKruspApplication& app) = 0;
    virtual IFrameworkScreen* CreateRareGemOffer(IVtrKruspApplication& app, bool launchFlagA, bool launchFlagB) = 0;
};

// The connected-data manager (player data, sessions, sync sequences).
// A daily challenge of the player data, as the application drives it.
class IDailyChallenge {
public:
    virtual ~IDailyChallenge() = default;
    // Ready to play, and with no refresh of its data outstanding.
    virtual bool IsReady() const = 0;
    virtual bool NeedsRefresh() const = 0;
    virtual void Activate() = 0;
    // An empty name or "none" clears the selection.
    virtual void SetSelection(const std::string& name) = 0;
    virtual void SelectCurrentChallenge() = 0;
    // The server's word on this version of the game playing the daily challenge: "allowed", or
    // why not (from "$.dailyChallengesProhibitedReason").
    virtual std::string GetProhibitedReason() const = 0;
    // The value under the key in its configuration (empty when absent).
    virtual std::string GetConfigValue(const std::string& key) const = 0;
    // The current challenge: its id (empty while none is chosen), the rare gem it plays with
    // (empty for none) and the names of its boosts.
    virtual std::string GetCurrentChallengeId() const = 0;
    virtual std::string GetChallengeRareGem() const = 0;
    virtual std::vector<std::string> GetChallengeBoostNames() const = 0;
};

class IConnectedData {
public:
    virtual ~IConnectedData() = default;
    virtual void Init() = 0;
    virtual void Update() = 0;
    virtual void ResumeSequences() = 0;
    virtual void StartSequence(const std::string& name) = 0;
    // A one-task sequence of a request task named `taskName` with one argument.
    virtual void AddTaskSequence(const std::string& sequenceName, const std::string& taskName,
                                 const std::string& argument) = 0;
    // A request task a feature built, appended to the root as a one-task sequence; true when the
    // root took it (the task is then moved out), false when there is no root to run it.
    virtual bool AddRequestTask(const std::string& sequenceName, std::unique_ptr<IDataTask>& task)
    {
        (void)sequenceName;
        (void)task;
        return false;
    }
    virtual void SaveUserData(bool switchToDefaultUser) = 0;
    virtual void LoadUserData(const std::string& id, bool appleUser) = 0;
    virtual void DeleteLocalUserData() = 0;
    virtual void SetupForUser(const std::string& id, bool flag) = 0;
    virtual void OnFocusGained() = 0;
    virtual void OnFocusLost() = 0;
    virtual void RecordClientVersionCode() = 0;
    virtual int32_t GetClientVersionCode() const = 0;
    virtual std::string GetClientVersionString() const = 0;
    virtual std::string GetServerUrl() const = 0;
    virtual std::string GetWebPagesUrl() const = 0;
    // Ids the common data kept from the last session; emptied once used.
    virtual std::string TakeLastSocialId() = 0;
    virtual std::string TakeLastAppleId() = 0;
    // Login state.
    virtual bool IsResumingLogin() const = 0;
    virtual bool IsLoginPending() const = 0;
    virtual bool IsPlayerLoggedIn() const = 0;
    virtual bool IsAppleSignedIn() const = 0;
    virtual std::string GetUserId() const = 0;
    virtual std::string GetAppleId() const = 0;
    virtual bool IsLimitedLogin() const = 0;
    // The social login's access token: a secret, never logged or stored.
    virtual std::string GetAccessToken() const = 0;
    virtual std::string GetDeviceId() const = 0;
    // The player data's pending launch link (empty when none).
    virtual std::string GetPendingLaunchUrl() const = 0;
    virtual void SetPendingLaunchUrl(const std::string& url) = 0;
    // Feature flags and statistics the application reads.
    virtual bool IsFeatureUnlocked(const std::string& step) const = 0;
    virtual bool HasPendingUserReport() const = 0;
    // A client configuration request waits among the connected data's tasks or is on its way.
    virtual bool IsClientConfigQueued() const = 0;
    // The message center's lists: whether their request waits or is on its way, a new request,
    // and the clear of one tab ("VX_CLEAR_MESSAGECENTER_MESSAGES"), answered to the message center.
    virtual bool IsMessageCenterListQueued() const = 0;
    virtual void FetchMessageCenterLists() = 0;
    virtual void ClearMessageCenterTab(int32_t tab) = 0;
    virtual void ClearUserReportFlag() = 0;
    virtual bool IsSocialLoginResuming() const = 0;
    virtual int32_t GetAverageDownloadSpeed() const = 0;  // -1 without samples
    virtual void ResetDownloadSpeed() = 0;
    virtual void ApplyNotificationSetting() = 0;
    virtual void RefreshAdSettings() = 0;
    virtual void StartUpdateLegalTrackers(int32_t reason) = 0;
    // Queues the blocking "WALLET_SYNC" sequence: the player's wallet, rare-gem inventory, quest
    // and boost progress fetched again from the game server (and the quest progress brought up
    // to date there when asked), applied by the request itself.
    virtual void QueueWalletSync(bool updateQuestProgress) = 0;
    // Queues the blocking "REGISTER_USERNAME" sequence: the nickname as typed goes to the game
    // server, whose verdict comes back as message 135. False when nothing could be queued.
    virtual bool StartRegisterUserName(const std::string& name)
    {
        (void)name;
        return false;
    }
    // Queues the weekly leaderboard's fetch of a player's statistics ("FetchStats", for a player
    // logged in with the social network) or weekly replay ("FetchReplay"); done hears whether it
    // arrived. False when nothing was queued: done is then never called.
    virtual bool StartLeaderboardFetch(const std::string& task, const std::string& playerId,
                                       std::function<void(bool)> done)
    {
        (void)task;
        (void)playerId;
        (void)done;
        return false;
    }
    // How many times a day the server lets the player poke one person (0: not at all).
    virtual int32_t GetPokeLimit() const = 0;
    virtual void OnTerminate() = 0;
    // The application is going: every request task ends now, while the network
    // service it runs on still exists.
    virtual void Shutdown() = 0;
    // The player's statistics setting switches the metrics on or off.
    virtual void ApplyStatsSetting() = 0;
    // The menu configuration the last run stored (else the one the resource packs ship),
    // applied without asking the server.
    virtual void ApplyStoredMenuConfig() = 0;
    // A new session id for the user; the session counters start again.
    virtual void StartSession(const std::string& userId) = 0;
    // The daily challenge the lookup argument names; null when there is none
    // (also while the player data keeps no daily challenges).
    virtual IDailyChallenge* GetDailyChallenge(int32_t which) = 0;
    // Makes the connected data's request tasks reach the boost manager (the configuration
    // download, the unlock, upgrade and progress requests) and gives the requests the manager
    // sends; null when there are none. Called after Init; the requests live until Shutdown.
    virtual IBoostRequests* AttachBoosts(BoostManager& boosts) = 0;
    // The player's profile settings, a section of the player data (saved with it, restored by its
    // load); null while there is no player data.
    virtual GameProfileSetting* GetProfile() const = 0;
};

// The consent record the revenue SDK reports.
struct ConsentInfo {
    // Whether the age groups below are the player's (an age was given, or none is asked where
    // the player is); until then neither group is set and the player may be a child.
    bool ageKnown = false;
    bool underAge = false;
    bool teen = false;
    bool thirdPartyTargetedAds = false;
    bool trackingConsentApplies = false;
    bool trackingOptedIn = false;
    bool interstitialConsentA = false;
    bool interstitialConsentB = false;
};

// The wrapper of the sister studio's SDKs (age gate, consent).
class IRevenueSdk {
public:
    virtual ~IRevenueSdk() = default;
    virtual void Init() = 0;
    virtual void ShowAgeGate(std::function<void()> onDone) = 0;
    virtual bool IsAgeRestricted() const = 0;
    virtual bool IsDobHandedOver() const = 0;
    virtual void SetDobHandedOver() = 0;
    virtual int64_t GetDob() const = 0;
    virtual void SetDob(int64_t secondsSince1970) = 0;
    virtual ConsentInfo GetConsentInfo() const = 0;
    // kind 0 "UsageSharing", 1 "QZTargetedAds", 2 "ThirdPartyTargetedAds".
    virtual void SetConsent(int32_t kind, bool value) = 0;
    virtual bool GetPrivacyFlag(int32_t kind) const = 0;
    // The callback left by the last age-gate request, taken out (may be empty).
    virtual std::function<void()> TakePendingCompletion() = 0;
    virtual std::string GetLocale() const = 0;
};

// The interactive sound manager and the game's sound handler.
class IAppSound {
public:
    virtual ~IAppSound() = default;
    virtual bool IsInitialised() const = 0;
    virtual void InitWithBanks(const std::vector<std::string>& banks) = 0;
    virtual void PostEvent(const std::string& name) = 0;
    virtual void SetParameter(const std::string& name, float value) = 0;
    virtual void ForgetBanks() = 0;
    virtual void ResumeMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void StopMusic() = 0;
    // The player's volumes from the player settings.
    virtual float GetPlayerMusicVolume() const = 0;
    virtual float GetPlayerSfxVolume() const = 0;
};

// The resource manager's group operations.
class IAppResources {
public:
    virtual ~IAppResources() = default;
    virtual void Start(const std::vector<std::string>& locations, const std::string& bundle,
                       const std::string& manifest) = 0;
    virtual void LoadGroups(const std::vector<std::string>& names) = 0;
    virtual void UnloadGroups(const std::vector<std::string>& names) = 0;
    virtual bool IsGroupLoaded(const std::string& name) const = 0;
    // Queues the bundle loads of groups needed soon: they stream in over the next frames, so a
    // later LoadGroups finds their data resident instead of reading it while the frame waits.
    virtual void PrefetchGroups(const std::vector<std::string>& names) = 0;
    // Once a frame: advances the queued bundle loads by a step.
    virtual void Update() = 0;
    // One step of a group's load for a caller that waits for it: the queued bundle loads advance
    // a step, and once the group's bundle data is resident its entries are loaded. False when
    // nothing is left to do for the group: loaded, unknown or failed (none known: false).
    virtual bool StepGroupLoad(const std::string& name)
    {
        (void)name;
        return false;
    }
    // The window gained (true) or lost the input focus: the bundle's GPU resources are reloaded
    // or released.
    virtual void OnFocusChanged(bool gained) = 0;
    virtual void ReleaseAll() = 0;
    // Replaces the process-wide UI data with the bundle's "export.uidata", keeping the scenes of
    // this design size; false (the UI data left empty) when there is no readable file.
    virtual bool LoadUIData(int designWidth, int designHeight)
    {
        (void)designWidth;
        (void)designHeight;
        return false;
    }
    // Whether the resources hold a file of this path (none known: false).
    virtual bool FileExists(const std::string& path) const = 0;
    // The resource-pack manager under the groups (null without one).
    virtual RSBResStreamsManager* GetResStreamsManager() const = 0;
    // The folder the shipped bundle is read from, ending in '/' (empty when there is none).
    virtual std::string GetBundleFolder() const = 0;
    // Whether the manifest names a group of this name (none known: false).
    virtual bool IsGroupKnown(const std::string& name) const
    {
        (void)name;
        return false;
    }
    // Whether the group's file is on disk (the file of a group of downloadable content may not
    // have arrived yet); by default the resource-pack manager's search paths say.
    virtual bool IsGroupFileOnDisk(const std::string& name) const;
    // The text of the plain file a manifest entry of type "File" names by this id (false when
    // there is no such entry or its file cannot be read).
    virtual bool ReadConfigurationFile(const std::string& resourceId, std::string& text)
    {
        (void)resourceId;
        (void)text;
        return false;
    }
};

// The metrics manager's report calls.
class IAppMetrics {
public:
    virtual ~IAppMetrics() = default;
    // A "UIBehavior" report, version "1.0"; alwaysSend skips the sampling.
    virtual void SubmitUIBehavior(const std::string& userId, const std::string& type, const std::string& subtype1,
                                  const std::string& subtype2, bool alwaysSend) = 0;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // Drops the sampling: every report is kept (the board's cheat panel).
    virtual void ClearSamplingKey() = 0;
#endif
};

// The platform's leaderboard service (the game calls it "Game Center"). The
// application creates it on first use and keeps it; a failed login leaves it
// in place and the next show of the leaderboards retries.
struct LeaderboardScore {
    int64_t value = 0;
    uint64_t context = 0;
};

class IGameCenter {
public:
    virtual ~IGameCenter() = default;
    virtual void StartLogin() = 0;
    virtual bool IsLoggedIn() const = 0;
    // Repeats the login; true when the player is logged in afterwards.
    virtual bool RetryLogin() = 0;
    virtual void ReportScore(const std::string& leaderboardId, const LeaderboardScore& score) = 0;
    virtual void ShowLeaderboards() = 0;
    // Sends again the score reports the service could not deliver yet.
    virtual void ResendPendingScores() = 0;
};

// The message center's manager: opens and closes the message center screen.
class IMessageCenter {
public:
    virtual ~IMessageCenter() = default;
    // Start-up: the manager makes its configuration and listens for its messages.
    virtual void CreateConfig() = 0;
    // `source` says which button opened it (for the reports).
    virtual void Show(IVtrKruspApplication& app, IConnectedData* data, int32_t source) = 0;
    virtual void Dismiss() = 0;
};

// What a rare-gem offer is worth (by game mode, the offers' own making of it); the default
// offers nothing.
struct RareGemOfferRecord {
    std::string gem;
    int32_t kind = 0;
    int32_t value = -1;
};

// The rare-gem tracker and the game rules' rare-gem state, as the pre-game
// flow uses them.
class IRareGemFlow {
public:
    virtual ~IRareGemFlow() = default;
    // The gem to offer next (empty: none).
    virtual std::string GetGemToOffer() = 0;
    // Forgets the gem named to be offered next, so the next offer makes its usual choice.
    virtual void ClearNextOfferRareGem() = 0;
    // The gem the next round uses (empty: none).
    virtual std::string GetActiveRareGem() = 0;
    virtual bool IsDailyChallengeRunning() = 0;
    // A round starts with the boost the player picked (consumes a consumable gem).
    virtual void RecordGameStart(const std::string& boostName) = 0;
    // The equipped gem's price, and taking it off (the loadout's rare-gem panel).
    virtual int32_t GetActiveRareGemPrice() = 0;
    virtual void UnequipRareGem() = 0;
    // Equips a gem the player owns (an inventory grant, nothing to pay) for the coming rounds; the
    // grant becomes the inventory's pending entry.
    virtual void EquipGrantedRareGem(const std::string& gemId, const InventoryEntryKey& grant) = 0;
    // The catalogue's gems (the inventory's items are described by them).
    virtual std::vector<RareGemDescriptor> GetRareGemDescriptors() = 0;
    // A gem picked from the inventory starts the offer streak again, and a gem whose streak
    // carries over from offer to offer (continuous) takes back the streak it had reached.
    virtual void ResetOfferCounters() = 0;
    virtual void RestoreContinuousStreak(const std::string& gemId, bool continuous) = 0;
    // Whether the boosts that act through a rare gem work with the gem the next round plays.
    virtual bool ActiveRareGemSupportsGemBoosts() = 0;
    // The equipped gem's art and resource groups made ready while the loadout shows it.
    virtual void LoadRareGemResources(const std::string& gemId) = 0;
};

// The screen of the rare-gem offer state also controls the offer.
class IRareGemOfferController {
public:
    virtual ~IRareGemOfferController() = default;
    // True when the offer is shown (the pre-game flow stops there).
    virtual bool ShowOffer(const std::string& gem, const RareGemOfferRecord& record, int32_t mode) = 0;
    // The gem paid from that inventory entry (free: at no price); true when the offer is shown.
    virtual bool ShowInventoryOffer(const std::string& gem, const InventoryEntryKey& key, bool free) = 0;
};

// The game screen's board, as leaving a round before its end needs it.
class IRoundBoard {
public:
    virtual ~IRoundBoard() = default;
    // The round has ended: played to its end, or already left.
    virtual bool IsRoundOver() const = 0;
    // Leaves the round unfinished: the board marks it abandoned and the game rules end it so (their
    // handlers hear of it once, while the round's screen and its rare gem are still there).
    virtual void AbandonRound() = 0;
};

// Makes the framework's plain dialogs (no images) with the given button height.
class IAppDialogFactory {
public:
    virtual ~IAppDialogFactory() = default;
    virtual IDialog* NewDialog(int32_t id, bool modal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int32_t buttonMode, int32_t buttonHeight) = 0;
};

// Platform services the application calls directly.
class IAppPlatformServices {
public:
    virtual ~IAppPlatformServices() = default;
    // Crash-report client.
    virtual void SetCrashKey(const std::string& key, const std::string& value) = 0;
    virtual void LogCrashEvent(const std::string& key, const std::string& value) = 0;
    virtual void SendCrashLog(const std::string& text) = 0;
    virtual void SetCrashCollectionEnabled(bool enabled) = 0;
    // Keychain item holding the synthetic user id.
    virtual std::string LoadSyntheticId() = 0;
    // Writes unconditionally: the application compares with LoadSyntheticId first.
    virtual void StoreSyntheticId(const std::string& id) = 0;
    // A personal value sealed for keeping at rest under a key the platform's keychain holds;
    // empty when it cannot be sealed (the caller then keeps nothing rather than the clear value).
    virtual std::string SealPrivateValue(const std::string& plain) = 0;
    // The value SealPrivateValue sealed; nothing for a text not sealed under this device's key.
    virtual std::optional<std::string> OpenPrivateValue(const std::string& sealed) = 0;
    // 0 not determined, 1 restricted, 2 denied, 3 authorized.
    virtual int32_t GetTrackingAuthorizationStatus() = 0;
    virtual std::string GetAdvertisingIdentifier() = 0;
    virtual std::string GetIdentifierForVendor() = 0;
    virtual std::string GetRendererName() = 0;
    // The device's hardware model ("" when it can't be read).
    virtual std::string GetDeviceModel() = 0;
    virtual void SetIdleTimerEnabled(bool enabled) = 0;
    // Opens a page in the in-app browser; false when it could not.
    virtual bool OpenInAppBrowser(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton) = 0;
};

} // namespace Tavo
