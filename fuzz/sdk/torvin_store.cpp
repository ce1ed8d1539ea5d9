// fuzz-deps: torvin_sdk tavo_platform_linux
// Arbitrary bytes as the player-services SDK's stored store form (plain and enciphered, in every
// cipher generation it reads) and straight through the decryptor.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "fuzz/support/FuzzScratch.h"
#include "fuzz/support/TorvinFuzzLog.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/persistence/TorvinEncryptor.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"
#include "fuzz/support/FuzzSdkDrivers.h"

namespace {

// Built on the first call and reused for every later input, so the key set-up runs once per
// process and each input meets the same encryptor. The object is never deleted, so no destructor
// runs at exit.
QZ::Torvin::TorvinEncryptor& FuzzEncryptor()
{
    static QZ::Torvin::TorvinEncryptor* encryptor = [] {
        const std::string folder = FuzzScratchPath("torvin_store_");
        // Set before the encryptor exists and is asked for its key, so keychain files used from
        // then on belong to the scratch folder.
        QZ::Torvin::TorvinKeychainWrapper::setFolder(folder);
        QuietTorvinLogForFuzzing();
        auto* made = new QZ::Torvin::TorvinEncryptor([] { return std::string("fuzz-vendor"); }, "com.example.fuzz");
        made->getCurrentKey();
        return made;
    }();
    return *encryptor;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QZ::Torvin::TorvinEncryptor& encryptor = FuzzEncryptor();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> content;
    bool encrypted = false;
    bool backUp = false;
    bool rewrite = false;
    // Nothing reads the content or the three flags afterwards: any result is accepted, and only a
    // fault fails the run.
    QZ::Torvin::TorvinPersistenceImpl::parseStoredForm(bytes, &encryptor, content, encrypted, backUp, rewrite);
    bool legacy = false;
    // The same bytes go in whole, whatever form the parser above took them for.
    encryptor.decrypt(bytes, &legacy);
    return 0;
}
