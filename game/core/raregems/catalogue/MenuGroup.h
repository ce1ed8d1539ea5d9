#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// A time-windowed group of a server catalogue: it applies from its start time until its end time
// (whole seconds; an end of 0 leaves it open).
class MenuGroup {
public:
    MenuGroup() = default;
    virtual ~MenuGroup() = default;

    // Writes the group's members into the object the writer has open.
    virtual void Serialize(StructuredData& writer) const;
    // Reads the members back from a stored object; a null node reads nothing.
    virtual void Deserialize(const StructuredData::Node* node);
    // Reads the group from the server's form; a null node reads nothing.
    virtual void Parse(const StructuredData::Node* node);

    // start <= now and (now < end or end = 0).
    bool IsActiveAt(int64_t now) const;

    std::string mName;
    int64_t mStartTime = 0;
    int64_t mEndTime = 0;
    std::string mDisplayName;
    double mLTORemainingTime = 0.0;  // seconds, with the fraction the server sends
};

// Traces that no group of a catalogue applies now: what the player is offered then falls back to
// nothing, which is worth seeing in the log.
void TraceNoActiveGroup();

// The first group of the list whose window holds now, or null (traced). Now is taken as the
// application's clock gives it, cut to a signed 32-bit number.
template <class Group>
Group* FindActiveGroup(const std::vector<std::unique_ptr<Group>>& groups, int64_t now) {
    for (const auto& group : groups) {
        if (group != nullptr && group->IsActiveAt(now)) return group.get();
    }
    TraceNoActiveGroup();
    return nullptr;
}

}  // namespace Tavo
