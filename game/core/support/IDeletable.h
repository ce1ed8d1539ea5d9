#pragma once

namespace KruspCore {

// An object the rules core may delete. Deletion goes through the host's deletion helper (see
// DeletionHelperManager), which first gives the object a chance to hand over what it owns.
class IDeletable {
public:
    virtual ~IDeletable() = default;
    // Hand owned deletable objects to the deletion helper and forget them. Overrides call the
    // base last.
    virtual void PrepareForDeletion() {}
};

}  // namespace KruspCore
