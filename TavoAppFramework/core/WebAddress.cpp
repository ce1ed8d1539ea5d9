/*
 * Turns the text of a web address into scheme, host and port, and answers where it leads.
 * ParseWebAddress cuts out the parts, then rewrites a numeric host through NumericV4, or ParseV6
 * and FormatV6, or accepts it as a name through IsPlainName, so that two spellings of one numeric
 * address end as the same string. The two checks on whole addresses parse first and treat a failed
 * parse as a refusal. IsLoopbackHost takes a bare host that may not have been parsed, so it lowers
 * and reads it itself. Nothing is kept between calls.
 */
#include "TavoAppFramework/core/WebAddress.h"

#include <array>
#include <cctype>
#include <cstdint>

namespace Tavo {

namespace {

std::string Lower(std::string text)
{
    // The inner cast matters: std::tolower is undefined for a negative value, which a plain char
    // above 0x7f can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool AllDigits(const std::string& text)
{
    // The loop alone would accept an empty text.
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The host as the transport reads it: an IPv4 address in any of the numeric forms the resolver
// accepts ("127.1", "0x7f.1", "017700000001", "2130706433": one to four parts, each decimal, hex
// after "0x" or octal after "0", the last filling the bytes left) becomes its dotted quad, so that
// a check and the connection can never disagree on which machine is meant. A text that is not
// such a number is a name ("127.0.0.08", "127.0.0.1." go to the resolver as names).
std::optional<std::string> NumericV4(const std::string& host)
{
    // The length limit bounds the work on long runs of leading zeros, which the value limit below
    // never stops.
    if (host.empty() || host.size() > 64)
        return std::nullopt;
    uint64_t parts[4] = {};
    int count = 0;
    std::size_t i = 0;
    while (true) {
        // Checked at the start of each part, so a fifth part, an empty part ("1..2") and a first
        // character that is no digit all make the text a name.
        if (count == 4 || i >= host.size() || !std::isdigit(static_cast<unsigned char>(host[i])))
            return std::nullopt;
        int base = 10;
        // A lone "0" stays decimal, also before a dot; "0x10" reads as 16 and "010" as 8.
        if (host[i] == '0' && i + 1 < host.size() && (host[i + 1] == 'x' || host[i + 1] == 'X')) {
            base = 16;
            i += 2;
        } else if (host[i] == '0' && i + 1 < host.size() && host[i + 1] != '.') {
            base = 8;
            i += 1;
        }
        const std::size_t digitsStart = i;
        uint64_t value = 0;
        for (; i < host.size() && host[i] != '.'; ++i) {
            const int c = std::tolower(static_cast<unsigned char>(host[i]));
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            if (digit < 0 || digit >= base)
                return std::nullopt;
            // The value is at most 0xffffffff before this step, so the 64-bit product cannot
            // overflow; checking after each digit keeps it that way.
            value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
            if (value > 0xffffffffu)
                return std::nullopt;
        }
        // "0x" with no digits is not a number.
        if (base == 16 && i == digitsStart)
            return std::nullopt;
        parts[count++] = value;
        if (i == host.size())
            break;
        ++i;  // the dot; a trailing one leaves no part behind it and is refused above
    }
    uint32_t address = 0;
    // Each part but the last is one byte, placed from the top down by shifts of 24, 16 and 8. For
    // "127.1" this leaves 0x7f000000.
    for (int p = 0; p + 1 < count; ++p) {
        if (parts[p] > 0xff)
            return std::nullopt;
        address |= static_cast<uint32_t>(parts[p]) << (24 - 8 * p);
    }
    const int lastBits = 32 - 8 * (count - 1);
    if (lastBits < 32 && parts[count - 1] >= (uint64_t{1} << lastBits))
        return std::nullopt;
    address |= static_cast<uint32_t>(parts[count - 1]);
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xff) + "." +
           std::to_string((address >> 8) & 0xff) + "." + std::to_string(address & 0xff);
}

// The eight groups of an IPv6 address ("::1", "0:0::1", "::ffff:127.0.0.1"); none when it is not one.
std::optional<std::array<uint16_t, 8>> ParseV6(const std::string& text)
{
    std::array<uint16_t, 8> groups{};
    // Groups before "::" collect in head and those after it in tail, because the number of zeros
    // between them is known only at the end. The text comes without brackets and must already be
    // lower case, as the hex check below takes no capitals.
    std::vector<uint16_t> head, tail;
    bool gap = false;
    std::size_t i = 0;
    if (text.compare(0, 2, "::") == 0) {
        gap = true;
        i = 2;
    }
    while (i < text.size()) {
        const std::size_t end = text.find(':', i);
        const std::string group = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        std::vector<uint16_t>& out = gap ? tail : head;
        // No colon may follow the dotted part, so it can only stand last; it fills two groups.
        if (end == std::string::npos && group.find('.') != std::string::npos) {
            // A trailing IPv4 part in strict dotted-quad form.
            int bytes[4];
            int n = 0;
            std::size_t s = 0;
            while (n < 4) {
                const std::size_t dot = group.find('.', s);
                const std::string part = group.substr(s, dot == std::string::npos ? std::string::npos : dot - s);
                if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0') ||
                    part.find_first_not_of("0123456789") != std::string::npos)
                    return std::nullopt;
                bytes[n++] = std::stoi(part);
                // The first three parts must be followed by a dot and the fourth must not, which
                // refuses both "1.2.3" and "1.2.3.4.5".
                if (bytes[n - 1] > 255 || (dot == std::string::npos) != (n == 4))
                    return std::nullopt;
                s = dot + 1;
            }
            out.push_back(static_cast<uint16_t>(bytes[0] << 8 | bytes[1]));
            out.push_back(static_cast<uint16_t>(bytes[2] << 8 | bytes[3]));
            i = text.size();
            break;
        }
        // An empty group here means a stray colon, as in ":1" or ":::"; a regular "::" is stepped
        // over whole and never reaches this test.
        if (group.empty() || group.size() > 4 || group.find_first_not_of("0123456789abcdef") != std::string::npos)
            return std::nullopt;
        out.push_back(static_cast<uint16_t>(std::stoul(group, nullptr, 16)));
        if (end == std::string::npos) {
            i = text.size();
            break;
        }
        // A second "::" would leave the split of the zeros between the two undecided, so it is
        // refused.
        if (text.compare(end, 2, "::") == 0) {
            if (gap)
                return std::nullopt;
            gap = true;
            i = end + 2;
        } else {
            i = end + 1;
            if (i == text.size())
                return std::nullopt;  // a trailing single colon
        }
    }
    const std::size_t given = head.size() + tail.size();
    // With a gap at most seven groups may be written, so "::" stands for at least one zero group;
    // without one all eight must be there.
    if ((gap && given > 7) || (!gap && given != 8))
        return std::nullopt;
    for (std::size_t g = 0; g < head.size(); ++g)
        groups[g] = head[g];
    for (std::size_t g = 0; g < tail.size(); ++g)
        groups[8 - tail.size() + g] = tail[g];
    return groups;
}

// The usual short text of an IPv6 address: lower-case groups, the longest run of two or more
// zero groups written "::".
std::string FormatV6(const std::array<uint16_t, 8>& groups)
{
    int bestStart = -1, bestLength = 0;
    for (int g = 0; g < 8;) {
        if (groups[g] != 0) {
            ++g;
            continue;
        }
        int end = g;
        while (end < 8 && groups[end] == 0)
            ++end;
        // The strict comparison keeps the first of two equally long runs, so an address has just
        // one written form.
        if (end - g > bestLength && end - g >= 2) {
            bestStart = g;
            bestLength = end - g;
        }
        g = end;
    }
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (int g = 0; g < 8; ++g) {
        if (g == bestStart) {
            out += "::";
            // The loop's own ++g takes the last step over the run. For "::1" the run is groups 0
            // to 6, g goes to 6 here and continues at 7.
            g += bestLength - 1;
            continue;
        }
        // After "::" no further colon is added.
        if (!out.empty() && out.back() != ':')
            out += ':';
        std::string group;
        // Testing for an empty group makes a zero print as "0" instead of nothing; leading zeros
        // are dropped.
        for (uint16_t v = groups[g]; v || group.empty(); v >>= 4)
            group.insert(group.begin(), kHex[v & 15]);
        out += group;
    }
    return out;
}

// A name as the resolver takes it: letters, digits, "-", "_" and dots between labels.
bool IsPlainName(const std::string& host)
{
    // An empty host would pass, so ParseWebAddress refuses it beforehand.
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            return false;
    return true;
}

} // namespace

bool IsLoopbackHost(const std::string& text)
{
    const std::string host = Lower(text);
    if (host == "localhost")
        return true;
    // An IPv6 address is recognised only in brackets; a bare "::1" falls through to NumericV4, is
    // no number there and gives false.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const auto groups = ParseV6(host.substr(1, host.size() - 2));
        if (!groups)
            return false;
        const std::array<uint16_t, 8>& g = *groups;
        const bool prefixZero = g[0] == 0 && g[1] == 0 && g[2] == 0 && g[3] == 0 && g[4] == 0;
        // ::1, or the IPv4 loopback network mapped into IPv6 (::ffff:127.x.y.z).
        return prefixZero && ((g[5] == 0 && g[6] == 0 && g[7] == 1) || (g[5] == 0xffff && (g[6] >> 8) == 127));
    }
    const std::optional<std::string> v4 = NumericV4(host);
    // NumericV4 returns a full dotted quad, so these four characters test exactly the first byte.
    return v4 && v4->compare(0, 4, "127.") == 0;
}

