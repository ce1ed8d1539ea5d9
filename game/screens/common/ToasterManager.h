#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/screens/common/ToasterViews.h"

namespace Tavo {

// Toaster types; the wire code of 3 is spelled "threasholdProgressMet" by the server.
enum ToasterType : int {
    kToasterInvalid = -1,
    kToasterTaskCompleted = 0,
    kToasterMissionCompleted = 1,
    kToasterTargetMissed = 2,
    kToasterThresholdProgressMet = 3,
    kToasterMiscellaneous = 4,
};
constexpr int kToasterTypeCount = 5;

enum ToasterFeatureGroup : int {
    kToasterGroupInvalid = -1,
    kToasterGroupStandard = 0,
    kToasterGroupPro = 1,
    kToasterGroupQuests = 2,
    kToasterGroupMiscellaneous = 3,
};
constexpr int kToasterGroupCount = 4;

// Wire codes to values (-1 for anything else, matched whole and case-sensitively) and values
// to their display names ("Invalid" for anything else).
int ParseToasterType(const std::string& code);
int ParseToasterFeatureGroup(const std::string& code);
const std::string& ToasterTypeName(int type);
const std::string& ToasterFeatureGroupName(int group);

struct ToasterGroupConfig {
    int group = -1;
    int priority = 0;
    int maxCount = 0;
};

// One server toaster.
class ToasterInfo {
public:
    using Progress = std::pair<float, float>;  // current, target

    // Empty texts, type and group -1, both progress pairs 0 of 0.
    void Reset();
    // False (and the toaster dropped) for a null element, a group with no configured record or
    // an empty heading.
    // A progress entry that is missing or null keeps its pair.
    bool Parse(const StructuredData::Node* element, const std::vector<ToasterGroupConfig>& groups);

    std::string GetId() const { return m_id; }
    std::string GetHeading() const { return m_heading; }
    int GetType() const { return m_type; }
    ToasterGroupConfig GetGroup() const { return m_group; }
    std::string GetDeepLink() const { return m_deepLink; }
    Progress GetLoadingBarProgress() const { return m_loadingBar; }
    Progress GetTaskProgress() const { return m_task; }

private:
    std::string m_id, m_heading, m_deepLink;
    int m_type = kToasterInvalid;
    ToasterGroupConfig m_group;
    Progress m_loadingBar{0.0f, 0.0f};
    Progress m_task{0.0f, 0.0f};
};

using ToasterPtr = std::shared_ptr<ToasterInfo>;

// Server and feature toasters: one priority queue per group priority, the player's switch,
// and the blockers of screens that must not be covered. The view handler shows them.
//
// A queue keeps at most maxCount toasters (at least one; a negative maxCount has no limit): when
// one more arrives, the one that would show last goes, which may be the newcomer itself. The
// toaster about to show is never the one given up for a later arrival.
class ToasterManager : public QZ::Messaging::IHandler {
public:
    static constexpr int kMsgConfigApplied = 29;
    static constexpr int kMsgSwitchChanged = 161;
    static constexpr int kMsgActive = 162;
    static constexpr int kMsgInactive = 163;
    static constexpr int kMsgTutorialFlowEnded = 69;
    static constexpr int kTrackEvent = 4133;

    static ToasterManager* GetInstance();
    // Fresh instance (tests; the dispatcher may have been replaced).
    static void ResetInstance();
    // Installs the manager as the scene manager's toaster gate.
    static void InstallScreenHooks();
    // Puts the toaster view back in front of the views of its depth (after a view, such as the
    // focused currency panel, moved up beside it).
    static void RaiseToasterView();

    ToasterManager();
    ~ToasterManager() override;

    bool ReadToasterConfig(const StructuredData* reply);
    bool AddToasters(const StructuredData* reply);
    bool CanShowToasters() const;
    void SetToastersActive(bool requested);
    bool AreToastersActive() const { return m_active; }
    ToasterPtr PopNextToaster();
    // A toaster taken off the screen before its time was up, back in its queue to show whole
    // when toasters may show again.
    void RequeueToaster(const ToasterPtr& toaster);
    void AddBlocker(int id);
    void RemoveBlocker(int id);
    void DismissCurrentToaster();
    void TrackToasterResult(const ToasterPtr& toaster, bool tapped) const;
    bool HandleMessage(int32_t messageId, void* payload) override;

    // Lower-precedence test of the queues' heaps.
    bool Less(const ToasterPtr& a, const ToasterPtr& b) const;
    size_t QueuedCount() const;
    bool IsEnabled() const { return m_enabled; }
    ToasterViewHandler& GetViewHandler() { return m_viewHandler; }

private:
    void QueueToaster(const ToasterPtr& toaster);
    int TypePriority(int type) const;

    struct Queue {
        ToasterGroupConfig group;
        std::vector<ToasterPtr> heap;
    };
    std::map<int, Queue> m_queues;
    std::vector<int> m_typePriorities;
    std::vector<ToasterGroupConfig> m_groupConfigs;
    bool m_active = false;
    bool m_enabled = true;
    ToasterViewHandler m_viewHandler;
    std::unordered_set<int> m_blockers;
};

} // namespace Tavo
