// fuzz-deps: vok_analytics tavo_platform_linux
// The analytics record cache file of any bytes: read without fault, every entry read back writes
// and reads again to the same records, and a cleanly read file writes back byte for byte.
#include "sdk/vokanalytics/upload/RecordCache.h"
#include "fuzz/support/FuzzSdkDrivers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using vokanalytics::RecordCache;
using vokanalytics::StoredRecord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    bool clean = false;
    const std::vector<StoredRecord> records = RecordCache::parse(text, clean);
    const std::string written = RecordCache::serialise(records);
    bool again = false;
    const std::vector<StoredRecord> back = RecordCache::parse(written, again);
    if (!again || back.size() != records.size())
        std::abort();
    for (std::size_t i = 0; i < back.size(); ++i)
        if (back[i].id != records[i].id || back[i].stream != records[i].stream || back[i].data != records[i].data ||
            back[i].refusals != records[i].refusals)
            std::abort();
    if (clean && !text.empty() && written != text)
        std::abort();
    return 0;
}
