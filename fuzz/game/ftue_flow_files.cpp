// fuzz-deps: krusp_ftue
// The tutorial's outside input: the flow files of the resources (possibly replaced by downloaded
// content) and the game server's "$.ftue" / "$.ftueV2Data" blocks. The same bytes serve as each
// of the three flow files and as the server reply; the manager then loads, merges the server
// flags, rebuilds its pending flows and is shown every trigger point, stepping any flow that
// starts with messages and taps; the spin-board flows put numbers into the files' messages. The
// flag string must stay made of '0' and '1' only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/ftue/builders/FtueMessageFormat.h"
#include "game/features/ftue/manager/FTUEManager.h"

namespace {

// Stands in for the game and its storage. What the manager writes to the profile lands in the maps
// below and is handed back on later reads, so the flows run against their own earlier writes.
class FuzzFtueHost : public Tavo::IFtueHost {
public:
    bool ReadResourceText(const std::string& name, std::string& text) override
    {
        // Only the persistent file can be absent; any other name is answered with the whole input,
        // whatever the name is.
        if (name == Tavo::kFtuePersistentFile && skipPersistent) return false;
        text = input;
        return true;
    }
    // A key never written reads as an empty string, and operator[] also adds it to the map.
    std::string GetProfileString(const std::string& key) override { return strings[key]; }
    void SetProfileString(const std::string& key, const std::string& value) override { strings[key] = value; }
    // Unlike strings, a missing flag or number yields the caller's default d and leaves the map
    // unchanged, so "never set" stays distinct from a stored false or 0.
    bool GetProfileBool(const std::string& key, bool d) override { return bools.count(key) ? bools[key] : d; }
    void SetProfileBool(const std::string& key, bool value) override { bools[key] = value; }
    int32_t GetProfileInt(const std::string& key, int32_t d) override { return ints.count(key) ? ints[key] : d; }
    void SetProfileInt(const std::string& key, int32_t value) override { ints[key] = value; }
    void SavePlayerData() override {}
    // One flag serves both the registry and the seen-tutorial getter: the key and default are
    // ignored, so a write through either route shows in the other.
    bool RegistryReadBoolean(const std::string&, bool) override { return seen; }
    void RegistryWriteBoolean(const std::string&, bool value) override { seen = value; }
    // Fixed answer: SetGameState is dropped, so the manager reads the same state throughout.
    int32_t GetGameState() override { return 6; }
    void SetGameState(int32_t) override {}
    bool GetSeenTutorial() override { return seen; }
    void SetSeenTutorial(bool value) override { seen = value; }
    void SetTutorialRound(bool) override {}
    std::string GetTopViewName() override { return "MainMenu"; }
    bool HasPopupQueued() override { return false; }
    bool IsNetworkReachable() override { return true; }
    int32_t GetPlayerPlatformUpgradeState() override { return 1; }
    int32_t GetFtueSpinReward() override { return 10; }
    int32_t GetSpinTotal() override { return 10; }
    int32_t GetPremiumBoardMinutes() override { return 150; }

