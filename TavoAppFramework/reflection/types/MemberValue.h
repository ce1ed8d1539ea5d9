#pragma once

// Reads and writes of a member's value at an address the type model computed.
// Registered members need not be aligned for their type (packed records,
// elements of byte arrays), so the value is copied, never dereferenced.

#include <cstring>

namespace Reflection {

template <class T>
T LoadMemberValue(const void* address)
{
    T value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

template <class T>
void StoreMemberValue(void* address, T value)
{
    std::memcpy(address, &value, sizeof value);
}

}  // namespace Reflection
