#include "sdk/torvin/base/TorvinError.h"

namespace QZ::Torvin {

TorvinError::TorvinError(std::shared_ptr<const TorvinError> cause, std::string domain, int code,
                         std::optional<std::string> reason)
    : mDomain(std::move(domain)), mCode(code), mReason(std::move(reason)), mCause(std::move(cause))
{
}

TorvinError TorvinError::errorWithErrorCode(int code, std::optional<std::string> reason)
{
    return TorvinError(nullptr, kDomain, code, std::move(reason));
}

TorvinError TorvinError::errorWithErrorCause(const TorvinError& cause, int code, std::optional<std::string> reason)
{
    return TorvinError(std::make_shared<TorvinError>(cause), kDomain, code, std::move(reason));
}

std::string TorvinError::description() const
{
    std::string text = mDomain + "(" + std::to_string(mCode) + ")";
    if (mReason)
        text += ": " + *mReason;
    text += mCause ? " Cause:(" + mCause->description() + ")" : " Cause: null";
    return text;
}

} // namespace QZ::Torvin
