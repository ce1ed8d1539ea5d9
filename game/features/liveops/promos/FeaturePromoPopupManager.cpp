/*
 * Turns the client configuration into promotions, each with a controller for its popup and a
 * record of how often and when it surfaced. History is read at construction, joined to the
 * configured promotions by id when a configuration is parsed, and written back after each parse
 * and each showing. TryShowPromo walks the promotions by descending priority and shows the first
 * that passes its checks. Showing one closes the gate mCanSurface, which the caller must open
 * again with SetCanSurface.
 */
#include "game/features/liveops/promos/FeaturePromoPopupManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>

#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"

namespace Tavo {

namespace {

// A history holds a record for each promotion the server names: far below this.
constexpr std::size_t kMaxHistoryBytes = 4u << 20;
FeaturePromoManagerServices& InstanceServices()
{
    static FeaturePromoManagerServices services;
    return services;
}

// Keeps the low 32 bits instead of clamping: 4294967297 becomes 1 and 4294967295 becomes -1. A
// surfaceCount of -1 keeps a promotion from surfacing, as a showCount of 0 already reaches it.
int32_t PromoNarrow(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

int64_t PromoInteger(const StructuredData::Node& node, const char* name)
{
    const StructuredData::Node* member = node.FindMember(name);
    if (member == nullptr)
        return 0;
    if (member->IsInt64())
        return member->GetInt64Value();
    if (member->IsDouble()) {
        // The bounds lie just inside the int64 range, because casting a double beyond it is
        // undefined. NaN fails both comparisons and gives 0; 86400.9 is cut to 86400.
        const double value = member->GetDoubleValue();
        return value > -9.2e18 && value < 9.2e18 ? static_cast<int64_t>(value) : 0;
    }
    return 0;
}
}  // namespace

FeaturePromoPopupManager::FeaturePromoPopupManager(FeaturePromoManagerServices services) : mServices(std::move(services))
{
    LoadHistory();
}

FeaturePromoPopupManager& FeaturePromoPopupManager::GetInstance()
{
    static FeaturePromoPopupManager manager(InstanceServices());
    return manager;
}

FeaturePromoPopupController* FeaturePromoPopupManager::GetController(const std::string& id) const
{
    const auto found = mControllers.find(id);
    return found != mControllers.end() ? found->second.get() : nullptr;
}

const FeaturePromoSurfaceRecord* FeaturePromoPopupManager::GetRecord(const std::string& id) const
{
    const auto found = mRecords.find(id);
    return found != mRecords.end() ? &found->second : nullptr;
}

// A known id keeps its controller object, so pointers handed out by GetController stay valid
// across configurations; only its contents are replaced.
void FeaturePromoPopupManager::AddOrUpdateController(const std::shared_ptr<FeaturePromoConfig>& config)
{
    if (FeaturePromoPopupController* controller = GetController(config->id))
        controller->SetConfig(config);
    else
        mControllers[config->id] = std::make_unique<FeaturePromoPopupController>(config, mServices.controllers);
}

void FeaturePromoPopupManager::ParseConfig(const StructuredData::Node* root)
{
    if (root == nullptr)
        return;
    // Past the null check the old list is dropped even when the reply has no "featurePromo" array,
    // so such a reply leaves nothing to surface. Controllers and records stay in their maps.
    mConfigs.clear();
    const StructuredData::Node* promos = root->GetMemberArray("featurePromo");
    if (promos != nullptr) {
        for (const StructuredData::Node* element = promos->ChildrenBegin(); element != promos->ChildrenEnd();
             element = element->Next()) {
            if (!element->IsObject())
                continue;
            auto config = std::make_shared<FeaturePromoConfig>();
            config->id = element->GetMemberString("id", "");
            config->imageUrl = element->GetMemberString("featurePromoImgUrl", "");
            config->deepLink = element->GetMemberString("featurePromoDeepLink", "");
            config->surfaceCount = PromoNarrow(PromoInteger(*element, "surfaceCount"));
            config->priority = PromoNarrow(PromoInteger(*element, "priority"));
            config->latency = PromoInteger(*element, "latency");
            if (const StructuredData::Node* decision = element->FindMember("decision")) {
                // Any "decision" member, even one that is not an object, creates a manager, so the
                // promotion counts as targeted and Evaluate is asked.
                config->decision = std::make_shared<DecisionManager>();
                if (decision->IsObject())
                    config->decision->Parse(*decision);
            }
            AddOrUpdateController(config);
            mConfigs.push_back(config);
            // The lookup finds the record loaded from history or creates an empty one. The show
            // count and last time carry over; only the picture retries start again.
            mRecords[config->id].active = true;
            mRecords[config->id].pictureRetries = 0;
        }
    }
    SaveHistory();
    // Higher priority comes first, and the stable sort keeps the server's order among equals:
    // priorities 1, 5, 5 become 5, 5, 1 with the two fives unswapped.
    std::stable_sort(mConfigs.begin(), mConfigs.end(),
                     [](const auto& a, const auto& b) { return a->priority > b->priority; });
}

bool FeaturePromoPopupManager::TryShowPromo()
{
    if (!mCanSurface)
        return false;
    // Without a clock the time is 0, so a promotion with no earlier showing and a latency of 0
    // fails the test 0 > 0 and waits.
    const double now = mServices.serverNow.CallOr(0.0);
    for (const auto& config : mConfigs) {
        FeaturePromoSurfaceRecord& record = mRecords[config->id];
        FeaturePromoPopupController* controller = GetController(config->id);
        // The retry comes before the checks below, so a picture that settles at once can surface
        // in this same call. One still loading is passed over, and each later call that finds
        // ImageFailed spends another retry.
        if (controller != nullptr && controller->GetState() == FeaturePromoPopupState::ImageFailed &&
            record.pictureRetries < kMaxPictureRetries) {
            ++record.pictureRetries;
            controller->FetchPictureAgain();
        }
        // The latency must be exceeded, not just reached: with a last showing at 1000000 and a
        // latency of 86400, a time of 1086400 is refused and 1086401 passes. The targeting
        // condition comes last and is evaluated only when everything else holds.
        if (!record.active || record.showCount >= config->surfaceCount ||
            !(now - static_cast<double>(record.lastShowTime) > static_cast<double>(config->latency)) ||
            controller == nullptr || !controller->IsReady() || (config->decision && !config->decision->Evaluate()))
            continue;
        controller->Show();
        mCanSurface = false;
        // A promotion without an id leaves no count or time; its controller's Shown state alone
        // holds it back until the next configuration.
        if (!config->id.empty()) {
            ++record.showCount;
            record.lastShowTime = now > 0.0 && now < 9.2e18 ? static_cast<int64_t>(now) : 0;
        }
        SaveHistory();
        return true;
    }
    return false;
}

void FeaturePromoPopupManager::LoadHistory()
{
    mRecords.clear();
    // A history that cannot be read (a folder in its place) is started anew; the next save
    // replaces it.
    std::string text;
    if (!ReadFileOrPending(GetHistoryPath(), text, kMaxHistoryBytes))
        return;
    StructuredData history;
    if (!JsonReader().Parse(text.data(), text.data() + text.size(), history, nullptr))
        return;
    const StructuredData::Node* root = history.GetRoot();
    const StructuredData::Node* array = root != nullptr ? root->GetMemberArray("FeaturePromoArray") : nullptr;
    if (array == nullptr)
        return;
    for (const StructuredData::Node* element = array->ChildrenBegin(); element != array->ChildrenEnd();
         element = element->Next()) {
        if (!element->IsObject())
            continue;
        FeaturePromoSurfaceRecord record;
        record.showCount = PromoNarrow(PromoInteger(*element, "showCount"));
        record.lastShowTime = PromoInteger(*element, "lastShowTime");
        // Loaded records are inactive until a configuration names their id. When an id occurs
        // twice in the file, emplace keeps the first.
        mRecords.emplace(element->GetMemberString("promoId", ""), record);
    }
}

void FeaturePromoPopupManager::SaveHistory() const
{
    StructuredData history;
    history.BeginObject();
    history.BeginArray("FeaturePromoArray");
    for (const auto& [id, record] : mRecords) {
        // Promotions that no configuration has named since the history was loaded are left out, so
        // their counts vanish from the file and start at zero if they return after a restart.
        if (!record.active)
            continue;
        history.BeginObject();
        history.AddString("promoId", id.c_str());
        history.AddInt64("showCount", record.showCount);
        history.AddInt64("lastShowTime", record.lastShowTime);
        history.EndObject();
    }
    history.EndArray();
    history.EndObject();
    std::string text;
    JsonWriter().WriteToString(text, history.GetRoot());
    // Written beside the file and moved over it (off the frames where the program has a
    // background writer), so a failed write keeps the previous history.
    HandOverFileReplacing(GetHistoryPath(), text.data(), text.size());
}

}  // namespace Tavo
