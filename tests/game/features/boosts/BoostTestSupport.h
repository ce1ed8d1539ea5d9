#pragma once

// Doubles of the boost manager's services: the player's boost state in memory, popups and
// messages recorded, and a configuration document with three boosts.

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostManager.h"

namespace BoostTest {

class MemoryPlayer : public Tavo::IBoostPlayer {
public:
    // An id without an entry reads as level 0, so a test need only list the boosts the player
    // owns.
    std::map<std::string, int32_t> levels;
    // An id without an entry reads as -1, which keeps "no counter known" apart from a counter that
    // stands at 0.
    std::map<std::string, int32_t> progress;
    // Slots are indexed 0 to 2 without a bounds check, so callers must stay in that range.
    std::array<std::string, 3> loadout;
    // The starting value is a marker: a test can tell that no game mode was set, even from one set
    // to an empty string.
    std::string gameMode = "unset";
    std::vector<std::string> replies;

    int32_t GetOwnedLevel(const std::string& id) const override
    {
        auto found = levels.find(id);
        return found == levels.end() ? 0 : found->second;
    }
    int32_t GetProgress(const std::string& id) const override
    {
        auto found = progress.find(id);
        return found == progress.end() ? -1 : found->second;
    }
    // Levels are replaced while progress is merged. With A at 1 and B at 2 in both maps, a reply
    // giving A the value 5 in both sections leaves B at level 0, as its entry is gone, but B's
    // progress still at 2. A reply lacking a section leaves that map as it was.
    void ApplyBoostReply(const Tavo::StructuredData& reply) override
    {
        if (const Tavo::StructuredData::Node* boosts = reply.Find("$.boostsV2")) {
            // Clearing happens only once the section is found; a reply that carries just progress
            // or a result must not wipe the owned levels.
            levels.clear();
            for (const auto* b = boosts->ChildrenBegin(); b < boosts->ChildrenEnd(); b = b->Next())
                levels[b->GetName()] = static_cast<int32_t>(b->GetInt64Value());
        }
        if (const Tavo::StructuredData::Node* counters = reply.Find("$.user_boostsV2_progress")) {
            for (const auto* c = counters->ChildrenBegin(); c < counters->ChildrenEnd(); c = c->Next())
                progress[c->GetName()] = static_cast<int32_t>(c->GetInt64Value());
        }
        // The pointer is checked before use because building a std::string from null is undefined.
        // Each reply adds one entry, empty if there is no result, so the size of replies equals
        // the number of replies applied.
        const char* result = reply.GetString("$.result", "");
        replies.push_back(result ? result : "");
    }
    std::string GetLoadoutSlot(int32_t slot) const override { return loadout[static_cast<size_t>(slot)]; }
    void SetLoadoutSlot(int32_t slot, const std::string& id) override { loadout[static_cast<size_t>(slot)] = id; }
    void SetLoadoutGameMode(const std::string& id) override { gameMode = id; }
    std::string GetLoadoutGameMode() const override { return gameMode; }
};

class RecordingPopups : public Tavo::IBoostPopups {
public:
    // Both kinds of popup share this list, so their relative order shows. Lack of "coins" from
    // source "shop" reads "OutofCurrency coins shop"; a message reads "title | message".
    std::vector<std::string> shown;
    void ShowOutOfCurrency(const std::string& currency, const std::string& source) override
    {
        shown.push_back("OutofCurrency " + currency + " " + source);
    }
    void ShowMessage(const std::string& title, const std::string& message) override
    {
        shown.push_back(title + " | " + message);
    }
};

// Records the boost messages (27, 28, 114) with their payloads while it lives.
class MessageLog : public QZ::Messaging::IHandler {
public:
    MessageLog()
    {
        // The dispatcher has to be created before the loop below asks for it. Subscriptions are
        // made with this object's address, so the log must stay in place while it lives.
        QZ::Messaging::CreateDispatcher();
        for (int32_t id : {27, 28, 114})
            QZ::Messaging::GetDispatcher()->Subscribe(this, id);
    }
    // Ends the subscriptions, so that a message sent later is not delivered to a destroyed log.
    ~MessageLog() override { QZ::Messaging::GetDispatcher()->UnsubscribeAll(this); }
    // The id alone decides how the untyped payload is read: 27 must carry a std::string and 114 a
    // BoostSlotChangedMessage, while 28 is logged without touching its payload. Slot 1 changed to
    // Scrambler at level 2 gives "114 1 Scrambler 2".
    bool HandleMessage(int32_t id, void* payload) override
    {
        std::string text = std::to_string(id);
        if (id == 27)
            text += " " + *static_cast<std::string*>(payload);
        if (id == 114) {
            const auto* message = static_cast<Tavo::BoostSlotChangedMessage*>(payload);
            text += " " + std::to_string(message->slot) + " " + message->boostId + " " +
                    std::to_string(message->ownedLevel);
        }
        messages.push_back(text);
        return true;
    }
    std::vector<std::string> messages;
};

// Records the manage requests the managers would send, always reachable.
class CountingRequests : public Tavo::IBoostRequests {
public:
    bool IsNetworkReachable() const override { return true; }
    // The response handler is ignored, so no answer ever arrives by itself; a test that needs one
    // has to deliver it. The unnamed flag is not recorded either.
    void StartManageBoost(const std::string& id, bool upgrade, bool, Tavo::IBoostResponseHandler&) override
    {
        sent.push_back((upgrade ? "upgrade " : "unlock ") + id);
    }
    void StartProgressFetch() override {}
    std::vector<std::string> sent;
};

// The boosts' art files: the groups named present exist; every load and unload is recorded.
class ArtFiles : public Tavo::IBoostArtResources {
public:
    std::string resolution = "2x";
    // Consulted only by the presence query. Loading a group that is not listed here is still
    // recorded and does not fail.
    std::set<std::string> present;
    // One list serves groups and sprite sheets alike, so a test can check the order between them,
    // such as a load before its add.
    std::vector<std::string> calls;
    std::string GetArtResolution() const override { return resolution; }
    bool IsGroupFilePresent(const std::string& group) const override { return present.count(group) != 0; }
    void LoadGroup(const std::string& group) override { calls.push_back("load " + group); }
    void UnloadGroup(const std::string& group) override { calls.push_back("unload " + group); }
    void AddSpriteSheet(const std::string& plist) override { calls.push_back("add " + plist); }
    void RemoveSpriteSheet(const std::string& plist) override { calls.push_back("remove " + plist); }
};

// Three boosts: "ExtraTime" (free, two upgrade steps raising the round's extra time), "Scrambler"
// (unlocked for 900 coins, scrambles the board every 450 clock ticks, one upgrade step paid in
// diamonds) and "Detonator" (a skill unlock after 10 games, three steps, fired by a press).
inline const char* ThreeBoostDocument()
{
    // Only ExtraTime has a name, a step reward and particle feedback, and only Scrambler has
    // Compute entries, so optional parts occur both filled and absent. ExtraTime's "time" starts
    // at 300; its steps set it to 500, then 700, rather than adding to it. Scrambler's condition
    // holds when "ticks" modulo 450 is 0: 450 and 900 pass, 451 leaves 1 and does not. Detonator's
    // condition needs a gem count above 0.
    return R"({"configs": [
  {"Root": {
    "Id": {"String": {"value": "ExtraTime"}},
    "Name": {"String": {"value": "Extra Time"}},
    "Parameters": {"Array": {"value": [{"P": {"name": "time", "value": 300}}]}},
    "Upgrade": {"Array": {"value": [
      {"L": {"cost": {"Cost": {"type": {"S": {"value": "coins"}}, "value": {"I": {"value": 400}}}},
             "value": {"ActionSetValue": {"val1": {"LocalProperties": {"value": "time"}}, "val2": {"Number": {"value": 500}}}},
             "reward": {"Array": {"value": [{"R": {"type": {"S": {"value": "currency3"}}, "value": {"I": {"value": 5}}}}]}}}},
      {"L": {"cost": {"Cost": {"type": {"S": {"value": "coins"}}, "value": {"I": {"value": 800}}}},
             "value": {"ActionSetValue": {"val1": {"LocalProperties": {"value": "time"}}, "val2": {"Number": {"value": 700}}}}}}
    ]}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "GameBegin"}}, "value": {"Array": {"value": []}}}}]}},
    "Actions": {"Array": {"value": [{"ActionAddExtraTimeAtGameEnd": {"time": {"LocalProperties": {"value": "time"}}}}]}},
    "ParticleFeedback": {"time": {"Number": {"value": 12}}}}},
  {"Root": {
    "Id": {"String": {"value": "Scrambler"}},
    "Parameters": {"Array": {"value": [{"P": {"name": "ticks", "value": 0}}]}},
    "Unlock": {"cost": {"Cost": {"type": {"S": {"value": "coins"}}, "value": {"I": {"value": 900}}}}},
    "Upgrade": {"Array": {"value": [
      {"L": {"cost": {"Cost": {"type": {"S": {"value": "currency2"}}, "value": {"I": {"value": 20}}}}}}]}},
    "Compute": {"Array": {"value": [
      {"C": {"event": {"String": {"value": "TimeTick"}}, "value":
        {"ActionIncrementBy": {"val1": {"LocalProperties": {"value": "ticks"}}, "val2": {"N": {"value": 1}}}}}},
      {"C": {"event": {"String": {"value": "TimeTick"}}, "value":
        {"ActionIncrementBy": {"val1": {"LocalProperties": {"value": "ticks"}}, "val2": {"N": {"value": 100}}}}}},
      {"C": {"event": {"String": {"value": ""}}, "value":
        {"ActionIncrementBy": {"val1": {"LocalProperties": {"value": "ticks"}}, "val2": {"N": {"value": 100}}}}}}]}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "TimeTick"}}, "value":
        {"ActionEqualTo": {"val1": {"ActionModulus": {"val1": {"LocalProperties": {"value": "ticks"}},
                                                      "val2": {"N": {"value": 450}}}},
                           "val2": {"N": {"value": 0}}}}}}]}},
    "Actions": {"Array": {"value": [{"ActionScrambleDudu": {}}]}}}},
  {"Root": {
    "Id": {"String": {"value": "Detonator"}},
    "Parameters": {"Array": {"value": [{"P": {"name": "roll", "value": 0}}]}},
    "Unlock": {"skill": {"CounterCheck": {"tag": {"S": {"value": "games"}}, "value": {"I": {"value": 10}},
                                          "description": {"S": {"value": "Play 10 games"}}}}},
    "Upgrade": {"Array": {"value": [
      {"L": {"cost": {"Cost": {"type": {"S": {"value": "coins"}}, "value": {"I": {"value": 100}}}}}},
      {"L": {"cost": {"Cost": {"type": {"S": {"value": "coins"}}, "value": {"I": {"value": 200}}}}}},
      {"L": {"cost": {"Cost": {"type": {"S": {"value": "coins"}}, "value": {"I": {"value": 300}}}}}}]}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "Click"}}, "value":
        {"ActionGreaterThan": {"val1": {"ActionDetonatableGemCount": {}}, "val2": {"N": {"value": 0}}}}}}]}},
    "Actions": {"Array": {"value": [{"ActionDetonateDudu": {}}]}}}}
]})";
}

// Reads the three-boost document as the shipped configuration.
inline bool ReadThreeBoostDocument(Tavo::Buffer& out)
{
    // Going through std::string supplies the length, which leaves the terminating zero out of the
    // bytes handed over.
    const std::string text = ThreeBoostDocument();
    out.SetDataBytes(text.data(), text.size());
    return true;
}

} // namespace BoostTest
