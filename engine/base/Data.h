#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cocos2d {

// A block of bytes read from a file; "null" data (no bytes) is how a failed read is reported.
class Data {
public:
    Data() = default;
    Data(const uint8_t* bytes, size_t size) : _bytes(bytes, bytes + size) {}
    explicit Data(std::string text) : _bytes(text.begin(), text.end()) {}

    const uint8_t* getBytes() const { return _bytes.empty() ? nullptr : _bytes.data(); }
    size_t getSize() const { return _bytes.size(); }
    bool isNull() const { return _bytes.empty(); }
    void copy(const uint8_t* bytes, size_t size) { _bytes.assign(bytes, bytes + size); }
    void clear() { _bytes.clear(); }
    std::vector<uint8_t>& bytes() { return _bytes; }
    std::string toString() const { return std::string(_bytes.begin(), _bytes.end()); }

    static const Data Null;

private:
    std::vector<uint8_t> _bytes;
};

} // namespace cocos2d
