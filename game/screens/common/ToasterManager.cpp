/*
 * Queues toasters from replies, picks the next one to show and decides when showing is allowed.
 * ReadToasterConfig has to come before AddToasters, because a toaster takes its priority and cap
 * from the group records the config fills. QueueToaster keeps one capped heap per group priority,
 * and PopNextToaster takes the best showable head. The profile switch in m_enabled and the set of
 * blockers gate the active state, which is announced by message when it changes.
 */
#include "game/screens/common/ToasterManager.h"

#include <algorithm>
#include <cstdio>

#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

struct ToasterCode {
    const char* wire;
    const char* display;
};

// An entry's position is the number ParseCode returns and CodeName takes, so reordering the table
// renumbers the types. Wire spellings are matched exactly.
const ToasterCode kTypeCodes[kToasterTypeCount] = {
    {"taskCompleted", "TaskCompleted"},
    {"missionCompleted", "MissionCompleted"},
    {"targetMissed", "TargetMissed"},
    {"threasholdProgressMet", "ThresholdProgressMet"},
    {"miscellaneous", "Miscellaneous"},
};

const ToasterCode kGroupCodes[kToasterGroupCount] = {
    {"GE", "VodUvudaruro"},
    {"GEP", "VodUvudaruro Pro"},
    {"VKQ", "Quests"},
    {"miscellaneous", "Miscellaneous"},
};

template <size_t N>
int ParseCode(const ToasterCode (&codes)[N], const std::string& code)
{
    for (size_t i = 0; i < N; ++i)
        if (code == codes[i].wire) return static_cast<int>(i);
    return -1;
}

template <size_t N>
const std::string& CodeName(const ToasterCode (&codes)[N], int value)
{
    // Both statics belong to the instantiation for N, not to the table passed in: the first table
    // of a given length fills the names for that length. The type and group tables must therefore
    // differ in length.
    static const std::string invalid = "Invalid";
    static const std::vector<std::string> names = [&codes] {
        std::vector<std::string> out;
        for (const ToasterCode& code : codes) out.emplace_back(code.display);
        return out;
    }();
    return value >= 0 && static_cast<size_t>(value) < N ? names[static_cast<size_t>(value)] : invalid;
}

int MemberInt(const StructuredData::Node* object, const char* name)
{
    const StructuredData::Node* member = object ? object->FindMember(name) : nullptr;
    if (!member) return 0;
    // Values out of range are held at the int limits, so 3000000000 reads as 2147483647. A double
    // loses its fraction: 2.9 reads as 2.
    if (member->IsInt64()) return static_cast<int>(std::clamp<int64_t>(member->GetInt64Value(), INT32_MIN, INT32_MAX));
    if (member->IsDouble()) return static_cast<int>(std::clamp(member->GetDoubleValue(), -2147483648.0, 2147483647.0));
    return 0;
}

std::string MemberText(const StructuredData::Node* object, const char* name)
{
    const char* text = object ? object->GetMemberString(name, "") : "";
    return text ? text : "";
}

// A missing or null progress entry keeps the pair it had.
ToasterInfo::Progress ReadProgress(const StructuredData::Node* element, const char* name, ToasterInfo::Progress kept)
{
    const StructuredData::Node* object = element->GetMemberObject(name);
    if (!object) return kept;
    const float target = static_cast<float>(MemberInt(object, "tarValue"));
    const float current = static_cast<float>(MemberInt(object, "curValue"));
    // Progress never passes its target: curValue 7 with tarValue 5 gives 5 of 5.
    return {std::min(current, target), target};
}

// Holds the manager by pointer, so ResetInstance can destroy it and the next GetInstance builds a
// fresh one.
std::unique_ptr<ToasterManager>& Instance()
{
    static std::unique_ptr<ToasterManager> instance;
    return instance;
}

} // namespace

int ParseToasterType(const std::string& code)
{
    return ParseCode(kTypeCodes, code);
}

int ParseToasterFeatureGroup(const std::string& code)
{
    return ParseCode(kGroupCodes, code);
}

const std::string& ToasterTypeName(int type)
{
    return CodeName(kTypeCodes, type);
}

