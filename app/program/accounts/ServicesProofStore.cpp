#include "app/program/accounts/ServicesProofStore.h"

#include "TavoAppFramework/app/MachineDriver.h"
#include "platform/linux/files/KeychainItem.h"

namespace Tavo {

std::string ServicesProofStore::Get(const std::string& playerId) const
{
    if (playerId.empty())
        return std::string();
    KeychainItem item(mFolder, kItem);
    const std::string proof = item.IsValid() ? item.GetValue(playerId) : std::string();
    // A value damaged at rest proves nothing: it counts as lost, and the server gives no other.
    return IsWellFormed(proof) ? proof : std::string();
}

void ServicesProofStore::Keep(const std::string& playerId, const std::string& proof) const
{
    if (playerId.empty() || !IsWellFormed(proof))
        return;
    KeychainItem item(mFolder, kItem);
    if (item.IsValid())
        item.SetValue(playerId, proof);
    ++mWrites;
}

std::string ServicesProofStore::InstallKey() const
{
    KeychainItem item(mFolder, kKeyItem);
    if (!item.IsValid())
        return std::string();
    if (const std::string kept = item.GetValue("install"); IsWellFormed(kept))
        return kept;
    const std::string made = SecureRandomHex(32);
    if (made.empty())
        return std::string();
    // A key that is not kept would be asked with once and never again: none is better.
    return item.SetValue("install", made) && item.GetValue("install") == made ? made : std::string();
}

bool ServicesProofStore::IsWellFormed(const std::string& proof)
{
    if (proof.size() < 32 || proof.size() > 128)
        return false;
    for (const char c : proof)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

}  // namespace Tavo
