#include "sdk/vokanalytics/upload/RecordCache.h"

#include <cctype>

namespace vokanalytics {

namespace {

// Reads a decimal number of at most `maxDigits` digits, without leading zeros (the form the
// writer uses), ending at `end`; false otherwise.
bool readNumber(const std::string& bytes, std::size_t& pos, char end, std::size_t maxDigits, std::size_t& out)
{
    if (pos + 1 < bytes.size() && bytes[pos] == '0' && std::isdigit(static_cast<unsigned char>(bytes[pos + 1])))
        return false;
    std::size_t digits = 0;
    out = 0;
    while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos]))) {
        if (++digits > maxDigits)
            return false;
        out = out * 10 + static_cast<std::size_t>(bytes[pos] - '0');
        ++pos;
    }
    if (digits == 0 || pos >= bytes.size() || bytes[pos] != end)
        return false;
    ++pos;
    return true;
}

} // namespace

std::string RecordCache::header()
{
    return "VKA-RECORDS 1\n";
}

bool RecordCache::isValidId(const std::string& id)
{
    if (id.empty() || id.size() > kMaxIdSize)
        return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            return false;
    return true;
}

std::string RecordCache::entry(const StoredRecord& record)
{
    if (!isValidId(record.id) || record.stream.empty() || record.stream.size() > kMaxStreamSize ||
        record.data.size() > kMaxDataSize || record.refusals < 0 || record.refusals > kMaxRefusals)
        return std::string();
    return "R " + record.id + " " + std::to_string(record.refusals) + " " + std::to_string(record.stream.size()) +
           " " + std::to_string(record.data.size()) + "\n" + record.stream + record.data + "\n";
}

std::string RecordCache::serialise(const std::vector<StoredRecord>& records)
{
    std::string out = header();
    for (const StoredRecord& record : records)
        out += entry(record);
    return out;
}

std::vector<StoredRecord> RecordCache::parse(const std::string& bytes, bool& clean)
{
    std::vector<StoredRecord> records;
    const std::string head = header();
    if (bytes.compare(0, head.size(), head) != 0) {
        clean = bytes.empty();
        return records;
    }
    std::size_t pos = head.size();
    while (pos < bytes.size()) {
        if (bytes.compare(pos, 2, "R ") != 0) {
            clean = false;
            return records;
        }
        std::size_t p = pos + 2;
        const std::size_t idEnd = bytes.find(' ', p);
        if (idEnd == std::string::npos || idEnd - p > kMaxIdSize) {
            clean = false;
            return records;
        }
        StoredRecord record;
        record.id = bytes.substr(p, idEnd - p);
        p = idEnd + 1;
        std::size_t refusals = 0, streamSize = 0, dataSize = 0;
        if (!isValidId(record.id) || !readNumber(bytes, p, ' ', 4, refusals) || refusals > kMaxRefusals ||
            !readNumber(bytes, p, ' ', 3, streamSize) || streamSize == 0 || streamSize > kMaxStreamSize ||
            !readNumber(bytes, p, '\n', 7, dataSize) || dataSize > kMaxDataSize ||
            bytes.size() - p < streamSize + dataSize + 1 || bytes[p + streamSize + dataSize] != '\n') {
            clean = false;
            return records;
        }
        record.refusals = static_cast<int>(refusals);
        record.stream = bytes.substr(p, streamSize);
        record.data = bytes.substr(p + streamSize, dataSize);
        records.push_back(std::move(record));
        pos = p + streamSize + dataSize + 1;
    }
    clean = true;
    return records;
}

} // namespace vokanalytics
