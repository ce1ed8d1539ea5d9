#include "TavoAppFramework/core/WebAddress.h"

#include <cctype>

namespace Tavo {

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool AllDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// "127.a.b.c" with each part a decimal byte: the loopback network.
bool IsLoopbackV4(const std::string& host)
{
    if (host.rfind("127.", 0) != 0)
        return false;
    int parts = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        const std::size_t dot = host.find('.', start);
        const std::string part = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!AllDigits(part) || part.size() > 3 || std::stoi(part) > 255)
            return false;
        ++parts;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return parts == 4;
}

} // namespace

bool WebAddress::IsLoopback() const
{
    return host == "localhost" || host == "[::1]" || IsLoopbackV4(host);
}

std::optional<WebAddress> ParseWebAddress(const std::string& url)
{
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '\\')
            return std::nullopt;
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos)
        return std::nullopt;
    WebAddress address;
    address.scheme = Lower(url.substr(0, colon));
    if (address.scheme != "http" && address.scheme != "https")
        return std::nullopt;
    const std::size_t start = colon + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    const std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.empty() || authority.find_first_of("@%") != std::string::npos)
        return std::nullopt;
    std::string portText;
    if (authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        address.host = authority.substr(0, close + 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            portText = rest.substr(1);
            if (portText.empty())
                return std::nullopt;
        }
    } else {
        const std::size_t portColon = authority.find(':');
        address.host = authority.substr(0, portColon);
        if (portColon != std::string::npos) {
            portText = authority.substr(portColon + 1);
            if (portText.empty())
                return std::nullopt;
        }
    }
    if (address.host.empty() || address.host == "[]")
        return std::nullopt;
    address.host = Lower(address.host);
    if (!portText.empty()) {
        if (!AllDigits(portText) || portText.size() > 5)
            return std::nullopt;
        address.port = std::stoi(portText);
        if (address.port < 1 || address.port > 65535)
            return std::nullopt;
    } else {
        address.port = address.scheme == "https" ? 443 : 80;
    }
    return address;
}

bool IsAllowedWebAddress(const std::string& url)
{
    const std::optional<WebAddress> address = ParseWebAddress(url);
    return address && address->IsSecureOrLoopback();
}

bool IsHttpsOnHosts(const std::string& url, const std::vector<std::string>& hosts)
{
    const std::optional<WebAddress> address = ParseWebAddress(url);
    if (!address || address->scheme != "https")
        return false;
    const std::string& host = address->host;
    for (const std::string& allowed : hosts) {
        const std::string wanted = Lower(allowed);
        if (wanted.empty())
            continue;
        if (host == wanted ||
            (host.size() > wanted.size() + 1 && host.compare(host.size() - wanted.size(), wanted.size(), wanted) == 0 &&
             host[host.size() - wanted.size() - 1] == '.'))
            return true;
    }
    return false;
}

} // namespace Tavo
