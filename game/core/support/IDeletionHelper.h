#pragma once

#include "game/core/support/IDeletable.h"

namespace KruspCore {

// The object that performs deletion for the rules core; the host installs one so that it decides
// how objects go away.
class IDeletionHelper {
public:
    // Does nothing in the base; the host's helper deletes the object.
    virtual void Delete(IDeletable* object) {}
    virtual ~IDeletionHelper() = default;

    // Prepares the object (when there is one), then hands it to Delete, null or not.
    void Destroy(IDeletable* object) {
        if (object != nullptr) object->PrepareForDeletion();
        Delete(object);
    }
};

}  // namespace KruspCore
