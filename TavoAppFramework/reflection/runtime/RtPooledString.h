#pragma once

// A text held through the process-wide string table: its index there plus a
// pointer to the pooled text ("" for index 0). Holding one keeps one
// reference on the index, so the text stays put and the index stays bound to
// it. Table names, object-name maps and unresolved id records use it, and
// compare by index rather than by text.

#include <cstdint>
#include <string>

namespace Tavo {

class RtPooledString {
public:
    RtPooledString() = default;
    // Interns the text and takes a reference (a null or empty text is index 0).
    explicit RtPooledString(const wchar_t* text);
    explicit RtPooledString(const std::wstring& text);
    RtPooledString(const RtPooledString& other);
    RtPooledString(RtPooledString&& other) noexcept;
    RtPooledString& operator=(const RtPooledString& other);
    RtPooledString& operator=(RtPooledString&& other) noexcept;
    ~RtPooledString();

    // Takes a reference on an index that the caller obtained from the table.
    static RtPooledString FromIndex(uint32_t index);

    uint32_t GetIndex() const { return mIndex; }
    const wchar_t* GetText() const { return mText; }
    bool IsEmpty() const { return mIndex == 0; }
    // Drops the reference; the string becomes index 0, "".
    void Reset();

    friend bool operator==(const RtPooledString& a, const RtPooledString& b) { return a.mIndex == b.mIndex; }
    friend bool operator!=(const RtPooledString& a, const RtPooledString& b) { return a.mIndex != b.mIndex; }
    friend bool operator<(const RtPooledString& a, const RtPooledString& b) { return a.mIndex < b.mIndex; }

private:
    void Acquire(uint32_t index);

    uint32_t mIndex = 0;
    const wchar_t* mText = L"";
};

}  // namespace Tavo
