#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/features/raregems/RareGemSoundCues.h"
#include "game/features/raregems/RareGemTracker.h"

namespace Tavo {

class RareGemConfig;
class RareGemDescriptor;

// What the offer popup shows and plays for one gem of the active catalogue group: its name,
// description, icon, price at the current streak and streak progress, and its sounds. Built-in
// gems take these from fixed tables, a downloaded gem from its configuration record.
class RareGemOfferInfo {
public:
    // Answers whether an image resource of that name can be found.
    using ResourceTest = std::function<bool(const std::string& name)>;

    RareGemOfferInfo(RareGemTracker tracker, const std::string& id);

    std::string GetDisplayName();
    std::string GetDescription() const;
    std::string GetOfferSound() const;
    std::string GetAcceptSound() const;
    std::string GetDeclineSound() const;
    // A downloaded gem's picture is not bundled; its offer animation is used (isAlternate) when
    // the resource test finds it, else its main image.
    std::string GetIcon(bool& isBundled, bool& isAlternate, const ResourceTest& exists) const;
    int32_t GetStreakPrice();
    int32_t GetBaseCost() const;
    bool IsLimitedTimeOffer() const { return true; }
    void GetStreakProgress(int32_t& streak, int32_t& steps) const;

    const std::string& GetId() const { return m_id; }
    const RareGemDescriptor* GetDescriptor() const { return m_descriptor; }

private:
    bool IsDynamic() const;
    std::string DynamicSound(const char* event) const;

    RareGemTracker m_tracker;
    std::string m_id;
    const RareGemDescriptor* m_descriptor = nullptr;
    const RareGemConfig* m_config = nullptr;
    std::unique_ptr<RareGemSoundCues> m_soundCues;
};

}  // namespace Tavo
