#pragma once

namespace Tavo {

// Pixel access to a native surface; "lock" means pixel access, not mutual exclusion.
class ISurfaceLockable {
public:
    virtual ~ISurfaceLockable() = default;
    virtual bool Lock() = 0;
    virtual bool Unlock() = 0;
};

}  // namespace Tavo
