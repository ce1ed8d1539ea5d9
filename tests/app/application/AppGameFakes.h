/*
 * Builds a whole application around scripted doubles, so a test can drive it and then read back
 * what it asked of its subsystems. AppRig owns the doubles, passes their addresses to the
 * application through the services, and creates the application last. Calls whose order matters go
 * to the shared journal as text, while others are counted or stored in public fields. Those same
 * fields script the answers, and most are read at the moment of the call, so a test may change
 * them while the application runs. Screens and the game center are made on request with new and
 * handed to the caller.
 */
#pragma once

// Recording doubles of the game subsystems the application object works with.
// Every call is appended to one shared journal ("screens.ShowView Loading"),
// so a test can check what happened and in which order.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/application/parts/AppGameSeams.h"
#include "app/application/WinJXApp.h"
#include "app/program/assembly/ProgramAppFeatures.h"
#include "game/data/SessionData.h"
#include "game/net/URLManager.h"
#include "tests/TavoAppFramework/app/AppTestDoubles.h"

namespace AppTest {

using Journal = std::vector<std::string>;

// Compares whole entries, not prefixes: "screens.HideView" is not found when the journal holds
// "screens.HideView Loading".
inline bool JournalHas(const Journal& journal, const std::string& entry)
{
    return std::find(journal.begin(), journal.end(), entry) != journal.end();
}

// Position of the first entry, or -1.
inline long JournalIndex(const Journal& journal, const std::string& entry)
{
    const auto it = std::find(journal.begin(), journal.end(), entry);
    // A missing entry gives -1, which is smaller than every real position. A test that checks "a
    // before b" with < should therefore also check that a is present.
    return it == journal.end() ? -1 : static_cast<long>(it - journal.begin());
}

// Crash keys, events and logs are kept in fields and stay out of the journal, so crash reporting
// does not disturb order checks.
class FakePlatform : public Tavo::IAppPlatformServices {
public:
    explicit FakePlatform(Journal& journal) : mJournal(journal) {}
    std::map<std::string, std::string> keys;
    std::vector<std::pair<std::string, std::string>> events;
    std::vector<std::string> crashLogs;
    std::string syntheticId = "syn-1";
    int storeCalls = 0;
    int32_t trackingStatus = 0;
    std::string renderer = "llvmpipe";
    std::vector<std::string> openedPages;

    // Holds the last value for a key, whereas LogCrashEvent below keeps repeats in order.
    void SetCrashKey(const std::string& key, const std::string& value) override { keys[key] = value; }
    void LogCrashEvent(const std::string& key, const std::string& value) override { events.emplace_back(key, value); }
    void SendCrashLog(const std::string& text) override { crashLogs.push_back(text); }
    void SetCrashCollectionEnabled(bool) override {}
    std::string LoadSyntheticId() override
    {
        mJournal.push_back("platform.LoadSyntheticId");
        return syntheticId;
    }
    void StoreSyntheticId(const std::string& id) override
    {
        ++storeCalls;
        // The next LoadSyntheticId answers with this id, as a real store would across a restart.
        syntheticId = id;
    }
    // Seals by reversing the text behind a mark: enough to tell a sealed value from a clear one.
    std::string SealPrivateValue(const std::string& plain) override
    {
        // "abc" becomes "sealed:cba". With sealing off the result is an empty string, which stands
        // for a platform that cannot seal.
        return sealing ? "sealed:" + std::string(plain.rbegin(), plain.rend()) : std::string();
    }
    std::optional<std::string> OpenPrivateValue(const std::string& sealed) override
    {
        // The mark must sit at position 0; a clear value, or any value while sealing is off, gives
        // nullopt instead of text.
        if (!sealing || sealed.rfind("sealed:", 0) != 0)
            return std::nullopt;
        // Reads backwards from the end and stops before the 7 characters of the mark: "sealed:cba"
        // gives back "abc". A bare "sealed:" gives an empty string, which is still a successful
        // result and differs from nullopt. The 7 must follow the length of the mark.
        return std::string(sealed.rbegin(), sealed.rend() - 7);
    }
    bool sealing = true;
    int32_t GetTrackingAuthorizationStatus() override { return trackingStatus; }
    std::string GetAdvertisingIdentifier() override { return ""; }
    std::string GetIdentifierForVendor() override { return ""; }
    std::string GetRendererName() override { return renderer; }
    std::string GetDeviceModel() override { return deviceModel; }
    std::string deviceModel = "test-machine";
    void SetIdleTimerEnabled(bool enabled) override { mJournal.push_back(std::string("platform.IdleTimer ") + (enabled ? "on" : "off")); }
    bool OpenInAppBrowser(const std::string& url, Tavo::IBrowserDelegate* delegate, bool) override
    {
        // Recorded before the delegate is called, so code run from OnBrowserClosed already finds
        // the address in the list.
        openedPages.push_back(url);
        // A browser outside the program reports the page closed as it takes the address.
        if (closesAtOnce && delegate)
            delegate->OnBrowserClosed();
        return true;
    }
    // When set, OnBrowserClosed arrives inside OpenInAppBrowser, before it returns true, so the
    // caller's state has to be ready for the callback by then.
    bool closesAtOnce = false;

private:
    Journal& mJournal;
};

class FakeScreens : public Tavo::IAppScreens {
public:
    explicit FakeScreens(Journal& journal) : mJournal(journal) {}
    void UpdateFrameF(float frac) override { mJournal.push_back("screens.UpdateFrameF " + std::to_string(frac)); }
    int closeAllPopups = 0;
    bool hasPopup = false;
    bool handlesBack = false;
    // Holds shown and queued popups alike, in order of arrival; the journal entry, "screens.Popup"
    // or "screens.QueuePopup", tells which way one came.
    std::vector<Tavo::GenericPopupInfo> popups;

