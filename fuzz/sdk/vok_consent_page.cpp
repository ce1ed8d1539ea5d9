// fuzz-deps: vok_centralservices
// What a consent page can hand the native side: a "consent://" address of any bytes, read for
// its parameters, and the origin of any address. The page's own document may only speak for
// itself: a request from an address of another origin is never taken.
#include "sdk/vokcentralservices/web/ConsentDialog.h"
#include "sdk/vokcentralservices/web/ConsentProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const vokcentralservices::ConsentRequest request = vokcentralservices::parseConsentURL(text);
    if (const std::string* action = request.param("action")) {
        if (*action != request.action)
            std::abort();
    }
    (void)vokcentralservices::loadCompleteFailure(request.param("status"));
    const std::string origin = vokcentralservices::pageOrigin(text);
    if (!origin.empty() && vokcentralservices::pageOrigin(origin + "/x") != origin &&
        origin.rfind("file:", 0) != 0)
        std::abort();
    vokcentralservices::Json config;
    std::string error;
    if (vokcentralservices::parseJson(text, config, error))
        (void)vokcentralservices::ConsentDialog::setUpScript(config, "app", "");
    return 0;
}
