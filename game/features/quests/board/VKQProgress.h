#pragma once

// The player's progress through the current quest: per page whether its chest was claimed and
// whether its unlock animation was shown, per task the server's progress and the progress the
// player has already seen. The server sends progress as "$.questProgress"; the claimed and
// unlock flags and the shown progress are also kept on the device in "VKQClientProgress.json"
// (compact JSON, written atomically; a damaged file is kept aside and never overwritten).
//
// Task ids must equal the task's position in its page: the icon rules, tracking and the quest
// scene look task progress up by position.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/features/quests/board/VKQRecords.h"

namespace Tavo {

class DataFileStore;
class VKQProgress;

// Per page id, per task id: 1 when the task's progress changed in a sync, plus 2 when it is at
// or above its target.
using VKQChangeFlags = std::vector<std::vector<int32_t>>;

// Messages the progress posts (no payload).
enum VKQProgressMessage : int { kVKQProgressChanged = 165, kVKQProgressFileWritten = 167 };

// What a sync needs from the quest controller.
class IVKQProgressOwner {
public:
    virtual ~IVKQProgressOwner() = default;
    virtual std::string GetPlayerId() const = 0;
    // Makes the catalogue's active quest current (or none).
    virtual void UpdateActiveQuest() = 0;
    // Makes the catalogue's quest of that id current; false when the id is unknown.
    virtual bool SetCurrentQuest(const std::string& questId) = 0;
    virtual std::shared_ptr<VKQInfo> GetCurrentQuest() const = 0;
    virtual void PostProgressMessage(int messageId) = 0;
    // An incremental sync's change flags, for the tracking events.
    virtual void TrackProgress(const std::shared_ptr<VKQInfo>& quest, const std::shared_ptr<VKQProgress>& progress,
                               const VKQChangeFlags& flags) = 0;
};

class VKQTaskProgress {
public:
    using Node = StructuredData::Node;

    void InitFromTaskInfo(const VKQTaskInfo& task);
    // Applies the server's task entry; sets flag and returns whether the progress changed.
    bool ApplyServer(const Node& task, int32_t& flag);
    void WriteLocal(StructuredData& out) const;
    void ApplyLocal(const Node& task);
    void MarkSeen() { shownProgress = progress; }

    int32_t GetProgress() const { return progress; }
    int32_t GetShownProgress() const { return shownProgress; }
    int32_t GetUnseenProgress() const { return progress - shownProgress; }
    int32_t GetTarget() const { return target; }
    // Shown progress x 100 / target, and the target; 0 percent for a target of 0.
    std::pair<float, float> GetShownPercent() const;

    int32_t progress = 0;
    int32_t shownProgress = 0;
    int32_t id = 0;
    int32_t target = 0;
};

class VKQPageProgress {
public:
    using Node = StructuredData::Node;

    void InitFromPageInfo(const VKQPageInfo& page);
    bool ApplyServer(const Node& page, std::vector<int32_t>& flags);
    void WriteLocal(StructuredData& out) const;
    void ApplyLocal(const Node& page);

    std::shared_ptr<VKQTaskProgress> GetTaskProgress(int32_t taskId) const;
    const std::map<int32_t, std::shared_ptr<VKQTaskProgress>>& GetTasks() const { return tasks; }
    void SetClaimed() { claimed = true; }
    bool IsClaimed() const { return claimed; }
    void SetHasPlayedUnlockAnim(bool played) { hasPlayedUnlockAnim = played; }
    bool HasPlayedUnlockAnim() const { return hasPlayedUnlockAnim; }
    int32_t GetId() const { return id; }
    size_t GetTaskCount() const { return tasks.size(); }
    uint32_t GetTotalProgress() const;
    float GetAverageShownPercent() const;

    bool claimed = false;
    bool hasPlayedUnlockAnim = false;
    int32_t id = 0;
    std::map<int32_t, std::shared_ptr<VKQTaskProgress>> tasks;
};

class VKQProgress : public std::enable_shared_from_this<VKQProgress> {
public:
    using Node = StructuredData::Node;
    static constexpr const char* kFileName = "VKQClientProgress.json";

    // The file store may be null (nothing is read or written then).
    VKQProgress(IVKQProgressOwner& owner, DataFileStore* file);

    // Merges server progress (null: none), the local file and the current quest. True when
    // the progress now belongs to a quest.
    bool Sync(const Node* json, bool fullRefresh);
    void Reset();

    std::shared_ptr<VKQPageProgress> GetPageProgress(int32_t pageId) const;
    std::shared_ptr<VKQTaskProgress> GetTaskProgress(int32_t pageId, int32_t taskId) const;
    const std::map<int32_t, std::shared_ptr<VKQPageProgress>>& GetPages() const { return m_pages; }
    int32_t GetActivePageId() const;
    bool IsActivePageComplete() const;

    // The file: WriteFile does nothing without quest, player or pages; false when not written.
    bool WriteFile();
    // False when there is no usable file (a damaged one is kept aside); a record of another
    // quest or player is ignored (true).
    bool ReadFile();
    // The file's document of the current state.
    void BuildFileDocument(StructuredData& out) const;
    // Applies a file document to the pages (used by ReadFile).
    void ApplyFileDocument(const Node& root);

    const std::string& GetUserId() const { return m_userId; }
    const std::string& GetQuestId() const { return m_questId; }
    void ClearNewProgress() { m_hasNewProgress = false; }
    bool HasNoNewProgress() const { return !m_hasNewProgress; }
    void SetResaveOnNextSync(bool resave) { m_resaveOnNextSync = resave; }
    const VKQChangeFlags& GetChangeFlags() const { return m_flags; }

private:
    void BuildPages(const VKQInfo& quest);

    IVKQProgressOwner& m_owner;
    DataFileStore* m_file;
    std::string m_userId;
    std::string m_questId;
    bool m_hasNewProgress = false;
    bool m_resaveOnNextSync = false;
    std::map<int32_t, std::shared_ptr<VKQPageProgress>> m_pages;
    VKQChangeFlags m_flags;
};

}  // namespace Tavo
