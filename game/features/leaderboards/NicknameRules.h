#pragma once

// The nickname a player types before joining a tournament: the device's own check (4 to 15
// characters once the surrounding spaces are gone), the result codes the server answers with and
// their messages, and the form in which any player's name is put on screen or in a log.

#include <cstdint>
#include <string>

namespace Tavo::Nickname {

inline constexpr size_t kMaxLength = 15;

enum Result : int32_t {
    kAccepted = 0,
    kEmpty = 1,           // nothing left after the spaces are trimmed (and the server's length rule)
    kNotLetterFirst = 2,
    kTaken = 3,
    kBadLength = 4,
    kNotAlphanumeric = 5,
    kTooShort = 10,       // one to three characters after trimming
    kNoConnection = 11,
};

// The message of a result code; null for success and for codes without one.
const char* ResultMessage(int32_t code);
// The device's check of the typed text: kAccepted when it may be sent (as typed), else kEmpty or
// kTooShort. Only the space character is trimmed.
int32_t CheckTyped(const std::string& typed);
// The server's rules for a name it is asked to register: 4 to 15 characters, a letter first,
// letters and digits only (ASCII). kAccepted or the code of the first rule broken.
int32_t ServerRules(const std::string& name);
// A name as it may be drawn or logged: control characters, markup brackets and anything that is
// not valid UTF-8 become '?', so a name cannot start a new line or a tag in a label or a log.
std::string Printable(const std::string& name);

}  // namespace Tavo::Nickname
