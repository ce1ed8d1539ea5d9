// Inventory items: what selecting each kind does, and the order of the inventory list.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/features/boosts/InventoryItems.h"

namespace {

using Tavo::InventoryEntryKey;
using Tavo::RareGemInventory;

// Commands from an item under test go into one ordered list of strings, and queries are answered
// from the catalogue, visible views and state that the test sets. Comparing the whole list
// therefore checks the order of the calls and also that no further command was made.
class ItemHostDouble : public Tavo::IInventoryItemHost {
public:
    bool IsInCatalogue(const std::string& gemId) const override { return catalogue.count(gemId) != 0; }
    void EquipRareGem(const std::string& gemId, int32_t mode, const InventoryEntryKey& key) override
    {
        calls.push_back("equip " + gemId + " " + std::to_string(mode) + " " + std::to_string(key.mEntryType));
    }
    void ResetCounters() override { calls.push_back("reset"); }
    void RestoreCounters(const std::string& gemId, bool streak) override
    {
        calls.push_back("restore " + gemId + (streak ? " streak" : ""));
    }
    // Reports success for any name, so the items here run only the path where the group has
    // loaded.
    bool LoadResourceGroup(const std::string& name) override
    {
        calls.push_back("group " + name);
        return true;
    }
    void PostSound(const std::string& event) override { calls.push_back("sound " + event); }
    void SetHarvestLaunchFlagB(bool value) override { calls.push_back(value ? "harvest" : "no harvest"); }
    int32_t GetGameState() const override { return state; }
    // The assignment inside the call stores the new state as well as recording it, so a later
    // GetGameState() returns what the item set.
    void SetGameState(int32_t next) override { calls.push_back("state " + std::to_string(state = next)); }
    void ShowRareGemOffer(const std::string& gemId, const InventoryEntryKey&, bool) override
    {
        calls.push_back("offer " + gemId);
    }
    void ShowBoostLoadout(const std::string& source) override { calls.push_back("loadout " + source); }
    bool IsViewVisible(const std::string& view) const override { return visible.count(view) != 0; }
    void ClosePopup(const std::string& view) override { calls.push_back("close " + view); }
    void ShowNotice(const std::string& title, const std::string&) override { calls.push_back("notice " + title); }

    // Ids outside this set, such as "jade" below, count as unknown gems.
    std::set<std::string> catalogue{"ruby", "opal"};
    std::set<std::string> visible;
    int32_t state = 6;
    std::vector<std::string> calls;
};

// The share and grant limits differ, 3 against 9, so that an item's maximum count reveals which of
// the two it took.
Tavo::RareGemDescriptor Descriptor(bool vaulted, int32_t streak = 0)
{
    Tavo::RareGemDescriptor descriptor;
    descriptor.mIsVaulted = vaulted;
    descriptor.mShareMax = 3;
    descriptor.mGrantMax = 9;
    descriptor.mContinuousStreak = streak;
    return descriptor;
}

// The second selection must add no calls, because the first one left the item in use. The streak
// of 1 in the descriptor is what puts " streak" after the restored gem, and the visible
// "Inventory" view is what gets closed.
TEST(InventoryItemsTest, GrantEquipsOnceAndOpensTheLoadout)
{
    ItemHostDouble host;
    const Tavo::RareGemDescriptor ruby = Descriptor(false, 1);
    Tavo::InventoryGrantItem grant(host, RareGemInventory::MakeGrantKey("ruby"), 2, 0, false, &ruby);
    host.visible = {"Inventory"};
    grant.OnSelected();
    grant.OnSelected();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"group ruby", "equip ruby 0 2", "sound play_button_press", "harvest",
                                                   "reset", "restore ruby streak", "close Inventory", "loadout Items"}));
    EXPECT_TRUE(grant.IsInUse());
    EXPECT_EQ(grant.GetMaxCount(), 9);
    EXPECT_EQ(grant.GetKind(), 5);

    // Back to the list: selectable again, and with the loadout open nothing else is opened.
    grant.ClearInUse();
    // Emptying the list makes the last entry below belong to this selection alone. It ends at the
    // restore step, with neither a close nor a loadout call after it.
    host.calls.clear();
    host.visible = {"BoostLoadOutView"};
    grant.OnSelected();
    EXPECT_EQ(host.calls.back(), "restore ruby streak");
}

// Two separate reasons are covered: "ruby" is known but has 0 uses left, while "jade" has 3 uses
// but neither a catalogue entry nor a descriptor. Without a descriptor the maximum count is 0.
TEST(InventoryItemsTest, UnusableGrantsDoNothing)
{
    ItemHostDouble host;
    const Tavo::RareGemDescriptor ruby = Descriptor(false);
    Tavo::InventoryGrantItem empty(host, RareGemInventory::MakeGrantKey("ruby"), 0, 0, false, &ruby);
    Tavo::InventoryGrantItem unknown(host, RareGemInventory::MakeGrantKey("jade"), 3, 0, false, nullptr);
    empty.OnSelected();
    unknown.OnSelected();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(unknown.IsUsable());
    EXPECT_EQ(unknown.GetMaxCount(), 0);
}