    std::string input;
    bool skipPersistent = false;
    bool seen = false;
    std::map<std::string, std::string> strings;
    std::map<std::string, bool> bools;
    std::map<std::string, int32_t> ints;
};

// Every overlay and widget lookup answers null, so the manager and its flows must get through
// their steps without either.
class FuzzViews : public Tavo::IFtueViews {
public:
    Tavo::IFtueOverlay* ShowOverlay(Tavo::FTUEFlowController&) override { return nullptr; }
    void HideOverlay() override {}
    cocos2d::ui::Widget* FindWidget(const std::string&, const std::string&) override { return nullptr; }
    void RestoreWidget(cocos2d::ui::Widget*) override {}
};

// Screens with nothing on them: the flows' steps find no widget, which is what is fuzzed.
class FuzzScreens : public Tavo::IFtueFlowScreens {
public:
    Tavo::IFtueScrim* GetScrim() override { return nullptr; }
    void SetInGameElementVisible(int32_t, bool) override {}
    void RefreshBlazingSpeedMeter() override {}
    // The one setting these screens remember; IsPlayEnabled reports it back, starting from true.
    void SetPlayEnabled(bool enabled) override { playEnabled = enabled; }
    void SetTutorialBoardStep(int32_t) override {}
    bool HasTutorialBoard() override { return false; }
    // The handler is dropped, as are the callbacks of ScheduleOnce and FillFrenzyMeters, so a step
    // waiting on one of them can move on only through the messages and taps sent below.
    void SetClickHandler(const std::string&, const std::string&, std::function<void()>) override {}
    void SetButtonLabel(const std::string&, const std::string&, const std::string&) override {}
    void SetWidgetEnabled(const std::string&, const std::string&, bool) override {}
    void SetWidgetVisible(const std::string&, const std::string&, bool) override {}
    void PlayCurrencyTrail(int32_t, int32_t) override {}
    void ShowPopup(const std::string&) override {}
    void PlaySound(const std::string&) override {}
    void ClosePopup(const std::string&) override {}
    cocos2d::ui::Widget* GetTargetWidget(const std::string&, int32_t, bool) override { return nullptr; }
    bool IsTargetUsable(const std::string&, int32_t) override { return false; }
    cocos2d::ui::Widget* GetInventoryGrantWidget(const std::string&) override { return nullptr; }
    void RefreshLoadOut(bool) override {}
    void SetRoundPaused(bool) override {}
    bool IsPlayEnabled() override { return playEnabled; }
    void ScrollMainMenuToPage(int32_t) override {}
    std::string GetPlayModeLayout() override { return std::string(); }
    bool HasSpinBoard() override { return false; }
    bool IsSpinBoardAnimationPlaying() override { return false; }
    void RefreshPremiumButton() override {}
    void ScheduleOnce(const std::string&, float, std::function<void()>) override {}
    bool FillFrenzyMeters(std::function<void()>) override { return false; }

private:
    bool playEnabled = true;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Declared ahead of the manager that is given them, these objects are destroyed after it.
    // Being locals, they also start every input with an empty profile.
    FuzzFtueHost host;
    host.input.assign(reinterpret_cast<const char*>(data), size);
    // The input's length picks the starting state, leaving every byte to the text. A length of 9
    // hides the persistent file and marks the tutorial seen; 8 does neither.
    host.skipPersistent = size % 2 == 1;
    host.seen = size % 3 == 0;
    FuzzViews views;
    FuzzScreens screens;
    QZ::Messaging::Dispatcher dispatcher;
    Tavo::FTUEManager manager(host, views, screens, dispatcher);
    manager.OnViewsLoaded();

    Tavo::StructuredData reply;
    // Bytes that do not parse skip only the server step; the triggers below still run.
    if (Tavo::ParseFtueDocument(host.input, reply)) {
        manager.EnableFlagSync();
        manager.ParseServerFtueData(reply.GetRoot()->FindMember("ftue"), reply.GetRoot()->FindMember("ftueV2Data"));
        manager.NeedsFlagSync();
    }
    for (const char* trigger : {"TutorialView", "GameUI", "MainMenu", "BoostLoadOutView", "GameEnd", "SpinBoard",
                                "HarvestView", "PauseMenu"}) {
        dispatcher.Send(54, const_cast<char*>(trigger));
        // The cap ends a flow that never finishes: at most 20 rounds of 21 messages and one tap
        // for each trigger.
        for (int i = 0; i < 20 && manager.IsFlowRunning(); ++i) {
            for (int id : {54, 56, 57, 58, 59, 62, 88, 89, 91, 92, 93, 96, 106, 129, 134, 145, 147, 153, 155, 156, 157})
                dispatcher.Send(id, const_cast<char*>(trigger));
            // Asked again here because the messages just sent may have ended the flow.
            if (manager.GetController()) manager.GetController()->OnTap();
        }
        manager.OnGamePlayed();
    }
    // The flows whose builders put numbers into the files' messages.
    for (const char* name : {"Regular_SpinBoard", "Regular_SpinBoard_Existing", "Premium_SpinBoard"})
        manager.CreateFTUEFlowForFlowName(name);
    // The whole input is the format and its length the count. With a limit of 128, a 300-byte
    // input must still come out at 127 characters or fewer.
    if (Tavo::FormatFtueCount(host.input, static_cast<int64_t>(size), 128).size() > 127) __builtin_trap();
    manager.GetPendingRareGemIds();
    manager.IsBoostFlowCompleted("Detonator");
    manager.CompleteAllFlows();
    // Checked last, so flags written by CompleteAllFlows are covered too. If none were stored, the
    // string is empty and the loop does nothing.
    for (char c : host.strings[Tavo::FtueKey::kFlags])
        if (c != '0' && c != '1') __builtin_trap();
    return 0;
}