    // Runs when the first scene starts (where the program sets up the engine's file reading).
    std::function<void()> onFirstScene;

    void InitAndRunFirstScene() override
    {
        mJournal.push_back("screens.InitAndRunFirstScene");
        if (onFirstScene)
            onFirstScene();
    }
    void CloseAllPopups() override { ++closeAllPopups; }
    void ShowView(const std::string& name, int32_t data) override
    {
        // A negative data value is left out of the entry: "Loading" with -1 gives
        // "screens.ShowView Loading", with 0 it gives "screens.ShowView Loading 0".
        mJournal.push_back("screens.ShowView " + name + (data >= 0 ? " " + std::to_string(data) : ""));
    }
    void HideView(const std::string& name) override { mJournal.push_back("screens.HideView " + name); }
    void ChangeScene(const std::string& name) override { mJournal.push_back("screens.ChangeScene " + name); }
    void PushScene(const std::string& name) override { mJournal.push_back("screens.PushScene " + name); }
    bool HasPopup() const override { return hasPopup; }
    bool IsPopupQueued(const std::string& name) const override
    {
        return std::find(queuedPopups.begin(), queuedPopups.end(), name) != queuedPopups.end();
    }
    // Set by the test alone. QueueGenericPopup does not add to it, so a popup queued through this
    // double is not reported by IsPopupQueued unless the test lists its name.
    std::vector<std::string> queuedPopups;
    bool HandleBackButton() override { return handlesBack; }
    void UpdateToasters() override {}
    void ResetViews() override { mJournal.push_back("screens.ResetViews"); }
    void ShowGenericPopup(const Tavo::GenericPopupInfo& popup) override
    {
        popups.push_back(popup);
        mJournal.push_back("screens.Popup " + popup.title);
    }
    void QueueGenericPopup(const Tavo::GenericPopupInfo& popup) override
    {
        popups.push_back(popup);
        mJournal.push_back("screens.QueuePopup " + popup.title);
    }
    void OpenInGamePauseMenu() override { mJournal.push_back("screens.PauseMenu"); }
    // As the program's screens: the shows are counted, and the hide that takes the last loader
    // down runs every show's `done`.
    void ShowFullScreenLoader(std::function<void()> done) override
    {
        mJournal.push_back("screens.ShowLoader");
        ++loadersShown;
        // An empty callback still counts as a shown loader but is not stored, since calling an
        // empty std::function throws.
        if (done)
            loaderEnds.push_back(std::move(done));
    }
    void HideFullScreenLoader() override
    {
        mJournal.push_back("screens.HideLoader");
        // The test for zero comes first, so a hide without a show is journalled but cannot take
        // the count below zero. With two loaders shown, the first hide leaves 1 and returns; the
        // second reaches 0 and goes on to the callbacks.
        if (loadersShown == 0 || --loadersShown > 0)
            return;
        // The callbacks are moved out before they run, because one of them may show a loader again
        // and append to loaderEnds. Looping over the member itself could then invalidate the
        // iterators, and the new callback belongs to the next round anyway.
        std::vector<std::function<void()>> ends = std::move(loaderEnds);
        loaderEnds.clear();
        for (const std::function<void()>& end : ends)
            end();
    }
    void DrawFrame(bool) override {}
    void TouchMoved(const Tavo::TouchRecord&) override { ++touchMoves; }
    void CancelTouches() override { mJournal.push_back("screens.CancelTouches"); }
    void Swipe(int32_t direction, int32_t, int32_t) override
    {
        mJournal.push_back("screens.Swipe " + std::to_string(direction));
    }
    void Pinch(int32_t, int32_t, int32_t distanceSquared, float) override
    {
        mJournal.push_back("screens.Pinch " + std::to_string(distanceSquared));
    }
    // Open dialogs take the typed keys.
    bool dialogOpen = false;
    bool KeyDown(int32_t keyCode) override
    {
        // A key is journalled only when a dialog takes it. The return value tells the application
        // whether the key was used up, so with no dialog it is free to pass it on.
        if (dialogOpen)
            mJournal.push_back("screens.KeyDown " + std::to_string(keyCode));
        return dialogOpen;
    }
    bool KeyChar(int32_t character) override
    {
        if (dialogOpen)
            mJournal.push_back("screens.KeyChar " + std::to_string(character));
        return dialogOpen;
    }
    int loadersShown = 0;
    std::vector<std::function<void()>> loaderEnds;
    // Moves are counted instead of journalled, as a drag can send a great many of them.
    int touchMoves = 0;

private:
    Journal& mJournal;
};

// A screen that journals under its own name, so entries from several screens can be told apart. It
// keeps a reference to the journal, which must outlive it.
class FakeScreen : public Tavo::IFrameworkScreen {
public:
    FakeScreen(Journal& journal, std::string name) : mJournal(journal), mName(std::move(name)) {}
    // Shows when the owner lets go of the screen, which lets a test check deletion against the
    // creation of the next one.
    ~FakeScreen() override { mJournal.push_back("deleted " + mName); }
    bool OnBackButton() override { return true; }
    void CancelTouches() override { mJournal.push_back(mName + ".CancelTouches"); }
    void Swipe(int32_t direction, int32_t, int32_t) override
    {
        mJournal.push_back(mName + ".Swipe " + std::to_string(direction));
    }
    void Pinch(int32_t, int32_t, int32_t distanceSquared, float) override
    {
        mJournal.push_back(mName + ".Pinch " + std::to_string(distanceSquared));
    }
    void TouchBegan(const Tavo::TouchRecord&) override { mJournal.push_back(mName + ".TouchBegan"); }
    void TouchEnded(const Tavo::TouchRecord&) override { mJournal.push_back(mName + ".TouchEnded"); }
    void KeyDown(int32_t keyCode) override { mJournal.push_back(mName + ".KeyDown " + std::to_string(keyCode)); }
    void KeyChar(int32_t character) override { mJournal.push_back(mName + ".KeyChar " + std::to_string(character)); }
    void Draw() override { mJournal.push_back(mName + ".Draw"); }
    void UpdateF(float frac) override { mJournal.push_back(mName + ".UpdateF " + std::to_string(frac)); }

private:
    Journal& mJournal;
    std::string mName;
};

class FakeScreenFactory : public Tavo::IFrameworkScreenFactory {
public:
    explicit FakeScreenFactory(Journal& journal) : mJournal(journal) {}
    // Defined further down, like CreateRareGemOffer, because it needs the complete type of the
    // screen it makes.
    Tavo::IFrameworkScreen* CreateGameScreen(Tavo::IVtrKruspApplication&, int32_t mode) override;
    // When set, the game screen has a board holding this rare gem.
    std::string boardGem;
    // Borrowed, for the test to look at: it is valid only while the screen lives and is not reset
    // on deletion. The class keyword also declares FakeBoardScreen ahead of its definition.
    class FakeBoardScreen* lastBoard = nullptr;
    Tavo::IFrameworkScreen* CreateStatsScreen(Tavo::IVtrKruspApplication&) override { return Make("StatsScreen"); }
    Tavo::IFrameworkScreen* CreateDailyChallengeScreen(Tavo::IVtrKruspApplication&) override
    {
        return Make("DailyChallengeScreen");
    }
    Tavo::IFrameworkScreen* CreateRareGemOffer(Tavo::IVtrKruspApplication&, bool, bool) override;
    // What the offer screen's controller answers.
    bool offerShown = true;

private:
    Tavo::IFrameworkScreen* Make(const std::string& name)
    {
        mJournal.push_back("created " + name);
        // The caller receives a plain pointer and has to delete it; the factory keeps no record of
        // it.
        return new FakeScreen(mJournal, name);
    }
    Journal& mJournal;
};

// The offer state's screen, whose controller journals "offer <gem> <kind> <value> <mode>".
class FakeOfferScreen : public FakeScreen, public Tavo::IRareGemOfferController {
public:
    // The base class keeps its journal private, so this class holds its own reference to the same
    // one.
    FakeOfferScreen(Journal& journal, bool answer) : FakeScreen(journal, "RareGemOffer"), mJournal(journal), mAnswer(answer) {}
    bool ShowOffer(const std::string& gem, const Tavo::RareGemOfferRecord& record, int32_t mode) override
    {
        mJournal.push_back("offer " + gem + " " + std::to_string(record.kind) + " " + std::to_string(record.value) +
                           " " + std::to_string(mode));
        return mAnswer;
    }
    bool ShowInventoryOffer(const std::string& gem, const Tavo::InventoryEntryKey& key, bool free) override
    {
        // The map is written as its number, followed by "free" or "paid", and the "inventory
        // offer" prefix keeps the entry apart from those of ShowOffer.
        mJournal.push_back("inventory offer " + gem + " " + std::to_string(static_cast<int>(key.mMap)) + " " +
                           (free ? "free" : "paid"));
        return mAnswer;
    }

private:
    Journal& mJournal;
    bool mAnswer;
};

inline Tavo::IFrameworkScreen* FakeScreenFactory::CreateRareGemOffer(Tavo::IVtrKruspApplication&, bool, bool)
{
    mJournal.push_back("created RareGemOffer");
    return new FakeOfferScreen(mJournal, offerShown);
}

// The game screen with a board, whose round can be left.
class FakeBoardScreen : public FakeScreen, public Tavo::IRoundBoard {
public:
    // In gem(std::move(gem)) the inner name is the parameter and the outer one the member. The
    // screen's name carries no mode, so it is journalled as "deleted GameScreen", while a
    // boardless one made with mode 2 gives "deleted GameScreen 2".
    FakeBoardScreen(Journal& journal, std::string gem) : FakeScreen(journal, "GameScreen"), gem(std::move(gem)) {}
    bool IsRoundOver() const override { return over; }
    void AbandonRound() override
    {
        // Counts every call, even once the round is over, so a test can tell a round left once
        // from one left twice.
        ++abandoned;
        over = true;
    }
    std::string gem;
    bool over = false;
    int abandoned = 0;
};

inline Tavo::IFrameworkScreen* FakeScreenFactory::CreateGameScreen(Tavo::IVtrKruspApplication&, int32_t mode)
{
    if (boardGem.empty())
        return Make("GameScreen " + std::to_string(mode));
    // The mode is not part of this entry; a test that needs it in the journal has to use the
    // boardless screen.
    mJournal.push_back("created GameScreen with board");
    lastBoard = new FakeBoardScreen(mJournal, boardGem);
    return lastBoard;
}

class FakeRareGems : public Tavo::IRareGemFlow {
public:
    explicit FakeRareGems(Journal& journal) : mJournal(journal) {}
    std::string toOffer, active;
    bool dailyChallenge = false;

