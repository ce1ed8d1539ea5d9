/*
 * Turns the server's message objects into the records that the message center shows. The field
 * readers take loosely typed members and fall back to a default; Parse uses them to fill a record,
 * while the configuration builds its text and its age. UpdateExpiry renews the expiry text against
 * the configuration's clock. The picture record runs the text record's Parse first and then picks
 * its layout from the result.
 */
#include "game/features/liveops/messagecenter/MessageCenterMessages.h"

#include <cmath>
#include <cstdlib>

#include "game/features/liveops/messagecenter/MessageCenterConfig.h"

namespace Tavo {

namespace MessageCenterFields {

// A real is cut toward zero, so -3.7 gives -3. A string goes through strtoll: "12abc" gives 12 and
// "abc" gives 0, not the fallback.
int64_t Integer(const StructuredData::Node* object, const char* name, int64_t fallback)
{
    const StructuredData::Node* member = object != nullptr ? object->FindMember(name) : nullptr;
    if (member == nullptr)
        return fallback;
    if (member->IsInt64())
        return member->GetInt64Value();
    if (member->IsDouble()) {
        const double value = std::trunc(member->GetDoubleValue());
        if (std::isnan(value))
            return fallback;
        // Casting a double outside the int64_t range is undefined, so values near the limits are
        // clamped before the cast.
        return value >= 9.2e18 ? INT64_MAX : value <= -9.2e18 ? INT64_MIN : static_cast<int64_t>(value);
    }
    if (member->IsString())
        return std::strtoll(member->GetStringValue(), nullptr, 10);
    return fallback;
}

std::string Text(const StructuredData::Node* object, const char* name, const std::string& fallback)
{
    const StructuredData::Node* member = object != nullptr ? object->FindMember(name) : nullptr;
    if (member != nullptr && member->IsString())
        return member->GetStringValue();
    if (member != nullptr && member->IsInt64())
        return std::to_string(member->GetInt64Value());
    return fallback;
}

bool Flag(const StructuredData::Node* object, const char* name, bool fallback)
{
    const StructuredData::Node* member = object != nullptr ? object->FindMember(name) : nullptr;
    if (member == nullptr)
        return fallback;
    if (member->IsBool())
        return member->GetBoolValue();
    if (member->IsInt64())
        return member->GetInt64Value() != 0;
    if (member->IsString()) {
        const std::string text = member->GetStringValue();
        // Text without a leading number counts as 0: "2" is true, "yes" is false.
        return text == "true" || (text != "false" && std::strtoll(text.c_str(), nullptr, 10) != 0);
    }
    return fallback;
}

}  // namespace MessageCenterFields

void MessageCenterTextTypeMsg::Parse(const StructuredData::Node* message, const MessageCenterConfig& config)
{
    // With no message or an unknown tab the record keeps the values it had.
    if (message == nullptr || config.FindTab(mTabId) == nullptr)
        return;
    mMessageId = MessageCenterFields::Text(message, "messageId");
    mText = config.BuildMessageText(message, mTabId);
    mTimestamp = MessageCenterFields::Integer(message, "timestamp", 0);
    mTimeText = config.FormatTimeAgo(mTimestamp);
    mLayoutType = static_cast<int32_t>(MessageCenterFields::Integer(message, "layoutType", 0));
    mDeepLinkUrl = MessageCenterFields::Text(message, "deepLinkUrl");
    mExpiration = MessageCenterFields::Integer(message, "expiration", 0);
}

bool MessageCenterTextTypeMsg::UpdateExpiry(const MessageCenterConfig& config)
{
    // An expiration equal to Now() is still valid. Once expired, the last expiry text stays as it
    // was.
    const double left = static_cast<double>(mExpiration) - config.Now();
    if (left < 0.0)
        return true;
    mExpiryText = MessageCenterConfig::FormatExpiry(left >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(left));
    return false;
}

void MessageCenterTextImageTypeMsg::Parse(const StructuredData::Node* message, const MessageCenterConfig& config)
{
    MessageCenterTextTypeMsg::Parse(message, config);
    if (message == nullptr || config.FindTab(mTabId) == nullptr)
        return;
    mImageUrl = MessageCenterFields::Text(message, "imageUrl");
    // Replaces the layoutType that the base read from the server. It depends on mText, so the base
    // Parse has to run first.
    mLayoutType = mImageUrl.empty() ? 0 : mText.empty() ? 3 : 2;
}

}  // namespace Tavo
