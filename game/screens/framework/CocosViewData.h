#pragma once

#include <memory>

// What a caller hands to a view when it shows it. Views and the scene manager own it through
// a shared pointer, so data of a request that is dropped (a popup already queued, a popup asked
// for during a state change) or of a view that unloads is freed without the caller's help.
// Screens read it back with dynamic_cast to their own record type; data of another type reads
// as absent.
class CocosViewData {
public:
    virtual ~CocosViewData() = default;
};

using CocosViewDataPtr = std::shared_ptr<CocosViewData>;

// A single flag as view data: the background's "hide the top bar" switch and the scrim's
// "keep the currency panel" switch.
class CocosFlagData : public CocosViewData {
public:
    explicit CocosFlagData(bool value) : value(value) {}
    bool value;
};

template <class T>
T* CocosViewDataAs(const CocosViewDataPtr& data)
{
    return dynamic_cast<T*>(data.get());
}
