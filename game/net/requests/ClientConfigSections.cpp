/*
 * Takes a parsed configuration reply apart section by section: each reader looks up its paths,
 * turns integers or text into the type wanted and passes the result to the receiver. The readers
 * keep nothing between calls; what they need to know about the player or the clock they ask the
 * receiver. A section that is absent has one of two effects, depending on the reader: it leaves
 * the receiver's earlier value alone, or it sends an empty or default value that replaces it. The
 * two menu readers also write into a second document, and the medal helper edits a list its caller
 * owns.
 */
#include "game/net/requests/ClientConfigSections.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "TavoAppFramework/core/StringUtils.h"
#include "game/net/requests/ReplyValues.h"

namespace Tavo {

namespace {

// Looser than the object test below: an array with elements passes too. Sections whose children
// are only walked in order use this one.
bool ConfigHasMembers(const ReplyNode* node)
{
    return node != nullptr && node->IsContainer() && node->GetChildCount() > 0;
}

// For sections whose children are read by name, so an array is refused even when it has elements.
bool ConfigIsObjectWithMembers(const ReplyNode* node)
{
    return node != nullptr && node->IsObject() && node->GetChildCount() > 0;
}

// Gives the default for a null parent, a parent that is not an object and a member that yields no
// 32-bit number. Callers can therefore pass the result of a lookup on without checking it first.
int32_t ConfigMemberInt32(const ReplyNode* parent, const char* name, int32_t defaultValue)
{
    if (parent == nullptr || !parent->IsObject())
        return defaultValue;
    auto value = ReadIntOrString32(parent->FindMember(name));
    return value ? *value : defaultValue;
}

// The section itself must not be null, but the named member may be missing: both limits then come
// out as 2. The limits default one by one, so a member holding only "spender": 5 gives 5 and 2.
AdLimitPair ConfigReadAdPair(const ReplyNode* section, const char* name)
{
    const ReplyNode* member = section->FindMember(name);
    AdLimitPair pair;
    pair.spender = ConfigMemberInt32(member, "spender", 2);
    pair.nonSpender = ConfigMemberInt32(member, "nonSpender", 2);
    return pair;
}

// Copies the menu entries named exactly "normal" into an array of the menus
// document and hands every entry to the receiver.
template <typename AddEntry>
void ConfigReadMenu(const StructuredData& reply, const char* replyPath, const char* menuName,
                    StructuredData& menus, AddEntry addEntry)
{
    // The array is opened and closed outside the test for the list, so the menus document gets an
    // array under this name, though an empty one, when the reply has no such menu.
    menus.BeginArray(menuName);
    if (const ReplyNode* list = reply.GetArray(replyPath)) {
        for (const ReplyNode* e = list->ChildrenBegin(); e != list->ChildrenEnd(); e = e->Next()) {
            // The test guards only the copy. An entry with another name, or one that is not an
            // object, stays out of the menus document but still reaches the receiver on the next
            // step.
            if (!e->IsNull() && StringOr(e->IsObject() ? e->FindMember("name") : nullptr) == "normal")
                menus.AddValue(nullptr, e);
            addEntry(*e);
        }
    }
    menus.EndArray();
}

} // namespace

// Types 0 to 3 have a key; any other number gives the empty string, not null. The keys are also
// the member names looked up at the top level of the reply, so changing one changes what is read.
const char* ClientConfigSections::CurrencyKey(int type)
{
    static const char* const kKeys[] = {"coins", "currency1", "currency2", "currency3"};
    return type >= 0 && type < 4 ? kKeys[type] : "";
}

// The map is sent even when the section is missing, empty or not an object. Such a reply therefore
// hands over an empty map and no earlier switch survives it.
void ClientConfigSections::ReadThrottles(const StructuredData& reply, IClientConfigReceiver& to)
{
    std::map<std::string, bool> switches;
    const ReplyNode* section = reply.Find("$.throttles");
    if (ConfigIsObjectWithMembers(section)) {
        for (const ReplyNode* m = section->ChildrenBegin(); m != section->ChildrenEnd(); m = m->Next()) {
            // Members without a name are skipped. If a name occurs twice, the later member
            // decides.
            if (m->GetName() != nullptr && m->GetName()[0] != '\0')
                switches[m->GetName()] = IsSwitchOn(m);
        }
    }
    to.SetSwitches(switches);
}

// Reads "id:count" pairs separated by commas into a list where id n belongs at index n - 1. Empty
// text leaves the list untouched, without even the padding at the end. For example, "1:3,2:5" on
// an empty list appends {1,3} and {2,5}, then adds zero counts from id 3 on.
void ClientConfigSections::ApplyMedalText(const std::string& text, std::vector<MedalCount>& medals)
{
    if (text.empty())
        return;
    std::string rest = text;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string piece = rest.substr(0, comma);
        // An empty piece or one without a colon ends the reading, but the pairs before it stay and
        // the padding still runs: "1:3,,2:5" applies only the first pair.
        if (piece.empty())
            break;
        const size_t colon = piece.find(':');
        if (colon == std::string::npos)
            break;
        const int64_t id = LeadingInteger(piece.substr(0, colon).c_str());
        const int32_t count = Low32(LeadingInteger(piece.c_str() + colon + 1));
        // Ids count from 1; anything else would name no slot of the list.
        if (id >= 1 && id <= kMaxMedalId) {
            const auto slot = static_cast<size_t>(id);
            // A slot that exists is overwritten, so a repeated id keeps its last count. With two
            // entries in the list, "2:7" replaces index 1, while "3:4" is appended as the third.
            if (medals.size() >= slot)
                medals[slot - 1] = {static_cast<int32_t>(id), count};
            else
                medals.push_back({static_cast<int32_t>(id), count});
        }
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    // The new id is taken from the size before the push, which keeps index and id one apart. A
    // list already longer than kMedalSlots is not cut.
    while (medals.size() < static_cast<size_t>(kMedalSlots))
        medals.push_back({static_cast<int32_t>(medals.size() + 1), 0});
}

// Offers the high score to a player who is not logged in, restores the record if there is one,
// then sets the games played. Saving comes last so that it follows all these changes.
void ClientConfigSections::RestorePlayerFromServer(const StructuredData& reply, IClientConfigReceiver& to)
{
    const int64_t highScore = ReadIntOrString(reply, "$.high_score").value_or(0);
    if (!to.PlayerIsLoggedIn()) {
        if (to.PlayerIsAppleSignIn())
            to.OfferAppleHighScore(highScore);
        else
            to.OfferOfflineHighScore(highScore);
    }
    if (to.HasCurrentPlayerRecord()) {
        RestoredPlayer player;
        player.highScore = highScore;
        player.userName = reply.GetString("$.userName", "");
        player.rareGemUsed = reply.GetString("$.rareGemUsed", "");
        if (const ReplyNode* boosts = reply.GetArray("$.boostsUsed")) {
            for (const ReplyNode* e = boosts->ChildrenBegin(); e != boosts->ChildrenEnd(); e = e->Next()) {
                const std::string name = e->GetString(".name", "");
                if (name.empty())
                    continue;
                // The level travels as text; an integer level reads as the default.
                player.boostsUsed.push_back({name, Low32(LeadingInteger(e->GetString(".level", "1")))});
            }
        }
        // The medal list is fetched after the record is restored, so the pairs from the reply are
        // laid over the list as it stands after that call. Without medal text the list is not
        // touched.
        to.RestoreRecord(player);

        const std::string medalText = reply.GetString("$.medals", "");
        if (!medalText.empty()) {
            std::vector<MedalCount> medals = to.MedalList();
            ApplyMedalText(medalText, medals);
            to.SetMedalList(medals);
        }
    }
    // With no usable count in the reply the current one is written back. The fallback is an
    // ordinary argument, so the receiver is asked for it on every call, used or not.
    to.SetGamesPlayed(ReadIntOrString32(reply, "$.gamesPlayed").value_or(to.GamesPlayed()));
    to.SavePlayerData();
}

// A version that is missing or -1 leaves the current one in place. The timestamp and the offerwall
// switch are sent on every call, with the caller's device clock standing in for a missing
// timestamp.
void ClientConfigSections::ReadContentVersions(const StructuredData& reply, IClientConfigReceiver& to,
                                               int64_t deviceClock)
{
    if (auto version = ReadIntOrString32(reply, "$.drgVersion"); version && *version != -1)
        to.SetDynamicGemVersion(*version);
    to.SetContentTimestamp(ReadIntOrString(reply, "$.dlcTimestamp").value_or(deviceClock));

    bool offerwall = false;
    if (const ReplyNode* flag = reply.Find("$.isOfferwallEnabled")) {
        if (flag->IsBool()) {
            offerwall = flag->GetBoolValue();
        } else if (flag->IsInt64()) {
            // Only the low byte counts: 1 and 257 switch it on, 0 and 256 leave it off. Text other
            // than exactly "true" or "false" goes through the same test after conversion.
            offerwall = (flag->GetInt64Value() & 0xff) != 0;
        } else if (flag->IsString()) {
            const char* text = flag->GetStringValue();
            if (std::strcmp(text, "true") == 0)
                offerwall = true;
            else if (std::strcmp(text, "false") == 0)
                offerwall = false;
            else
                offerwall = (LeadingInteger(text) & 0xff) != 0;
        }
    }
    to.SetOfferwallEnabled(offerwall);
}

void ClientConfigSections::ReadSyncDelay(const StructuredData& reply, IClientConfigReceiver& to)
{
    to.SetSyncDelay(ReadIntOrString32(reply, "$.syncDelay").value_or(to.CurrentSyncDelay()));
}

// The list is emptied before the lookup, so a reply without feeds leaves none. Entries that are
// not objects or have no id are dropped.
void ClientConfigSections::ReadFeeds(const StructuredData& reply, IClientConfigReceiver& to)
{
    to.ClearFeeds();
    const ReplyNode* feeds = reply.GetArray("$.feeds");
    if (feeds == nullptr)
        return;
    for (const ReplyNode* e = feeds->ChildrenBegin(); e != feeds->ChildrenEnd(); e = e->Next()) {
        if (e->IsObject() && e->GetString(".id", "")[0] != '\0')
            to.AddFeed(*e);
    }
}

// Unlike the feeds, a missing array changes nothing here. An array that is present but holds no
// named entry does send an empty list.
void ClientConfigSections::ReadServerMessages(const StructuredData& reply, IClientConfigReceiver& to)
{
    const ReplyNode* messages = reply.GetArray("$.serverMessages");
    if (messages == nullptr)
        return;
    // Holds pointers to the reply's nodes, not copies of the texts, so a receiver must copy
    // whatever it wants to keep beyond the reply.
    std::vector<const ReplyNode*> named;
    for (const ReplyNode* e = messages->ChildrenBegin(); e != messages->ChildrenEnd(); e = e->Next()) {
        if (e->IsObject() && e->GetString(".name", "")[0] != '\0')
            named.push_back(e);
    }
    to.SetServerMessages(named);
}

// The member values are the gems; the member names are not looked at. Without the section the
// earlier list stays, because the clearing comes after the check.
void ClientConfigSections::ReadFeaturedDudu(const StructuredData& reply, IClientConfigReceiver& to)
{
    const ReplyNode* section = reply.GetObject("$.featuredGem");
    if (section == nullptr)
        return;
    // Each reply carries the whole list: start from empty so that replies do
    // not pile up. Members that are not text name no gem and are skipped.
    to.ClearFeaturedGems();
    for (const ReplyNode* m = section->ChildrenBegin(); m != section->ChildrenEnd(); m = m->Next()) {
        if (m->IsString())
            to.AddFeaturedGem(m->GetStringValue());
    }
}

void ClientConfigSections::ReadBoostMenu(const StructuredData& reply, StructuredData& menus,
                                         IClientConfigReceiver& to)
{
    to.ClearBoostMenu();
    ConfigReadMenu(reply, "$.boost_menu", "boost_menu", menus,
                   [&](const ReplyNode& entry) { to.AddBoostMenuEntry(entry); });
}

void ClientConfigSections::ReadRareGemMenu(const StructuredData& reply, StructuredData& menus,
                                           IClientConfigReceiver& to)
{
    to.ClearRareGemMenu();
    ConfigReadMenu(reply, "$.rare_gem_menu", "rare_gem_menu", menus,
                   [&](const ReplyNode& entry) { to.AddRareGemMenuGroup(entry); });
    // Has to follow the reading of the groups: the check is made against the new menu, and before
    // this point that menu is empty or only partly filled.
    to.DropPendingRareGemGroups(true);
}

// The switch comes from the caller, not from the reply, and is applied only if the store has at
// least one entry. A missing or empty store leaves both the message center and the limits as they
// were.
void ClientConfigSections::ReadMessagesStore(const StructuredData& reply, IClientConfigReceiver& to,
                                             bool messageCenterSwitch)
{
    const ReplyNode* store = reply.Find("$.messagesStore");
    if (!ConfigHasMembers(store))
        return;
    for (const ReplyNode* e = store->ChildrenBegin(); e != store->ChildrenEnd(); e = e->Next()) {
        to.SetMessageCenterEnabled(messageCenterSwitch);
        const ReplyNode* configs = e->IsContainer() ? e->FindPath(".config.messagesConfigs") : nullptr;
        // Called for each store entry, with null when the entry has no configs, so the receiver
        // hears about that case too. The limits below are then skipped.
        to.ReadMessageConfigs(configs);
        if (configs == nullptr || !configs->IsContainer())
            continue;
        for (const ReplyNode* c = configs->ChildrenBegin(); c != configs->ChildrenEnd(); c = c->Next()) {
            if (!c->IsObject())
                continue;
            const std::string type = c->GetString(".type", "");
            // A missing or unreadable limit becomes 0 and is still sent for the two known types.
            // If a type occurs more than once, the last limit stands.
            const int32_t limit = ReadIntOrString32(c->FindMember("limit")).value_or(0);
            if (type == "poke")
                to.SetPokeLimit(limit);
            else if (type == "rival")
                to.SetRivalLimit(limit);
        }
    }
}

// A reply that gives no reason sends "allowed", which replaces a reason from an earlier reply.
void ClientConfigSections::ReadDailyChallengeProhibitedReason(const StructuredData& reply,
                                                              IClientConfigReceiver& to)
{
    to.SetDailyChallengeProhibitedReason(reply.GetString("$.dailyChallengesProhibitedReason", "allowed"));
}

// The limits are sent as one block, so any member the section leaves out goes back to its default:
// 2 for the pairs, 0 for the double coins values. Without the section the earlier limits stay.
void ClientConfigSections::ReadAdFrequency(const StructuredData& reply, IClientConfigReceiver& to)
{
    const ReplyNode* section = reply.Find("$.adFrequency");
    if (ConfigHasMembers(section)) {
        AdFrequency limits;
        limits.dailyChallenge = ConfigReadAdPair(section, "dailyChallenge");
        limits.dailySpin = ConfigReadAdPair(section, "dailySpin");
        limits.freeCoins = ConfigReadAdPair(section, "freeCoins");
        limits.freeStore = ConfigReadAdPair(section, "giftBox");
        const ReplyNode* doubleCoins = section->FindMember("2xCoins");
        limits.doubleCoins.spender = ConfigMemberInt32(doubleCoins, "spender", 0);
        limits.doubleCoins.rewardCapSpender = ConfigMemberInt32(doubleCoins, "rewardCapSpender", 0);
        limits.doubleCoins.nonSpender = ConfigMemberInt32(doubleCoins, "nonSpender", 0);
        limits.doubleCoins.rewardCapNonSpender = ConfigMemberInt32(doubleCoins, "rewardCapNonSpender", 0);
        to.SetAdFrequency(limits);
    }
    // Runs whether or not the reply had limits. The start must be above zero and the difference
    // strictly more than 86400: a start of 1000 is kept at server time 87400 and reset at 87401.
    const double watchStart = to.DoubleCoinsAdWatchedStartTime();
    if (watchStart > 0 && to.CurrentServerTime() - watchStart > 86400.0)
        to.ResetDoubleCoinsSpenderWatch();
}

// The list sits inside an object of the same name, hence the two lookups. An app is passed on only
// if both its name and its scheme are non-empty text.
void ClientConfigSections::ReadCrossPromotion(const StructuredData& reply, IClientConfigReceiver& to)
{
    const ReplyNode* section = reply.Find("$.crosspromotion");
    if (!ConfigIsObjectWithMembers(section))
        return;
    const ReplyNode* list = section->FindMember("crosspromotion");
    if (!ConfigHasMembers(list))
        return;
    for (const ReplyNode* e = list->ChildrenBegin(); e != list->ChildrenEnd(); e = e->Next()) {
        if (!e->IsObject())
            continue;
        const std::string name = StringOr(e->FindMember("anyGame_key"));
        const std::string scheme = StringOr(e->FindMember("anyGame_value"));
        if (!name.empty() && !scheme.empty())
            to.AddCrossPromotionApp(name, scheme);
    }
}

void ClientConfigSections::ReadTargetedMosselParams(const StructuredData& reply, IClientConfigReceiver& to)
{
    const ReplyNode* section = reply.Find("$.targetedMosselParam");
    if (!ConfigIsObjectWithMembers(section))
        return;
    for (const ReplyNode* m = section->ChildrenBegin(); m != section->ChildrenEnd(); m = m->Next())
        to.SetTargetedAdParam(m->GetName() ? m->GetName() : "", StringOr(m));
}

// Every member is passed on as an override, whatever its name. One whose name contains
// "lifetimeSpent" anywhere is also read as an amount.
void ClientConfigSections::ReadMosselParameters(const StructuredData& reply, IClientConfigReceiver& to)
{
    const ReplyNode* section = reply.Find("$.mosselParameters");
    if (!ConfigIsObjectWithMembers(section))
        return;
    for (const ReplyNode* m = section->ChildrenBegin(); m != section->ChildrenEnd(); m = m->Next()) {
        const std::string name = m->GetName() ? m->GetName() : "";
        const std::string value = StringOr(m);
        to.SetOverrideAdParam(name, value);
        if (name.find("lifetimeSpent") == std::string::npos || value.empty())
            continue;
        // Text that does not start with a number converts to 0 and fails the test below, so it
        // cannot overwrite the stored amount. Trailing text is ignored: "12.5 x" counts as 12.5.
        const double spent = std::strtod(value.c_str(), nullptr);
        if (spent > 0 && to.HasCurrentPlayerRecord())
            to.SetLifetimeSpent(spent);
    }
}

// Tells an explicit null from a missing member. Null marks the usage share as unknown; a missing
// member clears that mark. In both cases the consent falls back to the receiver's current one.
void ClientConfigSections::ReadLegalTrackers(const StructuredData& reply, IClientConfigReceiver& to)
{
    const ReplyNode* section = reply.GetObject("$.legalTrackers");
    if (section == nullptr)
        return;
    const ReplyNode* usageShare = section->FindMember("usageShare");
    to.SetUsageShareUnknown(usageShare != nullptr && usageShare->IsNull());
    // The receiver answers with a number but takes a bool, so any value other than 0 is sent on as
    // consent given.
    const int32_t consent = ReadIntOrString32(usageShare).value_or(to.UsageSharingConsent());
    to.SetUsageSharingConsent(consent != 0);
}

// Starts from default values and sends them on every call, so a missing section or member resets
// the parameters instead of keeping the old ones. The "arps" value may arrive as an integer node,
// which is cast to double.
void ClientConfigSections::ReadVorlakiParameters(const StructuredData& reply, IClientConfigReceiver& to)
{
    VorlakiParameters params;
    if (const ReplyNode* section = reply.GetObject("$.vorlakiParameters")) {
        for (const ReplyNode* m = section->ChildrenBegin(); m != section->ChildrenEnd(); m = m->Next()) {
            const std::string name = m->GetName() ? m->GetName() : "";
            if (name == "facebookConnected")
                params.facebookConnected = StringOr(m);
            else if (name == "last_sku")
                params.lastSku = StringOr(m);
            else if (name == "daySinceLastPurchase")
                params.daySinceLastPurchase = ReadIntOrString32(m).value_or(0);
            else if (name == "arps")
                params.arps = m->IsInt64() ? static_cast<double>(m->GetInt64Value()) : m->GetDoubleValue();
            else if (name == "daySinceLastOpen")
                params.daySinceLastOpen = ReadIntOrString32(m).value_or(0);
        }
    }
    to.SetVorlakiParameters(params);
}

// Decides whether the reply carries a wallet at all before the balances are touched. Each number
// found replaces the one before, with xp last: coins 500 and xp 20 leave 20, and a reply with none
// of them leaves -1.
void ClientConfigSections::ReadWalletAndXP(const StructuredData& reply, IClientConfigReceiver& to)
{
    int32_t last = -1;
    for (int type = 0; type < 4; ++type) {
        const std::string path = std::string("$.") + CurrencyKey(type);
        if (auto value = ReadIntOrString32(reply, path.c_str()))
            last = *value;
    }
    const auto xp = ReadIntOrString(reply, "$.xp");
    if (xp)
        last = Low32(*xp);
    // Only a player with Apple sign-in who is not logged in takes this way out, which skips both
    // the balances and the xp. For everyone else the balance update runs even if no value was
    // found.
    if (last == -1 && to.PlayerIsAppleSignIn() && !to.PlayerIsLoggedIn()) {
        to.SetNoWalletFlag();
        return;
    }
    to.UpdateBalancesFromServer(reply);
    // The xp is passed on in its full 64 bits; the shortened copy above serves only the wallet
    // test.
    if (to.HasCurrentPlayerRecord() && xp)
        to.SetXp(*xp);
}

// Null goes to the receiver when the reply has no inventory object; what that means is left to the
// receiver.
void ClientConfigSections::ReadInventory(const StructuredData& reply, IClientConfigReceiver& to)
{
    to.SetInventoryFromServer(reply.GetObject("$.inventory"));
}

void ClientConfigSections::ReadDailySpin(const StructuredData& reply, IClientConfigReceiver& to)
{
    to.LoadSpinBalance(reply.GetObject("$.dailySpin"));
    to.LoadSpinAdCap(reply.GetObject("$.adCapData.dailySpin"));
    // Once the flag is set, replies no longer touch it, so a later one without "first_spin" cannot
    // turn it off.
    if (!to.FirstSpinFlagSet())
        to.SetFirstSpinFlags(reply.GetBool("$.first_spin", false));
}

void ClientConfigSections::ReadFreeCoinsAdCap(const StructuredData& reply, IClientConfigReceiver& to)
{
    const char* text = reply.GetString("$.adCapData.freeCoins.count", "0");
    // Text that is not a whole decimal number in 32 bits counts as no ads watched.
    char* end = nullptr;
    // strtoll sets errno when a number is out of range but does not clear it on success, so a
    // value left by an earlier call would make a good count look bad.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    int32_t count = 0;
    // Each test stops a different input: no digits at all, trailing text such as "12a", a number
    // too large for long long, and one such as "4294967296" that fits there but not in 32 bits.
    // All of them give 0, while "12" gives 12.
    if (end != text && *end == '\0' && errno == 0 && value >= INT32_MIN && value <= INT32_MAX)
        count = static_cast<int32_t>(value);
    to.SetFreeCoinAdsWatched(count);
}

// Nothing is shown when the coins are missing, zero or negative, even if the reply has a message.
// A bonus without a message gets the default text.
void ClientConfigSections::ReadCoinBonus(const StructuredData& reply, IClientConfigReceiver& to)
{
    const auto coins = ReadIntOrString32(reply, "$.coin_bonus.coins");
    if (!coins || *coins < 1)
        return;
    to.ShowCoinBonus(*coins, reply.GetWString("$.coin_bonus.message", NarrowToWideString(kDefaultCoinBonusMessage)));
}

// Returns -1 when the reply has no readable id, the same result as for an id of -1.
int32_t ClientConfigSections::ReadClientId(const StructuredData& reply)
{
    return ReadIntOrString32(reply, "$.clientId").value_or(-1);
}

} // namespace Tavo
