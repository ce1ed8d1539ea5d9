/*
 * Stands in for the application around the tutorial with in-memory state, so tests need no real
 * screens or storage. A test sets public fields as the answers it wants, runs the code, then reads
 * the recorded strings, pairs and counters. Views owns the overlay and Screens refers to those
 * same Views, so scrim calls from step functions and messages from the controller land in one log
 * in call order. Timers and button clicks wait until the test triggers them.
 */
#pragma once

// Doubles of what the tutorial needs of the application: a host keeping the profile, registry and
// screen state in maps, an overlay recording what it was asked to show, and the screen operations
// recording the calls of the step functions.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/features/ftue/controller/FtueOverlay.h"
#include "game/features/ftue/manager/FtueFlowScreens.h"
#include "game/features/ftue/manager/FtueHost.h"
#include "tools/assets/DefaultFtueFlows.h"

namespace FtueTest {

// Setters change the maps at once and getters read them back, so a value written by the tutorial
// is visible to its next read without a save.
class Host : public Tavo::IFtueHost {
public:
    Host()
    {
        // The shipped documents are copied into a map the test can edit, so a test can replace or
        // remove one before it is read.
        for (const auto& [name, text] : Tavo::DefaultAssets::DefaultFtueFlowFiles()) files[name] = text;
    }
    bool ReadResourceText(const std::string& name, std::string& text) override
    {
        auto it = files.find(name);
        // An unknown name leaves the caller's text untouched.
        if (it == files.end()) return false;
        text = it->second;
        return true;
    }
    // Indexing adds an empty entry for an unknown key, so a read can grow this map. The bool and
    // int getters use find instead, as they have to tell a missing key from a stored value.
    std::string GetProfileString(const std::string& key) override { return strings[key]; }
    void SetProfileString(const std::string& key, const std::string& value) override { strings[key] = value; }
    bool GetProfileBool(const std::string& key, bool defaultValue) override
    {
        auto it = bools.find(key);
        // The default is returned but not stored, so a later read with another default gets that
        // other one.
        return it == bools.end() ? defaultValue : it->second;
    }
    void SetProfileBool(const std::string& key, bool value) override { bools[key] = value; }
    int32_t GetProfileInt(const std::string& key, int32_t defaultValue) override
    {
        auto it = ints.find(key);
        return it == ints.end() ? defaultValue : it->second;
    }
    void SetProfileInt(const std::string& key, int32_t value) override { ints[key] = value; }
    // Counts calls only; nothing is copied or written out.
    void SavePlayerData() override { ++saves; }
    bool ReadDefaultPlayerFlags(std::string& flags, bool& isNew) override
    {
        flags = defaultPlayerFlags;
        isNew = defaultPlayerIsNew;
        // With the initial empty text this reports that there are no default player flags, though
        // both outputs are written in either case.
        return !flags.empty();
    }
    bool RegistryReadBoolean(const std::string& key, bool defaultValue) override
    {
        // The registry has its own map, so the same key can hold one value here and another in the
        // profile.
        auto it = registry.find(key);
        return it == registry.end() ? defaultValue : it->second;
    }
    void RegistryWriteBoolean(const std::string& key, bool value) override { registry[key] = value; }
    int32_t GetGameState() override { return gameState; }
    void SetGameState(int32_t state) override { gameState = state; }
    bool GetSeenTutorial() override { return seenTutorial; }
    void SetSeenTutorial(bool seen) override { seenTutorial = seen; }
    void SetTutorialRound(bool round) override { tutorialRound = round; }
    std::string GetTopViewName() override { return topView; }
    bool HasPopupQueued() override { return popupQueued; }
    bool IsNetworkLoaderShowing() override { return networkLoader; }
    bool IsReplayPlaying() override { return replay; }
    bool IsNetworkReachable() override { return reachable; }
    bool IsFreeChestAvailable() override { return freeChest; }
    void TrackCustomEvent(int32_t id, const std::vector<std::string>& values) override { events.emplace_back(id, values); }
    int32_t GetPlayerPlatformUpgradeState() override { return upgradeState; }
    int32_t GetRegularBoardClaimedCells() override { return claimedCells; }
    int32_t StartRegularSpinBoardTutorial() override { return regularBoardAnswer; }
    int32_t GetSpinTotal() override { return spinTotal; }
    int32_t GetFtueSpinReward() override { return spinReward; }
    int32_t GetPremiumBoardMinutes() override { return premiumMinutes; }
    // Gem, inventory and boost calls share one list, so a test can check their order: granting and
    // then equipping a gem "x" gives "grant x", "equip x".
    void GrantTutorialRareGem(const std::string& gem) override { actions.push_back("grant " + gem); }
    void UseTemporaryInventory(bool use) override { actions.push_back(use ? "temporary on" : "temporary off"); }
    void EquipTutorialRareGem(const std::string& gem) override { actions.push_back("equip " + gem); }
    void UnequipBoost(const std::string& boost) override { actions.push_back("unequip " + boost); }
    void ClearFirstBoostSlotFor(const std::string& boost) override { actions.push_back("first slot for " + boost); }
    void ClearEquippedBoosts() override { actions.push_back("unequip all"); }
    void SendLoadOutBoostAnimation() override { actions.push_back("load-out intro"); }
    // Amounts add up per currency and the reason text is dropped. Earning 5 and then 7 of one
    // currency makes the displayed amount 12.
    void EarnCurrency(int32_t currency, int64_t amount, const std::string&) override { earned[currency] += amount; }
    // A currency that was never earned reads as 0, and the read creates its entry.
    int64_t GetDisplayedCurrency(int32_t currency) override { return earned[currency]; }
    std::string GetNextRoundRareGem() override { return nextRoundGem; }
    int64_t GetLastRoundRareGemPayout() override { return lastRoundPayout; }
    bool IsQuestBoardAvailable() override { return questBoard; }
    void MarkCurrentVersionSeen() override { ++versionsSeen; }

