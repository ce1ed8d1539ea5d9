#pragma once

namespace KruspCore {

// A record that lives in an ObjectPool. Reset puts it back into its freshly made state; the pool
// calls it whenever it hands the record out and whenever the record comes back.
class IPoolObject {
public:
    virtual ~IPoolObject() = default;
    virtual void Reset() = 0;
};

}  // namespace KruspCore
