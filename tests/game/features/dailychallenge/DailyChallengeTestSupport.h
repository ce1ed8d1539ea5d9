/*
 * Builds JSON server replies and stands in for the interfaces the daily challenge talks to, so
 * that tests can drive the feature and read back what it did. Reply and Entry compose the text,
 * Json parses it and Load feeds it to a challenge. FakeHost supplies the clock, stores and grants
 * beneath the challenge; FakeControllerHost refers to a FakeHost, owns the challenge built on it
 * and adds game states, coins and ads. Tests set the public fields to steer the code and read the
 * counters and lists afterwards.
 */
#pragma once

// A daily challenge on a fake app clock with the player data in memory, a recording prize
// sink and a recording screen.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/core/api/KruspLogic.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/dailychallenge/DailyChallenge.h"
#include "game/features/dailychallenge/DailyChallengeController.h"
#include "game/features/dailychallenge/DailyChallengeHost.h"
#include "game/features/dailychallenge/DailyChallengeScreenView.h"

namespace DcTest {

inline Tavo::StructuredData Json(const std::string& text)
{
    // The parser gets pointers into a mutable buffer, so the text is copied. The terminating zero
    // lies just past the end pointer and is not part of the parsed range.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    Tavo::StructuredData data;
    Tavo::JsonReader reader;
    // A failed parse marks the test as failed but does not stop it; the caller still receives
    // whatever data holds.
    EXPECT_TRUE(reader.Parse(buffer.data(), buffer.data() + text.size(), data, nullptr)) << text;
    return data;
}

inline std::string Fixture(const std::string& name)
{
    // A file that cannot be opened reads as empty text, so the check below catches a missing file
    // as well as an empty one.
    std::ifstream file(std::string(TAVO_TEST_DATA_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

// A server reply holding the given entry objects.
inline std::string Reply(const std::vector<std::string>& entries)
{
    // An empty list gives {"dailyChallengeConfigs":[]}, a valid reply without challenges.
    std::string text = R"({"dailyChallengeConfigs":[)";
    for (size_t i = 0; i < entries.size(); ++i)
        text += (i ? "," : "") + entries[i];
    return text + "]}";
}

// A running entry with the given config members.
inline std::string Entry(const std::string& id, int64_t start, int64_t end, const std::string& config = "")
{
    // The config argument is the members without their braces, and nothing is escaped. Entry("c",
    // 0, 5000) gives {"id":"c","nextStart":0,"nextEnd":5000,"config":{}}. Whether the entry is
    // running depends on the host's now lying inside its window.
    return R"({"id":")" + id + R"(","nextStart":)" + std::to_string(start) + R"(,"nextEnd":)" +
           std::to_string(end) + R"(,"config":{)" + config + "}}";
}

// Coins add up over all calls while sources keeps one item per call, so a test can check both the
// total and how many payments made it.
class RecordingGrants : public Tavo::IDailyChallengeGrants {
public:
    void EarnCoins(int64_t amount, const std::string& source) override
    {
        coins += amount;
        sources.push_back(source);
    }
    void GrantRareGem(const std::string& gemId) override { gems.push_back(gemId); }

    int64_t coins = 0;
    std::vector<std::string> sources;
    std::vector<std::string> gems;
};

class FakeHost : public Tavo::IDailyChallengeHost {
public:
    // The engine is the process-wide instance, not a copy. A config selected on it outlasts this
    // host, which is why the screen tests select config 0 again in their TearDown.
    FakeHost() : engine(&KruspCore::KruspLogic::GetInstance()) {}

    int64_t GetNow() const override { return now; }
    int64_t GetWallClock() const override { return wallClock; }
    // Other throttle names read as off, whatever throttleOn says.
    bool IsThrottleOn(const std::string& name) const override { return name == "dailyChallenge" && throttleOn; }
    Tavo::DailyChallengeStore& GetStore() override { return store; }
    Tavo::PlayerDataCache& GetPlayerData() override { return player; }
    Tavo::CommonDataCache& GetCommonData() override { return common; }
    void SaveCommonData() override { ++commonSaves; }
    KruspCore::KruspLogic& GetLogic() override { return *engine; }
    Tavo::IDailyChallengeGrants& GetGrants() override { return grants; }
    void PostModeMessage() override { ++modeMessages; }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void Log(const std::string& text) override { log.push_back(text); }

    // Inside a 0 to 5000 window, with 3500 seconds left: the page shows that as 00:58. Tests move
    // it to end a challenge, for example to 6000.
    int64_t now = 1500;
    int64_t wallClock = 1'800'000'000;
    bool throttleOn = true;
    Tavo::DailyChallengeStore store;
    Tavo::PlayerDataCache player{nullptr};
    Tavo::CommonDataCache common{nullptr, {}};
    KruspCore::KruspLogic* engine;
    RecordingGrants grants;
    int commonSaves = 0;
    int modeMessages = 0;
    std::vector<std::string> errors;
    std::vector<std::string> log;
};

// The daily challenge loaded from a reply text, on the host.
inline void Load(Tavo::DailyChallenge& challenge, const std::string& replyText)
{
    // The parsed tree lives only until this function returns.
    const Tavo::StructuredData reply = Json(replyText);
    challenge.LoadConfigs(reply.GetRoot());
}

// Records every call the controller and the reveal make on the screen, one line each.
class RecordingScreen : public Tavo::IDailyChallengeScreenView {
public:
    void ShowNoChallengePopup() override { Add("no-challenge popup"); }
    void ShowNewChallengePopup() override { Add("new-challenge popup"); }
    void OfferRareGemReward(const std::string& gemId, int star) override
    {
        Add("offer " + gemId + " " + std::to_string(star));
    }
    // Kept as a flag with the latest value; it leaves no line in calls.
    void SetStartingRound(bool starting) override { startingRound = starting; }
    void RequestRoundStart() override { Add("round start requested"); }
    void SetCoins(int64_t balance, int64_t newCoins) override
    {
        Add("coins " + std::to_string(balance) + " +" + std::to_string(newCoins));
    }
    void SetTitle(const std::string& title) override { Add("title " + title); }
    void SetBody(const std::string& body) override { Add("body " + body); }
    void SetScores(const std::string& score, const std::string& highScore, const std::string& reward) override
    {
        Add("scores " + score + " " + highScore + " " + reward);
    }
    void SetTierBanner(const std::string& name, int tier, int maxStars, int earned, bool animate) override
    {
        Add("banner " + name + " " + std::to_string(tier) + " " + std::to_string(maxStars) + " " +
            std::to_string(earned) + (animate ? " animate" : ""));
    }
    void SetTierReward(const std::string& name, int tier, int, const std::string& text, bool, bool notYetReached,
                       const std::string& goal, bool isRareGem) override
    {
        // Two of the parameters are unnamed and do not appear in the line, so a test cannot tell
        // from it what they were.
        Add("reward " + name + " " + std::to_string(tier) + " " + text + " goal " + goal +
            (notYetReached ? " open" : " reached") + (isRareGem ? " gem" : ""));
    }
    void SetRetry(int32_t attempts, int32_t price) override
    {
        Add("retry " + std::to_string(attempts) + " " + std::to_string(price));
    }
    void SetTimer(int64_t start, int64_t end, int64_t now) override
    {
        Add("timer " + std::to_string(start) + " " + std::to_string(end) + " " + std::to_string(now));
    }
    void ShowTierRow(int star) override { Add("tier row " + std::to_string(star)); }
    void ShowInterstitial() override { Add("interstitial shown"); }
    void HideInterstitial() override { Add("interstitial hidden"); }
    void AddClickOverlay() override { Add("overlay on"); }
    void RemoveClickOverlay() override { Add("overlay off"); }
    void ShowInterstitialScore(int64_t score) override { Add("interstitial score " + std::to_string(score)); }
    void ShowInterstitialTier(int tier) override { Add("interstitial tier " + std::to_string(tier)); }
    // Recorded as the bare text, with no leading word to search for.
    void ShowStarCatLevel(const std::string& text) override { Add(text); }
    // Fading leaves no trace in calls.
    void FadeInterstitial(float) override {}
    void StartCoinFlight(int tier, int32_t amount) override
    {
        Add("flight " + std::to_string(tier) + " " + std::to_string(amount));
    }
    bool HasPendingAnimations() const override { return pendingAnimations; }
    void RefreshPrizeBanner(int tier) override { Add("prize banner " + std::to_string(tier)); }
    void FinishInterstitial() override { Add("interstitial finished"); }

    void Add(const std::string& line) { calls.push_back(line); }
    // Matches a whole line exactly; use Count to match by its beginning.
    bool Saw(const std::string& line) const
    {
        for (const std::string& call : calls)
            if (call == line)
                return true;
        return false;
    }
    int Count(const std::string& prefix) const
    {
        int n = 0;
        // rfind from position 0 can match only at the start of the line, so this is a starts-with
        // test. "tier row 1" would also count "tier row 10", and an empty prefix counts every
        // line.
        for (const std::string& call : calls)
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<std::string> calls;
    bool startingRound = false;
    bool pendingAnimations = false;
};

// The game around the controller: a wallet, game states and an ad that answers when told.
class FakeControllerHost : public Tavo::IDailyChallengeControllerHost {
public:
    // The host is held by reference and must outlive this object, so a fixture declares its
    // FakeHost first.
    explicit FakeControllerHost(FakeHost& host) : host(host), challenge(host) {}

    Tavo::DailyChallenge& GetDailyChallenge() override { return challenge; }
    Tavo::PlayerDataCache& GetPlayerData() override { return host.player; }
    Tavo::CommonDataCache& GetCommonData() override { return host.common; }
    void SavePlayerData() override { ++playerSaves; }
    // Counted in the FakeHost's commonSaves, together with the saves the challenge makes itself;
    // player saves are counted here.
    void SaveCommonData() override { host.SaveCommonData(); }
    void PlaySound(const char* event) override { sounds.emplace_back(event); }
    int GetGameState() const override { return state; }
    int GetPreviousGameState() const override { return previousState; }
    void SetGameState(int next) override
    {
        // The old state must be saved before it is overwritten. Going from 13 to 8 leaves 13 as
        // the previous state.
        previousState = state;
        state = next;
    }
    void EnterNewChallenge() override
    {
        // Selection comes first so that Activate applies to the newly chosen challenge. Entered
        // from the page itself, both states end up as 13.
        challenge.SelectCurrentChallenge(true);
        challenge.Activate();
        previousState = state;
        state = 13;
        ++newChallengeEntries;
    }
    int64_t GetCoinBalance() const override { return coins; }
    bool SpendCoins(int64_t amount, const std::string& attemptsText) override
    {
        // A refusal changes neither the balance nor spends. An amount equal to the balance is
        // accepted; 750 out of 1000 leaves 250.
        if (amount > coins)
            return false;
        coins -= amount;
        spends.push_back(attemptsText);
        return true;
    }
    void ShowOutOfCoins() override { ++outOfCoins; }
    bool CanShowRewardedAd() const override { return adReady; }
    // The ad stays unanswered until the test calls pendingAd with the result. A second ad replaces
    // the stored callback, and calling it before any ad was requested throws.
    void ShowRewardedAd(std::function<void(bool)> done) override { pendingAd = std::move(done); }
    void TrackAdRetry() override { ++adRetriesTracked; }
    double GetLifetimeSpend() const override { return lifetimeSpend; }
    void ReportDailyChallengeResult(int value, bool flag) override
    {
        reports.push_back(std::to_string(value) + (flag ? " true" : " false"));
    }
    void PlayRareGemNow(const std::string& gemId) override { playedGems.push_back(gemId); }
    void UnloadAssets() override { ++unloads; }

    FakeHost& host;
    Tavo::DailyChallenge challenge;
    // 13 is the state the page is opened in and 8 the one a round is played in. The previous state
    // of 6 makes the first opening count as a visit from elsewhere, not a return from a round.
    int state = 13;
    int previousState = 6;
    int64_t coins = 0;
    double lifetimeSpend = 0.0;
    std::vector<std::string> sounds;
    std::vector<std::string> spends;
    std::vector<std::string> reports;
    std::vector<std::string> playedGems;
    std::function<void(bool)> pendingAd;
    // While this is true, the page offers the ad retry in place of the coin retry; clear it and
    // refresh the screen to reach the coin one.
    bool adReady = true;
    int outOfCoins = 0;
    int playerSaves = 0;
    int adRetriesTracked = 0;
    int unloads = 0;
    int newChallengeEntries = 0;
};

} // namespace DcTest
