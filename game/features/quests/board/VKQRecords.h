#pragma once

// The quest board's catalogue records: one quest, its pages and their tasks, read from one
// element of the quest reply's "$.quests" array and validated before the catalogue keeps it.
// Records are read-only once parsed; the player's progress through them is VKQProgress.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/features/store/ProductInfo.h"

namespace Tavo {

// The display name of a rare gem by id (upper case, "" when unknown); it replaces the "[CR]"
// token of a rare-gem task's description.
using RareGemNameLookup = std::function<std::string(const std::string& gemId)>;

// Deep-link names the server gives tasks, the interstitial command each runs, the feature id
// and the short name tracking sends. Any other name keeps its text and is feature 6 ("Misc").
enum VKQLinkFeature : int32_t { kVKQFeatureUnset = -1, kVKQFeatureMisc = 6 };
std::string MapVKQDeepLink(const std::string& name);
const char* VKQFeatureShortName(int32_t feature);

class VKQTaskInfo {
public:
    using Node = StructuredData::Node;

    // False when the node is missing or typeless (record unchanged); otherwise whether the
    // deep link, target and id are all set.
    bool Parse(const Node* node, const RareGemNameLookup& gemName = {});
    // 0 valid, 1 bad target, 2 feature unset, 3 empty description.
    int Validate() const;
    static int32_t LookupFeature(const std::string& deepLinkName);

    int32_t taskId = 0;
    int32_t target = 0;
    std::string deeplink;
    std::string description;
    std::string iconUrl;
    std::string categoryType;
    std::string categoryValue;
    int32_t feature = kVKQFeatureUnset;
};

class VKQPageInfo {
public:
    using Node = StructuredData::Node;

    void Parse(const Node* node, int32_t index, const RareGemNameLookup& gemName = {});
    // 0 valid, 1 bad task count, 2 a task is invalid, 3 bad reward.
    int Validate() const;
    int32_t GetIndex() const { return m_index; }
    std::shared_ptr<ProductInfo> GetReward() const { return m_reward; }
    const std::vector<std::shared_ptr<VKQTaskInfo>>& GetTasks() const { return m_tasks; }
    // Sum of the task targets; a page is complete when its tasks' progress sums to this.
    uint32_t GetTotalTarget() const;

private:
    int32_t m_index = 0;
    std::shared_ptr<ProductInfo> m_reward;
    std::vector<std::shared_ptr<VKQTaskInfo>> m_tasks;
};

class VKQInfo {
public:
    using Node = StructuredData::Node;

    bool Parse(const Node* node, const RareGemNameLookup& gemName = {});
    // True when usable; otherwise the error word ("INVALID_ID", "INVALID_PAGESIZE",
    // "INVALID_PAGEINFO" with its suffixes) is in GetValidationError.
    bool Validate();
    const std::string& GetValidationError() const { return m_error; }

    std::vector<std::shared_ptr<VKQPageInfo>>& GetPages() { return pages; }
    const std::vector<std::shared_ptr<VKQPageInfo>>& GetPages() const { return pages; }
    std::shared_ptr<VKQPageInfo> GetPage(int32_t pageIndex) const;
    std::shared_ptr<VKQTaskInfo> GetTaskInfo(int32_t pageIndex, int32_t taskIndex) const;
    bool HasEnded(double serverTime) const { return serverTime >= static_cast<double>(endTime); }
    bool IsRunningAt(double now) const
    {
        return static_cast<double>(startTime) <= now && now < static_cast<double>(endTime);
    }

    std::string questId;
    std::string description;
    int64_t startTime = 0;
    int64_t endTime = 0;
    std::vector<std::shared_ptr<VKQPageInfo>> pages;

private:
    std::string m_error;
};

}  // namespace Tavo
