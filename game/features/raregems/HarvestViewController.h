#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/data/RareGemInventory.h"
#include "game/features/raregems/RareGemTracker.h"
#include "game/features/store/screens/CSHarvestViewPopup.h"

namespace Tavo {

class IRareGemInfo;

// What the offer controller asks of the application and the screens.
class IHarvestViewHost {
public:
    virtual ~IHarvestViewHost() = default;
    // Opens the popup "HarvestView" with the controller as its data.
    virtual void ShowHarvestView(std::shared_ptr<IHarvestOfferController> controller) = 0;
    virtual void ShowBoostLoadout(const std::string& entryName) = 0;
    virtual void ReturnToMainMenu() = 0;
    virtual bool ResourceExists(const std::string& path) = 0;
    // Readies the picture an image resource id names for the popup's file loads; the name it
    // loads by, empty when the resources hold no such picture.
    virtual std::string PreparePicture(const std::string& resourceId) = 0;
    // The inventory's grant record for the gem, used when the offer names no inventory entry.
    virtual InventoryEntryKey GetInventoryGrant(const std::string& gemId) = 0;
};

// The rare-gem offer before a round: it holds what the offer popup needs about the offered gem,
// opens the popup and carries out the player's answer through the rare-gem tracker.
class HarvestViewController : public IHarvestOfferController,
                              public std::enable_shared_from_this<HarvestViewController> {
public:
    // The view the controller opens.
    static constexpr const char* kViewName = "HarvestView";

    // None is owned; all must outlive the controller. rareGemInfo is kept for the popup only.
    HarvestViewController(RareGemTracker tracker, IHarvestViewHost& host, const IRareGemInfo* rareGemInfo,
                          bool returnToMossel, bool returnToItems)
        : m_tracker(tracker), m_host(host), m_rareGemInfo(rareGemInfo), m_returnToMossel(returnToMossel),
          m_returnToItems(returnToItems)
    {
    }

    // False, with nothing changed and no popup, when the gem may not be played now.
    bool Show(const std::string& gemId, const InventoryEntryKey& inventoryKey, bool free);

    std::string GetGemName() const override { return m_gemId; }
    bool IsFreeOffer() const override { return m_free; }
    HarvestOfferInfo LoadOffer(const std::string& gemName) override;
    bool ResourceExists(const std::string& path) const override { return m_host.ResourceExists(path); }
    void EquipGem(const std::string& gemName, int32_t price) override;
    void DeclineGem(const std::string& gemName) override;
    bool FromLiveOps() const override { return m_returnToMossel; }
    bool FromInventoryGrant() const override { return m_returnToItems; }
    void ShowBoostLoadout(const std::string& entryName) override { m_host.ShowBoostLoadout(entryName); }
    void ReturnToMainMenu() override { m_host.ReturnToMainMenu(); }
    void UnloadResources() override {}

    const InventoryEntryKey& GetInventoryKey() const { return m_inventoryKey; }
    const IRareGemInfo* GetRareGemInfo() const { return m_rareGemInfo; }

private:
    RareGemTracker m_tracker;
    IHarvestViewHost& m_host;
    const IRareGemInfo* m_rareGemInfo;
    bool m_returnToMossel;
    bool m_returnToItems;
    std::string m_gemId;
    bool m_free = false;
    InventoryEntryKey m_inventoryKey;
};

}  // namespace Tavo
