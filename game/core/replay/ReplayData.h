#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/support/ObjectPool.h"

namespace KruspCore {

// One replay entry: an ordered list of text fields. Layout: the code, then (for
// codes >= 0) the time stamp, then the code's arguments, then the score.
// Integers are plain decimal; a field is read back as the integer made by its
// leading sign and digits.
class ReplayData : public IPoolObject {
public:
    ReplayData() = default;
    ~ReplayData() override = default;

    void Reset() override { fields.clear(); }

    void Append(const std::string& field) {
        MakeRoom();
        fields.push_back(field);
    }
    void AppendInt(int64_t value) {
        MakeRoom();
        fields.push_back(std::to_string(value));
    }
    void InsertFront(const std::string& field) {
        MakeRoom();
        fields.insert(fields.begin(), field);
    }

    size_t GetFieldCount() const { return fields.size(); }
    // The field at index, or an empty text when there is none.
    const std::string& GetField(size_t index) const;
    // The field read as an integer (leading sign and digits, base 10, the rest
    // ignored); 0 when the field is missing or holds no digits.
    int GetInt(size_t index) const;
    // Like GetInt, but false when the field is missing, holds no leading digits
    // or does not fit in 32 bits.
    bool TryGetInt(size_t index, int& out) const;

    int GetCode() const { return GetInt(0); }

    std::vector<std::string> fields;

private:
    // An entry rarely has more fields than this: one allocation for a fresh entry instead of the
    // doublings (a pooled entry keeps its room).
    void MakeRoom() {
        constexpr size_t kUsualFields = 8;
        if (fields.capacity() < kUsualFields) fields.reserve(kUsualFields);
    }
};

// Replay entries. The engine keeps this pool out of its pool manager: entries
// must survive the pool reset of a new game that replays them.
class ReplayDataPool : public TypedObjectPool<ReplayData> {
public:
    ReplayDataPool() : TypedObjectPool<ReplayData>(100) {}
};

} // namespace KruspCore
