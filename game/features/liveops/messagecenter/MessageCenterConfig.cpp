/*
 * Turns the server's tab list and message list into per-tab message lists, and answers the
 * screen's questions about rows, counts and texts. ParseTabs has to run first: it hands out the
 * tab indexes that key the message, limit, unread and last-seen maps, and without tabs the message
 * parsers find nothing to fill. ParseMessages rebuilds the lists, MergeMessages only appends to
 * them. Both compare each message's stamp with the tab's last-seen time to count unread ones.
 * Lists keep the reply's order, and GetMessage turns it round for display.
 */
#include "game/features/liveops/messagecenter/MessageCenterConfig.h"

#include <ctime>
#include <utility>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"

namespace Tavo {

namespace {
// Gives -1 when the stamp is missing or is neither a number nor a string. Since last-seen times
// start at -1 or 0, such a message does not count as unread.
int64_t MessageStamp(const StructuredData::Node* message)
{
    const StructuredData::Node* member = message->FindMember("timestamp");
    if (member == nullptr || !(member->IsInt64() || member->IsDouble() || member->IsString()))
        return -1;
    return MessageCenterFields::Integer(message, "timestamp", -1);
}

std::tm LocalTime(int64_t seconds)
{
    std::tm broken{};
    const std::time_t when = static_cast<std::time_t>(seconds);
    // The reentrant form fills the caller's own struct, so the two times compared in FormatTimeAgo
    // cannot overwrite each other.
    localtime_r(&when, &broken);
    return broken;
}

std::string Count(int value, const char* one, const char* many)
{
    return std::to_string(value) + (value > 1 ? many : one);
}

// The next "<...>" with no line break inside, from `from`; npos when none.
size_t NextPlaceholder(const std::string& text, size_t from, size_t& length)
{
    // A "<" whose line ends before a ">" is passed over and the search resumes just after it. For
    // "Hi <name>!" the result is 3 with length 6, both brackets included. The length is written
    // only on success.
    for (size_t open = text.find('<', from); open != std::string::npos; open = text.find('<', open + 1)) {
        const size_t close = text.find_first_of(">\n\r", open + 1);
        if (close != std::string::npos && text[close] == '>') {
            length = close - open + 1;
            return open;
        }
    }
    return std::string::npos;
}
}  // namespace

MessageCenterConfig::MessageCenterConfig(MessageCenterHostServices host) : mHost(std::move(host)) {}

double MessageCenterConfig::Now() const { return mHost.now.CallOr(static_cast<double>(std::time(nullptr))); }

void MessageCenterConfig::ParseTabs(const StructuredData::Node* tabs)
{
    // Later calls are ignored, so indexes already used as map keys never change meaning.
    if (!mTabsPending)
        return;
    if (tabs != nullptr && tabs->IsArray()) {
        for (const StructuredData::Node* element = tabs->ChildrenBegin(); element != tabs->ChildrenEnd();
             element = element->Next()) {
            const std::string name = MessageCenterFields::Text(element, "message");
            if (!mTabs.empty() && name == mTabs.front()->name)
                continue;
            auto tab = std::make_unique<MessageCenterTabStruct>();
            tab->displayName = MessageCenterFields::Text(element, "DisplayName");
            tab->tabImgUrl = MessageCenterFields::Text(element, "tabImgUrl");
            tab->templateV2 = MessageCenterFields::Text(element, "templateV2");
            tab->name = name;
            tab->activeForConnected = MessageCenterFields::Flag(element, "activeForConnected", true);
            tab->showUnreadMsgCount = MessageCenterFields::Flag(element, "showUnreadMsgCount", true);
            tab->priority = static_cast<int32_t>(MessageCenterFields::Integer(element, "priority", 0));
            // The index is the position the tab is about to take in the list. GetTab relies on
            // that equality, so tabs must not be reordered or removed, not even to sort them by
            // priority.
            tab->index = static_cast<int32_t>(mTabs.size());
            const int64_t content = MessageCenterFields::Integer(element, "contentType", 0);
            tab->contentType = content == 1 ? 1 : 0;
            const int64_t layout = MessageCenterFields::Integer(element, "cellLayoutType", -1);
            // A layout outside 0 to 3 falls back to -1, as a missing one does; for instance 7
            // becomes -1.
            tab->cellLayoutType = layout >= 0 && layout <= 3 ? static_cast<int32_t>(layout) : -1;
            tab->enableClearMsgs = MessageCenterFields::Flag(element, "enableClearMsgs", true);
            tab->hasActionableEntries = MessageCenterFields::Flag(element, "hasActionableEntries", true);
            // Stored before the move below, which leaves the local pointer null. A tab without a
            // configured limit gets 0, and then neither parser takes a message for it.
            mCategoryLimit[tab->index] = static_cast<int32_t>(MessageCenterFields::Integer(element, "categoryLimit", 0));
            mTabs.push_back(std::move(tab));
        }
    }
    mTabCount = static_cast<int32_t>(mTabs.size());
    mTabsPending = false;
    mHost.setTabCount(mTabCount);
}

const StructuredData::Node* MessageCenterConfig::TabArray(const StructuredData& reply,
                                                          const MessageCenterTabStruct& tab) const
{
    // The tab's name is the exact member name: a name with dots or brackets selects nothing else.
    const StructuredData::Node* root = reply.GetRoot();
    const StructuredData::Node* messages = root != nullptr ? root->GetMemberObject("messages") : nullptr;
    if (messages == nullptr || tab.name.empty())
        return nullptr;
    const StructuredData::Node* array = messages->GetMemberArray(tab.name.c_str());
    // An empty array counts as no array, so callers need just the one null check.
    return array != nullptr && array->GetChildCount() > 0 ? array : nullptr;
}

void MessageCenterConfig::ParseMessages(const StructuredData& reply)
{
    // A repeated reply replaces the lists. Clearing also zeroes the unread counts, which would
    // otherwise grow by the same messages with every parse.
    if (mMessagesParsedOnce)
        for (const auto& tab : mTabs)
            ClearTab(tab->index);
    // The stored times are fetched before any message is looked at, because they decide below what
    // is unread. The value already held is the fallback.
    for (int32_t i = 0; i < mTabCount; ++i)
        mLastSeen[i] = mHost.getLastSeen.CallOr(mLastSeen[i], i);
    for (const auto& tab : mTabs) {
        const StructuredData::Node* array = TabArray(reply, *tab);
        if (array == nullptr)
            continue;
        int32_t counter = 0;
        for (const StructuredData::Node* element = array->ChildrenBegin(); element != array->ChildrenEnd();
             element = element->Next()) {
            // The limit counts from the front of the array; the elements after it are skipped.
            if (counter >= mCategoryLimit[tab->index])
                continue;
            const int64_t stamp = MessageStamp(element);
            std::unique_ptr<IMessageCenterMsg> message = CreateMessage(tab->contentType, tab->index);
            message->Parse(element, *this);
            ++counter;
            // The last-seen time moves up with each newer message. With last seen 100 and stamps
            // 90, 110 and 120, the first is passed over, the other two are counted, and the time
            // ends at 120.
            if (stamp > mLastSeen[tab->index]) {
                mLastSeen[tab->index] = stamp;
                ++mUnread[tab->index];
                message->SetRead(false);
            }
            mMessages[tab->index].push_back(std::move(message));
        }
    }
    if (!mMessagesParsedOnce) {
        auto notConnected = std::make_unique<MessageCenterTextTypeMsg>(kNotConnectedTab);
        notConnected->SetText("Please connect to facebook");
        mMessages[kNotConnectedTab].push_back(std::move(notConnected));
        mHost.refreshScreen();
        mMessagesParsedOnce = true;
    }
}

void MessageCenterConfig::MergeMessages(const StructuredData& reply)
{
    for (const auto& tab : mTabs) {
        const StructuredData::Node* array = TabArray(reply, *tab);
        MessageList& list = mMessages[tab->index];
        size_t have = list.size();
        // A reply no longer than the list is taken to bring nothing new, and the tab is left
        // alone.
        if (array == nullptr || have >= array->GetChildCount())
            continue;
        size_t position = 0;
        for (const StructuredData::Node* element = array->ChildrenBegin(); element != array->ChildrenEnd();
             element = element->Next()) {
            // Here the limit covers the messages already held plus those added: with 3 held and a
            // limit of 5, at most 2 are appended.
            if (static_cast<int64_t>(have) >= mCategoryLimit[tab->index])
                continue;
            const std::string id = MessageCenterFields::Text(element, "messageId");
            // Walks list and reply in step, which relies on the reply starting with the held
            // messages in the same order. With A and B held and A, B, C, D in the reply, A and B
            // match, then C and D are appended. After a clear the list is empty and the reply is
            // taken from its start.
            if (position < list.size() && list[position]->GetMessageId() == id) {
                ++position;
                continue;
            }
            const int32_t content = static_cast<int32_t>(MessageCenterFields::Integer(element, "contentType", 0));
            std::unique_ptr<IMessageCenterMsg> message = CreateMessage(content, tab->index);
            message->Parse(element, *this);
            list.push_back(std::move(message));
            ++have;
            const int64_t stamp = MessageStamp(element);
            if (stamp > mLastSeen[tab->index]) {
                mLastSeen[tab->index] = stamp;
                ++mUnread[tab->index];
            }
        }
    }
}

// The last-seen time is kept on purpose of the merge that may follow: messages that come back with
// an old stamp are not counted as unread again.
void MessageCenterConfig::ClearTab(int32_t tab)
{
    mMessages[tab].clear();
    mUnread[tab] = 0;
}

void MessageCenterConfig::ResetForSignOut()
{
    for (const auto& tab : mTabs)
        if (tab->activeForConnected)
            ClearTab(tab->index);
    // Every tab forgets its last-seen time, though only the tabs for connected players lose their
    // messages. From -1, any stamp of 0 or more counts as newer until ParseMessages fetches the
    // stored times.
    for (const auto& tab : mTabs)
        mLastSeen[tab->index] = -1;
}

void MessageCenterConfig::BuildClearRequest(StructuredData& params, int32_t tab) const
{
    StructuredData ids;
    ids.BeginObject();
    ids.BeginArray("msgIds");
    // The lookup adds no entry for an unknown tab; the request then carries an empty id array.
    if (const MessageList* list = FindMessages(tab))
        for (const auto& message : *list)
            ids.AddString(nullptr, message->GetMessageId().c_str());
    ids.EndArray();
    ids.EndObject();
    std::string text;
    // The object is sent as text inside one string member, for example {"msgIds":["a","b"]}, not
    // as a nested object.
    JsonWriter().WriteToString(text, ids.GetRoot());
    params.AddString("removeAll", text.c_str());
}

const MessageCenterTabStruct* MessageCenterConfig::GetTab(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(mTabs.size()) ? mTabs[index].get() : nullptr;
}

// A tab id is the tab's index, so the not-connected key 999 finds nothing unless there were that
// many tabs.
const MessageCenterTabStruct* MessageCenterConfig::FindTab(int32_t tabId) const { return GetTab(tabId); }

bool MessageCenterConfig::IsTabActiveForConnected(int32_t tab) const
{
    const MessageCenterTabStruct* found = FindTab(tab);
    return found != nullptr && found->activeForConnected;
}

const MessageCenterConfig::MessageList* MessageCenterConfig::FindMessages(int32_t tab) const
{
    const auto found = mMessages.find(tab);
    return found != mMessages.end() ? &found->second : nullptr;
}

int32_t MessageCenterConfig::GetMessageCount(int32_t tab) const
{
    const MessageList* list = FindMessages(tab);
    return list != nullptr ? static_cast<int32_t>(list->size()) : 0;
}

IMessageCenterMsg* MessageCenterConfig::GetMessage(int32_t tab, int32_t row) const
{
    const MessageList* list = FindMessages(tab);
    if (list == nullptr || row < 0 || row >= static_cast<int32_t>(list->size()))
        return nullptr;
    // The newest message is at the back: with 3 messages, row 0 is element 2 and row 2 is element
    // 0. The list keeps ownership, so the pointer must not be held across a clear, a new parse or
    // the removal of expired messages.
    return (*list)[list->size() - 1 - static_cast<size_t>(row)].get();
}

int32_t MessageCenterConfig::GetCategoryLimit(int32_t tab) const
{
    const auto found = mCategoryLimit.find(tab);
    return found != mCategoryLimit.end() ? found->second : 0;
}

int32_t MessageCenterConfig::GetUnreadCount(int32_t tab) const
{
    const auto found = mUnread.find(tab);
    return tab != -1 && found != mUnread.end() ? found->second : 0;
}

int32_t MessageCenterConfig::GetTotalUnreadCount() const
{
    int32_t total = 0;
    for (const auto& [tab, count] : mUnread)
        total += count;
    return total;
}

int64_t MessageCenterConfig::GetLastSeen(int32_t tab) const
{
    const auto found = mLastSeen.find(tab);
    // A tab with no entry gives 0, while -1 is a stored value meaning that nothing was seen.
    return found != mLastSeen.end() ? found->second : 0;
}

void MessageCenterConfig::MarkTabRead(int32_t tab)
{
    if (tab == -1)
        return;
    MessageList& list = mMessages[tab];
    if (list.empty())
        return;
    // Takes the stamp of the last message in list order, not the highest one. This changes the
    // inbox's own copy and the read flags; the unread count and the host's stored time are
    // MarkTabSeen's work.
    mLastSeen[tab] = list.back()->GetTimestamp();
    for (auto& message : list)
        message->SetRead(true);
}

void MessageCenterConfig::MarkTabSeen(int32_t tab)
{
    if (tab == -1)
        return;
    mUnread[tab] = 0;
    const MessageList& list = mMessages[tab];
    // Hands the time to the host, from where the next ParseMessages reads it back; an empty tab
    // stores -1.
    mHost.setLastSeen(tab, list.empty() ? -1 : list.back()->GetTimestamp());
}

void MessageCenterConfig::RemoveExpiredMessages(int32_t tab)
{
    // The stand-in message for players who are not logged in never carries an expiration: it stays.
    if (tab == kNotConnectedTab)
        return;
    MessageList& list = mMessages[tab];
    MessageList kept;
    // UpdateExpiry answers true for a message to drop. The others move over in their old order,
    // and the expired ones are destroyed when the list is replaced below.
    for (auto& message : list)
        if (!message->UpdateExpiry(*this))
            kept.push_back(std::move(message));
    list = std::move(kept);
}

std::unique_ptr<IMessageCenterMsg> MessageCenterConfig::CreateMessage(int32_t contentType, int32_t tab) const
{
    if (contentType == 1)
        return std::make_unique<MessageCenterTextImageTypeMsg>(tab);
    return std::make_unique<MessageCenterTextTypeMsg>(tab);
}

std::string MessageCenterConfig::BuildMessageText(const StructuredData::Node* message, int32_t tab) const
{
    const MessageCenterTabStruct* found = FindTab(tab);
    if (found == nullptr)
        return std::string();
    if (found->contentType == 1)
        return MessageCenterFields::Text(message, "description");
    std::string text = found->templateV2;
    // The placeholders are collected from the template before anything is replaced, so text from a
    // message cannot introduce new ones. The map holds a repeated placeholder once, as ReplaceAll
    // fills all its occurrences. "<name>" is stored with the member "name", its length of 6 less
    // the two brackets.
    std::map<std::string, std::string> placeholders;
    size_t length = 0;
    for (size_t at = NextPlaceholder(text, 0, length); at != std::string::npos;
         at = NextPlaceholder(text, at + length, length))
        placeholders.emplace(text.substr(at, length), text.substr(at + 1, length - 2));
    for (const auto& [whole, member] : placeholders)
        ReplaceAll(text, whole, MessageCenterFields::Text(message, member.c_str()));
    return text;
}

void MessageCenterConfig::ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    // An empty pattern matches at every position, and the loop below would never end.
    if (pattern.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again: "a" to "aa" turns "a-a" into "aa-aa".
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + replacement.size())) {
        text.replace(at, pattern.size(), replacement);
    }
}

