#pragma once

// The metrics manager's state file ("MetricsCache" in the Documents folder):
// what it must not lose between runs - the sampling key, the client version
// of the previous session start, the last accepted throttle document and the
// reports still queued. Little-endian:
//
//   magic "CRMM" (0x4D4D5243) | version 2 | sampling key (double)
//   | last client version (16-bit length + bytes; version 1: a skipped 32-bit word, read as "0")
//   | throttle document (structured-data binary form)
//   | report count | per report: reserved 32-bit word (0), payload (binary form)
//
// The file comes from disk and is read defensively: a count larger than the
// data can hold stops the read at the first report that does not parse.

#include <cstdint>
#include <string>

#include "TavoAppFramework/app/MetricsReport.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class Buffer;

struct MetricsState {
    static constexpr uint32_t kMagic = 0x4D4D5243;
    static constexpr uint32_t kVersion = 2;
    static constexpr size_t kQueueLimit = 1000;
    static constexpr const char* kFileName = "MetricsCache";

    double samplingKey = 0.0;
    std::string lastClientVersion = "0";
    StructuredData throttles;
    ReportQueue reports;

    // Appends the state in file order.
    void Write(Buffer& out);
    // Replaces the queued reports (and, when the magic matches, the other
    // fields) from the buffer; keeps the newest kQueueLimit reports. Returns
    // the file's version, 0 when it is not a state file.
    uint32_t Read(Buffer& in);

    bool SaveToFile(const std::string& path);
    uint32_t LoadFromFile(const std::string& path);
};

} // namespace Tavo
