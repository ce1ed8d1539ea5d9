#pragma once

// A list of records each kept with its transaction id in the player's data file, from before the
// request leaves until the game server answered it: one whose answer was lost (a cut connection,
// a quit, a crash) goes again under its own id, and the server, which applies a transaction once,
// answers a repeat with what it did the first time. The list is a section of the file: an array,
// under the section's name, of one object per record.
//
// `List` derives from it and gives the section's name (kSection), the most a file brings back
// (kMostKept), how a record's members are written (WriteMembers) and how an object of the file
// becomes a record (ReadRecord, which keeps it or passes it over).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/data/PlayerDataCache.h"

namespace Tavo {

template <typename List, typename Record>
class KeptTransactionList {
public:
    // False when none was kept under the id.
    bool Forget(const std::string& transactionId)
    {
        const auto at = std::find_if(m_records.begin(), m_records.end(),
                                     [&](const Record& kept) { return kept.transactionId == transactionId; });
        if (at == m_records.end())
            return false;
        m_records.erase(at);
        return true;
    }
    bool Holds(const std::string& transactionId) const
    {
        return std::any_of(m_records.begin(), m_records.end(),
                           [&](const Record& kept) { return kept.transactionId == transactionId; });
    }
    const std::vector<Record>& Records() const { return m_records; }
    void Clear() { m_records.clear(); }

    void Save(StructuredData& writer) const
    {
        writer.BeginArray(List::kSection);
        for (const Record& kept : m_records) {
            writer.BeginObject();
            List::WriteMembers(writer, kept);
            writer.EndObject();
        }
        writer.EndArray();
    }
    // Reads the records the file holds; anything else there is passed over.
    void Load(const StructuredData::Node* root)
    {
        m_records.clear();
        const StructuredData::Node* list = root != nullptr ? root->GetMemberArray(List::kSection) : nullptr;
        if (list == nullptr)
            return;
        for (const StructuredData::Node* node = list->ChildrenBegin(); node != list->ChildrenEnd();
             node = node->Next()) {
            if (node->IsObject())
                static_cast<List&>(*this).ReadRecord(*node);
        }
    }

protected:
    // Replaces the record kept under the same transaction, or adds it while fewer than `most` are
    // kept; false when it was not kept.
    bool Put(const Record& record, size_t most = SIZE_MAX)
    {
        for (Record& kept : m_records) {
            if (kept.transactionId == record.transactionId) {
                kept = record;
                return true;
            }
        }
        if (m_records.size() >= most)
            return false;
        m_records.push_back(record);
        return true;
    }
    // A string member of a record's object; empty when it is missing or not a string.
    static std::string TextMember(const StructuredData::Node& node, const char* name)
    {
        const StructuredData::Node* member = node.FindMember(name);
        const char* text = member != nullptr ? member->GetStringValue() : nullptr;
        return text != nullptr ? std::string(text) : std::string();
    }

    std::vector<Record> m_records;
};

// A kept list as a section of the player's data file: written with each save of the player data
// and restored by each load; another player or a deleted account starts with none.
template <typename List>
class KeptTransactionSection final : public IUserDataSection {
public:
    explicit KeptTransactionSection(List& kept) : mKept(kept) {}
    void ResetSection() override { mKept.Clear(); }
    void WriteSection(StructuredData& document) const override { mKept.Save(document); }
    void ReadSection(const StructuredData::Node& root) override { mKept.Load(&root); }

private:
    List& mKept;
};

}  // namespace Tavo
