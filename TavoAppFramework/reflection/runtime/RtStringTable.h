#pragma once

// Process-wide table of reference-counted wide texts that names run-time
// objects. A text is known by its table number: entry index + 1, with 0 for
// the empty text. Entries are never removed: a released entry keeps its index
// and is handed to the next new text (last released first), so numbers are
// recycled before the table grows. Used from one thread; nothing is locked.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

class RtStringTable {
public:
    struct Entry {
        Entry* previous = nullptr;
        Entry* next = nullptr;
        int32_t index = 0;
        std::wstring text;  // empty while the entry is released
        int32_t referenceCount = 0;
    };

    // The process-wide table, created empty on first use and never destroyed.
    static RtStringTable& GetInstance();

    RtStringTable();
    ~RtStringTable() = default;
    RtStringTable(const RtStringTable&) = delete;
    RtStringTable& operator=(const RtStringTable&) = delete;

    // Number of a text (0 for a null or empty text); the entry's count is not changed.
    int32_t Intern(const wchar_t* text);
    // Number of a text already in the table, or 0; never adds an entry.
    int32_t Find(const wchar_t* text) const;
    // Raises the count of an entry; gives the new count. Number 0, unknown
    // numbers and released entries are refused with 0; a count at its
    // largest value stays there.
    int32_t AddRef(int32_t number);
    // Lowers the count; at the last reference the text is dropped and the entry
    // released for reuse. Gives the new count, 0 once released. An entry whose
    // count is already 0 holds no reference to give back: it is left as it is.
    int32_t Release(int32_t number);
    // Current count of a number (0 for 0 and unknown numbers).
    int32_t GetRefCount(int32_t number) const;
    // Text of a number; empty for 0 and for unknown numbers.
    const wchar_t* GetString(int32_t number) const;

    // Entry of a non-empty text: the existing one, else a released entry
    // reused, else a new one. A new or reused entry starts with count 0.
    Entry* FindOrAdd(const wchar_t* text);

    size_t GetEntryCount() const { return m_entries.size(); }
    const Entry* GetEntry(int32_t index) const;

private:
    struct TextLess {
        bool operator()(const wchar_t* a, const wchar_t* b) const;
    };

    static void Unlink(Entry* entry);
    static void LinkFirst(Entry* sentinel, Entry* entry);
    Entry* EntryOfNumber(int32_t number) const;

    std::map<const wchar_t*, int32_t, TextLess> m_textMap;  // keys point into the entries' own texts
    std::vector<std::unique_ptr<Entry>> m_entries;
    Entry m_released;  // sentinel: most recently released first
    Entry m_live;      // sentinel: most recently added first
};

}  // namespace Tavo
