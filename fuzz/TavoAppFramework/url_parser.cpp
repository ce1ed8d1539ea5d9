// fuzz-deps: tavo_app
// URLs the system asks the app to open come from anywhere: parse them, read every component
// and look parameters up by names taken from the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/app/TavoURL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TavoURL url(text);
    if (url.GetUrl() != text)
        __builtin_trap();
    const std::size_t total = url.GetScheme().size() + url.GetHost().size() + url.GetUser().size() +
                              url.GetPort().size() + url.GetPath().size() + url.GetPathParameters().size() +
                              url.GetQuery().size() + url.GetFragment().size();
    if (total > text.size())
        __builtin_trap();
    const std::size_t cut = size / 3;
    const std::string name = text.substr(0, cut);
    if (url.GetQueryParameter(name).size() > text.size() || url.GetFragmentParameter(name).size() > text.size())
        __builtin_trap();
    TavoURL copy = url;
    (void)copy.GetQueryParameter("rid");
    (void)TavoURL::PercentDecode(text);
    return 0;
}
