// fuzz-deps: vok_ads
// The ad server's reply to the stand-in offerwall client's content request, of any bytes (and a
// failed status when the first byte is odd): the client reads the error or the availability and
// keeps available content for the show, whose page (the reply's picture for its length) goes to
// the presenter and closes after the server is told. Aborts when a request ends other than once,
// content the reply did not make ready is shown, content is shown twice, a page is presented for
// a length out of bounds or with an address off the server, or a shown page does not close.
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/mediation/OfferwallClient.h"
#include "fuzz/support/ScriptedAdPlatform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kUnit = "wall-1";

class CheckingListener : public vokads::IOfferwallListener {
public:
    int failed = 0;
    int succeeded = 0;
    int ready = 0;
    int available = 0;
    int appeared = 0;
    int disappeared = 0;

    void onRequestFailed(const std::string& unitId, const vokads::AdError&) override
    {
        checkUnit(unitId);
        ++failed;
    }
    void onRequestSucceeded(const std::string& unitId) override
    {
        checkUnit(unitId);
        ++succeeded;
    }
    void onContentReady(const std::string& unitId, bool isAvailable) override
    {
        checkUnit(unitId);
        ++ready;
        available += isAvailable ? 1 : 0;
    }
    void onContentAppeared(const std::string& unitId) override
    {
        checkUnit(unitId);
        ++appeared;
    }
    void onContentDisappeared(const std::string& unitId) override
    {
        checkUnit(unitId);
        ++disappeared;
    }

private:
    static void checkUnit(const std::string& unitId)
    {
        if (unitId != kUnit)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vokads;
    SilenceAdsLog();
    if (size == 0)
        return 0;
    auto platform = std::make_shared<ScriptedAdPlatform>("/vokads/v1/offerwall?");
    platform->status = (bytes[0] & 1) ? 500 : 200;
    platform->reply.assign(reinterpret_cast<const char*>(bytes + 1), size - 1);
    auto client = std::make_shared<StandInOfferwallClient>(platform, "http://fuzz/");
    client->setPresenter([](const std::string& url, std::int64_t lengthMs, std::function<void()> done) {
        if (url.rfind("http://fuzz/", 0) != 0 || lengthMs <= 0 || lengthMs > 60000)
            std::abort();
        done();
    });
    auto listener = std::make_shared<CheckingListener>();
    client->requestContent(kUnit, listener);
    platform->run();
    if (!platform->queue.empty() || listener->failed + listener->ready != 1 || listener->succeeded != listener->ready)
        std::abort();
    client->showContent(kUnit);
    client->showContent(kUnit);
    platform->run();
    if (!platform->queue.empty() || listener->appeared != listener->available || listener->disappeared != listener->appeared)
        std::abort();
    return 0;
}
