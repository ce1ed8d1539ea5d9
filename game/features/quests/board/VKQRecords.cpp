/*
 * Turns the quest reply's JSON into quest, page and task records and judges whether they are
 * usable. Parsing is lenient: it runs from quest to page to task and keeps malformed entries in
 * their places, so positions in the vectors match positions in the JSON. Validation is a separate,
 * later step that walks the same tree and builds one error word from the first fault it meets.
 * Deep-link names are resolved through a single table whose index is the feature id.
 */
#include "game/features/quests/board/VKQRecords.h"

#include <map>

namespace Tavo {

namespace {

// The name is matched against the server's text, the command is what MapVKQDeepLink returns, and
// the short name goes to tracking. Lookups run up to kVKQFeatureMisc, so the table must hold
// exactly that many entries: a new link needs a row and a higher enum value.
struct VKQDeepLinkEntry {
    const char* name;
    const char* command;
    const char* shortName;
};

// Indexed by feature id 0 to 5; lookups are exact and case-sensitive.
constexpr VKQDeepLinkEntry kVKQDeepLinks[] = {
    {"KruspChampions", "opentournament", "KC"},  {"WeeklyLeaderBoard", "openweeklylb", "WL"},
    {"WebEvents", "openeventspage", "Events"},   {"DailyChallenges", "dailychallenge", "DC"},
    {"Spins", "openspinboard", "Spins"},         {"Chest", "openstore=chest", "Chest"},
};

// Guards against a null text, from which a std::string must not be built.
std::string VKQMemberString(const StructuredData::Node& node, const char* name)
{
    const char* text = node.GetMemberString(name, "");
    return text != nullptr ? std::string(text) : std::string();
}

// Only an object fills a record: an entry of another kind reads as missing.
bool VKQHasType(const StructuredData::Node* node)
{
    return node != nullptr && node->IsObject();
}

}  // namespace

// "Spins" becomes "openspinboard", while "spins" matches no entry and comes back unchanged as its
// own command. LookupFeature never returns a negative value, so the upper bound is the only check
// needed.
std::string MapVKQDeepLink(const std::string& name)
{
    const int32_t feature = VKQTaskInfo::LookupFeature(name);
    return feature < kVKQFeatureMisc ? std::string(kVKQDeepLinks[feature].command) : name;
}

// Accepts any number: the unset value -1 and everything from 6 up give "Misc".
const char* VKQFeatureShortName(int32_t feature)
{
    return feature >= 0 && feature < kVKQFeatureMisc ? kVKQDeepLinks[feature].shortName : "Misc";
}

int32_t VKQTaskInfo::LookupFeature(const std::string& deepLinkName)
{
    // Built once, on the first call, from the same table, so names and ids cannot drift apart.
    static const std::map<std::string, int32_t> features = [] {
        std::map<std::string, int32_t> made;
        for (int32_t i = 0; i < kVKQFeatureMisc; ++i)
            made.emplace(kVKQDeepLinks[i].name, i);
        return made;
    }();
    const auto found = features.find(deepLinkName);
    return found != features.end() ? found->second : kVKQFeatureMisc;
}

// A false result for an object does not mean an empty record: the fields read so far stay filled.
bool VKQTaskInfo::Parse(const Node* node, const RareGemNameLookup& gemName)
{
    if (!VKQHasType(node))
        return false;
    taskId = static_cast<int32_t>(node->GetMemberInt64("taskId", -1));
    const std::string name = VKQMemberString(*node, "deeplink");
    deeplink = MapVKQDeepLink(name);
    // Uses the raw name, not the mapped deeplink: looking up "openspinboard" would find nothing
    // and give the misc feature.
    feature = LookupFeature(name);
    description = VKQMemberString(*node, "description");
    iconUrl = VKQMemberString(*node, "iconurl");
    target = static_cast<int32_t>(node->GetMemberInt64("target", 0));
    const Node* category = node->GetMemberObject("category");
    if (category != nullptr) {
        categoryType = VKQMemberString(*category, "type");
        categoryValue = VKQMemberString(*category, "value");
        const size_t token = description.find("[CR]");
        // Replaces the four characters of the first token only, so "Win 3 [CR]" with a lookup
        // result of "RUBY" becomes "Win 3 RUBY". Without a lookup function the token is simply
        // removed.
        if (token != std::string::npos)
            description.replace(token, 4, gemName ? gemName(categoryValue) : std::string());
    }
    return !deeplink.empty() && target != 0 && taskId != -1;
}

int VKQTaskInfo::Validate() const
{
    // Parse sets a feature for every object it reads, so an unset one means the entry was no
    // object. It is tested first because such a record also has target 0 and would otherwise be
    // reported as a bad target.
    if (feature == kVKQFeatureUnset)
        return 2;
    if (target <= 0)
        return 1;
    if (description.empty())
        return 3;
    return 0;
}

void VKQPageInfo::Parse(const Node* node, int32_t index, const RareGemNameLookup& gemName)
{
    // Set before the type check, so even an unreadable page knows its position.
    m_index = index;
    if (!VKQHasType(node))
        return;
    m_reward = std::make_shared<ProductInfo>();
    // The reward record exists even when this fails, but only a successful read makes it an
    // available chest.
    if (m_reward->Deserialize(node->GetMemberObject("reward"))) {
        m_reward->SetProductType("chest");
        m_reward->SetAvailable(true);
    }
    m_tasks.clear();
    const Node* tasks = node->GetMemberArray("tasks");
    if (tasks == nullptr)
        return;
    for (const Node* task = tasks->ChildrenBegin(); task != tasks->ChildrenEnd(); task = task->Next()) {
        auto record = std::make_shared<VKQTaskInfo>();
        // The result is ignored on purpose of position: dropping an entry would shift the later
        // tasks, and progress is looked up by position.
        record->Parse(task, gemName);
        m_tasks.push_back(std::move(record));
    }
}

int VKQPageInfo::Validate() const
{
    if (m_tasks.size() != 3 && m_tasks.size() != 4)
        return 1;
    for (const auto& task : m_tasks)
        if (task->Validate() != 0)
            return 2;
    if (!m_reward)
        return 3;
    for (const auto& element : m_reward->GetRewardElements())
        if (element && element->GetMinAmount() == 0)
            return 3;
    return 0;
}

uint32_t VKQPageInfo::GetTotalTarget() const
{
    uint32_t total = 0;
    for (const auto& task : m_tasks)
        total += static_cast<uint32_t>(task->target);
    return total;
}

// The result is true even for a missing node, so it says nothing about usability. A record left
// untouched has an empty quest id, which Validate reports as "INVALID_ID".
bool VKQInfo::Parse(const Node* node, const RareGemNameLookup& gemName)
{
    if (!VKQHasType(node))
        return true;
    questId = VKQMemberString(*node, "questId");
    description = VKQMemberString(*node, "description");
    startTime = node->GetMemberInt64("startTime", 0);
    endTime = node->GetMemberInt64("endTime", 0);
    pages.clear();
    const Node* list = node->GetMemberArray("pages");
    if (list == nullptr)
        return true;
    // Counts every entry, readable or not, so a page's index equals its place in the vector, as
    // GetPage expects.
    int32_t index = 0;
    for (const Node* page = list->ChildrenBegin(); page != list->ChildrenEnd(); page = page->Next()) {
        auto record = std::make_shared<VKQPageInfo>();
        // A page entry that is not an object keeps only its index (no reward, no tasks).
        record->Parse(page, index++, gemName);
        pages.push_back(std::move(record));
    }
    return true;
}

bool VKQInfo::Validate()
{
    // Indexed by the result of VKQTaskInfo::Validate, so a new code there needs a suffix here.
    static const char* const kTaskSuffixes[] = {"", "_TARGET", "_FEATURE", "_DESC"};
    m_error.clear();
    if (questId.empty()) {
        m_error = "INVALID_ID";
    } else if (pages.empty()) {
        m_error = "INVALID_PAGESIZE";
    } else {
        // Stops at the first bad page and its first bad task. A page whose second task has target
        // 0 yields "INVALID_PAGEINFO_TASKINFO_TARGET", whatever is wrong further on.
        for (const auto& page : pages) {
            const int result = page->Validate();
            if (result == 0)
                continue;
            m_error = "INVALID_PAGEINFO";
            if (result == 1) {
                m_error += "_TASKCOUNT";
            } else if (result == 2) {
                m_error += "_TASKINFO";
                for (const auto& task : page->GetTasks()) {
                    const int taskResult = task->Validate();
                    if (taskResult != 0) {
                        m_error += kTaskSuffixes[taskResult];
                        break;
                    }
                }
            } else {
                m_error += "_REWARD";
            }
            break;
        }
    }
    return m_error.empty();
}

std::shared_ptr<VKQPageInfo> VKQInfo::GetPage(int32_t pageIndex) const
{
    if (pageIndex < 0 || static_cast<size_t>(pageIndex) >= pages.size())
        return nullptr;
    return pages[static_cast<size_t>(pageIndex)];
}

// Takes the task's position in the page, not its taskId; null when either index is out of range.
std::shared_ptr<VKQTaskInfo> VKQInfo::GetTaskInfo(int32_t pageIndex, int32_t taskIndex) const
{
    const std::shared_ptr<VKQPageInfo> page = GetPage(pageIndex);
    if (!page || taskIndex < 0 || static_cast<size_t>(taskIndex) >= page->GetTasks().size())
        return nullptr;
    return page->GetTasks()[static_cast<size_t>(taskIndex)];
}

}  // namespace Tavo