bool WebAddress::IsLoopback() const
{
    return IsLoopbackHost(host);
}

std::optional<WebAddress> ParseWebAddress(const std::string& url)
{
    // Runs over the whole text before anything is cut, so the path and query are held to it too.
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
        // After the bracket only a port may follow; "[::1]x" is refused, and so is a colon with
        // nothing behind it.
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            portText = rest.substr(1);
            if (portText.empty())
                return std::nullopt;
        }
    } else {
        // The first colon splits host from port. An IPv6 address without brackets therefore leaves
        // a colon in the port text or an empty host, and both are refused.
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
    // Must come before ParseV6, which reads lower-case hex only, and makes names comparable by
    // plain equality.
    address.host = Lower(address.host);
    // The host in the one form the transport connects to, so that two spellings of an address
    // are one origin and every check reads the number the connection will use.
    if (address.host.front() == '[') {
        const auto groups = ParseV6(address.host.substr(1, address.host.size() - 2));
        if (!groups)
            return std::nullopt;
        address.host = "[" + FormatV6(*groups) + "]";
    } else if (const std::optional<std::string> v4 = NumericV4(address.host)) {
        address.host = *v4;
    } else if (!IsPlainName(address.host)) {
        return std::nullopt;
    }
    if (!portText.empty()) {
        // Five digits at most keep std::stoi in range; the limits of a port are checked on the
        // number.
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
        // Either the same host, or one that ends in the entry with a dot just before it and at
        // least one character before that. For "example.com", "a.example.com" matches and
        // "badexample.com" does not.
        if (host == wanted ||
            (host.size() > wanted.size() + 1 && host.compare(host.size() - wanted.size(), wanted.size(), wanted) == 0 &&
             host[host.size() - wanted.size() - 1] == '.'))
            return true;
    }
    return false;
}

} // namespace Tavo