const std::string& ToasterFeatureGroupName(int group)
{
    return CodeName(kGroupCodes, group);
}

void ToasterInfo::Reset()
{
    *this = ToasterInfo();
}

bool ToasterInfo::Parse(const StructuredData::Node* element, const std::vector<ToasterGroupConfig>& groups)
{
    if (!element || !element->IsObject()) return false;
    m_id = MemberText(element, "id");
    m_heading = MemberText(element, "heading");
    m_deepLink = MemberText(element, "deepLink");
    m_type = ParseToasterType(MemberText(element, "type"));
    const int group = ParseToasterFeatureGroup(MemberText(element, "featureGroup"));
    // The record is copied into the toaster, so one requeued after a newer config keeps the
    // priority and cap it was parsed with. An unknown group, or one beyond the configured list,
    // gets the default record.
    m_group = group >= 0 && static_cast<size_t>(group) < groups.size() ? groups[static_cast<size_t>(group)]
                                                                        : ToasterGroupConfig{};
    m_task = ReadProgress(element, "taskProgress", m_task);
    m_loadingBar = ReadProgress(element, "loadingBarProgress", m_loadingBar);
    // The heading is all a banner says: one without it would slide in empty.
    return m_group.group != -1 && !m_heading.empty();
}

// --- the manager -------------------------------------------------------------------------------

void ToasterManager::RaiseToasterView()
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    CocosView* view = manager ? manager->GetView("SceneToaster") : nullptr;
    if (!view || !view->root) return;
    // A changed order moves a node behind the siblings of its order: changing it there and back
    // draws the toasters after every view of the same depth.
    const int order = view->root->getLocalZOrder();
    view->root->setLocalZOrder(order + 1);
    view->root->setLocalZOrder(order);
}

ToasterManager* ToasterManager::GetInstance()
{
    if (!Instance()) Instance() = std::make_unique<ToasterManager>();
    return Instance().get();
}

void ToasterManager::ResetInstance()
{
    Instance().reset();
}

void ToasterManager::InstallScreenHooks()
{
    ScreenServices& services = GetScreenServices();
    // The hooks look the manager up at each call instead of capturing it, so they keep working
    // after ResetInstance.
    services.canShowToasters = [] { return GetInstance()->CanShowToasters(); };
    services.setToastersActive = [](bool active) { GetInstance()->SetToastersActive(active); };
}

ToasterManager::ToasterManager()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        dispatcher->Subscribe(this, kMsgConfigApplied);
        dispatcher->Subscribe(this, kMsgSwitchChanged);
        dispatcher->Subscribe(this, kMsgTutorialFlowEnded);
    }
    m_viewHandler.Subscribe();
}

ToasterManager::~ToasterManager()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->UnsubscribeAll(this);
}

bool ToasterManager::ReadToasterConfig(const StructuredData* reply)
{
    const StructuredData::Node* config = reply ? reply->Find("$.toasterConfig") : nullptr;
    if (!config || config->IsNull()) return false;
    // This fills new entries only: a type the config leaves out keeps its priority from an earlier
    // config, or 0 if there was none.
    m_typePriorities.resize(kToasterTypeCount, 0);
    if (const StructuredData::Node* types = config->GetMemberArray("toasterTypes"))
        for (const auto* e = types->ChildrenBegin(); e != types->ChildrenEnd(); e = e->Next()) {
            const int type = ParseToasterType(MemberText(e, "type"));
            if (type != -1) m_typePriorities[static_cast<size_t>(type)] = MemberInt(e, "priority");
        }
    m_groupConfigs.resize(kToasterGroupCount);
    // Waiting toasters are dropped here, as they carry records of the config being replaced; the
    // queue entries themselves stay.
    for (auto& entry : m_queues) entry.second.heap.clear();
    const StructuredData::Node* groups = config->GetMemberArray("toasterGroups");
    if (groups && groups->GetChildCount() > 0)
        for (const auto* e = groups->ChildrenBegin(); e != groups->ChildrenEnd(); e = e->Next()) {
            const int group = ParseToasterFeatureGroup(MemberText(e, "featureGroup"));
            if (group == -1) continue;
            const ToasterGroupConfig record{group, MemberInt(e, "priority"), MemberInt(e, "maxCount")};
            m_groupConfigs[static_cast<size_t>(group)] = record;
            // Queues are keyed by priority, so two groups with priority 2 share one, and an
            // existing entry keeps its first record.
            m_queues.try_emplace(record.priority, Queue{record, {}});
        }
    return true;
}

