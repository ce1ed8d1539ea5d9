// fuzz-deps: krusp_net tavo_reflection
// Client configuration replies of any bytes, read as JSON text (first byte even) or as a
// cached document in binary form (first byte odd), through every section reader. No reader
// may fail, read outside the tree or grow the medal list past its id range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/net/requests/ClientConfigSections.h"

namespace {

// Stands in for the player's data and traps when a reader hands over something outside the rules.
// The medal list goes both ways: MedalList gives out a copy and SetMedalList checks the new list
// before storing it, so a later reader sees what an earlier one stored.
class FuzzConfigReceiver : public Tavo::IClientConfigReceiver {
public:
    std::vector<Tavo::MedalCount> medals;
    bool loggedIn = false;
    bool apple = false;
    bool PlayerIsLoggedIn() const override { return loggedIn; }
    bool PlayerIsAppleSignIn() const override { return apple; }
    bool HasCurrentPlayerRecord() const override { return true; }
    double DoubleCoinsAdWatchedStartTime() const override { return 1.0; }
    std::vector<Tavo::MedalCount> MedalList() const override { return medals; }
    void SetMedalList(const std::vector<Tavo::MedalCount>& list) override
    {
        for (const auto& m : list) {
            // Ids run from 1 to kMaxMedalId inclusive, so an id of 0 traps as well.
            if (m.id < 1 || m.id > Tavo::ClientConfigSections::kMaxMedalId)
                __builtin_trap();
        }
        medals = list;
    }
    // Fetching the name makes the node's memory be read, though the value is dropped.
    void AddBoostMenuEntry(const Tavo::ReplyNode& node) override { (void)node.GetString(".name", ""); }
    void SetServerMessages(const std::vector<const Tavo::ReplyNode*>& messages) override
    {
        for (const Tavo::ReplyNode* m : messages) {
            // The null test has to come first, as the other two dereference the node. A missing
            // name falls back to the empty text and traps like an empty one.
            if (m == nullptr || !m->IsObject() || m->GetString(".name", "")[0] == '\0')
                __builtin_trap();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a first byte there is no control value, and size - 1 below would wrap round.
    if (size == 0)
        return 0;
    // Bit 0 picks the input form, bit 1 logged in, bit 2 Apple sign-in and bit 3 the flag for
    // ReadMessagesStore. A value of 10 means JSON text, logged in, no Apple sign-in, flag set.
    const std::uint8_t control = data[0];
    Tavo::StructuredData reply;
    if ((control & 1) == 0) {
        std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        Tavo::JsonReader reader;
        if (!reader.Parse(text.data(), text.data() + text.size(), reply, nullptr))
            return 0;
    } else {
        Tavo::Buffer buffer;
        buffer.SetDataBytes(data + 1, size - 1);
        if (!reply.ReadBinary(buffer))
            return 0;
    }
    // The readers below are given only a finished document that holds something.
    if (!reply.IsFinished() || reply.IsEmpty())
        return 0;

    using Sections = Tavo::ClientConfigSections;
    FuzzConfigReceiver to;
    to.loggedIn = (control & 2) != 0;
    to.apple = (control & 4) != 0;
    Tavo::StructuredData menus;
    // The object stays open while the two menu readers add to it, and is closed before it is
    // written out.
    menus.BeginObject();
    Sections::ReadThrottles(reply, to);
    Sections::RestorePlayerFromServer(reply, to);
    Sections::ReadContentVersions(reply, to, 1000);
    Sections::ReadSyncDelay(reply, to);
    Sections::ReadFeeds(reply, to);
    Sections::ReadServerMessages(reply, to);
    Sections::ReadFeaturedDudu(reply, to);
    Sections::ReadBoostMenu(reply, menus, to);
    Sections::ReadRareGemMenu(reply, menus, to);
    Sections::ReadMessagesStore(reply, to, (control & 8) != 0);
    Sections::ReadDailyChallengeProhibitedReason(reply, to);
    Sections::ReadAdFrequency(reply, to);
    Sections::ReadCrossPromotion(reply, to);
    Sections::ReadTargetedMosselParams(reply, to);
    Sections::ReadMosselParameters(reply, to);
    Sections::ReadLegalTrackers(reply, to);
    Sections::ReadVorlakiParameters(reply, to);
    Sections::ReadWalletAndXP(reply, to);
    Sections::ReadInventory(reply, to);
    Sections::ReadDailySpin(reply, to);
    Sections::ReadFreeCoinsAdCap(reply, to);
    Sections::ReadCoinBonus(reply, to);
    (void)Sections::ReadClientId(reply);
    menus.EndObject();

    // The menus document must survive its cache form.
    Tavo::Buffer stored;
    menus.WriteBinary(stored);
    // The buffer has just been written, so it is rewound for ReadBinary to start at the first
    // byte.
    stored.SeekFront();
    Tavo::StructuredData back;
    // This holds for a reply without menus too, where the document is an object with no members.
    if (!back.ReadBinary(stored))
        __builtin_trap();
    return 0;
}
