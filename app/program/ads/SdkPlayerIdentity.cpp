#include "app/program/ads/SdkPlayerIdentity.h"

#include <utility>

namespace Tavo {

SdkPlayerIdentity::SdkPlayerIdentity(std::function<Values()> read)
    : mOwner(std::this_thread::get_id()), mRead(std::move(read))
{
    Refresh();
}

void SdkPlayerIdentity::Refresh()
{
    if (std::this_thread::get_id() == mOwner && mRead)
        Keep(mRead());
}

void SdkPlayerIdentity::Stop()
{
    if (std::this_thread::get_id() != mOwner)
        return;
    Refresh();
    mRead = nullptr;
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
