// fuzz-deps: vok_centralservices
// Event payloads and configuration texts of any bytes, as other modules and the tags service
// hand them in: reading, describing and forwarding them must refuse or accept them whole,
// without fault, and whatever parses must write back as text that parses to the same value.
#include "sdk/vokcentralservices/eventbus/EventPublishing.h"
#include "sdk/vokcentralservices/eventbus/EventBusServer.h"
#include "sdk/vokcentralservices/logic/RoutingLogic.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using vokcentralservices::Json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(bytes), size);
    // The first line picks a configuration name, the rest is the payload.
    std::size_t newline = text.find('\n');
    std::string name = newline == std::string::npos ? std::string() : text.substr(0, newline);
    std::string data = newline == std::string::npos ? text : text.substr(newline + 1);

    Json parsed;
    std::string error;
    if (vokcentralservices::parseJson(data, parsed, error)) {
        std::string written = vokcentralservices::dumpJson(parsed);
        Json again;
        if (data.find('\0') == std::string::npos && written.find("\\ufffd") == std::string::npos &&
            (!vokcentralservices::parseJson(written, again, error) || again != parsed))
            std::abort();
        (void)vokcentralservices::jsonString(parsed, "tag");
        (void)vokcentralservices::jsonInt(parsed, "AgeOfUser");
        (void)vokcentralservices::jsonBool(parsed, "success");
    }
    std::string cname = name.c_str();
    MinEvent evt{cname.c_str(), "tagReceived", "fuzz", data.c_str()};
    (void)vokcentralservices::EventBusServer::describeEvent(kMinEventSize, &evt);
    (void)vokcentralservices::dumpJson(vokcentralservices::EventBusServer::describeEvent(kMinEventSize + 8, &evt));
    Json out;
    vokcentralservices::parseEventData(nullptr, TOKEN_GLOBAL, "fuzz", kMinEventSize, &evt, out);
    // With no bus behind the handle the forwarding publishes nothing, but reads the text fully.
    for (const char* configName : {"SDK_CONFIG_VOKADS_RULES", "CROSSPROMO_CAMPAIGN_CONFIGS"})
        vokcentralservices::forwardConfig(nullptr, TOKEN_GLOBAL, configName, data, "remote");
    vokcentralservices::forwardConfig(nullptr, TOKEN_GLOBAL, cname, data, "remote");
    return 0;
}
