// The inventory metrics of a rare gem: totals from the visit, slot room and
// the event sent for a gain or a loss.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/features/store/InventoryMetricsReporter.h"

namespace {

using Tavo::InventoryMetricsRecord;
using Tavo::InventoryMetricsReporter;

// Keeps a copy of each event sent. Ruby is the one gem with slot limits, 3 free and 5 paid; the
// empty answer for other names is what the test of an unknown gem relies on.
class FakeMetricsServices : public Tavo::IInventoryMetricsServices {
public:
    std::vector<InventoryMetricsRecord> sent;
    std::string GetEnvironmentLabel() const override { return "LIVE"; }
    std::string GetUserId() const override { return "user-9"; }
    std::string GetSessionId() const override { return "session-4"; }
    std::optional<Tavo::RareGemSlotLimits> FindSlotLimits(const std::string& gemName) const override
    {
        if (gemName == "Ruby")
            return Tavo::RareGemSlotLimits{3, 5};
        return std::nullopt;
    }
    void SendInventoryEvent(const InventoryMetricsRecord& record) override { sent.push_back(record); }
};

Tavo::InventoryEntryKey Owned(const std::string& gem)
{
    return {gem, 3, Tavo::InventoryMap::Owned};
}

// Visits a small inventory: Ruby has 2 free and 1 paid, Opal 4 free and 1 other.
void VisitInventory(Tavo::IVisitInventoryItems& visitor)
{
    // Owned items count as free, while share and offer items both count as paid.
    visitor.VisitOwnedItem(Owned("Ruby"), 2);
    visitor.VisitOwnedItem(Owned("Opal"), 4);
    visitor.VisitShareItem(Tavo::RareGemInventory::MakeShareKey("Ruby"), 1);
    visitor.VisitOfferItem({"Opal", 1, Tavo::InventoryMap::None}, 1);
}

TEST(InventoryMetrics, VisitTotals)
{
    FakeMetricsServices services;
    auto reporter = InventoryMetricsReporter::Create(services, "Reward", "Grant", "RareGem", "Ruby", 2);
    VisitInventory(*reporter);
    reporter->VisitOwnedItem(Owned("Ruby"), 1);  // a second visit of the gem: assigned, while sums grow
    const InventoryMetricsRecord& record = reporter->GetRecord();
    EXPECT_EQ(record.environment, "LIVE");
    EXPECT_EQ(record.source, "Reward");
    EXPECT_EQ(record.sourceType, "Grant");
    EXPECT_EQ(record.itemType, "RareGem");
    EXPECT_EQ(record.itemSubtype, "Ruby");
    // The user id stays empty during the visit and is filled in only on the record that a report
    // sends.
    EXPECT_EQ(record.userId, "");
    // Free items add up over the visits, 2 + 4 + 1 = 7, and paid ones are 1 + 1 = 2, which makes 9
    // in all.
    EXPECT_EQ(record.freeItems, 7);
    EXPECT_EQ(record.paidItems, 2);
    // The last visit of owned Rubies replaces the 2 with 1, but the sum of the subtype keeps
    // growing: 2 + 1 + 1 = 4. So the sum is not the free and paid subtype counts added together.
    EXPECT_EQ(record.freeSubtypeItems, 1);
    EXPECT_EQ(record.paidSubtypeItems, 1);
    EXPECT_EQ(record.allItems, 9);
    EXPECT_EQ(record.subtypeItems, 4);
    EXPECT_TRUE(services.sent.empty());
}

TEST(InventoryMetrics, GainsAndLossesBySlot)
{
    struct Case {
        // Kinds 2 and 3 both lead to the free slots, 1 to the paid slots and 0 to neither.
        int32_t slotKind;
        int32_t extraFree;  // more free Rubies visited beforehand
        bool gain;
        const char* slotType;
        // What the event adds to the counts: 1, -1, or 0 when nothing enters.
        int32_t entered;
        bool maxed;
        int32_t subtypeFree, subtypePaid;
    } const cases[] = {
        {2, 0, true, "Free", 1, true, 3, 1},   // 2 of 3 free: one enters and fills the slots
        {3, 0, true, "Free", 1, true, 3, 1},
        {2, 1, true, "Free", 0, true, 3, 1},   // already full: nothing enters
        {2, 1, false, "Free", -1, false, 2, 1},  // a loss always leaves
        {1, 0, true, "Paid", 1, false, 2, 2},  // 1 of 5 paid
        {1, 0, false, "Paid", -1, false, 2, 0},
        {0, 0, true, "", 0, false, 2, 1},      // neither kind of slot
    };
    for (const Case& c : cases) {
        FakeMetricsServices services;
        auto reporter = InventoryMetricsReporter::Create(services, "Inventory_Items", "Consumption", "RareGem",
                                                         "Ruby", c.slotKind);
        VisitInventory(*reporter);
        // A visit assigns the free count of the gem, so the full number is passed: 2 + 1 = 3,
        // which fills the free slots. The sums grow by 3 as well, which is why they are compared
        // with the record taken just below.
        if (c.extraFree > 0)
            reporter->VisitOwnedItem(Owned("Ruby"), 2 + c.extraFree);
        // A copy, not a reference, so that the last check of the loop can notice a change to the
        // reporter's record.
        const InventoryMetricsRecord before = reporter->GetRecord();
        if (c.gain)
            reporter->ReportGain();
        else
            reporter->ReportLoss();
        ASSERT_EQ(services.sent.size(), 1u) << c.slotKind;
        const InventoryMetricsRecord& event = services.sent[0];
        EXPECT_EQ(event.userId, "user-9");
        EXPECT_EQ(event.sessionId, "session-4");
        // The quantity tells gain from loss even when the slots are full: such a gain is still
        // sent with quantity 1, though 0 entered.
        EXPECT_EQ(event.quantity, c.gain ? 1 : -1);
        EXPECT_EQ(event.slotType, c.slotType) << c.slotKind;
        EXPECT_EQ(event.enteredInventory, c.entered) << c.slotKind << c.gain;
        // Tells whether the slots are full after the event. With 2 of 3 free, a gain makes 3 and
        // fills them; a loss from 3 leaves 2 and they are not full.
        EXPECT_EQ(event.maxedSlot, c.maxed) << c.slotKind << c.gain;
        EXPECT_EQ(event.freeSubtypeItems, c.subtypeFree) << c.slotKind;
        EXPECT_EQ(event.paidSubtypeItems, c.subtypePaid) << c.slotKind;
        EXPECT_EQ(event.allItems, before.allItems + c.entered);
        EXPECT_EQ(event.subtypeItems, before.subtypeItems + c.entered);
        // The reporter's own record is not changed by a report.
        EXPECT_EQ(reporter->GetRecord(), before);
    }
}

// The services have no slot limits for this gem, so neither a gain nor a loss gives an event,
// although the visit itself goes through.
TEST(InventoryMetrics, UnknownGemSendsNothing)
{
    FakeMetricsServices services;
    auto reporter = InventoryMetricsReporter::Create(services, "s", "t", "RareGem", "Nobody", 2);
    VisitInventory(*reporter);
    reporter->ReportGain();
    reporter->ReportLoss();
    EXPECT_TRUE(services.sent.empty());
}

}  // namespace
