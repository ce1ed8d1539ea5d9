/*
 * Lets tests run a configuration reader without the game behind it. Questions from the reader are
 * answered from public fields that a test sets beforehand and are not logged; commands go through
 * Log in the order they come. Apart from the medal list, commands do not change those fields, so a
 * reader that asks again still gets the value the test chose. A missing, extra or reordered
 * command shows up as a difference in lines.
 */
#pragma once

// A client-configuration receiver that writes every call as one line of text,
// so that tests compare what a reader handed over with a table of lines.

#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/net/requests/ClientConfigReceiver.h"

namespace TavoTest {

// Parses JSON text into a finished tree (empty on a parse error).
inline Tavo::StructuredData ParseJsonText(std::string text)
{
    // The text is taken by value, so the reader is given pointers into a private copy, from its
    // first character to one past its last.
    Tavo::StructuredData tree;
    Tavo::JsonReader reader;
    // Clearing drops whatever was put into the tree before the parser stopped, so a test never
    // sees half a document.
    if (!reader.Parse(text.data(), text.data() + text.size(), tree, nullptr))
        tree.Clear();
    return tree;
}

class RecordingConfigReceiver : public Tavo::IClientConfigReceiver {
public:
    std::vector<std::string> lines;

    // State the readers consult.
    bool loggedIn = false;
    bool appleSignIn = false;
    bool hasRecord = true;
    int32_t syncDelay = 60;
    int32_t gamesPlayed = 4;
    // By default this lies 200000 after doubleCoinsStart; a test can move either one to change the
    // gap a reader computes.
    double serverTime = 200000.0;
    bool firstSpinSet = false;
    int32_t usageConsent = 1;
    double doubleCoinsStart = 0.0;
    // The one field that is both answered from and written to by the reader's commands; see
    // SetMedalList.
    std::vector<Tavo::MedalCount> medals;

    bool PlayerIsLoggedIn() const override { return loggedIn; }
    bool PlayerIsAppleSignIn() const override { return appleSignIn; }
    bool HasCurrentPlayerRecord() const override { return hasRecord; }
    int32_t CurrentSyncDelay() const override { return syncDelay; }
    int32_t GamesPlayed() const override { return gamesPlayed; }
    double CurrentServerTime() const override { return serverTime; }
    bool FirstSpinFlagSet() const override { return firstSpinSet; }
    int32_t UsageSharingConsent() const override { return usageConsent; }
    double DoubleCoinsAdWatchedStartTime() const override { return doubleCoinsStart; }