    std::string GetGemToOffer() override { return toOffer; }
    // Only journalled: toOffer stays as the test set it, and GetGemToOffer goes on giving the same
    // gem until the test clears it.
    void ClearNextOfferRareGem() override { mJournal.push_back("gems.ClearNextOffer"); }
    std::string GetActiveRareGem() override { return active; }
    bool IsDailyChallengeRunning() override { return dailyChallenge; }
    void RecordGameStart(const std::string& boost) override { mJournal.push_back("gems.GameStart " + boost); }
    void EquipGrantedRareGem(const std::string& gem, const Tavo::InventoryEntryKey&) override
    {
        // Unlike most calls here this one changes the scripted state, so GetActiveRareGem answers
        // with the granted gem from now on. UnequipRareGem undoes it.
        active = gem;
        mJournal.push_back("gems.EquipGranted " + gem);
    }
    void ResetOfferCounters() override { mJournal.push_back("gems.ResetOfferCounters"); }
    void RestoreContinuousStreak(const std::string& gem, bool continuous) override
    {
        mJournal.push_back("gems.RestoreContinuousStreak " + gem + (continuous ? " continuous" : ""));
    }
    bool ActiveRareGemSupportsGemBoosts() override { return gemBoosts; }
    bool gemBoosts = false;
    int32_t GetActiveRareGemPrice() override { return price; }
    int32_t price = 0;
    void UnequipRareGem() override
    {
        active.clear();
        mJournal.push_back("gems.Unequip");
    }
    std::vector<Tavo::RareGemDescriptor> GetRareGemDescriptors() override { return descriptors; }
    std::vector<Tavo::RareGemDescriptor> descriptors;
    void LoadRareGemResources(const std::string& gem) override { mJournal.push_back("gems.LoadResources " + gem); }

private:
    Journal& mJournal;
};

class FakeGameCenter : public Tavo::IGameCenter {
public:
    explicit FakeGameCenter(Journal& journal) : mJournal(journal) {}
    bool loggedIn = false, retrySucceeds = false;
    // Does not log in by itself; the test sets loggedIn to play the answer.
    void StartLogin() override { mJournal.push_back("gc.Login"); }
    bool IsLoggedIn() const override { return loggedIn; }
    bool RetryLogin() override
    {
        mJournal.push_back("gc.Retry");
        // Takes over retrySucceeds as it stands, so a retry that fails also ends a login that was
        // there before.
        loggedIn = retrySucceeds;
        return loggedIn;
    }
    void ReportScore(const std::string& id, const Tavo::LeaderboardScore& score) override
    {
        mJournal.push_back("gc.Score " + id + " " + std::to_string(score.value));
    }
    void ShowLeaderboards() override { mJournal.push_back("gc.Show"); }
    void ResendPendingScores() override { ++resends; }
    int resends = 0;

private:
    Journal& mJournal;
};

// Most calls only leave a journal entry, and the getters answer from the public fields. A login,
// for instance, does not come from LoadUserData here but from the test setting loggedIn and the
// ids.
class FakeData : public Tavo::IConnectedData {
public:
    explicit FakeData(Journal& journal) : mJournal(journal) {}
    std::string lastSocialId, lastAppleId;
    std::string userId = "_DEFAULTUSER_";
    std::string appleId;
    bool loggedIn = false, appleSignedIn = false, limitedLogin = false;
    bool resuming = false, loginPending = false;
    // The ampersand would cut a URL query in two if the token went in unescaped; the "#" in the
    // device id would likewise start a fragment.
    std::string token = "tok&secret";
    std::string pendingUrl;
    std::string webPagesUrl = "https://events.vantrelle.example/";
    int32_t downloadTotal = 0, downloadCount = 0;
    std::vector<std::string> unlocked;