    std::map<std::string, std::string> files;
    std::map<std::string, std::string> strings;
    std::map<std::string, bool> bools;
    std::map<std::string, int32_t> ints;
    std::map<std::string, bool> registry;
    std::map<int32_t, int64_t> earned;
    std::vector<std::pair<int32_t, std::vector<std::string>>> events;
    std::string defaultPlayerFlags;
    bool defaultPlayerIsNew = true;
    int saves = 0;
    int versionsSeen = 0;
    int32_t gameState = 0;
    bool seenTutorial = false;
    bool tutorialRound = false;
    std::string topView;
    bool popupQueued = false;
    bool networkLoader = false;
    bool replay = false;
    bool reachable = true;
    bool freeChest = false;
    int32_t upgradeState = 1;
    int32_t claimedCells = 0;
    int32_t regularBoardAnswer = -1;
    int32_t spinTotal = 0;
    int32_t spinReward = 0;
    int32_t premiumMinutes = -1;
    std::string nextRoundGem;
    int64_t lastRoundPayout = 0;
    bool questBoard = false;
    std::vector<std::string> actions;
};

// Scrim and message calls go to the log, while visibility, clones and hides are kept apart. A
// change of visibility therefore never appears between log entries.
class Overlay : public Tavo::IFtueOverlay {
public:
    void SetScrimVisible(bool visible) override { log.push_back(visible ? "scrim on" : "scrim off"); }
    void ShowClearScrim() override { log.push_back("clear scrim"); }
    // The parameter hides the member of the same name, hence this->.
    void SetOverlayVisible(bool visible) override { this->visible = visible; }
    void ShowMessage(const std::string& text, int32_t boxType, bool, bool, float, float, float) override
    {
        // Only the box type and text are recorded. Type 2 with "Swap!" gives "message 2 Swap!",
        // and an empty text gives "message 4" with no trailing space.
        log.push_back("message " + std::to_string(boxType) + (text.empty() ? "" : " " + text));
    }
    void CloneWidget(cocos2d::ui::Widget* widget, Tavo::FTUE_ARROW arrow, const std::shared_ptr<Tavo::FTUEAnimData>&) override
    {
        // Only the pointer is stored and the widget is never read, which is what lets fake
        // addresses work. The list grows over the steps, since nothing here empties it.
        clones.emplace_back(widget, arrow);
    }
    // A negative panel number means that no panel was shown.
    bool ShowExtraPanel(int32_t panel) override { return panel >= 0; }
    // Counts the call and leaves visible and clones as they were, so a test reads those as last
    // set.
    void HideStep() override { ++hides; }

    std::vector<std::string> log;
    std::vector<std::pair<cocos2d::ui::Widget*, Tavo::FTUE_ARROW>> clones;
    bool visible = false;
    int hides = 0;
};

// Widgets are never dereferenced by the controller: fake addresses stand for them.
inline cocos2d::ui::Widget* FakeWidget(uintptr_t n)
{
    // The factor 16 keeps the addresses distinct and aligned as for real objects: 1 gives address
    // 16, 2 gives 32. Start from 1, as 0 would come out as null.
    return reinterpret_cast<cocos2d::ui::Widget*>(n * 16);
}

class Views : public Tavo::IFtueViews {
public:
    Tavo::IFtueOverlay* ShowOverlay(Tavo::FTUEFlowController&) override
    {
        // The flag records the request, so it turns true even when hasOverlay makes the answer
        // null.
        overlayShown = true;
        return hasOverlay ? &overlay : nullptr;
    }
    void HideOverlay() override { overlayShown = false; }
    cocos2d::ui::Widget* FindWidget(const std::string& view, const std::string& name) override
    {
        // Keys join view and widget, such as "GameUI/Button_Hint". A name that was not registered
        // gives null, which is how a test plays a missing widget.
        auto it = widgets.find(view + "/" + name);
        return it == widgets.end() ? nullptr : it->second;
    }
    // The widget stays registered after it is restored, so a later step can find it again.
    void RestoreWidget(cocos2d::ui::Widget* widget) override { restored.push_back(widget); }

