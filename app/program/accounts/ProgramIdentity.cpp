#include "app/program/accounts/ProgramIdentity.h"

#include <cstdio>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/hashing/Crc32.h"
#include "TavoAppFramework/core/storage/SavedFileRecovery.h"
#include "platform/linux/files/KeychainItem.h"

namespace Tavo {

namespace {

constexpr size_t kMaxIdLength = 128;

std::string IdChecksum(const std::string& id)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x",
                  static_cast<unsigned>(Crc32Msb(0xFFFFFFFFu, id.data(), static_cast<int32_t>(id.size()))));
    return text;
}

// The id an item holds when its form and checksum are sound, else empty; `path` gets the item's
// file.
std::string ReadSoundId(const std::string& folder, const char* name, std::string& path)
{
    KeychainItem item(folder, name);
    path = item.GetPath();
    if (!item.IsValid())
        return std::string();
    const std::string id = item.GetValue("value");
    if (!ProgramIdentity::IsWellFormedId(id) || item.GetValue("check") != IdChecksum(id))
        return std::string();
    return id;
}

// The id of an item stored before ids carried a checksum: taken when it has the form of one.
std::string ReadUncheckedId(const std::string& folder, const char* name)
{
    KeychainItem item(folder, name);
    if (!item.IsValid() || !item.GetValue("check").empty())
        return std::string();
    const std::string id = item.GetValue("value");
    return ProgramIdentity::IsWellFormedId(id) ? id : std::string();
}

bool WriteId(const std::string& folder, const char* name, const std::string& id)
{
    KeychainItem item(folder, name);
    if (!item.IsValid())
        return false;
    if (id.empty())
        return item.Reset();
    // The checksum first: a write cut short between the two leaves a value that fails it.
    return item.SetValue("check", IdChecksum(id)) && item.SetValue("value", id);
}

bool ItemIsEmpty(const std::string& folder, const char* name)
{
    KeychainItem item(folder, name);
    return !item.IsValid() || (item.GetValue("value").empty() && item.GetValue("check").empty());
}

} // namespace

ProgramIdentity::ProgramIdentity(std::string keychainFolder, std::function<std::string()> syntheticId)
    : mFolder(std::move(keychainFolder))
{
    mSyntheticId = std::move(syntheticId);
}

bool ProgramIdentity::IsWellFormedId(const std::string& id)
{
    if (id.empty() || id.size() > kMaxIdLength)
        return false;
    for (unsigned char c : id) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_' || c == '.' || c == ':';
        if (!allowed)
            return false;
    }
    return true;
}

std::string ProgramIdentity::Get() const
{
    std::string confirmed = Confirmed();
    return confirmed.empty() ? Synthetic() : confirmed;
}

std::string ProgramIdentity::Confirmed() const
{
    std::string storedPath, goodPath;
    const std::string stored = ReadSoundId(mFolder, kItem, storedPath);
    const std::string good = ReadSoundId(mFolder, kGoodCopyItem, goodPath);
    // Either file damaged and written again from the other is whole: nothing of the player's was
    // lost, and the damaged-data notice says nothing of it.
    if (!stored.empty()) {
        if (good != stored && WriteId(mFolder, kGoodCopyItem, stored))
            ForgetUnrecoveredDamagedFile(goodPath);
        return stored;
    }
    if (!good.empty()) {
        // Never the id itself in the log: it names the player's account.
        ConnectionLog::LogWarning(__LINE__, "Identity", "the stored player id was damaged; the last good copy is back");
        if (WriteId(mFolder, kItem, good))
            ForgetUnrecoveredDamagedFile(storedPath);
        return good;
    }
    // An id kept before the checksum: adopted once, and kept with its checksum from now on.
    if (const std::string unchecked = ReadUncheckedId(mFolder, kItem); !unchecked.empty()) {
        Set(unchecked);
        return unchecked;
    }
    if (!ItemIsEmpty(mFolder, kItem))
        ConnectionLog::LogWarning(__LINE__, "Identity", "the stored player id was damaged and had no good copy");
    return std::string();
}

std::string ProgramIdentity::Synthetic() const { return mSyntheticId(); }

void ProgramIdentity::Set(const std::string& id) const
{
    if (!id.empty() && !IsWellFormedId(id)) {
        ConnectionLog::LogWarning(__LINE__, "Identity", "the server's player id has no id's form; the stored one is kept");
        return;
    }
    WriteId(mFolder, kItem, id);
    WriteId(mFolder, kGoodCopyItem, id);
    ++mWrites;
}

} // namespace Tavo
