// fuzz-deps: tavo_files
// Arbitrary bytes as a profile index ("users.dat"): a read that succeeds
// must write back bytes that read again to the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/files/ProfileDriver.h"

namespace {

class ProfileFuzzFactory : public Tavo::ProfileFactory {
public:
    std::unique_ptr<Tavo::ProfileRecord> CreateProfile() override { return std::make_unique<Tavo::ProfileRecord>(); }
    int32_t GetVersion() const override { return 1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // No file is touched: the driver is only asked to parse and build.
    static Tavo::DiskFileDriver files(Tavo::AppFolderLayout{});
    ProfileFuzzFactory factory;
    Tavo::FilesystemProfileDriver profiles(files, &factory);
    if (!profiles.ParseIndex(data, size))
        return 0;
    const std::vector<uint8_t> written = profiles.BuildIndex();
    Tavo::FilesystemProfileDriver again(files, &factory);
    if (!again.ParseIndex(written.data(), written.size()) || again.GetProfileCount() != profiles.GetProfileCount() ||
        again.BuildIndex() != written)
        std::abort();
    return 0;
}
