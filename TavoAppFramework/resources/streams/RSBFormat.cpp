#include "TavoAppFramework/resources/streams/RSBFormat.h"

#include <cctype>

namespace Tavo {

bool RSB::NormalizeKey(const std::string& path, std::string& key)
{
    if (path.size() > kMaxPathLength)
        return false;
    key.resize(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i] == '/' ? '\\' : path[i];
        key[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return true;
}

const uint32_t* RSBNameIndex::Find(const char* key, uint32_t valueCells) const
{
    if (mCells == nullptr || mCount == 0 || key == nullptr)
        return nullptr;
    uint32_t position = 0;
    const unsigned char* k = reinterpret_cast<const unsigned char*>(key);
    while (position < mCount) {
        const uint32_t cell = mCells[position];
        const uint32_t ch = static_cast<uint32_t>(std::toupper(*k));
        const uint32_t cellChar = cell & 0xFF;
        if (ch == cellChar) {
            ++position;
            if (ch == 0) {
                if (position > mCount || mCount - position < valueCells)
                    return nullptr;
                return mCells + position;
            }
            ++k;
            continue;
        }
        if (cell < 256 || ch < cellChar)
            return nullptr;
        const uint32_t next = cell >> 8;
        if (next <= position)
            return nullptr;
        position = next;
    }
    return nullptr;
}

}  // namespace Tavo
