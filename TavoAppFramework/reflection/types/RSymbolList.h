#pragma once

// Ordered list of reflection symbols with a lookup by name.
//
// Symbols keep their insertion order in a vector; those added with a
// non-empty name are also found through the name map (names compare byte for
// byte). A later add under a name already mapped replaces the map entry, so
// callers that must not replace look the name up first. An owning list
// deletes every symbol in its vector when it goes away; a refers-only list
// just points at symbols owned elsewhere.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Reflection {

class RSymbol;

template <class T>
class RSymbolListOf {
public:
    explicit RSymbolListOf(bool refersOnly = false) : mRefersOnly(refersOnly) {}
    ~RSymbolListOf()
    {
        if (!mRefersOnly) {
            for (T* symbol : mItems)
                delete symbol;
        }
    }
    RSymbolListOf(const RSymbolListOf&) = delete;
    RSymbolListOf& operator=(const RSymbolListOf&) = delete;

    // Appends the symbol and, for a non-empty name, maps the name to it.
    void Add(const std::string& name, T* symbol)
    {
        mItems.push_back(symbol);
        if (!name.empty())
            mByName[name] = symbol;
    }
    // Appends the symbol without touching the name map.
    void AddUnmapped(T* symbol) { mItems.push_back(symbol); }

    T* Find(const std::string& name) const
    {
        if (name.empty())
            return nullptr;
        auto found = mByName.find(name);
        return found != mByName.end() ? found->second : nullptr;
    }
    bool IsMapped(const std::string& name) const { return Find(name) != nullptr; }

    std::size_t Size() const { return mItems.size(); }
    bool Empty() const { return mItems.empty(); }
    T* At(std::size_t position) const { return position < mItems.size() ? mItems[position] : nullptr; }
    const std::vector<T*>& Items() const { return mItems; }
    auto begin() const { return mItems.begin(); }
    auto end() const { return mItems.end(); }
    bool IsRefersOnly() const { return mRefersOnly; }

private:
    std::vector<T*> mItems;
    std::map<std::string, T*> mByName;
    bool mRefersOnly;
};

using RSymbolList = RSymbolListOf<RSymbol>;

}  // namespace Reflection
