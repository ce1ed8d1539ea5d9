/*
 * Wraps std::vector so that each stored pointer carries one retain, taken when it enters and given
 * back when it leaves. pushBack and insert turn null away, which is why the other methods call
 * release without testing. Removal takes the pointer out of _data before releasing it, so a
 * destructor that reaches back into the list finds it consistent. raw() and the mutable iterators
 * bypass the counting: code using them may reorder elements but not add, drop or replace any.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace cocos2d {

// An ordered list of engine objects that retains what it holds (T is a pointer to a Ref type).
template <class T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(std::initializer_list<T> items) { for (T item : items) pushBack(item); }
    Vector(const Vector& o) : _data(o._data) { for (T item : _data) item->retain(); }
    Vector& operator=(const Vector& o) {
        if (this != &o) {
            for (T item : o._data) item->retain();
            clear();
            _data = o._data;
        }
        return *this;
    }
    ~Vector() { clear(); }

    void pushBack(T item) { if (item) { item->retain(); _data.push_back(item); } }
    void insert(size_t index, T item) {
        if (!item) return;
        item->retain();
        // An index past the end appends: 10 in a list of 3 becomes 3.
        _data.insert(_data.begin() + std::min(index, _data.size()), item);
    }
    // Removes the first occurrence; false when absent.
    bool eraseObject(T item) {
        auto it = std::find(_data.begin(), _data.end(), item);
        if (it == _data.end()) return false;
        _data.erase(it);
        item->release();
        return true;
    }
    void erase(size_t index) {
        if (index >= _data.size()) return;
        T item = _data[index];
        _data.erase(_data.begin() + index);
        item->release();
    }
    void clear() {
        // Emptied through a swap, so a release that runs code touching this list sees it empty and
        // cannot disturb the loop.
        std::vector<T> old;
        old.swap(_data);
        for (T item : old) item->release();
    }
    // Out of range gives null, not an error: at(3) on three items is null.
    T at(size_t index) const { return index < _data.size() ? _data[index] : nullptr; }
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }
    bool contains(T item) const { return std::find(_data.begin(), _data.end(), item) != _data.end(); }
    // -1 when absent.
    long getIndex(T item) const {
        auto it = std::find(_data.begin(), _data.end(), item);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    void reserve(size_t n) { _data.reserve(n); }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    // For in-place reordering (stable sort by z); the retained set stays the same.
    std::vector<T>& raw() { return _data; }

private:
    std::vector<T> _data;
};

} // namespace cocos2d