    void Init() override { mJournal.push_back("data.Init"); }
    void Update() override { ++updates; }
    void ResumeSequences() override { mJournal.push_back("data.ResumeSequences"); }
    void StartSequence(const std::string& name) override { mJournal.push_back("data.StartSequence " + name); }
    void AddTaskSequence(const std::string& sequence, const std::string& task, const std::string& arg) override
    {
        // The argument is added only when there is one, so an entry without it has no trailing
        // space.
        mJournal.push_back("data.AddTaskSequence " + sequence + " " + task + (arg.empty() ? "" : " " + arg));
    }
    void SaveUserData(bool switchUser) override { mJournal.push_back(std::string("data.SaveUserData ") + (switchUser ? "1" : "0")); }
    void LoadUserData(const std::string& id, bool apple) override
    {
        mJournal.push_back("data.LoadUserData " + id + (apple ? " apple" : " social"));
    }
    void DeleteLocalUserData() override { mJournal.push_back("data.DeleteLocalUserData"); }
    void SetupForUser(const std::string& id, bool) override { mJournal.push_back("data.SetupForUser " + id); }
    void OnFocusGained() override { mJournal.push_back("data.OnFocusGained"); }
    void OnFocusLost() override { mJournal.push_back("data.OnFocusLost"); }
    void RecordClientVersionCode() override { mJournal.push_back("data.RecordClientVersionCode"); }
    void Shutdown() override { mJournal.push_back("data.Shutdown"); }
    void ApplyStatsSetting() override { mJournal.push_back("data.ApplyStatsSetting"); }
    void ApplyStoredMenuConfig() override { mJournal.push_back("data.ApplyStoredMenuConfig"); }
    void StartSession(const std::string& id) override
    {
        mJournal.push_back("data.StartSession" + (id.empty() ? std::string() : " " + id));
        // As the connected data does: the play session gets a new id.
        Tavo::SessionData::GetInstance().StartSession(id);
    }
    int32_t GetClientVersionCode() const override { return 40; }
    std::string GetClientVersionString() const override { return "4.0 beta"; }
    std::string GetServerUrl() const override { return "https://game.vantrelle.example/"; }
    std::string GetWebPagesUrl() const override { return webPagesUrl; }
    // Hands the id over once: std::exchange returns it and leaves an empty string, so a second
    // call finds nothing. The Apple id works the same way.
    std::string TakeLastSocialId() override { return std::exchange(lastSocialId, std::string()); }
    std::string TakeLastAppleId() override { return std::exchange(lastAppleId, std::string()); }
    bool IsResumingLogin() const override { return resuming; }
    bool IsLoginPending() const override { return loginPending; }
    bool IsPlayerLoggedIn() const override { return loggedIn; }
    bool IsAppleSignedIn() const override { return appleSignedIn; }
    std::string GetUserId() const override { return userId; }
    std::string GetAppleId() const override { return appleId; }
    bool IsLimitedLogin() const override { return limitedLogin; }
    std::string GetAccessToken() const override { return token; }
    std::string GetDeviceId() const override { return "dev#1"; }
    std::string GetPendingLaunchUrl() const override { return pendingUrl; }
    void SetPendingLaunchUrl(const std::string& url) override { pendingUrl = url; }
    bool IsFeatureUnlocked(const std::string& step) const override
    {
        return std::find(unlocked.begin(), unlocked.end(), step) != unlocked.end();
    }
    bool HasPendingUserReport() const override { return pendingUserReport; }
    bool pendingUserReport = false;
    bool IsClientConfigQueued() const override { return configQueued; }
    bool IsMessageCenterListQueued() const override { return false; }
    void FetchMessageCenterLists() override { ++messageListFetches; }
    // Keeps order and repeats, so clearing tab 1 twice shows up as two elements.
    void ClearMessageCenterTab(int32_t tab) override { clearedTabs.push_back(tab); }
    bool configQueued = false;
    int32_t messageListFetches = 0;
    std::vector<int32_t> clearedTabs;
    void ClearUserReportFlag() override {}
    bool IsSocialLoginResuming() const override { return false; }
    // Whole-number division, so a total of 1000 over 3 downloads gives 333. With no downloads the
    // answer is -1, which also avoids dividing by zero, and ResetDownloadSpeed brings that state
    // back.
    int32_t GetAverageDownloadSpeed() const override { return downloadCount > 0 ? downloadTotal / downloadCount : -1; }
    void ResetDownloadSpeed() override { downloadTotal = downloadCount = 0; }
    void ApplyNotificationSetting() override { mJournal.push_back("data.ApplyNotificationSetting"); }
    void RefreshAdSettings() override { mJournal.push_back("data.RefreshAdSettings"); }
    void StartUpdateLegalTrackers(int32_t reason) override
    {
        mJournal.push_back("data.StartUpdateLegalTrackers " + std::to_string(reason));
    }
    void QueueWalletSync(bool updateQuestProgress) override
    {
        mJournal.push_back(std::string("data.QueueWalletSync ") + (updateQuestProgress ? "true" : "false"));
    }
    void OnTerminate() override {}
    // The argument is ignored: every request gets the same challenge, or null until the test sets
    // one.
    Tavo::IDailyChallenge* GetDailyChallenge(int32_t) override { return dailyChallenge; }
    int32_t GetPokeLimit() const override { return pokeLimit; }
    int32_t pokeLimit = 0;
    Tavo::IBoostRequests* AttachBoosts(Tavo::BoostManager&) override
    {
        mJournal.push_back("data.AttachBoosts");
        // Null unless the test sets it. The pointer is borrowed, so its object must live as long
        // as the application may use it.
        return boostRequests;
    }
    Tavo::GameProfileSetting* GetProfile() const override { return nullptr; }
    Tavo::IDailyChallenge* dailyChallenge = nullptr;
    Tavo::IBoostRequests* boostRequests = nullptr;
    int updates = 0;

private:
    Journal& mJournal;
};

class FakeSound : public Tavo::IAppSound {
public:
    explicit FakeSound(Journal& journal) : mJournal(journal) {}
    bool initialised = false;
    float musicVolume = 0.5f, sfxVolume = 0.7f;
    std::map<std::string, float> parameters;

