// fuzz-deps: vok_centralservices
// Configuration texts and cached configuration tags of any bytes: comments are stripped, the
// text is parsed, merged over a base and read by the configuration's dotted paths, all without
// fault; the minifier never grows its input.
#include "sdk/vokcentralservices/core/Utilities.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using vokcentralservices::Json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(bytes), size);
    std::string minified = vokcentralservices::minifyJson(text);
    if (minified.size() > text.size())
        std::abort();
    Json config;
    std::string error;
    vokcentralservices::parseJson(minified, config, error);
    static const char* const kPaths[] = {"csdk.vokCentralServices.applicationId", "csdk.disabled.vokCentralServices",
                                         "csdk.vokCentralServices.tags.timeoutMS",
                                         "csdk.vokCentralServices.tags.realtimeEvaluation",
                                         "csdk.vokCentralServices.debug.tags", "", "a..b."};
    for (const char* path : kPaths) {
        std::string pathError;
        (void)vokcentralservices::getBool(config, path, true);
        (void)vokcentralservices::getInt(config, path, 10000, &pathError);
        (void)vokcentralservices::getDouble(config, path, 2.0);
        (void)vokcentralservices::getString(config, path, "production");
        (void)vokcentralservices::getStringArray(config, path, {});
        (void)vokcentralservices::getObjectArray(config, path, {}, &pathError);
    }
    std::string merged;
    vokcentralservices::tryMergeTags(R"({"csdk": {"vokCentralServices": {"tags": {"timeoutMS": 1}}}})", text, merged);
    vokcentralservices::QueryParams params;
    vokcentralservices::parseQueryString(text, params);
    std::string parts[5];
    vokcentralservices::parseURI(text, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4]);
    (void)vokcentralservices::urlDecode(vokcentralservices::urlEncode(text));
    return 0;
}
