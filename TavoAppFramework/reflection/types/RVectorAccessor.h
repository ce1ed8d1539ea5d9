#pragma once

// How a vector type reaches the elements of a vector value.

#include <cstdint>
#include <vector>

namespace Reflection {

class RVectorAccessor {
public:
    virtual ~RVectorAccessor() = default;
    virtual int32_t Count(const void* instance) const = 0;
    // Address of an element; null outside [0, Count).
    virtual void* Element(void* instance, int32_t index) const = 0;
    // Makes the vector hold `count` elements (negative counts are taken as 0).
    virtual void Resize(void* instance, int32_t count) const = 0;
};

// Accessor for a std::vector<T> value.
template <class T>
class RStdVectorAccessor : public RVectorAccessor {
public:
    int32_t Count(const void* instance) const override
    {
        return static_cast<int32_t>(static_cast<const std::vector<T>*>(instance)->size());
    }
    void* Element(void* instance, int32_t index) const override
    {
        auto* vector = static_cast<std::vector<T>*>(instance);
        if (index < 0 || static_cast<std::size_t>(index) >= vector->size())
            return nullptr;
        return &(*vector)[static_cast<std::size_t>(index)];
    }
    void Resize(void* instance, int32_t count) const override
    {
        static_cast<std::vector<T>*>(instance)->resize(count > 0 ? static_cast<std::size_t>(count) : 0u);
    }
};

}  // namespace Reflection