    bool IsInitialised() const override { return initialised; }
    void InitWithBanks(const std::vector<std::string>& banks) override
    {
        initialised = true;
        // Only the first bank is named. An empty list still marks the sound as initialised and
        // leaves the entry "sound.Init " with its trailing space.
        mJournal.push_back("sound.Init " + (banks.empty() ? std::string() : banks.front()));
    }
    void PostEvent(const std::string& name) override { mJournal.push_back("sound." + name); }
    // Keeps the latest value for a parameter and leaves no journal entry, so the order of changes
    // cannot be read back.
    void SetParameter(const std::string& name, float value) override { parameters[name] = value; }
    void ForgetBanks() override {}
    void ResumeMusic() override { ++musicResumes; }
    void PauseMusic() override { ++musicPauses; }
    void StopMusic() override {}
    // Counted and not journalled; a test compares the two numbers to see whether pauses and
    // resumes balance.
    int musicPauses = 0, musicResumes = 0;
    float GetPlayerMusicVolume() const override { return musicVolume; }
    float GetPlayerSfxVolume() const override { return sfxVolume; }

private:
    Journal& mJournal;
};

class FakeResources : public Tavo::IAppResources {
public:
    explicit FakeResources(Journal& journal) : mJournal(journal) {}
    std::vector<std::string> loaded;
    bool uiData = true;
    void Start(const std::vector<std::string>& locations, const std::string& bundle, const std::string&) override
    {
        mJournal.push_back("resources.Start " + std::to_string(locations.size()) + " " + bundle);
    }
    bool LoadUIData(int designWidth, int designHeight) override
    {
        mJournal.push_back("resources.LoadUIData " + std::to_string(designWidth) + "x" + std::to_string(designHeight));
        return uiData;
    }
    void LoadGroups(const std::vector<std::string>& names) override
    {
        for (const std::string& n : names) {
            mJournal.push_back("resources.Load " + n);
            // Loading takes effect at once, so IsGroupLoaded is true as soon as LoadGroups
            // returns. A group loaded twice is listed twice.
            loaded.push_back(n);
        }
    }
    void UnloadGroups(const std::vector<std::string>& names) override
    {
        for (const std::string& n : names) {
            mJournal.push_back("resources.Unload " + n);
            // Removes every copy of the name, so one unload undoes several loads: the list is not
            // a reference count. Unloading a group that is not there is journalled and changes
            // nothing else.
            loaded.erase(std::remove(loaded.begin(), loaded.end(), n), loaded.end());
        }
    }
    bool IsGroupLoaded(const std::string& name) const override
    {
        // Noted even though the method is const, which is why the list is mutable. FileExists adds
        // to the same list, so group names and paths stand there mixed, in the order they were
        // asked for.
        asked.push_back(name);
        return std::find(loaded.begin(), loaded.end(), name) != loaded.end();
    }
    void PrefetchGroups(const std::vector<std::string>& names) override
    {
        // Prefetching does not mark a group as loaded; IsGroupLoaded stays false until LoadGroups.
        for (const std::string& n : names)
            mJournal.push_back("resources.Prefetch " + n);
    }
    void Update() override { ++updates; }
    void OnFocusChanged(bool gained) override { mJournal.push_back(gained ? "resources.FocusGained" : "resources.FocusLost"); }
    int updates = 0;
    void ReleaseAll() override { loaded.clear(); }
    bool FileExists(const std::string& path) const override
    {
        asked.push_back(path);
        return std::find(files.begin(), files.end(), path) != files.end();
    }
    bool IsGroupKnown(const std::string& name) const override { return known.count(name) != 0; }
    // No resource packs and no bundle folder behind these groups.
    Tavo::RSBResStreamsManager* GetResStreamsManager() const override { return nullptr; }
    std::string GetBundleFolder() const override { return bundleFolder; }
    std::string bundleFolder;
    bool IsGroupFileOnDisk(const std::string& name) const override { return groupFiles.count(name) != 0; }
    bool ReadConfigurationFile(const std::string& resourceId, std::string& text) override
    {
        // An unknown id returns false and leaves text as the caller passed it.
        const auto found = configurations.find(resourceId);
        if (found == configurations.end())
            return false;
        text = found->second;
        return true;
    }
    mutable std::vector<std::string> asked;
    std::vector<std::string> files;
    // Groups the manifest names, and the texts of its "File" entries by id.
    std::set<std::string> known;
    std::set<std::string> groupFiles;
    std::map<std::string, std::string> configurations;

private:
    Journal& mJournal;
};

// A whole application on the scripted shell of the framework tests, an
// in-memory registry and the recording doubles.
struct AppRig {
    // `extra` adds to the platform and the services before the application is made.
    using Extra = std::function<void(Tavo::AppPlatform&, Tavo::WinJXAppServices&)>;
    // With withData false the application gets a null data service, as when it runs without
    // connected data. The revenue SDK is borrowed and must outlive the rig. The services point
    // into this object and their callbacks capture this, so the rig has to stay where it was
    // built.
    explicit AppRig(const std::string& root, bool withData = true, Tavo::IRevenueSdk* revenueSdk = nullptr,
                    const Extra& extra = {})
        : platform(journal), screens(journal), factory(journal), data(journal), sound(journal), resources(journal),
          rareGems(journal)
    {
        // The program makes the dispatcher before the application; so does the rig.
        QZ::Messaging::CreateDispatcher();
        Tavo::AppPlatform base;
        base.shell = &shell;
        // The folders and the file store share one root, so files a test places under it are found
        // by both.
        base.folders = std::make_unique<TavoTest::FixedFolders>(root);
        base.files = std::make_unique<Tavo::DiskFileStore>(root);
        base.registry = std::make_unique<TavoTest::MemoryRegistry>(registry);
        Tavo::WinJXAppServices services;
        services.platform = &platform;
        services.screens = &screens;
        services.screenFactory = &factory;
        services.data = withData ? &data : nullptr;
        services.sound = &sound;
        services.resources = &resources;
        services.revenueSdk = revenueSdk;
        services.onStartupStep = [this](const std::string& step) { journal.push_back("step " + step); };
        // Looks the name up at each call, as the callbacks below do with their own fields, so a
        // test can switch a throttle on after the application is made.
        services.isThrottleEnabled = [this](const std::string& name) { return throttles.count(name) != 0; };
        services.unreadMessageCount = [this] { return unreadMessages; };
        services.isNetworkReachable = [this] { return reachable; };
        services.isRareGemAvailable = [this](const std::string& gem) { return availableGems.count(gem) != 0; };
        services.rareGems = &rareGems;
        // The rig's own server addresses, whose server switches go to its registry.
        services.urls = std::make_shared<Tavo::URLManager>([this](const std::string& key, const std::string& value) {
            // app is still null while the WinJXApp constructor runs, since the pointer is assigned
            // only after make_unique returns. A server switch written during that time is dropped
            // instead of going through a null pointer.
            if (app)
                app->RegistryWriteString(key, value);
        });
        services.createGameCenter = [this]() -> Tavo::IGameCenter* {
            // The caller gets the object and the rig keeps only a pointer for the test, null until
            // the application asks. A second request would replace it with the newer one.
            gameCenter = new FakeGameCenter(journal);
            return gameCenter;
        };
        // The features as the program makes them.
        Tavo::SetApplicationFeatures(services);
        // Runs after the defaults and the features are in place, so it can replace any of them,
        // and before the move below, after which base and services no longer hold their contents.
        if (extra)
            extra(base, services);
        app = std::make_unique<Tavo::WinJXApp>(std::move(base), std::move(services));
    }

    // Must stay the first member: the doubles take a reference to it when they are built, and
    // being destroyed last it can still receive the "deleted" entries of screens that go down with
    // the application.
    Journal journal;
    TavoTest::ScriptedShell shell;
    TavoTest::MemoryRegistry::Shared registry;
    FakePlatform platform;
    FakeScreens screens;
    FakeScreenFactory factory;
    FakeData data;
    FakeSound sound;
    FakeResources resources;
    FakeRareGems rareGems;
    FakeGameCenter* gameCenter = nullptr;
    bool reachable = true;
    std::set<std::string> availableGems;
    std::set<std::string> throttles;
    int32_t unreadMessages = 0;
    // Must stay the last member, so that it is destroyed first, while the shell and the doubles it
    // points to still exist.
    std::unique_ptr<Tavo::WinJXApp> app;
};

} // namespace AppTest
