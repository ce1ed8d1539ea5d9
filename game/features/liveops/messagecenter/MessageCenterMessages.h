#pragma once

// The records of the message center: one per message object of the server's message list.
// A text message carries its text (built from the tab's template or its description), its id,
// times, layout type and deep link; a text-and-image message adds a picture address.

#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class MessageCenterConfig;

class IMessageCenterMsg {
public:
    virtual ~IMessageCenterMsg() = default;
    virtual void Parse(const StructuredData::Node* message, const MessageCenterConfig& config) = 0;
    virtual std::string GetMessageId() const = 0;
    virtual std::string GetText() const = 0;
    virtual std::string GetTimeText() const = 0;
    virtual std::string GetExpiryText() const = 0;
    virtual int64_t GetTimestamp() const = 0;
    virtual int32_t GetLayoutType() const = 0;
    virtual bool IsRead() const = 0;
    virtual void SetRead(bool read) = 0;
    virtual std::string GetDeepLinkUrl() const = 0;
    virtual std::string GetImageUrl() const = 0;
    // Refreshes the expiry text; true when the message has expired (no expiration counts so).
    virtual bool UpdateExpiry(const MessageCenterConfig& config) = 0;
};

class MessageCenterTextTypeMsg : public IMessageCenterMsg {
public:
    explicit MessageCenterTextTypeMsg(int32_t tabId) : mTabId(tabId) {}
    void Parse(const StructuredData::Node* message, const MessageCenterConfig& config) override;
    std::string GetMessageId() const override { return mMessageId; }
    std::string GetText() const override { return mText; }
    std::string GetTimeText() const override { return mTimeText; }
    std::string GetExpiryText() const override { return mExpiryText; }
    int64_t GetTimestamp() const override { return mTimestamp; }
    int32_t GetLayoutType() const override { return mLayoutType; }
    bool IsRead() const override { return mRead; }
    void SetRead(bool read) override { mRead = read; }
    std::string GetDeepLinkUrl() const override { return mDeepLinkUrl; }
    std::string GetImageUrl() const override { return std::string(); }
    bool UpdateExpiry(const MessageCenterConfig& config) override;
    void SetText(const std::string& text) { mText = text; }
    int32_t GetTabId() const { return mTabId; }

protected:
    std::string mText;
    std::string mMessageId;
    int32_t mTabId;
    int64_t mTimestamp = 0;
    int64_t mExpiration = 0;
    std::string mTimeText;
    bool mRead = true;
    int32_t mLayoutType = 0;
    std::string mDeepLinkUrl;
    std::string mExpiryText;
};

// Layout 0 without a picture, 2 with a picture and text, 3 with a picture alone.
class MessageCenterTextImageTypeMsg : public MessageCenterTextTypeMsg {
public:
    using MessageCenterTextTypeMsg::MessageCenterTextTypeMsg;
    void Parse(const StructuredData::Node* message, const MessageCenterConfig& config) override;
    std::string GetImageUrl() const override { return mImageUrl; }

private:
    std::string mImageUrl;
};

// Readers of message and tab members: integers may come as reals or decimal strings, texts as
// integers; another type leaves the default.
namespace MessageCenterFields {
int64_t Integer(const StructuredData::Node* object, const char* name, int64_t fallback);
std::string Text(const StructuredData::Node* object, const char* name, const std::string& fallback = std::string());
bool Flag(const StructuredData::Node* object, const char* name, bool fallback);
}  // namespace MessageCenterFields

}  // namespace Tavo
