// fuzz-deps: vok_centralservices
// The allowed links of a central-services configuration of any bytes: whatever the text holds,
// every entry the reader keeps passes its own checks again unchanged, no script or local-data
// scheme is kept, and the list then judges URLs without failing.
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/marketing/LinkAllowListSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    namespace vcs = vokcentralservices;
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    vcs::Json config;
    std::string error;
    if (!vcs::parseJson(vcs::minifyJson(text), config, error))
        return 0;
    std::vector<std::string> problems;
    const vcs::LinkAllowList list = vcs::readConfiguredLinkAllowList(config, &problems);
    for (const std::string& scheme : list.schemes) {
        if (vcs::checkAllowedScheme(scheme, nullptr) != scheme || scheme == "javascript" || scheme == "file" ||
            scheme == "data")
            std::abort();
    }
    for (const std::string& host : list.hosts) {
        if (vcs::checkAllowedHost(host, nullptr) != host || host == "*" || host.find('/') != std::string::npos)
            std::abort();
    }
    if (list.allows("javascript:alert(1)") || list.allows("file:///etc/passwd"))
        std::abort();
    for (const std::string& host : list.hosts)
        (void)list.allows("https://" + host + "/x");
    return 0;
}
