#pragma once

// Small helpers the resource code shares for reaching objects in the
// database without side effects.

#include "TavoAppFramework/reflection/runtime/RtId.h"

namespace Tavo {

class BaseResource;
class ResourceInfo;
class RtObject;

// The object an id names, without triggering a load on demand (an empty slot
// answers null instead of loading its group).
RtObject* PeekResourceObject(const RtId& id);

// Registers a resource an entry made: in the entry's slot when it has one,
// else in the hidden instances table. Stores and answers the resource id.
RtId RegisterEntryResource(ResourceInfo& entry, BaseResource* resource);

// Empties what an entry holds in the instance tables (destroying a resource
// it owns) and forgets the resource id of an owning entry.
void ReleaseEntryResource(ResourceInfo& entry);

}  // namespace Tavo
