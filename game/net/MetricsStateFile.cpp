/*
 * Turns the metrics state into its binary file form and back. Write and Read go through the fields
 * in the same order without tags, so a change to one needs the matching change in the other. The
 * file functions put a Buffer between them and the disk.
 */
#include "game/net/MetricsStateFile.h"

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/storage/FileStore.h"

namespace Tavo {

namespace {

// Upper bound of a state file read from disk; a bigger file is not ours.
constexpr uintmax_t kMetricsStateMaxFileBytes = 64u * 1024u * 1024u;

} // namespace

void MetricsState::Write(Buffer& out)
{
    out.WriteUInt32(kMagic);
    out.WriteUInt32(kVersion);
    out.WriteDouble(samplingKey);
    out.WriteString(lastClientVersion);
    StructuredData empty(StructuredData::kEmptyObject);
    // An unfinished document is replaced by an empty object, because the reader expects a document
    // at this position.
    throttles.IsFinished() ? throttles.WriteBinary(out) : empty.WriteBinary(out);
    out.WriteUInt32(static_cast<uint32_t>(reports.size()));
    for (auto& report : reports) {
        out.WriteUInt32(0);
        StructuredData& payload = report->GetDocument();
        if (payload.IsFinished()) {
            payload.WriteBinary(out);
        } else {
            empty.WriteBinary(out);
        }
    }
}

uint32_t MetricsState::Read(Buffer& in)
{
    reports.clear();
    if (in.ReadUInt32() != kMagic || in.HasReadError()) {
        return 0;
    }
    uint32_t version = in.ReadUInt32();
    samplingKey = in.ReadDouble();
    // Any version above 1 is read with the version 2 layout.
    if (version > 1) {
        lastClientVersion = in.ReadString();
    } else {
        (void)in.ReadInt32();
        // Not empty, so AddLaunchInfo would not take this value for an install.
        lastClientVersion = "0";
    }
    StructuredData document;
    if (document.ReadBinary(in)) {
        throttles = document;
    } else {
        throttles.Clear();
    }
    uint32_t count = in.ReadUInt32();
    for (uint32_t i = 0; i < count && !in.AtEnd() && !in.HasReadError(); ++i) {
        (void)in.ReadUInt32();
        auto report = std::make_unique<Report>();
        if (!report->GetDocument().ReadBinary(in)) {
            break;
        }
        reports.push_back(std::move(report));
        // The oldest is at the front: when report 1001 is added, the first one goes.
        if (reports.size() > kQueueLimit) {
            reports.erase(reports.begin());
        }
    }
    // The magic matched, so a stored version of 0 is returned as 1; 0 would mean no state file.
    return version == 0 ? 1 : version;
}

bool MetricsState::SaveToFile(const std::string& path)
{
    Buffer out;
    Write(out);
    return SaveFileReplacing(path, out.GetDataPtr(), out.GetDataLen());
}

uint32_t MetricsState::LoadFromFile(const std::string& path)
{
    // Cleared here as well, since a failed file read returns before Read can do it.
    reports.clear();
    std::string bytes;
    if (!ReadFileOrPending(path, bytes, kMetricsStateMaxFileBytes)) {
        return 0;
    }
    Buffer in;
    in.SetData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return Read(in);
}

} // namespace Tavo
