// fuzz-deps: vok_centralservices
// The value of a marketing event tag ("EVENT_<name>") of any bytes: its "action.<id>" members
// run as marketing actions unless a "disabled.<key>" member turns them off, and each firing is
// counted in the player's profile, all without fault. Only the firings of actions and action
// groups are written, each under its own id.
#include "sdk/vokcentralservices/marketing/MarketingEvents.h"
#include "sdk/vokcentralservices/services/NullServices.h"
#include "fuzz/support/QuietPlatform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using vokcentralservices::ProfileValueUpdate;

// Keeps the names of the profile writes.
class CountingProfile : public vokcentralservices::NullProfileService {
public:
    std::size_t badWrites = 0;
    void updateValue(const ProfileValueUpdate& update, bool) override
    {
        if (update.name.rfind("act.", 0) != 0 && update.name.rfind("act_g.", 0) != 0)
            ++badWrites;
    }
};

class NoWebView : public vokcentralservices::IWebViewPlatform {
public:
    void showWebView(const std::string&, const std::string&, Callback callback) override
    {
        if (callback)
            callback("", "no web view");
    }
};

class EventPlatform : public QuietPlatform {
public:
    void sendRequest(const std::string&, const std::string&, const vokcentralservices::HeaderMap&, const std::string&,
                     std::int64_t, RequestCallback callback) override
    {
        callback(-1, {}, {});
    }
    void runAfter(std::int64_t, std::function<void()>) override {}
    bool removeFile(const std::string&) override { return false; }
    std::string getAppVersion() const override { return "1.0"; }
    std::string getBundleId() const override { return "fuzz"; }
    void md5(std::size_t, const std::uint8_t*, std::uint8_t out[16]) override
    {
        for (int i = 0; i < 16; ++i)
            out[i] = 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vokcentralservices;
    auto platform = std::make_shared<EventPlatform>();
    const Logger logger{platform, nullptr, Logger::acceptAll(), false, false};
    auto profile = std::make_shared<CountingProfile>();
    auto actions = MarketingActions::create(platform, std::make_shared<NoWebView>(), logger, {});
    actions->registerActionHandler("reward", [](const ActionRecord&) {});
    auto events = MarketingEvents::create(platform, std::make_shared<NullTagsService>(), profile, actions, nullptr,
                                          logger, 2);
    TagRecord record;
    record.set.assign(reinterpret_cast<const char*>(bytes), size);
    record.valid = true;
    events->handleEventTag("E", record);
    if (profile->badWrites != 0)
        std::abort();
    return 0;
}
