#pragma once

// The application side of the inventory items as the inventory screen tests see it: the tracker
// and navigation calls recorded, the scene parts through the scene manager.

#include <set>
#include <string>
#include <vector>

#include "game/features/boosts/InventoryItems.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace inventory_test {

using Tavo::InventoryEntryKey;

class RecordingItemHost : public Tavo::IInventoryItemHost {
public:
    bool IsInCatalogue(const std::string& gemId) const override { return unknown.count(gemId) == 0; }
    void EquipRareGem(const std::string& gemId, int32_t, const InventoryEntryKey&) override
    {
        calls.push_back("equip " + gemId);
    }
    void ResetCounters() override {}
    void RestoreCounters(const std::string&, bool) override {}
    bool LoadResourceGroup(const std::string&) override { return false; }
    void PostSound(const std::string&) override {}
    void SetHarvestLaunchFlagB(bool) override {}
    int32_t GetGameState() const override { return 6; }
    void SetGameState(int32_t) override {}
    void ShowRareGemOffer(const std::string& gemId, const InventoryEntryKey&, bool) override
    {
        calls.push_back("offer " + gemId);
    }
    void ShowBoostLoadout(const std::string& source) override { calls.push_back("loadout " + source); }
    bool IsViewVisible(const std::string& view) const override
    {
        return CocosSceneManager::GetInstance()->IsViewVisible(view);
    }
    void ClosePopup(const std::string& view) override { CocosSceneManager::GetInstance()->ClosePopup(view); }
    void ShowNotice(const std::string& title, const std::string&) override { calls.push_back("notice " + title); }
    std::vector<std::string> calls;
    // Gems the rare-gem catalogue does not hold.
    std::set<std::string> unknown;
};

} // namespace inventory_test
