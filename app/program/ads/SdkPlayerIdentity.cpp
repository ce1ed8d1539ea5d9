#include "app/program/ads/SdkPlayerIdentity.h"

#include <utility>

namespace Tavo {

SdkPlayerIdentity::SdkPlayerIdentity(std::function<Values()> read, std::function<const std::string&()> stamp)
    : mOwner(std::this_thread::get_id()), mRead(std::move(read)), mStamp(std::move(stamp))
{
}

void SdkPlayerIdentity::Refresh()
{
    if (std::this_thread::get_id() != mOwner || !mRead)
        return;
    // Compared where it stands; copied only when the values are read again.
    std::string stamp;
    if (mStamp) {
        const std::string& now = mStamp();
        if (mReadAt == now)
            return;
        stamp = now;
    }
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
