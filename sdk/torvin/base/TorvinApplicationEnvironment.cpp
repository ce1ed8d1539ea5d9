#include "sdk/torvin/base/TorvinApplicationEnvironment.h"

#include <filesystem>
#include <openssl/rand.h>

#include "platform/linux/PrivateFile.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"

namespace QZ::Torvin {

namespace {

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

constexpr const char* kVendorIdItem = "com.qz.torvin.identifierForVendor";

} // namespace

TorvinApplicationEnvironment::TorvinApplicationEnvironment(std::string bundleId, std::string version,
                                                           std::string documentsFolder, std::string cachesFolder,
                                                           const std::string& configurationName)
    : mBundleId(std::move(bundleId)), mVersion(std::move(version)),
      mDocumentPath(JoinPath(JoinPath(documentsFolder, "Torvin"), configurationName)),
      mCachePath(JoinPath(JoinPath(cachesFolder, "Torvin"), configurationName)), mTempPath(JoinPath(mCachePath, "temp"))
{
}

void TorvinApplicationEnvironment::setup()
{
    if (!Tavo::MakePrivateFolder(mDocumentPath) || !Tavo::MakePrivateFolder(mTempPath)) {
        TorvinWrite(kTorvinLogFatal, this, "Cannot create necessary folder for error " + mDocumentPath);
        return;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(mTempPath, error)) {
        TorvinWrite(kTorvinLogVerbose, this, "Delete temp file " + entry.path().filename().string());
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

std::string TorvinApplicationEnvironment::getIdentifierForVendor() const
{
    if (std::optional<std::string> stored = TorvinKeychainWrapper::readData(kVendorIdItem, std::string()))
        return *stored;
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return std::string();
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static const char* kHex = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += '-';
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 15];
    }
    TorvinKeychainWrapper::writeData(id, kVendorIdItem, std::string());
    return id;
}

} // namespace QZ::Torvin
