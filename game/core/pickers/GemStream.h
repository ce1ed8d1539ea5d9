#pragma once

#include <cstddef>
#include <vector>

namespace KruspCore {

class Gem;
class IGemPicker;

// A one-gem buffer in front of a picker: Refill asks the picker only while the buffer is empty,
// Next hands out the buffered gem without ever asking the picker.
class GemStream {
public:
    // picker: not owned; must outlive the stream (null makes a stream that never holds a gem).
    explicit GemStream(IGemPicker* picker) : m_picker(picker) {}
    virtual ~GemStream() = default;

    virtual void Refill();
    // The most recently buffered gem, removed from the buffer; null when the buffer is empty.
    virtual Gem* Next();

    std::size_t GetBufferedCount() const { return m_buffer.size(); }

private:
    IGemPicker* m_picker;
    std::vector<Gem*> m_buffer;
};

}  // namespace KruspCore
