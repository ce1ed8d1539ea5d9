// fuzz-deps: krusp_data
// Configuration and reply headers of any bytes as the connected-data manager reads them:
// the weekly clock, the sync delay, the boost menu entries, the reply header with its
// forced-update address, and the feed lookup must take any types and sizes without fault;
// the relaunch period stays positive, the boost menus stay sorted, and an address handed
// on for opening is always one the check accepts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/CommonDataCache.h"
#include "game/data/sync/ConnectedDataManager.h"
#include "game/data/sync/ForcedUpdateUrl.h"

namespace {

class SyncFuzzHost : public Tavo::ISyncAppHost {
public:
    std::vector<std::string> urls;
    int64_t UnixNow() const override { return 1767225600; }
    void ShowForcedUpdate(const std::string&, const std::string& url) override { urls.push_back(url); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Tavo::IsTrustedUpdateUrl(bytes, Tavo::DefaultUpdateHosts());

    std::vector<char> text(bytes.begin(), bytes.end());
    text.push_back('\0');
    Tavo::StructuredData reply;
    Tavo::JsonReader reader;
    reader.Parse(text.data(), text.data() + size, reply, nullptr);
    if (!reply.IsFinished()) {
        return 0;
    }
    SyncFuzzHost host;
    Tavo::CommonDataCache common(nullptr, {});
    Tavo::ConnectedDataManager::Services services;
    services.host = &host;
    services.commonData = &common;
    Tavo::ConnectedDataManager manager(services);

    manager.ApplyWeeklyReset(reply);
    Tavo::ConnectedDataManager::WeekWindow window = manager.GetCurrentWeekWindow();
    (void)window;
    manager.ApplySyncDelay(reply);
    if (manager.GetTaskScheduleSyncDelay(0) <= 0) {
        __builtin_trap();
    }
    if (const Tavo::StructuredData::Node* menu = reply.Find("$.boost_menu"); menu && menu->IsArray()) {
        for (const Tavo::StructuredData::Node* entry = menu->ChildrenBegin(); entry != menu->ChildrenEnd();
             entry = entry->Next()) {
            manager.ReadNamedEntry(*entry);
        }
    }
    int64_t previous = INT64_MAX;
    for (const std::unique_ptr<Tavo::BoostMenuGroup>& group : common.GetBoostMenus()) {
        if (group->mStartTime > previous) {
            __builtin_trap();
        }
        previous = group->mStartTime;
    }
    int result = manager.VXReadResponseHeader(reply, "FuzzTask");
    if (result < 0 || result > 8) {
        __builtin_trap();
    }
    for (const std::string& url : host.urls) {
        if (!url.empty() && !Tavo::IsTrustedUpdateUrl(url, Tavo::DefaultUpdateHosts())) {
            __builtin_trap();
        }
    }
    if (const Tavo::StructuredData::Node* feeds = reply.Find("$.feeds"); feeds && feeds->IsArray()) {
        Tavo::StructuredData list;
        list.AddValue(nullptr, feeds);
        common.mFeeds = std::move(list);
    }
    manager.FindFeed("FriendInvite");
    return 0;
}
