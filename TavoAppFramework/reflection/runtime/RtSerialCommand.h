#pragma once

// The record that serialisation hands to a property's getter or setter
// command: a getter writes the property's value with the writer under the
// key; a setter reads the member named by the member name (in an object) or
// the next element (in an array) from the reader's current container.

#include <cstdint>
#include <string>

namespace Tavo {

class RtonDocument;
class RtonWriter;

struct RtSerialCommand {
    enum Mode : std::int32_t { kGet = 0, kSet = 1 };

    RtSerialCommand(std::int32_t mode, RtonDocument* reader, RtonWriter* writer, const std::string& memberName,
                    const std::string& key)
        : mMode(mode), mReader(reader), mMemberName(memberName), mWriter(writer), mKey(key) {}

    std::int32_t mMode = kGet;
    RtonDocument* mReader = nullptr;  // with its cursor on the container being read
    std::string mMemberName;
    RtonWriter* mWriter = nullptr;
    std::string mKey;
};

}  // namespace Tavo
