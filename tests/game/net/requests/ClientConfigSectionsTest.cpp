/*
 * Feeds small JSON replies to the readers that split the client configuration into sections, and
 * compares what they hand to a recording receiver. Most of the readers are covered by one table,
 * whose rows give a reply, a reader and the exact lines expected. The readers that fill a list,
 * build a document or return a value have their own tests. Many rows pin down how loosely typed
 * values are taken: numbers sent as text, wrong types, and members that are missing or empty.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/requests/ClientConfigSections.h"
#include "tests/game/net/requests/RecordingConfigReceiver.h"

namespace {

using Tavo::ClientConfigSections;
using Tavo::MedalCount;
using Tavo::StructuredData;
using TavoTest::RecordingConfigReceiver;

using SectionReader = std::function<void(const StructuredData&, RecordingConfigReceiver&)>;

// One row of the table. The reader and the setup are stored as functions, so readers with an extra
// argument, such as the clock time or a flag, fit in through a small lambda.
struct SectionCase {
    const char* name;
    // JSON text of a reply holding just the members under test. Whatever is left out also shows
    // how the reader treats a missing section.
    const char* reply;
    SectionReader read;
    // The receiver's full record in call order. An empty list is a claim of its own: the reader
    // must not call the receiver, as for a coin bonus of "0".
    std::vector<std::string> expected;
    // Changes the receiver's starting state before the read, for sections whose result depends on
    // it, such as an Apple player without a record. Rows without one keep the receiver's defaults.
    std::function<void(RecordingConfigReceiver&)> setup = nullptr;
};

// ReadBoostMenu also copies entries into a menus document, which has to be an open object during
// the call. The document is dropped here, since these rows look at the receiver; its content has a
// test of its own.
void ReadMenusInto(const StructuredData& reply, RecordingConfigReceiver& to)
{
    StructuredData menus;
    menus.BeginObject();
    ClientConfigSections::ReadBoostMenu(reply, menus, to);
    menus.EndObject();
}

// The table is built on the first call and kept, so the returned reference stays valid for the
// whole run.
const std::vector<SectionCase>& SectionCases()
{
    // Conversion rules differ between sections. A throttle is on for 1, "1" and true but off for
    // 2, "1x" and the text "true", while the offerwall is on for "true" and "7" but off for 256. A
    // sync delay of 1.5 keeps the current 60 and "90" is taken. A boost level counts as text only:
    // "3" gives 3, the number 3 gives 1. A count of "99999999999" does not fit in 32 bits and
    // gives 0. An empty message list clears the stored messages, but a value that is no list
    // leaves them alone.
    static const std::vector<SectionCase> cases = {
        {"switches take only 1 (as a number or its text) and true",
         R"({"throttles":{"a":1,"b":true,"c":2,"d":"1","e":"1x","f":"true","g":{},"":1}})",
         ClientConfigSections::ReadThrottles, {"switches a=1 b=1 c=0 d=1 e=0 f=0 g=0"}},
        {"no throttles turns every switch off", R"({})", ClientConfigSections::ReadThrottles, {"switches"}},
        {"boost levels travel as text", R"({"high_score":"900","userName":"ann","boostsUsed":[{"name":"x","level":3},{"name":"y","level":"3"},{"name":"","level":"2"}],"gamesPlayed":12})",
         ClientConfigSections::RestorePlayerFromServer,
         {"offlineHighScore 900", "record 900 ann  x:1 y:3", "gamesPlayed 12", "save"}},
        {"apple player without record keeps games played", R"({"high_score":5,"gamesPlayed":{"n":7}})",
         ClientConfigSections::RestorePlayerFromServer, {"appleHighScore 5", "gamesPlayed 4", "save"},
         [](RecordingConfigReceiver& r) { r.appleSignIn = true; r.hasRecord = false; }},
        {"games played as text", R"({"high_score":5,"gamesPlayed":"7"})",
         ClientConfigSections::RestorePlayerFromServer, {"appleHighScore 5", "gamesPlayed 7", "save"},
         [](RecordingConfigReceiver& r) { r.appleSignIn = true; r.hasRecord = false; }},
        {"offerwall as text true", R"({"drgVersion":"-1","dlcTimestamp":"77","isOfferwallEnabled":"true"})",
         [](const StructuredData& d, RecordingConfigReceiver& r) { ClientConfigSections::ReadContentVersions(d, r, 5); },
         {"dlcTimestamp 77", "offerwall 1"}},
        {"offerwall 256 is off, timestamp defaults to the clock", R"({"drgVersion":3,"isOfferwallEnabled":256})",
         [](const StructuredData& d, RecordingConfigReceiver& r) { ClientConfigSections::ReadContentVersions(d, r, 5); },
         {"drgVersion 3", "dlcTimestamp 5", "offerwall 0"}},
        {"offerwall as text 7 is on", R"({"isOfferwallEnabled":"7"})",
         [](const StructuredData& d, RecordingConfigReceiver& r) { ClientConfigSections::ReadContentVersions(d, r, 5); },
         {"dlcTimestamp 5", "offerwall 1"}},
        {"sync delay keeps the current one", R"({"syncDelay":1.5})", ClientConfigSections::ReadSyncDelay, {"syncDelay 60"}},
        {"sync delay from text", R"({"syncDelay":"90"})", ClientConfigSections::ReadSyncDelay, {"syncDelay 90"}},
        {"feeds without id are dropped", R"({"feeds":[{"id":"f1"},{"id":""},3,{"name":"x"}]})",
         ClientConfigSections::ReadFeeds, {"clearFeeds", "feed f1"}},
        {"server messages need a name", R"({"serverMessages":[{"name":"FriendInvite","text":"hi"},{"name":""},{"text":"x"},"y",{"name":4},{"name":"Other"}]})",
         ClientConfigSections::ReadServerMessages, {"serverMessages FriendInvite=hi Other=-"}},
        {"an empty list clears the server messages", R"({"serverMessages":[]})", ClientConfigSections::ReadServerMessages,
         {"serverMessages"}},
        {"no list keeps the server messages", R"({"serverMessages":{"name":"FriendInvite"}})",
         ClientConfigSections::ReadServerMessages, {}},
        {"featured gems are emptied first", R"({"featuredGem":{"a":"flame","b":4,"c":"star"}})",
         ClientConfigSections::ReadFeaturedDudu, {"clearFeatured", "featured flame", "featured star"}},
        {"every boost menu entry reaches the receiver", R"({"boost_menu":[{"name":"normal"},{"name":"sale"},null]})",
         ReadMenusInto, {"clearBoostMenu", "boostMenu normal", "boostMenu sale", "boostMenu -"}},
        {"message store limits", R"({"messagesStore":[{"config":{"messagesConfigs":[{"type":"poke","limit":3},{"type":"rival","limit":"9"},{"type":"x","limit":1}]}}]})",
         [](const StructuredData& d, RecordingConfigReceiver& r) { ClientConfigSections::ReadMessagesStore(d, r, true); },
         {"messageCenter 1", "messageConfigs 3", "pokeLimit 3", "rivalLimit 9"}},
        {"prohibited reason default", R"({})", ClientConfigSections::ReadDailyChallengeProhibitedReason, {"dcReason allowed"}},
        {"an empty gift box gets the defaults", R"({"adFrequency":{"giftBox":{}}})", ClientConfigSections::ReadAdFrequency,
         {"adFrequency 2/2 2/2 2/2 2/2 0/0/0/0"}},
        {"ad limits from text and numbers", R"({"adFrequency":{"dailySpin":{"spender":"5","nonSpender":1},"2xCoins":{"spender":3,"rewardCapNonSpender":"8"}}})",
         ClientConfigSections::ReadAdFrequency, {"adFrequency 2/2 5/1 2/2 2/2 3/0/0/8"}},
        {"an old double-coins watch is reset", R"({})", ClientConfigSections::ReadAdFrequency, {"resetDoubleCoinsWatch"},
         [](RecordingConfigReceiver& r) { r.doubleCoinsStart = 100.0; }},
        {"cross promotion keeps complete pairs", R"({"crosspromotion":{"crosspromotion":[{"anyGame_key":"g","anyGame_value":"g://"},{"anyGame_key":"h"}]}})",
         ClientConfigSections::ReadCrossPromotion, {"crossPromo g g://"}},
        {"lifetime spend from ad parameters", R"({"mosselParameters":{"lifetimeSpent":"12.5","other":3}})",
         ClientConfigSections::ReadMosselParameters, {"override lifetimeSpent=12.5", "lifetimeSpent 12.500000", "override other="}},
        {"lifetime spend of 0 is only stored", R"({"mosselParameters":{"lifetimeSpent":"0"}})",
         ClientConfigSections::ReadMosselParameters, {"override lifetimeSpent=0"}},
        {"null usage share is unknown and keeps consent", R"({"legalTrackers":{"usageShare":null}})",
         ClientConfigSections::ReadLegalTrackers, {"usageShareUnknown 1", "usageSharing 1"}},
        {"usage share 0 as text", R"({"legalTrackers":{"usageShare":"0"}})", ClientConfigSections::ReadLegalTrackers,
         {"usageShareUnknown 0", "usageSharing 0"}},
        {"later parameters win, numbers as text", R"({"vorlakiParameters":{"last_sku":"a","arps":2,"last_sku":"b","daySinceLastOpen":"3","daySinceLastPurchase":[]}})",
         ClientConfigSections::ReadVorlakiParameters, {"vorlaki  b 0 2.000000 3"}},
        {"wallet without xp keeps the xp", R"({"coins":50})", ClientConfigSections::ReadWalletAndXP, {"balances coins=50"}},
        {"apple player without wallet", R"({"xp":"-1"})", ClientConfigSections::ReadWalletAndXP, {"noWallet"},
         [](RecordingConfigReceiver& r) { r.appleSignIn = true; }},
        {"xp from text", R"({"currency2":"4","xp":"1234"})", ClientConfigSections::ReadWalletAndXP,
         {"balances coins=-1", "xp 1234"}},
        {"first spin is taken once", R"({"dailySpin":{},"first_spin":true})", ClientConfigSections::ReadDailySpin,
         {"spinBalance object", "spinAdCap none", "firstSpin 1"}},
        {"first spin already set", R"({"first_spin":false})", ClientConfigSections::ReadDailySpin,
         {"spinBalance none", "spinAdCap none"}, [](RecordingConfigReceiver& r) { r.firstSpinSet = true; }},
        {"free coin count as text", R"({"adCapData":{"freeCoins":{"count":"6"}}})", ClientConfigSections::ReadFreeCoinsAdCap,
         {"freeCoinAds 6"}},
        {"free coin count that is no number", R"({"adCapData":{"freeCoins":{"count":"99999999999"}}})",
         ClientConfigSections::ReadFreeCoinsAdCap, {"freeCoinAds 0"}},
        {"coin bonus 0 shows nothing", R"({"coin_bonus":{"coins":"0"}})", ClientConfigSections::ReadCoinBonus, {}},
        {"coin bonus with the default text", R"({"coin_bonus":{"coins":500}})", ClientConfigSections::ReadCoinBonus,
         {"coinBonus 500 " + std::to_string(std::string(ClientConfigSections::kDefaultCoinBonusMessage).size())}},
    };
    // In the advertising rows, a missing limit becomes 2 and a missing cap 0: a dailySpin of "5"
    // and 1 gives 5/1, and the other pairs stay 2/2. Where a member occurs twice, the later one
    // wins, so last_sku ends as "b".
    return cases;
}

TEST(ClientConfigSectionsTest, EachReaderHandsOverItsSection)
{
    for (const auto& c : SectionCases()) {
        SCOPED_TRACE(c.name);
        StructuredData reply = TavoTest::ParseJsonText(c.reply);
        // Catches a mistake in a row's JSON. An empty document could look like a reply without the
        // section and let rows pass that expect nothing.
        ASSERT_FALSE(reply.IsEmpty());
        RecordingConfigReceiver receiver;
        // Setup has to run before the read, because the readers ask the receiver about its state
        // while they work.
        if (c.setup)
            c.setup(receiver);
        c.read(reply, receiver);
        // Compares the whole record, so an extra call or a changed order fails as well as a wrong
        // value.
        EXPECT_EQ(receiver.lines, c.expected);
    }
}

TEST(ClientConfigSectionsTest, MedalTextFillsAndPadsTheList)
{
    // Text made of id:count pairs is applied to a starting list. Since ids count from 1, id n
    // belongs at index n - 1.
    struct MedalCase {
        const char* text;
        std::vector<MedalCount> before;
        // Just the leading entries are compared; the size is checked separately, so the padding
        // need not be spelled out.
        std::vector<MedalCount> firstEntries;
        size_t size;
    };
    const std::vector<MedalCount> five = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    // "3:5" on an empty list puts 5 at index 2, gives the slots before it a count of 0 and pads
    // the list to 19. "2:9" on five medals changes the second, keeps its neighbours and pads as
    // well. Empty text leaves the list as it was, still 5 long and not padded. A trailing comma
    // does no harm, and a pair standing before an unreadable part still counts.
    const MedalCase cases[] = {
        {"3:5", {}, {{3, 5}, {2, 0}, {3, 0}}, 19},
        {"1:2,2:7,", {}, {{1, 2}, {2, 7}, {3, 0}}, 19},
        {"", five, five, 5},
        {"2:9", five, {{1, 1}, {2, 9}, {3, 3}}, 19},
        // Ids below 1 name no slot: skipped, the rest still applies.
        {"0:4,-3:1,1:8", {}, {{1, 8}, {2, 0}}, 19},
        {"1:2,garbage,4:4", {}, {{1, 2}, {2, 0}}, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<MedalCount> medals = c.before;
        ClientConfigSections::ApplyMedalText(c.text, medals);
        // Fatal on failure, because the loop below indexes the list and a shorter one would be
        // read past its end.
        ASSERT_EQ(medals.size(), c.size);
        for (size_t i = 0; i < c.firstEntries.size(); ++i)
            EXPECT_EQ(medals[i], c.firstEntries[i]) << "entry " << i;
    }
}

TEST(ClientConfigSectionsTest, MenusDocumentKeepsOnlyNormalEntries)
{
    // Three boost entries, one of them spelled "Normal", and a rare gem menu without a normal
    // entry: the first tests the exact match, the second what is written when nothing matches.
    StructuredData reply = TavoTest::ParseJsonText(
        R"({"boost_menu":[{"name":"normal","id":1},{"name":"Normal"},{"name":"normal","id":2}],"rare_gem_menu":[{"name":"x"}]})");
    StructuredData menus;
    menus.BeginObject();
    RecordingConfigReceiver receiver;
    // Both readers add their array to the same menus object, so they must run between BeginObject
    // and EndObject.
    ClientConfigSections::ReadBoostMenu(reply, menus, receiver);
    ClientConfigSections::ReadRareGemMenu(reply, menus, receiver);
    menus.EndObject();
    ASSERT_NE(menus.GetArray("$.boost_menu"), nullptr);
    EXPECT_EQ(menus.GetArray("$.boost_menu")->GetChildCount(), 2u);
    // Index 1 holds id 2, so "Normal" was left out without a gap and the order of the reply was
    // kept.
    EXPECT_EQ(menus.GetInt64("$.boost_menu[1].id", 0), 2);
    // A menu with no matching entry is still written, as an empty array. Code that reads the
    // document finds the member and can tell an empty menu from a missing one.
    ASSERT_NE(menus.GetArray("$.rare_gem_menu"), nullptr);
    EXPECT_EQ(menus.GetArray("$.rare_gem_menu")->GetChildCount(), 0u);
    // A reply's catalogue has the downloadable gems checked and published.
    EXPECT_EQ(receiver.lines.back(), "dropRareGemGroups");
}

TEST(ClientConfigSectionsTest, ClientIdReadsTextOrInteger)
{
    // -1 means that no usable id was sent. A boolean is not taken as a number, so true gives -1
    // and not 1, the same as a missing member.
    const std::pair<const char*, int32_t> cases[] = {
        {R"({"clientId":"42"})", 42}, {R"({"clientId":7})", 7}, {R"({"clientId":true})", -1}, {R"({})", -1}};
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(ClientConfigSections::ReadClientId(TavoTest::ParseJsonText(json)), expected) << json;
}

} // namespace
