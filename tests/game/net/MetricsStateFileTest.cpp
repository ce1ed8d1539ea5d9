/*
 * Writes the metrics state, which is sampling key, last client version, throttles and queued
 * reports, and reads it back from a file or a buffer. The value returned by a read is the format
 * version it found, or 0 for foreign data. Besides the plain round trip, the tests pin the limit
 * on kept reports, the reading of version 1 and what survives of data that ends too early.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "NetTestSupport.h"
#include "TavoAppFramework/core/Buffer.h"
#include "game/net/MetricsStateFile.h"

namespace {

// The number n identifies a report after loading, so the tests can tell which ones were kept and
// in what order.
std::unique_ptr<Tavo::Report> MetricsTestReport(int64_t n)
{
    auto report = std::make_unique<Tavo::Report>();
    Tavo::StructuredData& document = report->GetDocument();
    document.BeginObject();
    document.AddInt64("n", n);
    document.AddString("Type", "Session");
    document.EndObject();
    return report;
}

TEST(MetricsStateFileTest, StateRoundTripsThroughTheFile)
{
    // Of this process alone: the thread-checked and the debug-tools builds run this program side by side.
    std::string path = ::testing::TempDir() + "/MetricsCache-" + std::to_string(::getpid());
    Tavo::MetricsState saved;
    // Five eighths is exact in binary, so the loaded key can be compared with plain equality.
    saved.samplingKey = 0.625;
    saved.lastClientVersion = "4321";
    saved.throttles = NetTest::FromJson(R"({"Throttles":{"SessionReport":0.5}})");
    for (int64_t n = 0; n < 3; ++n) {
        saved.reports.push_back(MetricsTestReport(n));
    }
    ASSERT_TRUE(saved.SaveToFile(path));

    Tavo::MetricsState loaded;
    EXPECT_EQ(loaded.LoadFromFile(path), Tavo::MetricsState::kVersion);
    EXPECT_EQ(loaded.samplingKey, 0.625);
    EXPECT_EQ(loaded.lastClientVersion, "4321");
    EXPECT_EQ(NetTest::ToJson(loaded.throttles), R"({"Throttles":{"SessionReport":0.5}})");
    // Stops the test on a wrong count, since the loop below indexes three entries.
    ASSERT_EQ(loaded.reports.size(), 3u);
    for (int64_t n = 0; n < 3; ++n) {
        // The default of -1 is no valid n, so a missing member cannot pass for report 0.
        EXPECT_EQ(loaded.reports[static_cast<size_t>(n)]->GetDocument().GetInt64("$.n", -1), n);
        // No device id was set on these reports; they come back with the default user's name in
        // its place.
        EXPECT_EQ(loaded.reports[static_cast<size_t>(n)]->GetDeviceId(), "_DEFAULTUSER_");
    }
    std::filesystem::remove(path);
}

TEST(MetricsStateFileTest, KeepsTheNewestThousandReports)
{
    Tavo::MetricsState saved;
    for (int64_t n = 0; n < 1500; ++n) {
        saved.reports.push_back(MetricsTestReport(n));
    }
    Tavo::Buffer buffer;
    saved.Write(buffer);
    Tavo::MetricsState loaded;
    EXPECT_EQ(loaded.Read(buffer), 2u);
    ASSERT_EQ(loaded.reports.size(), 1000u);
    // Of the numbers 0 to 1499 the oldest 500 are dropped, so the first one left is 500 and the
    // last 1499.
    EXPECT_EQ(loaded.reports.front()->GetDocument().GetInt64("$.n", -1), 500);
    EXPECT_EQ(loaded.reports.back()->GetDocument().GetInt64("$.n", -1), 1499);
}

TEST(MetricsStateFileTest, ForeignOldAndCutFiles)
{
    // Not a state file: nothing but the queue changes.
    Tavo::MetricsState state;
    state.samplingKey = 0.25;
    // Put in so that the empty queue after the failed read shows that Read clears it.
    state.reports.push_back(MetricsTestReport(1));
    Tavo::Buffer foreign;
    // The first word has to be kMagic; with another one Read returns 0 and leaves the sampling key
    // as it was.
    foreign.WriteUInt32(0x12345678);
    EXPECT_EQ(state.Read(foreign), 0u);
    EXPECT_EQ(state.samplingKey, 0.25);
    EXPECT_TRUE(state.reports.empty());

    // Version 1 keeps a 32-bit word where the client version now is.
    Tavo::Buffer old;
    // Fields in file order: magic, version, sampling key, the 32-bit word, the throttle tree and
    // the number of reports, here 0.
    old.WriteUInt32(Tavo::MetricsState::kMagic);
    old.WriteUInt32(1);
    old.WriteDouble(0.5);
    old.WriteInt32(77);
    Tavo::StructuredData(Tavo::StructuredData::kEmptyObject).WriteBinary(old);
    old.WriteUInt32(0);
    // Preset to something else, so the "0" below must come from Read. The stored 77 is not taken
    // over as a version.
    state.lastClientVersion = "9";
    EXPECT_EQ(state.Read(old), 1u);
    EXPECT_EQ(state.lastClientVersion, "0");
    EXPECT_EQ(state.samplingKey, 0.5);

    // A count far beyond the data: the readable reports are kept, no more.
    Tavo::MetricsState two;
    two.reports.push_back(MetricsTestReport(1));
    two.reports.push_back(MetricsTestReport(2));
    Tavo::Buffer cut;
    two.Write(cut);
    std::vector<uint8_t> bytes = cut.GetData();
    // Three bytes off the end damage only the second report, while the stored count still says
    // two. The length comes from GetDataLen, the part of the buffer in use.
    bytes.resize(cut.GetDataLen() - 3);
    Tavo::Buffer shortened;
    shortened.SetData(bytes);
    Tavo::MetricsState loaded;
    // A cut does not show in the result, which is still the version; only the number of reports
    // tells.
    EXPECT_EQ(loaded.Read(shortened), 2u);
    EXPECT_EQ(loaded.reports.size(), 1u);
}

} // namespace
