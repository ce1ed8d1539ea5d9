// fuzz-deps: tavo_core
// Addresses come from servers (directors, redirects, configuration): whatever the bytes, an
// accepted address has one reading, and reading its own origin again gives the same origin.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/core/WebAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<Tavo::WebAddress> address = Tavo::ParseWebAddress(text);
    if (Tavo::IsAllowedWebAddress(text) != (address && address->IsSecureOrLoopback()))
        __builtin_trap();
    if (!address)
        return 0;
    if (address->host.empty() || address->host.find_first_of("@%\\/?# ") != std::string::npos ||
        address->port < 1 || address->port > 65535)
        __builtin_trap();
    const std::optional<Tavo::WebAddress> again =
        Tavo::ParseWebAddress(address->scheme + "://" + address->host + ":" + std::to_string(address->port) + "/");
    if (!again || !again->SameOrigin(*address) || again->IsLoopback() != address->IsLoopback())
        __builtin_trap();
    return 0;
}