bool ToasterManager::AddToasters(const StructuredData* reply)
{
    if (!reply) return false;
    // Toasters that arrive while the switch is off are dropped, not kept for later, yet the reply
    // counts as handled. False means there was no reply at all.
    if (!m_enabled) return true;
    const StructuredData::Node* list = reply->Find("$.toasters");
    if (!list || !list->IsArray()) return true;
    for (const auto* e = list->ChildrenBegin(); e != list->ChildrenEnd(); e = e->Next()) {
        if (e->IsNull()) continue;
        auto toaster = std::make_shared<ToasterInfo>();
        if (!toaster->Parse(e, m_groupConfigs))
            continue;
        QueueToaster(toaster);
        ScreenServiceCalls::Log("toaster queued: " + toaster->GetHeading());
    }
    return true;
}

int ToasterManager::TypePriority(int type) const
{
    return type >= 0 && static_cast<size_t>(type) < m_typePriorities.size() ? m_typePriorities[static_cast<size_t>(type)]
                                                                            : 0;
}

// True when a ranks below b. Lower priority numbers rank higher: within one group, type priority 1
// comes out before 3. Remaining ties go to the greater id, compared as text, so "9" beats "10".
bool ToasterManager::Less(const ToasterPtr& a, const ToasterPtr& b) const
{
    if (a->GetGroup().priority != b->GetGroup().priority) return a->GetGroup().priority > b->GetGroup().priority;
    const int ta = TypePriority(a->GetType()), tb = TypePriority(b->GetType());
    if (ta != tb) return ta > tb;
    return a->GetId() < b->GetId();
}

void ToasterManager::RequeueToaster(const ToasterPtr& toaster)
{
    if (!toaster)
        return;
    // Goes through the same ranking and cap as a new toaster, so it returns to its rank rather
    // than to the end, and is itself dropped if the queue is full of better ones.
    QueueToaster(toaster);
    ScreenServiceCalls::Log("toaster held back: " + toaster->GetHeading());
}

void ToasterManager::QueueToaster(const ToasterPtr& toaster)
{
    const ToasterGroupConfig group = toaster->GetGroup();
    // The cap applied below comes from the arriving toaster's own group, not from the record
    // stored with the queue.
    Queue& queue = m_queues.try_emplace(group.priority, Queue{group, {}}).first->second;
    auto less = [this](const ToasterPtr& a, const ToasterPtr& b) { return Less(a, b); };
    queue.heap.push_back(toaster);
    std::push_heap(queue.heap.begin(), queue.heap.end(), less);
    // maxCount taken as unsigned: a negative one never fills; 0 still keeps one toaster.
    const size_t limit = std::max<size_t>(1, static_cast<unsigned>(group.maxCount));
    if (queue.heap.size() <= limit)
        return;
    // The lowest: no other toaster of the queue ranks below it.
    const auto lowest = std::min_element(queue.heap.begin(), queue.heap.end(), less);
    // With maxCount 2 and type priorities 1 and 3 waiting, an arriving 2 pushes out the 3, while
    // an arriving 5 is dropped itself. Erasing can break the heap order, so the heap is rebuilt.
    queue.heap.erase(lowest);
    std::make_heap(queue.heap.begin(), queue.heap.end(), less);
}

size_t ToasterManager::QueuedCount() const
{
    size_t count = 0;
    for (const auto& entry : m_queues) count += entry.second.heap.size();
    return count;
}