// States 12 and 7 are switched to 6 before the offer is shown; starting from 6, no state call may
// appear. Unlike a grant, a share equips nothing here and loads no group: it resets and restores
// the counters first.
TEST(InventoryItemsTest, ShareLeavesTheOfferOrLoadoutStateForTheOffer)
{
    for (const int32_t state : {12, 7, 6}) {
        ItemHostDouble host;
        host.state = state;
        const Tavo::RareGemDescriptor opal = Descriptor(false);
        Tavo::InventoryShareFeaturedItem share(host, {"opal", 1, Tavo::InventoryMap::None}, 1, 250, false, &opal);
        share.OnSelected();
        std::vector<std::string> expected{"reset", "restore opal"};
        // The state change is expected between the restored counters and the harvest flag, so it
        // is added before the common ending.
        if (state != 6)
            expected.push_back("state 6");
        expected.insert(expected.end(), {"harvest", "offer opal"});
        EXPECT_EQ(host.calls, expected) << state;
        EXPECT_TRUE(share.IsInUse());
        EXPECT_EQ(share.GetKind(), 1);
        EXPECT_EQ(share.GetPrice(), 250);
        EXPECT_TRUE(share.IsShareable());
        EXPECT_EQ(share.GetMaxCount(), 3);
    }
}

// Selecting either item produces its notice and nothing else, though both have 4 uses. The maximum
// counts 7 and 8 come from the last constructor argument; the vaulted descriptor's own limits, 3
// and 9, are not used.
TEST(InventoryItemsTest, UnavailableAndVaultedExplainThemselves)
{
    ItemHostDouble host;
    const Tavo::RareGemDescriptor vaulted = Descriptor(true);
    Tavo::InventoryUnavailableItem unavailable(host, RareGemInventory::MakeGrantKey("ruby"), 4, 0, false, nullptr, 7);
    Tavo::InventoryVaultedItem vault(host, RareGemInventory::MakeGrantKey("opal"), 4, 0, false, &vaulted, 8);
    unavailable.OnSelected();
    vault.OnSelected();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"notice UNAVAILABLE!", "notice IN THE VAULT"}));
    EXPECT_FALSE(unavailable.IsUsable());
    EXPECT_EQ(unavailable.GetMaxCount(), 7);
    EXPECT_EQ(vault.GetMaxCount(), 8);
    EXPECT_EQ(unavailable.GetKind(), 2);
    EXPECT_EQ(vault.GetKind(), 3);
}

// Each gem id is a single letter, so a letter's position in the joined string is the item's place
// in the list. The items are added in the order v, x, a, b, c, d, e, f, which differs from the
// expected result.
TEST(InventoryItemsTest, ListOrder)
{
    ItemHostDouble host;
    // Replaces the default catalogue. Leaving out "v" and "x" makes them unknown gems, which
    // belong at the end.
    host.catalogue = {"a", "b", "c", "d", "e", "f"};
    const Tavo::RareGemDescriptor open = Descriptor(false);
    const Tavo::RareGemDescriptor vaulted = Descriptor(true);
    std::vector<std::unique_ptr<Tavo::InventoryItem>> items;
    items.push_back(std::make_unique<Tavo::InventoryVaultedItem>(host, RareGemInventory::MakeGiftKey("v"), 5, 0, false,
                                                                 &vaulted, 1));
    items.push_back(std::make_unique<Tavo::InventoryGrantItem>(host, RareGemInventory::MakeGrantKey("x"), 5, 0, false,
                                                               nullptr));
    items.push_back(std::make_unique<Tavo::InventoryShareItem>(host, RareGemInventory::MakeShareKey("a"), 1, 300, false,
                                                               &open));
    items.push_back(std::make_unique<Tavo::InventoryShareItem>(host, RareGemInventory::MakeShareKey("b"), 1, 100, false,
                                                               &open));
    items.push_back(std::make_unique<Tavo::InventoryGrantItem>(host, RareGemInventory::MakeGrantKey("c"), 1, 0, false,
                                                               &open));
    items.push_back(std::make_unique<Tavo::InventoryGrantItem>(host, RareGemInventory::MakeGrantKey("d"), 4, 0, false,
                                                               &open));
    items.push_back(std::make_unique<Tavo::InventoryGrantItem>(host, RareGemInventory::MakeGiftKey("e"), 1, 0, false,
                                                               &open));
    items.push_back(std::make_unique<Tavo::InventoryGrantItem>(host, RareGemInventory::MakeGrantKey("f"), 0, 0, false,
                                                               &open));
    // Plain pointers are sorted while the items vector keeps ownership, so it has to outlive this
    // one.
    std::vector<const Tavo::InventoryItem*> sorted;
    for (const auto& item : items)
        sorted.push_back(item.get());
    // The comparison must be a strict ordering for the sort to be valid; items it treats as equal
    // keep the order in which they were added.
    std::stable_sort(sorted.begin(), sorted.end(), Tavo::InventoryItemLess);
    std::string order;
    for (const Tavo::InventoryItem* item : sorted)
        order += item->GetKey().mGemId;
    // Gift e, grants d (more uses) and c, shares b (cheaper) and a, the unusable f, then v and x.
    EXPECT_EQ(order.substr(0, 6), "edcbaf");
    // Compared as a set because the order between these two is left open; only their place behind
    // the other six matters.
    EXPECT_EQ(std::set<char>(order.begin() + 6, order.end()), (std::set<char>{'v', 'x'}));
    // Two nulls must not count as less than each other, as a strict ordering demands.
    EXPECT_FALSE(Tavo::InventoryItemLess(nullptr, nullptr));
}

} // namespace
