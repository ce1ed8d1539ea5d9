#include "game/features/spinboard/records/SpinBoardInfo.h"

#include <limits>

#include "TavoAppFramework/core/FormatString.h"
#include "game/features/store/CurrencyAccount.h"

namespace Tavo {

namespace {

using Node = StructuredData::Node;

int32_t Int32Member(const Node& node, const char* name, int32_t fallback)
{
    const int64_t value = node.GetMemberInt64(name, fallback);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    return static_cast<int32_t>(value);
}

std::string StringMember(const Node& node, const char* name)
{
    const char* text = node.GetMemberString(name, "");
    return text ? std::string(text) : std::string();
}

}  // namespace

const char* SpinBoardTypeName(int type)
{
    if (type == kSpinBoardRegular) return "regular";
    if (type == kSpinBoardPremium) return "premium";
    return "";
}

void SpinBoardRewardInfo::Parse(const Node& node)
{
    type = StringMember(node, "type");
    if (type == "gem")
        kind = kGem;
    else if (type == "spins")
        kind = kSpins;
    else if (CurrencyAccount::GetCurrencyTypeFromString(type) >= 0)
        kind = kCurrency;
    else
        kind = kOther;
    displayName = StringMember(node, "displayName");
    name = StringMember(node, "name");
    value = node.GetMemberInt64("value", 0);
}

void SpinBoardRewardSet::Parse(const Node& node)
{
    weight = Int32Member(node, "weight", 0);
    exclusive = node.GetMemberBool("exclusive", false);
    rewards.clear();
    const Node* list = node.GetMemberArray("rewards");
    if (list == nullptr) return;
    for (const Node* element = list->ChildrenBegin(); element != list->ChildrenEnd(); element = element->Next()) {
        auto reward = std::make_shared<SpinBoardRewardInfo>();
        reward->Parse(*element);
        rewards.push_back(std::move(reward));
    }
}

void SpinBoardElementInfo::Read(const Node& node)
{
    m_upgradeWeight = Int32Member(node, "upgradeWeight", 0);
    if (const Node* set = node.GetMemberObject("default")) m_default.Parse(*set);
    if (const Node* set = node.GetMemberObject("upgraded")) m_upgraded.Parse(*set);
}

std::string SpinBoardDurationText(int64_t minutes)
{
    const int64_t hours = minutes / 60;
    const int64_t rest = minutes - 60 * hours;
    if (hours < 1) return FormatString("%d Mins", static_cast<int>(rest));
    if (rest < 1) return FormatString("%d Hours", static_cast<int>(hours));
    return FormatString("%d Hours %d Mins", static_cast<int>(hours), static_cast<int>(rest));
}

bool SpinBoardInfo::Parse(const Node* node)
{
    if (node == nullptr || node->IsNull()) return false;
    spinBoardId = StringMember(*node, "spinBoardId");
    // Members are read as text: only the text "true" marks a tutorial board.
    ftue = StringMember(*node, "ftue") == "true";
    priority = Int32Member(*node, "priority", 0);
    const std::string typeWord = StringMember(*node, "type");
    if (typeWord == "regular")
        type = kSpinBoardRegular;
    else if (typeWord == "premium")
        type = kSpinBoardPremium;
    if (type == kSpinBoardPremium) {
        previewText = StringMember(*node, "previewText");
        offerText1 = StringMember(*node, "offerText1");
        offerText2 = StringMember(*node, "offerText2");
        premiumBoardSku = StringMember(*node, "premiumBoardSku");
        premiumBoardDurationTime = node->GetMemberInt64("premiumBoardDurationTime", 0);
        durationText = SpinBoardDurationText(premiumBoardDurationTime);
    }
    startTime = node->GetMemberInt64("startTime", 0);
    endTime = node->GetMemberInt64("endTime", 0);

    frenzyUpgrades.clear();
    if (const Node* levels = node->GetMemberArray("frenzyUpgrades")) {
        for (const Node* e = levels->ChildrenBegin(); e != levels->ChildrenEnd(); e = e->Next()) {
            auto level = std::make_shared<UpgradeLevelInfo>();
            level->nextUpgradeSpinThreshold = Int32Member(*e, "nextUpgradeSpinThreshold", 0);
            frenzyUpgrades.push_back(std::move(level));
        }
    }
    boardEntries.clear();
    if (const Node* entries = node->GetMemberArray("boardEntries")) {
        for (const Node* e = entries->ChildrenBegin(); e != entries->ChildrenEnd(); e = e->Next()) {
            auto entry = std::make_shared<SpinBoardElementInfo>();
            entry->Read(*e);
            boardEntries.push_back(std::move(entry));
        }
    }
    return true;
}

int32_t SpinBoardInfo::GetSpinsForUpgradeLevel(int32_t level) const
{
    const int32_t count = static_cast<int32_t>(frenzyUpgrades.size());
    if (level < 1 || level > count) return 0;
    const int64_t current = frenzyUpgrades[level - 1]->nextUpgradeSpinThreshold;
    const int64_t previous = level >= 2 ? frenzyUpgrades[level - 2]->nextUpgradeSpinThreshold : 0;
    return static_cast<int32_t>(current - previous);
}

} // namespace Tavo
