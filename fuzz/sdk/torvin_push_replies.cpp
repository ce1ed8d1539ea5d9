// fuzz-deps: torvin_sdk tavo_platform_linux
// A push notification's payload and the push server's answers, through the push component: the
// payload's birth-date update and tracking fields as the component reads them, the device
// registration and the notification event sent over the SDK's network service (real driver)
// to a loopback server answering with any bytes, and each answer through the component into
// what it keeps (its registration status) and on to the game's delegate: every request is
// answered exactly once, the registration status is true exactly for a 2xx registration
// answer, and an accepted one reaches the delegate with its 2xx status.
//
// The first byte picks whether the player opted out (bit 0) and the application's state (bits
// 1-2); the second is the payload's length; the payload is "key=value" lines (the birth date
// as "dob"); the rest is the server's whole answer to every request.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "fuzz/support/FuzzLoopbackServer.h"
#include "fuzz/support/TorvinFuzzLog.h"
#include "sdk/torvin/base/TorvinRunLoop.h"
#include "tests/support/LinuxHttpDriver.h"
#include "sdk/torvin/network/TorvinNetwork.h"
#include "sdk/torvin/push/PNDelegates.h"
#include "sdk/torvin/push/QZDPPushConfig.h"
#include "sdk/torvin/push/QZDPPushService.h"
#include "sdk/torvin/push/TorvinPushKVL.h"
#include "fuzz/support/FuzzSdkDrivers.h"

namespace {

std::map<std::string, std::string> ReadPayload(const std::string& text)
{
    std::map<std::string, std::string> payload;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            payload[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return payload;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace QZ::Torvin;
    if (size < 2 || size > (1u << 20))
        return 0;
    QuietTorvinLogOnce();
    static FuzzLoopbackServer* server = new FuzzLoopbackServer();
    static TorvinRunLoop* loop = new TorvinRunLoop();
    static TorvinNetworkImpl* network = [] {
        TorvinNetworkSettings settings;
        // The OS layer's driver, as the program's assembly gives it.
        settings.driverFactory = TavoTest::LinuxHttpDriverFactory();
        auto* made = new TorvinNetworkImpl(settings, loop);
        made->startWork();
        return made;
    }();

    const std::uint8_t control = data[0];
    const std::size_t payloadSize = std::min<std::size_t>(data[1], size - 2);
    const std::string payloadText(reinterpret_cast<const char*>(data) + 2, payloadSize);
    const std::string answer(reinterpret_cast<const char*>(data) + 2 + payloadSize, size - 2 - payloadSize);
    server->Serve(answer);
    const std::map<std::string, std::string> payload = ReadPayload(payloadText);

    TorvinPushSettings settings;
    settings.apiKey = "push-key";
    settings.apiSecret = "push-secret";
    TorvinPushKVLImpl push(nullptr, settings);
    push.setup();
    // The age check's birth-date update, from the payload as any other outside text.
    if (auto dob = payload.find("dob"); dob != payload.end())
        TorvinNotificationCenter::defaultCenter().post(TorvinPushKVLImpl::kBirthDateNotification, nullptr,
                                                       {{"dob", dob->second}});

    struct Heard {
        int registrations = 0;
        int errors = 0;
        int tracking = 0;
        int lastStatus = -1;
        bool lastHadText = false;
    } heard;
    auto record = [&heard](int* count) {
        return [&heard, count](int status, const char* text) {
            ++*count;
            heard.lastStatus = status;
            heard.lastHadText = text != nullptr;
        };
    };
    PNStdDelegate game;
    game.registerCallback = record(&heard.registrations);
    game.errorCallback = record(&heard.errors);
    game.trackingCallback = record(&heard.tracking);

    const bool optedOut = (control & 1) != 0;
    if (optedOut)
        push.startDisabledWithUserAlias("player-1", std::nullopt, QZDPPushConfig::kOptOut, false, &game);
    else
        push.startWithUserAlias("player-1", std::nullopt, false, &game);

    auto service = std::make_shared<QZDPPushService>(server->Url("/ens"), "3400", std::string("app-7"), settings.apiKey,
                                                     settings.apiSecret, network, &push);
    QZDPPushConfig config("player-1", std::string("token-1"), TorvinPushKVLImpl::birthMonth(0), false);
    if (optedOut)
        config.setDisabled(true, QZDPPushConfig::kOptOut);
    config.deviceIdentifier = std::string("device-1");
    service->registerDevice(config);
    int expected = 1;
    auto pump = [&] {
        while (heard.registrations + heard.errors + heard.tracking < expected)
            loop->runFor(std::chrono::milliseconds(5));
    };
    pump();
    if (heard.registrations + heard.errors != 1)
        __builtin_trap();
    const bool accepted = heard.registrations == 1;
    if (push.getRegistrationStatus() != accepted || (accepted && (heard.lastStatus < 200 || heard.lastStatus > 299)))
        __builtin_trap();

    // The payload's tracking fields, as the component reads them, decide the event it sends.
    const int state = (control >> 1) & 3;
    const std::optional<std::string> stateText = TorvinPushKVLImpl::stateToString(state);
    auto pushId = payload.find("pushId");
    auto pnType = payload.find("pnType");
    push.trackPNReceivedByApplication(state, payload);
    if (stateText && pushId != payload.end() && pnType != payload.end() &&
        TorvinPushKVLImpl::shouldSendTrackingState(*stateText, TorvinPushKVLImpl::trackingFlag(payload))) {
        service->sendTrackingEvent(pushId->second, pnType->second, *stateText);
        ++expected;
        pump();
    }
    if (heard.registrations + heard.errors + heard.tracking != expected)
        __builtin_trap();

    service->setNotificationDelegate(nullptr);
    push.cleanup();
    return 0;
}
