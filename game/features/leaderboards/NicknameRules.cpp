#include "game/features/leaderboards/NicknameRules.h"

#include <map>

namespace Tavo::Nickname {

namespace {

const std::map<int32_t, const char*>& Messages()
{
    static const std::map<int32_t, const char*> messages = {
        {kEmpty, "Please enter a nickname with 4-15 characters"},
        {kNotLetterFirst, "Nickname must begin with a letter"},
        {kTaken, "This nickname is already taken. Try another one!"},
        {kBadLength, "Please enter a nickname with 4-15 characters"},
        {kNotAlphanumeric, "Please enter a nickname with alphabets and numbers only"},
        {kTooShort, "Please enter a nickname with 4-15 characters"},
        {kNoConnection, "Please check internet connection and try again"},
    };
    return messages;
}

bool AsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool AsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the UTF-8 sequence starting at `at`, 0 when it is not a valid one.
size_t Utf8Length(const std::string& text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    if (length == 2 && lead < 0xC2) return 0;  // overlong
    return length;
}

}  // namespace

const char* ResultMessage(int32_t code)
{
    const auto found = Messages().find(code);
    return found == Messages().end() ? nullptr : found->second;
}

int32_t CheckTyped(const std::string& typed)
{
    const size_t first = typed.find_first_not_of(' ');
    if (first == std::string::npos) return kEmpty;
    const size_t last = typed.find_last_not_of(' ');
    return last - first + 1 <= 3 ? kTooShort : kAccepted;
}

int32_t ServerRules(const std::string& name)
{
    if (name.empty()) return kEmpty;
    if (name.size() < 4 || name.size() > kMaxLength) return kBadLength;
    if (!AsciiLetter(name[0])) return kNotLetterFirst;
    for (char c : name)
        if (!AsciiLetter(c) && !AsciiDigit(c)) return kNotAlphanumeric;
    return kAccepted;
}

std::string Printable(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t at = 0; at < name.size();) {
        const size_t length = Utf8Length(name, at);
        const auto c = static_cast<unsigned char>(name[at]);
        if (length == 0) {
            out += '?';
            ++at;
        } else if (length == 1 && (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&')) {
            out += '?';
            ++at;
        } else {
            out.append(name, at, length);
            at += length;
        }
    }
    return out;
}

}  // namespace Tavo::Nickname
