// fuzz-deps: vok_centralservices
// Links and texts of marketing pages of any bytes: a followed link filled from action data and
// parsed as an action, the allow-list test of a URL, and a price put into the page script, which
// must stay one closed string whatever the price holds.
#include "sdk/vokcentralservices/marketing/ActionLinks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    namespace vcs = vokcentralservices;
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const auto parsed = vcs::parseActionUrl(vcs::fillUrlTemplate(text, {{"payload", text}, {"id", "1"}}));
    if (parsed && parsed->action.empty())
        std::abort();
    static const vcs::LinkAllowList allow{{"https", "othergame"}, {"*.example.com", "store.test"}};
    if (allow.allows(text) && text.rfind("javascript:", 0) == 0)
        std::abort();
    const std::string escaped = vcs::escapeScriptString(text);
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(escaped[i]);
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"' || c == '<' || c < 0x20)
            std::abort();
    }
    return 0;
}
