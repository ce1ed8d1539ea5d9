#pragma once

// The message center's inbox: the category tabs read once from the client configuration, the
// messages of each tab from the message-list reply (newest shown first), the per-tab limits,
// unread counts and last-seen times, and the body of the request that clears a tab.
// Both lists come from the server; any member of the wrong type reads as its default.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/features/liveops/messagecenter/MessageCenterMessages.h"

namespace Tavo {

struct MessageCenterTabStruct {
    virtual ~MessageCenterTabStruct() = default;
    std::string displayName;
    std::string tabImgUrl;
    std::string templateV2;
    std::string name;  // the key of the tab's array in the message list
    bool activeForConnected = true;
    bool showUnreadMsgCount = true;
    int32_t priority = 0;
    int32_t index = 0;
    int32_t contentType = 0;       // 0 template text, 1 description (and a picture)
    int32_t cellLayoutType = -1;   // -1 per message, 0 to 3 one cell for every row
    bool enableClearMsgs = true;
    bool hasActionableEntries = true;
};

// What the inbox keeps outside itself: the player data's last-seen time per tab (-1 none), the
// tab count it sizes that list by, the open screen, and the clock. Each seam left unset reports
// itself once in the log and does nothing (a last-seen time stays as it was); the clock is a plain
// hook (unset: the system clock).
struct MessageCenterHostServices {
    Tavo::Seam<int64_t(int32_t tab)> getLastSeen{"MessageCenterHostServices::getLastSeen"};
    Tavo::Seam<void(int32_t tab, int64_t stamp)> setLastSeen{"MessageCenterHostServices::setLastSeen"};
    Tavo::Seam<void(int32_t count)> setTabCount{"MessageCenterHostServices::setTabCount"};
    Tavo::Seam<void()> refreshScreen{"MessageCenterHostServices::refreshScreen"};
    Tavo::Seam<double()> now{"MessageCenterHostServices::now"};  // seconds since the epoch
};

class MessageCenterConfig {
public:
    static constexpr int32_t kNotConnectedTab = 999;

    explicit MessageCenterConfig(MessageCenterHostServices host = {});
    virtual ~MessageCenterConfig() = default;

    // Reads the tab list the first time only (a null array ends tab reading too).
    void ParseTabs(const StructuredData::Node* tabs);
    void ParseMessages(const StructuredData& reply);
    // After a tab was cleared on the server: appends the messages the tab does not hold yet.
    void MergeMessages(const StructuredData& reply);
    void ClearTab(int32_t tab);
    void ResetForSignOut();
    // Adds "removeAll": {"msgIds":[ids of the tab, in list order]} as compact JSON text.
    void BuildClearRequest(StructuredData& params, int32_t tab) const;

    const MessageCenterTabStruct* GetTab(int32_t index) const;
    const MessageCenterTabStruct* FindTab(int32_t tabId) const;
    bool IsTabActiveForConnected(int32_t tab) const;
    int32_t GetTabCount() const { return mTabCount; }
    int32_t GetMessageCount(int32_t tab) const;
    // Row 0 is the newest (last) message; null out of range.
    IMessageCenterMsg* GetMessage(int32_t tab, int32_t row) const;
    int32_t GetCategoryLimit(int32_t tab) const;
    int32_t GetUnreadCount(int32_t tab) const;
    int32_t GetTotalUnreadCount() const;
    int64_t GetLastSeen(int32_t tab) const;
    void MarkTabRead(int32_t tab);
    void MarkTabSeen(int32_t tab);
    void RemoveExpiredMessages(int32_t tab);
    std::unique_ptr<IMessageCenterMsg> CreateMessage(int32_t contentType, int32_t tab) const;

    // Texts.
    std::string BuildMessageText(const StructuredData::Node* message, int32_t tab) const;
    std::string FormatTimeAgo(int64_t stamp) const;
    static std::string FormatExpiry(int32_t seconds);
    static void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement);
    double Now() const;

private:
    using MessageList = std::vector<std::unique_ptr<IMessageCenterMsg>>;
    const MessageList* FindMessages(int32_t tab) const;
    const StructuredData::Node* TabArray(const StructuredData& reply, const MessageCenterTabStruct& tab) const;

    MessageCenterHostServices mHost;
    std::map<int32_t, MessageList> mMessages;
    std::vector<std::unique_ptr<MessageCenterTabStruct>> mTabs;
    std::map<int32_t, int32_t> mCategoryLimit;
    std::map<int32_t, int64_t> mLastSeen;
    std::map<int32_t, int32_t> mUnread;
    bool mTabsPending = true;
    bool mMessagesParsedOnce = false;
    int32_t mTabCount = 0;
};

}  // namespace Tavo