    // The map is walked in key order, so the line does not depend on the order in the reply: b off
    // and a on give "switches a=1 b=0".
    void SetSwitches(const std::map<std::string, bool>& switches) override
    {
        std::string line = "switches";
        for (const auto& [name, on] : switches)
            line += " " + name + "=" + (on ? "1" : "0");
        Log(line);
    }
    void OfferAppleHighScore(int64_t v) override { Log("appleHighScore " + std::to_string(v)); }
    void OfferOfflineHighScore(int64_t v) override { Log("offlineHighScore " + std::to_string(v)); }
    // A score of 900 for Ann with gem flame and boost x at level 2 gives "record 900 Ann flame
    // x:2". An empty name or gem still leaves its space, so expected lines must contain it.
    void RestoreRecord(const Tavo::RestoredPlayer& p) override
    {
        std::string line = "record " + std::to_string(p.highScore) + " " + p.userName + " " + p.rareGemUsed;
        for (const auto& b : p.boostsUsed)
            line += " " + b.name + ":" + std::to_string(b.level);
        Log(line);
    }
    std::vector<Tavo::MedalCount> MedalList() const override { return medals; }
    // Stores the list, so a later MedalList returns the new one, as a reader that merges medals
    // would expect. The line holds only the count; to check the entries, look at medals.
    void SetMedalList(const std::vector<Tavo::MedalCount>& list) override
    {
        medals = list;
        Log("medals " + std::to_string(list.size()));
    }
    void SetGamesPlayed(int32_t v) override { Log("gamesPlayed " + std::to_string(v)); }
    void SavePlayerData() override { Log("save"); }
    // The first word of a line is not always the method's name, here drgVersion and below
    // dlcTimestamp; expected lines have to use these words exactly.
    void SetDynamicGemVersion(int32_t v) override { Log("drgVersion " + std::to_string(v)); }
    void SetContentTimestamp(int64_t v) override { Log("dlcTimestamp " + std::to_string(v)); }
    void SetOfferwallEnabled(bool v) override { Log(std::string("offerwall ") + (v ? "1" : "0")); }
    void SetSyncDelay(int32_t v) override { Log("syncDelay " + std::to_string(v)); }
    void ClearFeeds() override { Log("clearFeeds"); }
    // A feed without an id gives "feed " with a trailing space, unlike the menu entries below,
    // which write "-" for a missing name.
    void AddFeed(const Tavo::ReplyNode& n) override { Log(std::string("feed ") + n.GetString(".id", "")); }
    // The nodes are only borrowed: their text is copied into the line during the call and no
    // pointer is kept. A message without text shows as "name=-", and an empty list gives just
    // "serverMessages".
    void SetServerMessages(const std::vector<const Tavo::ReplyNode*>& messages) override
    {
        std::string line = "serverMessages";
        for (const Tavo::ReplyNode* m : messages)
            line += std::string(" ") + m->GetString(".name", "") + "=" + m->GetString(".text", "-");
        Log(line);
    }
    void ClearFeaturedGems() override { Log("clearFeatured"); }
    void AddFeaturedGem(const std::string& g) override { Log("featured " + g); }
    void ClearBoostMenu() override { Log("clearBoostMenu"); }
    void AddBoostMenuEntry(const Tavo::ReplyNode& n) override { Log(std::string("boostMenu ") + n.GetString(".name", "-")); }
    void ClearRareGemMenu() override { Log("clearRareGemMenu"); }
    void AddRareGemMenuGroup(const Tavo::ReplyNode& n) override { Log(std::string("rareGemMenu ") + n.GetString(".name", "-")); }
    // The line has to tell both uses apart: publish true gives the bare word, false adds "cached".
    void DropPendingRareGemGroups(bool publish) override { Log(publish ? "dropRareGemGroups" : "dropRareGemGroups cached"); }
    void SetMessageCenterEnabled(bool v) override { Log(std::string("messageCenter ") + (v ? "1" : "0")); }
    // Keeps an absent node apart from an empty one: null gives "none", a node without children
    // gives "0".
    void ReadMessageConfigs(const Tavo::ReplyNode* n) override { Log(std::string("messageConfigs ") + (n ? std::to_string(n->GetChildCount()) : "none")); }
    void SetPokeLimit(int32_t v) override { Log("pokeLimit " + std::to_string(v)); }
    void SetRivalLimit(int32_t v) override { Log("rivalLimit " + std::to_string(v)); }
    void SetDailyChallengeProhibitedReason(const std::string& r) override { Log("dcReason " + r); }
    // Writes four pairs as spender/nonSpender, in the order daily challenge, daily spin, free
    // coins, free store. The double-coins group follows with four numbers: the spender limit and
    // its reward cap, then the non-spender limit and its cap. Numbered in that order, the line
    // reads "adFrequency 1/2 3/4 5/6 7/8 9/10/11/12".
    void SetAdFrequency(const Tavo::AdFrequency& f) override
    {
        auto pair = [](const Tavo::AdLimitPair& p) { return std::to_string(p.spender) + "/" + std::to_string(p.nonSpender); };
        Log("adFrequency " + pair(f.dailyChallenge) + " " + pair(f.dailySpin) + " " + pair(f.freeCoins) + " " +
            pair(f.freeStore) + " " + std::to_string(f.doubleCoins.spender) + "/" +
            std::to_string(f.doubleCoins.rewardCapSpender) + "/" + std::to_string(f.doubleCoins.nonSpender) + "/" +
            std::to_string(f.doubleCoins.rewardCapNonSpender));
    }
    void ResetDoubleCoinsSpenderWatch() override { Log("resetDoubleCoinsWatch"); }
    void AddCrossPromotionApp(const std::string& n, const std::string& s) override { Log("crossPromo " + n + " " + s); }
    void SetTargetedAdParam(const std::string& k, const std::string& v) override { Log("targeted " + k + "=" + v); }
    void SetOverrideAdParam(const std::string& k, const std::string& v) override { Log("override " + k + "=" + v); }
    // std::to_string writes a double with six decimals, so 4.99 is expected as "4.990000".
    void SetLifetimeSpent(double v) override { Log("lifetimeSpent " + std::to_string(v)); }
    void SetUsageShareUnknown(bool v) override { Log(std::string("usageShareUnknown ") + (v ? "1" : "0")); }
    void SetUsageSharingConsent(bool v) override { Log(std::string("usageSharing ") + (v ? "1" : "0")); }
    // Empty text fields leave two spaces in a row, which keeps a missing value visible in the
    // comparison.
    void SetVorlakiParameters(const Tavo::VorlakiParameters& p) override
    {
        Log("vorlaki " + p.facebookConnected + " " + p.lastSku + " " + std::to_string(p.daySinceLastPurchase) + " " +
            std::to_string(p.arps) + " " + std::to_string(p.daySinceLastOpen));
    }
    void SetNoWalletFlag() override { Log("noWallet"); }
    // Only the coins are logged, with -1 if the reply has none; changes in other balances do not
    // show in the line.
    void UpdateBalancesFromServer(const Tavo::StructuredData& r) override
    {
        Log("balances coins=" + std::to_string(r.GetInt64("$.coins", -1)));
    }
    void SetXp(int64_t v) override { Log("xp " + std::to_string(v)); }
    // Only null is told apart here: "object" stands for any node that was passed, whatever its
    // kind or content. The two spin loaders below do the same.
    void SetInventoryFromServer(const Tavo::ReplyNode* n) override { Log(std::string("inventory ") + (n ? "object" : "none")); }
    void LoadSpinBalance(const Tavo::ReplyNode* n) override { Log(std::string("spinBalance ") + (n ? "object" : "none")); }
    void LoadSpinAdCap(const Tavo::ReplyNode* n) override { Log(std::string("spinAdCap ") + (n ? "object" : "none")); }
    void SetFirstSpinFlags(bool v) override { Log(std::string("firstSpin ") + (v ? "1" : "0")); }
    void SetFreeCoinAdsWatched(int32_t v) override { Log("freeCoinAds " + std::to_string(v)); }
    // The message is wide text and the lines are narrow, so only its length is written: 500 coins
    // with "Hello" give "coinBonus 500 5".
    void ShowCoinBonus(int32_t coins, const std::wstring& message) override
    {
        Log("coinBonus " + std::to_string(coins) + " " + std::to_string(message.size()));
    }

private:
    void Log(const std::string& line) { lines.push_back(line); }
};

} // namespace TavoTest
