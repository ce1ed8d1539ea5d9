/*
 * Merges three sources into one state: the catalogue supplies pages and targets, the server
 * supplies progress and claims, and the device file supplies what the player has already been
 * shown. Sync drives this, building zeroed pages, applying the server's entries through page to
 * task, then laying the file's record on top. Progress is capped at the catalogue target, which
 * lets a page be judged complete by comparing two sums. A file record is matched by quest and
 * player id, so both must be set before it is read or written.
 */
#include "game/features/quests/board/VKQProgress.h"

#include <algorithm>

#include "game/data/DataFileStore.h"

namespace Tavo {

namespace {

// A missing id reads as -1, which VKQForEachEntry skips; other negative ids still reach the
// visitor.
int32_t VKQEntryId(const StructuredData::Node& entry)
{
    return static_cast<int32_t>(entry.GetMemberInt64("id", -1));
}

// A missing array visits nothing, and an entry that is no object or has no id is passed over, so
// one bad entry does not lose those after it.
template <class Visit>
void VKQForEachEntry(const StructuredData::Node& object, const char* arrayName, Visit visit)
{
    const StructuredData::Node* list = object.GetMemberArray(arrayName);
    if (list == nullptr)
        return;
    for (const StructuredData::Node* entry = list->ChildrenBegin(); entry != list->ChildrenEnd(); entry = entry->Next())
        if (entry->IsObject() && VKQEntryId(*entry) != -1)
            visit(*entry, VKQEntryId(*entry));
}

}  // namespace

// Must run before ApplyServer, which caps against target: with target still 0, any positive server
// progress would be cut to 0.
void VKQTaskProgress::InitFromTaskInfo(const VKQTaskInfo& task)
{
    id = task.taskId;
    target = task.target;
}

// With target 10 and progress 4, a server value of 12 is capped to 10 and gives flag 3 (changed 1,
// at target 2). The same value in the next sync gives flag 2 and returns false.
bool VKQTaskProgress::ApplyServer(const Node& task, int32_t& flag)
{
    flag = 0;
    id = VKQEntryId(task);
    const int32_t value = static_cast<int32_t>(task.GetMemberInt64("progress", -1));
    const int32_t capped = std::min(target, value);
    const bool changed = capped != progress;
    if (changed)
        flag = 1;
    progress = capped;
    if (capped >= target)
        flag += 2;
    return changed;
}

void VKQTaskProgress::WriteLocal(StructuredData& out) const
{
    out.AddInt64("id", id);
    // The file's "progress" is the shown progress, not the server's, and ApplyLocal reads it back
    // into shownProgress.
    out.AddInt64("progress", shownProgress);
}

void VKQTaskProgress::ApplyLocal(const Node& task)
{
    shownProgress = static_cast<int32_t>(task.GetMemberInt64("progress", -1));
}

std::pair<float, float> VKQTaskProgress::GetShownPercent() const
{
    const float t = static_cast<float>(target);
    return {target != 0 ? static_cast<float>(shownProgress) * 100.0f / t : 0.0f, t};
}

void VKQPageProgress::InitFromPageInfo(const VKQPageInfo& page)
{
    id = page.GetIndex();
    for (const auto& task : page.GetTasks()) {
        auto progress = std::make_shared<VKQTaskProgress>();
        progress->InitFromTaskInfo(*task);
        tasks[task->taskId] = std::move(progress);
    }
}

// The task objects must already exist from InitFromPageInfo, since an unknown task id creates
// none. The server's claimed value replaces the current one, and a missing value counts as false.
bool VKQPageProgress::ApplyServer(const Node& page, std::vector<int32_t>& flags)
{
    id = VKQEntryId(page);
    claimed = page.GetMemberBool("claimed", false);
    flags.clear();
    bool changed = false;
    VKQForEachEntry(page, "tasks", [&](const Node& entry, int32_t taskId) {
        if (taskId < 0)
            return;  // a negative id has no flag slot and no task
        if (flags.size() < static_cast<size_t>(taskId) + 1) {
            // Bounds how far one id can grow the vector: with 4 tasks, id 19 still gets a slot but
            // id 20 is dropped.
            if (static_cast<size_t>(taskId) >= tasks.size() + 16)
                return;  // far beyond every task this page has
            flags.resize(static_cast<size_t>(taskId) + 1, 0);
        }
        const auto found = tasks.find(taskId);
        if (found != tasks.end() && found->second->ApplyServer(entry, flags[static_cast<size_t>(taskId)]))
            changed = true;
    });
    // Runs after the tasks took their new progress, so MarkSeen copies the final values and a
    // claimed page has no unseen progress left.
    if (claimed) {
        for (auto& task : tasks)
            task.second->MarkSeen();
        hasPlayedUnlockAnim = true;
    }
    return changed;
}

// Writes members only; the caller must have opened the object, as BuildFileDocument does.
void VKQPageProgress::WriteLocal(StructuredData& out) const
{
    out.AddInt64("id", id);
    out.AddBool("hasPlayedUnlockAnim", hasPlayedUnlockAnim);
    out.AddBool("claimed", claimed);
    out.BeginArray("tasks");
    for (const auto& task : tasks) {
        out.BeginObject();
        task.second->WriteLocal(out);
        out.EndObject();
    }
    out.EndArray();
}

void VKQPageProgress::ApplyLocal(const Node& page)
{
    hasPlayedUnlockAnim = page.GetMemberBool("hasPlayedUnlockAnim", false);
    // The file can turn claimed on but never off, so an old record cannot undo a claim the server
    // reported.
    if (page.GetMemberBool("claimed", false)) {
        claimed = true;
        return;
    }
    // The server pass already marked these tasks as seen; the file's older shown values would make
    // that progress unseen again.
    if (claimed)
        return;
    VKQForEachEntry(page, "tasks", [&](const Node& entry, int32_t taskId) {
        const auto found = tasks.find(taskId);
        if (found != tasks.end())
            found->second->ApplyLocal(entry);
    });
}

std::shared_ptr<VKQTaskProgress> VKQPageProgress::GetTaskProgress(int32_t taskId) const
{
    const auto found = tasks.find(taskId);
    return found != tasks.end() ? found->second : nullptr;
}

// Comparable with the page's total target only because ApplyServer caps each task. With targets 5
// and 10, uncapped progress of 9 and 6 would also sum to 15 and look complete.
uint32_t VKQPageProgress::GetTotalProgress() const
{
    uint32_t total = 0;
    for (const auto& task : tasks)
        total += static_cast<uint32_t>(task.second->progress);
    return total;
}

// Each task weighs the same whatever its target: 5 of 5 and 0 of 10 average to 50, not 33.
float VKQPageProgress::GetAverageShownPercent() const
{
    if (tasks.empty())
        return 0.0f;
    float sum = 0.0f;
    for (const auto& task : tasks)
        sum += task.second->GetShownPercent().first;
    return sum / static_cast<float>(tasks.size());
}

// The owner is kept by reference and the store by plain pointer, so both must outlive this object.
VKQProgress::VKQProgress(IVKQProgressOwner& owner, DataFileStore* file) : m_owner(owner), m_file(file) {}

// Saves nothing, so unsaved shown progress is lost. The emptied quest id makes the next Sync that
// finds a quest rebuild its pages.
void VKQProgress::Reset()
{
    m_pages.clear();
    m_userId.clear();
    m_questId.clear();
}

// Adds pages with zero progress but removes none, so callers clear m_pages first.
void VKQProgress::BuildPages(const VKQInfo& quest)
{
    for (const auto& page : quest.GetPages()) {
        auto progress = std::make_shared<VKQPageProgress>();
        progress->InitFromPageInfo(*page);
        m_pages[page->GetIndex()] = std::move(progress);
    }
}

bool VKQProgress::Sync(const Node* json, bool fullRefresh)
{
    // The resave request forces a rebuild only once a player id is known. An empty m_userId means
    // no sync has completed since the last reset, so there is no other player's state to drop.
    bool rebuild = fullRefresh ||
                   (!m_userId.empty() && (m_userId != m_owner.GetPlayerId() || m_resaveOnNextSync));
    if (rebuild) {
        // Must come before the clearing, while the ids still name the player and quest these pages
        // belong to.
        WriteFile();
        m_pages.clear();
        m_userId.clear();
        m_questId.clear();
    }
    const std::string previousQuestId = m_questId;
    m_questId.clear();

    m_owner.UpdateActiveQuest();
    std::shared_ptr<VKQInfo> current = m_owner.GetCurrentQuest();
    // Taken before SetCurrentQuest below can switch the current quest; it is later compared with
    // the server's quest to see whether that one is still running.
    const std::string activeId = current ? current->questId : std::string();

    const bool present = json != nullptr && !json->IsNull();
    std::string jsonId;
    bool valid = false;
    if (present) {
        const char* id = json->GetMemberString("id", "");
        jsonId = id != nullptr ? id : "";
        if (!jsonId.empty()) {
            if (m_owner.SetCurrentQuest(jsonId)) {
                m_questId = jsonId;
            } else if (m_owner.GetCurrentQuest()) {
                m_questId = m_owner.GetCurrentQuest()->questId;
            }
        }
        valid = true;
    } else if (!activeId.empty()) {
        m_questId = activeId;
        valid = true;
    }

    if (m_questId != previousQuestId && !rebuild) {
        // The outgoing quest's record is saved before its pages go.
        const std::string incoming = m_questId;
        // WriteFile stores m_questId, so the old id has to be back in place or the old pages would
        // be saved under the new quest. On a first sync the old id is empty and nothing is
        // written.
        m_questId = previousQuestId;
        WriteFile();
        m_questId = incoming;
        m_pages.clear();
        rebuild = true;
    }
    if (m_questId.empty())
        return false;

    current = m_owner.GetCurrentQuest();
    if (rebuild && current)
        BuildPages(*current);
    m_flags.resize(current ? current->GetPages().size() : 0);

    bool changed = false;
    // Page ids are only positions, so another quest's entries would match these pages by number;
    // the quest ids must agree before any entry is applied.
    if (present && jsonId == m_questId) {
        VKQForEachEntry(*json, "pages", [&](const Node& entry, int32_t pageId) {
            const auto found = m_pages.find(pageId);
            if (found == m_pages.end() || pageId < 0 || static_cast<size_t>(pageId) >= m_flags.size())
                return;
            if (found->second->ApplyServer(entry, m_flags[static_cast<size_t>(pageId)]))
                changed = true;
        });
        // IsActivePageComplete asks the owner for the current quest, so this test has to come
        // before UpdateActiveQuest replaces the server's quest.
        if (activeId != m_questId && !IsActivePageComplete()) {
            // The server's quest is over and no chest waits there: move to the running quest.
            Reset();
            if (activeId.empty())
                return false;
            m_owner.UpdateActiveQuest();
            current = m_owner.GetCurrentQuest();
            if (!current)
                return false;
            m_questId = current->questId;
            BuildPages(*current);
        }
        if (!valid)
            return false;
    } else {
        if (!valid)
            return false;
        changed = false;
    }

    m_userId = m_owner.GetPlayerId();
    if (rebuild) {
        // The fresh state is written before ReadFile, so it replaces the stored record instead of
        // being overlaid by it.
        if (m_resaveOnNextSync && !m_userId.empty()) {
            WriteFile();
            m_resaveOnNextSync = false;
        }
        // Comes last because it needs the built pages, both ids and the server's claims, which
        // ApplyLocal respects.
        ReadFile();
    }
    m_owner.PostProgressMessage(kVKQProgressChanged);
    current = m_owner.GetCurrentQuest();
    // After a rebuild every task started from 0, so progress earned long ago would count as
    // changed. Only an incremental sync is tracked or marked as new. shared_from_this requires
    // that a shared_ptr owns this object.
    if (!rebuild && current && current->questId == m_questId) {
        m_owner.TrackProgress(current, shared_from_this(), m_flags);
        if (changed)
            m_hasNewProgress = true;
    }
    return true;
}

std::shared_ptr<VKQPageProgress> VKQProgress::GetPageProgress(int32_t pageId) const
{
    const auto found = m_pages.find(pageId);
    return found != m_pages.end() ? found->second : nullptr;
}

std::shared_ptr<VKQTaskProgress> VKQProgress::GetTaskProgress(int32_t pageId, int32_t taskId) const
{
    const std::shared_ptr<VKQPageProgress> page = GetPageProgress(pageId);
    return page ? page->GetTaskProgress(taskId) : nullptr;
}

// The map is ordered, so this is the lowest unclaimed page. With all pages claimed it is the last
// one, and 0 can also mean there are no pages.
int32_t VKQProgress::GetActivePageId() const
{
    for (const auto& page : m_pages)
        if (!page.second->claimed)
            return page.first;
    return m_pages.empty() ? 0 : m_pages.rbegin()->first;
}

// Only the first unclaimed page decides; later ones are not looked at. When every page is claimed
// no chest waits, so the answer is false.
bool VKQProgress::IsActivePageComplete() const
{
    const std::shared_ptr<VKQInfo> quest = m_owner.GetCurrentQuest();
    if (!quest)
        return false;
    for (const auto& page : m_pages) {
        if (page.second->claimed)
            continue;
        const std::shared_ptr<VKQPageInfo> info = quest->GetPage(page.first);
        return info && page.second->GetTotalProgress() == info->GetTotalTarget();
    }
    return false;
}

void VKQProgress::BuildFileDocument(StructuredData& out) const
{
    out.Clear();
    out.BeginObject();
    out.AddString("quest_id", m_questId.c_str());
    out.AddString("user_id", m_userId.c_str());
    out.BeginArray("pages");
    for (const auto& page : m_pages) {
        out.BeginObject();
        page.second->WriteLocal(out);
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
}

bool VKQProgress::WriteFile()
{
    if (m_questId.empty() || m_userId.empty() || m_pages.empty() || m_file == nullptr)
        return false;
    StructuredData document;
    BuildFileDocument(document);
    if (!m_file->Write(document, "VKQProgress"))
        return false;
    m_owner.PostProgressMessage(kVKQProgressFileWritten);
    return true;
}

void VKQProgress::ApplyFileDocument(const Node& root)
{
    const char* questId = root.GetMemberString("quest_id", "");
    const char* userId = root.GetMemberString("user_id", "");
    // Returns before touching any page, so shown progress of another player or quest never leaks
    // into this one.
    if (m_questId != (questId != nullptr ? questId : "") || m_userId != (userId != nullptr ? userId : ""))
        return;
    VKQForEachEntry(root, "pages", [&](const Node& entry, int32_t pageId) {
        const auto found = m_pages.find(pageId);
        if (found != m_pages.end())
            found->second->ApplyLocal(entry);
    });
}

// True means a file was loaded, not that its record matched. The pages must be built first,
// because the record only updates existing ones.
bool VKQProgress::ReadFile()
{
    if (m_file == nullptr)
        return false;
    StructuredData document;
    if (m_file->Read(document, "VKQProgress", "Quest progress file damaged") != DataFileLoad::Loaded)
        return false;
    ApplyFileDocument(*document.GetRoot());
    return true;
}

}  // namespace Tavo