// Compares local calendar days, not spans of 24 hours: a message from 23:50 reads "1 day ago" ten
// minutes after midnight.
std::string MessageCenterConfig::FormatTimeAgo(int64_t stamp) const
{
    if (stamp == -1)
        return std::string();
    const std::tm then = LocalTime(stamp);
    const std::tm now = LocalTime(static_cast<int64_t>(Now()));
    if (then.tm_year < now.tm_year) {
        // Carries the day number over the year's end: from 30 December (363) to 2 January (1)
        // gives 1 - 363 + 365 = 3 days.
        const int days = now.tm_yday - then.tm_yday + 365;
        if (now.tm_year - then.tm_year > 1 || days > 365)
            return "More than year ago";
        if (days < 31)
            return Count(days, " day ago", " days ago");
        // Months are blocks of 30 days here: 45 days give "1 month ago" and 60 give "2 months
        // ago", which is why the plural starts above 59.
        return std::to_string(days / 30) + (days > 59 ? " months ago" : " month ago");
    }
    const int months = now.tm_mon - then.tm_mon;
    const int days = now.tm_yday - then.tm_yday;
    if (then.tm_mon < now.tm_mon) {
        // Within one year, more than 30 days are told in calendar months: 20 January to 1 March is
        // 40 days and reads "2 months ago". A shorter span across a month's end stays in days.
        if (days > 30)
            return Count(months, " month ago", " months ago");
        return then.tm_yday < now.tm_yday ? Count(days, " day ago", " days ago") : std::string();
    }
    if (then.tm_yday < now.tm_yday)
        return Count(days, " day ago", " days ago");
    // Also reached by a stamp that lies later in the current year.
    return "Today";
}

std::string MessageCenterConfig::FormatExpiry(int32_t seconds)
{
    // As unsigned, every negative value lies above the bound, so this one test gives an empty text
    // for those and for 2147483647.
    if (static_cast<uint32_t>(seconds) > 2147483646u)
        return std::string();
    // From two full days on, the division rounds down: 200000 seconds read "Expires in 2 days".
    if (seconds >= 172800)
        return FormatString("Expires in %d days", seconds / 86400);
    if (seconds >= 86400)
        return FormatString("Expires in %d day", 1);
    return "Expires in less than a day.";
}

}  // namespace Tavo