ToasterPtr ToasterManager::PopNextToaster()
{
    auto less = [this](const ToasterPtr& a, const ToasterPtr& b) { return Less(a, b); };
    for (auto& entry : m_queues) {
        std::vector<ToasterPtr>& heap = entry.second.heap;
        if (heap.empty()) continue;
        // This moves the best toaster to the back but leaves it in the vector, so push_heap can
        // still put it back. The copy in head keeps it alive after pop_back.
        std::pop_heap(heap.begin(), heap.end(), less);
        ToasterPtr head = heap.back();
        const FeatureServices& services = GetFeatureServices();
        // Only the head of each queue is tested: when it has to wait, the search goes on to the
        // next queue, not to the toasters behind it.
        const bool showable = head->GetGroup().group != kToasterGroupQuests ||
                              (FeatureCalls::ProfileFlag("vkqUnlocked") && services.isQuestsEnabled());
        if (showable) {
            heap.pop_back();
            return head;
        }
        // A quest toaster waits, in its place, until the quests are there: it can come with a
        // reply that lands before the quest board's own.
        std::push_heap(heap.begin(), heap.end(), less);
    }
    return nullptr;
}

bool ToasterManager::CanShowToasters() const
{
    if (!m_enabled || !FeatureCalls::ProfileFlag("vkqUnlocked")) return false;
    // A lesson points at the menus' buttons, which a toaster would cover: the toasters wait in
    // their queues until it ends.
    if (FeatureCalls::TutorialFlowRunning())
        return false;
    const int state = FeatureCalls::GameState();
    return state == 6 || state == 10 || state == 11 || state == 13;
}

void ToasterManager::SetToastersActive(bool requested)
{
    // A refused request is not remembered, so showing has to be requested again once the last
    // blocker is gone; the blocker methods call for a refresh when the set changes.
    const bool active = requested && m_enabled && m_blockers.empty();
    if (active == m_active) return;
    // Set before the message goes out, so a handler that calls back in with the same state returns
    // at the check above.
    m_active = active;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(active ? kMsgActive : kMsgInactive);
}

void ToasterManager::AddBlocker(int id)
{
    // Blockers are a set of ids, not a count: adding 7 twice and removing it once leaves it gone.
    // A repeated add asks for no refresh.
    if (!m_blockers.insert(id).second) return;
    CocosSceneManager::GetInstance()->RefreshToasters();
}

void ToasterManager::RemoveBlocker(int id)
{
    if (m_blockers.erase(id) == 0) return;
    CocosSceneManager::GetInstance()->RefreshToasters();
}

void ToasterManager::DismissCurrentToaster()
{
    if (SceneToaster* scene = ToasterViewHandler::FindScene()) scene->SetState(3);
}

void ToasterManager::TrackToasterResult(const ToasterPtr& toaster, bool tapped) const
{
    if (!toaster) return;
    constexpr int kText = 15;
    // Gives, for example, "Quests - TaskCompleted"; a type outside the table reads "Invalid".
    const std::string kind =
        ToasterFeatureGroupName(toaster->GetGroup().group) + " - " + ToasterTypeName(toaster->GetType());
    FeatureCalls::Track(kTrackEvent, {{kText, kind},
                                      {kText, FeatureCalls::GameStateName()},
                                      {kText, toaster->GetHeading()},
                                      {kText, tapped ? "Yes" : "No"},
                                      {kText, ""},
                                      {0, ""},
                                      {0, ""},
                                      {kText, FeatureCalls::DeviceId()},
                                      {kText, FeatureCalls::UserId()},
                                      {kText, FeatureCalls::SessionId()}});
}

bool ToasterManager::HandleMessage(int32_t messageId, void*)
{
    if (messageId == kMsgConfigApplied || messageId == kMsgSwitchChanged) {
        // Reread before the refresh, because CanShowToasters and SetToastersActive test the stored
        // switch, not the profile flag.
        m_enabled = FeatureCalls::ProfileFlag("enableToasters");
        CocosSceneManager::GetInstance()->RefreshToasters();
    } else if (messageId == kMsgTutorialFlowEnded) {
        // The lesson's overlay went before the lesson counted as ended.
        CocosSceneManager::GetInstance()->RefreshToasters();
    }
    return true;
}

} // namespace Tavo
