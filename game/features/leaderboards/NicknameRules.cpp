/*
 * Checks nicknames in two stages, a length check on the typed text and the full rules on a name to
 * register, both answering with codes that one table turns into messages.
 */
#include "game/features/leaderboards/NicknameRules.h"

#include <map>

#include "game/data/PlayerRecord.h"

namespace Tavo::Nickname {

namespace {

const std::map<int32_t, const char*>& NicknameMessages()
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

// Plain ASCII ranges, so the locale plays no part and the bytes of accented UTF-8 letters fail.
bool AsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool AsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* ResultMessage(int32_t code)
{
    const auto found = NicknameMessages().find(code);
    return found == NicknameMessages().end() ? nullptr : found->second;
}

int32_t CheckTyped(const std::string& typed)
{
    const size_t first = typed.find_first_not_of(' ');
    if (first == std::string::npos) return kEmpty;
    const size_t last = typed.find_last_not_of(' ');
    // Inner spaces count towards the length: "  ab " gives 3 - 2 + 1 = 2, too short, while "a  b"
    // gives 4 and passes.
    return last - first + 1 <= 3 ? kTooShort : kAccepted;
}

int32_t ServerRules(const std::string& name)
{
    // Must come before the length test, which would otherwise answer kBadLength for an empty name.
    if (name.empty()) return kEmpty;
    if (name.size() < 4 || name.size() > kMaxLength) return kBadLength;
    if (!AsciiLetter(name[0])) return kNotLetterFirst;
    for (char c : name)
        if (!AsciiLetter(c) && !AsciiDigit(c)) return kNotAlphanumeric;
    return kAccepted;
}

std::string Printable(const std::string& name)
{
    return PrintablePlayerName(name);
}

}  // namespace Tavo::Nickname