    Overlay overlay;
    bool hasOverlay = true;
    bool overlayShown = false;
    std::map<std::string, cocos2d::ui::Widget*> widgets;
    std::vector<cocos2d::ui::Widget*> restored;
};

// Keeps a reference to the Views, which therefore have to outlive it. Calls worth checking become
// short texts in one ordered list; the rest do nothing or give a fixed answer.
class Screens : public Tavo::IFtueFlowScreens {
public:
    explicit Screens(Views& views) : m_views(views) {}
    // Gives the overlay even when hasOverlay is false, because that switch affects ShowOverlay
    // alone.
    Tavo::IFtueScrim* GetScrim() override { return &m_views.overlay; }
    void SetInGameElementVisible(int32_t element, bool visible) override
    {
        calls.push_back("element " + std::to_string(element) + (visible ? " shown" : " hidden"));
    }
    void SetPlayEnabled(bool enabled) override { calls.push_back(enabled ? "play on" : "play off"); }
    void SetTutorialBoardStep(int32_t step) override { calls.push_back("board " + std::to_string(step)); }
    // What the flows' tests do not look at does nothing here.
    void RefreshBlazingSpeedMeter() override {}
    bool HasTutorialBoard() override { return false; }
    void SetWidgetVisible(const std::string&, const std::string&, bool) override {}
    void PlaySound(const std::string&) override {}
    cocos2d::ui::Widget* GetInventoryGrantWidget(const std::string&) override { return nullptr; }
    void RefreshLoadOut(bool) override { calls.push_back("load-out refreshed"); }
    bool IsPlayEnabled() override { return false; }
    void ScrollMainMenuToPage(int32_t) override {}
    std::string GetPlayModeLayout() override { return {}; }
    bool FillFrenzyMeters(std::function<void()>) override { return false; }
    void SetClickHandler(const std::string& view, const std::string& button, std::function<void()> fn) override
    {
        // Setting a handler again replaces the old one, and an empty function turns the button
        // off, as Click tests for it.
        handlers[view + "/" + button] = std::move(fn);
    }
    void SetButtonLabel(const std::string& view, const std::string& button, const std::string& text) override
    {
        calls.push_back("label " + view + "/" + button + " " + text);
    }
    void SetWidgetEnabled(const std::string& view, const std::string& widget, bool enabled) override
    {
        calls.push_back(view + "/" + widget + (enabled ? " enabled" : " disabled"));
    }
    void PlayCurrencyTrail(int32_t particles, int32_t currency) override
    {
        calls.push_back("trail " + std::to_string(particles) + " of " + std::to_string(currency));
    }
    cocos2d::ui::Widget* GetTargetWidget(const std::string& view, int32_t index, bool) override
    {
        // Targets are found by position, such as "view#0", and live apart from the named widgets
        // in Views.
        auto it = targets.find(view + "#" + std::to_string(index));
        return it == targets.end() ? nullptr : it->second;
    }
    // A target counts as usable when a non-null widget is registered for it, so one map drives
    // both answers.
    bool IsTargetUsable(const std::string& view, int32_t index) override { return GetTargetWidget(view, index, false); }
    bool HasSpinBoard() override { return spinBoard; }
    bool IsSpinBoardAnimationPlaying() override { return spinAnimation; }
    void RefreshPremiumButton() override { calls.push_back("premium refreshed"); }
    void SetRoundPaused(bool paused) override { calls.push_back(paused ? "round paused" : "round resumed"); }
    void ShowPopup(const std::string& view) override { calls.push_back("popup " + view); }
    void ClosePopup(const std::string& view) override { calls.push_back("close " + view); }
    // Timers wait in the list until the test runs them.
    void ScheduleOnce(const std::string& key, float seconds, std::function<void()> fn) override
    {
        // The delay is cut to three characters to keep the label short: 0.5 seconds prints as
        // "0.500000" and becomes "0.5", so key "k" is listed as "k 0.5". Longer fractions are cut,
        // not rounded: 1.25 becomes "1.2".
        timers.emplace_back(key + " " + std::to_string(seconds).substr(0, 3), std::move(fn));
    }
    void RunTimers()
    {
        // The list is moved out first because a timer may schedule another one. That one lands in
        // the emptied list and waits for the next RunTimers, and the loop's iterators stay valid.
        auto due = std::move(timers);
        timers.clear();
        for (auto& [key, fn] : due) fn();
    }
    void Click(const std::string& key)
    {
        auto it = handlers.find(key);
        // A button without a handler, or with an empty one, ignores the click; calling an empty
        // std::function would throw.
        if (it != handlers.end() && it->second) it->second();
    }

    std::vector<std::string> calls;
    std::map<std::string, std::function<void()>> handlers;
    std::map<std::string, cocos2d::ui::Widget*> targets;  // "view#index"
    std::vector<std::pair<std::string, std::function<void()>>> timers;
    bool spinBoard = true;
    bool spinAnimation = false;

private:
    Views& m_views;
};

} // namespace FtueTest
