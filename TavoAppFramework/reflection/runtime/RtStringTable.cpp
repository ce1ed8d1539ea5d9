#include "TavoAppFramework/reflection/runtime/RtStringTable.h"

#include <cwchar>
#include <limits>

namespace Tavo {

bool RtStringTable::TextLess::operator()(const wchar_t* a, const wchar_t* b) const
{
    return std::wcscmp(a, b) < 0;
}

RtStringTable& RtStringTable::GetInstance()
{
    // Deliberately never destroyed: ids holding numbers may outlive static teardown.
    static RtStringTable* table = new RtStringTable();
    return *table;
}

RtStringTable::RtStringTable()
{
    m_released.previous = m_released.next = &m_released;
    m_live.previous = m_live.next = &m_live;
}

void RtStringTable::Unlink(Entry* entry)
{
    entry->previous->next = entry->next;
    entry->next->previous = entry->previous;
    entry->previous = entry->next = entry;
}

void RtStringTable::LinkFirst(Entry* sentinel, Entry* entry)
{
    entry->previous = sentinel;
    entry->next = sentinel->next;
    sentinel->next->previous = entry;
    sentinel->next = entry;
}

RtStringTable::Entry* RtStringTable::FindOrAdd(const wchar_t* text)
{
    if (text == nullptr)
        text = L"";
    auto found = m_textMap.lower_bound(text);
    if (found != m_textMap.end() && std::wcscmp(found->first, text) == 0)
        return m_entries[static_cast<size_t>(found->second)].get();

    Entry* entry;
    if (m_released.next != &m_released) {
        entry = m_released.next;
    } else {
        auto fresh = std::make_unique<Entry>();
        fresh->index = static_cast<int32_t>(m_entries.size());
        fresh->previous = fresh->next = fresh.get();
        entry = fresh.get();
        m_entries.push_back(std::move(fresh));
    }
    entry->text = text;
    entry->referenceCount = 0;
    Unlink(entry);
    LinkFirst(&m_live, entry);
    m_textMap.insert_or_assign(entry->text.c_str(), entry->index);
    return entry;
}

int32_t RtStringTable::Intern(const wchar_t* text)
{
    if (text == nullptr || text[0] == L'\0')
        return 0;
    return FindOrAdd(text)->index + 1;
}

RtStringTable::Entry* RtStringTable::EntryOfNumber(int32_t number) const
{
    if (number <= 0 || static_cast<size_t>(number) > m_entries.size())
        return nullptr;
    return m_entries[static_cast<size_t>(number - 1)].get();
}

const RtStringTable::Entry* RtStringTable::GetEntry(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return nullptr;
    return m_entries[static_cast<size_t>(index)].get();
}

int32_t RtStringTable::Find(const wchar_t* text) const
{
    if (text == nullptr || text[0] == L'\0')
        return 0;
    auto found = m_textMap.find(text);
    return found == m_textMap.end() ? 0 : found->second + 1;
}

int32_t RtStringTable::AddRef(int32_t number)
{
    Entry* entry = EntryOfNumber(number);
    // A released entry has no text and may be handed to the next new text:
    // a reference on it would pin whatever text comes next.
    if (entry == nullptr || entry->text.empty())
        return 0;
    if (entry->referenceCount == std::numeric_limits<int32_t>::max())
        return entry->referenceCount;
    return ++entry->referenceCount;
}

int32_t RtStringTable::GetRefCount(int32_t number) const
{
    const Entry* entry = EntryOfNumber(number);
    return entry == nullptr ? 0 : entry->referenceCount;
}

int32_t RtStringTable::Release(int32_t number)
{
    Entry* entry = EntryOfNumber(number);
    // Releasing more than was added would drive the count negative and free
    // the text under its remaining holders.
    if (entry == nullptr || entry->referenceCount <= 0)
        return 0;
    if (entry->referenceCount == 1) {
        m_textMap.erase(entry->text.c_str());
        entry->text.clear();
        entry->referenceCount = 0;
        Unlink(entry);
        LinkFirst(&m_released, entry);
        return 0;
    }
    return --entry->referenceCount;
}

const wchar_t* RtStringTable::GetString(int32_t number) const
{
    const Entry* entry = EntryOfNumber(number);
    return entry == nullptr ? L"" : entry->text.c_str();
}

}  // namespace Tavo
