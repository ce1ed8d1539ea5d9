/*
 * Lets any thread read the player's values while only the constructing thread runs the hooks that
 * produce them. Get refreshes on that thread, and elsewhere returns the last kept copy.
 */
#include "app/program/ads/SdkPlayerIdentity.h"

#include <utility>

namespace Tavo {

SdkPlayerIdentity::SdkPlayerIdentity(std::function<Values()> read, std::function<std::string()> stamp)
    : mOwner(std::this_thread::get_id()), mRead(std::move(read)), mStamp(std::move(stamp))
{
}

void SdkPlayerIdentity::Refresh()
{
    if (std::this_thread::get_id() != mOwner || !mRead)
        return;
    // Taken before the read, so a change during it shows as a new stamp next time.
    std::string stamp = mStamp ? mStamp() : std::string();
    if (mStamp && mReadAt == stamp)
        return;
    Keep(mRead());
    mReadAt = std::move(stamp);
}

void SdkPlayerIdentity::Stop()
{
    if (std::this_thread::get_id() != mOwner)
        return;
    if (mRead)
        Keep(mRead());
    mRead = nullptr;
    mStamp = nullptr;
    mReadAt.reset();
}

SdkPlayerIdentity::Values SdkPlayerIdentity::Get()
{
    Refresh();
    std::lock_guard lock(mMutex);
    return mValues;
}

void SdkPlayerIdentity::Keep(Values values)
{
    std::lock_guard lock(mMutex);
    mValues = std::move(values);
}

}  // namespace Tavo
