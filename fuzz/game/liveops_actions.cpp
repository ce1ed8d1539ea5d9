// fuzz-deps: krusp_liveops
// Arbitrary bytes as interstitial-action commands and as events-page action addresses, line by
// line: parsed, asked and run with the game's services left out. Nothing may crash or hang.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/features/liveops/actions/InterstitialActionRegistry.h"
#include "game/features/liveops/actions/WebViewAction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    Tavo::InterstitialActionRegistry& registry = Tavo::InterstitialActionRegistry::GetInstance();
    static const Tavo::WebViewActionServices services = [] {
        Tavo::WebViewActionServices s;
        s.allowedPageHosts = {"events.example.org"};
        s.profileFlag = [](const std::string&) { return true; };
        s.hasMainMenu = [] { return true; };
        return s;
    }();
    size_t start = 0;
    while (start <= input.size()) {
        const size_t end = input.find('\n', start);
        const std::string line = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        Tavo::InterstitialActionRegistry::ParseActionParameters(line);
        registry.CanExecuteAction(line);
        registry.ExecuteAction(line);
        Tavo::WebViewAction(services).parseAndProcessAction(line, "https://events.example.org/");
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return 0;
}
