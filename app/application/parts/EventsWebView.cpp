#include "app/application/parts/EventsWebView.h"

#include <cstdlib>
#include <optional>

#include "TavoAppFramework/app/TavoURL.h"
#include "TavoAppFramework/core/WebAddress.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "game/net/RequestSpec.h"

namespace Tavo {

namespace {

using EventsNode = StructuredData::Node;

// Booleans may come as booleans, integers or strings ("true", "false", or a number).
bool EventsFlagFromNode(const EventsNode* node)
{
    if (!node)
        return false;
    if (node->IsBool())
        return node->GetBoolValue();
    if (node->IsInt64())
        return node->GetInt64Value() != 0;
    if (node->IsString()) {
        const std::string text = node->GetStringValue();
        if (text == "true")
            return true;
        if (text == "false")
            return false;
        return std::atoi(text.c_str()) != 0;
    }
    return false;
}

// A string node, or an integer node as its decimal text; false for other kinds.
bool EventsTextFromNode(const EventsNode* node, std::string& out)
{
    if (!node)
        return false;
    if (node->IsString()) {
        out = node->GetStringValue();
        return true;
    }
    if (node->IsInt64()) {
        out = std::to_string(node->GetInt64Value());
        return true;
    }
    return false;
}

std::string EventsStripLeadingSlashes(const std::string& path)
{
    const std::size_t first = path.find_first_not_of('/');
    return first == std::string::npos ? std::string() : path.substr(first);
}

} // namespace

EventsWebView::EventsWebView(EventsWebViewHost host) : mHost(std::move(host)) {}

void EventsWebView::ParseAvailability(const StructuredData& config)
{
    const EventsNode* events = config.GetObject("$.webEvents");
    if (!events)
        return;
    mEventsAvailable = EventsFlagFromNode(events->FindPath(".eventsAvailable"));
    mNotificationAvailable = EventsFlagFromNode(events->FindPath(".notificationAvailable"));

    mButtonName = kDefaultButtonName;
    EventsTextFromNode(events->FindPath(".buttonName"), mButtonName);

    std::string download = "complete";
    EventsTextFromNode(events->FindPath(".dlcdownload"), download);
    mDlcIncomplete = LowercaseString(download) != "complete";

    if (const EventsNode* list = events->GetArray(".priorityDudu")) {
        for (const EventsNode* c = list->ChildrenBegin(); c != list->ChildrenEnd(); c = c->Next())
            if (c->IsString())
                mPriorityDudu.emplace_back(c->GetStringValue());
    }

    mEventsAccessPath.clear();
    EventsTextFromNode(events->FindPath(".eventsAccessURL"), mEventsAccessPath);
    mEventsAccessPath = EventsStripLeadingSlashes(mEventsAccessPath);
}

bool EventsWebView::IsWebEventsEnabled() const { return mHost.isThrottleEnabled.CallOr(false, "enableWebEvents"); }

bool EventsWebView::IsEventsAvailable() const
{
    if (!mEventsAvailable || !IsWebEventsEnabled())
        return false;
    if (!mHost.data || !mHost.data->IsFeatureUnlocked("RareGemUnlocked") ||
        !mHost.data->IsFeatureUnlocked("Events_Unlocked"))
        return false;
    if (!mHost.isNetworkReachable())
        return false;
    if (mDlcIncomplete)
        return ArePriorityDuduAvailable();
    return mHost.isContentReady.CallOr(false);
}

bool EventsWebView::ArePriorityDuduAvailable() const
{
    for (const std::string& gem : mPriorityDudu)
        if (gem.empty() || !mHost.isRareGemAvailable(gem))
            return false;
    return true;
}

void EventsWebView::AppendUserQuery(std::string& url) const
{
    // No token and no player or device id goes into the address: a page address
    // is kept in browser history and server logs, and a browser outside the
    // process shows its command line to every local user. The page learns who
    // the player is from its own session, not from the address.
    std::string query = url.find('?') == std::string::npos ? "?" : "&";
    bool first = true;
    auto add = [&](const char* name, const std::string& value) {
        if (!RequestSpec::IsQueryKey(name))
            return;
        query += std::string(first ? "" : "&") + name + "=" + URLEncode(value);
        first = false;
    };
    IConnectedData* data = mHost.data;
    if (data && data->IsPlayerLoggedIn() && data->IsLimitedLogin())
        add("limited_login", "1");
    add("client_version", data ? data->GetClientVersionString() : std::string());
    add("platform", "IPHONE");
    if (mHost.topNotchSize > 0)
        add("topNotchSize", std::to_string(mHost.topNotchSize));
    url += query;
}

bool EventsWebView::OpenMarked(const std::function<bool()>& open)
{
    // Open before the hand-over: a browser that runs outside the program reports the page closed
    // while it is being handed the address, and that report must find the page open.
    mOpen = true;
    if (open())
        return true;
    mOpen = false;
    return false;
}

bool EventsWebView::OpenBuilt(std::string url)
{
    if (!mHost.platform)
        return false;
    AppendUserQuery(url);
    if (!IsTrustedPage(url))
        return false;
    return mHost.platform->OpenInAppBrowser(url, this, false);
}

bool EventsWebView::OpenEventsPage()
{
    mHost.clearCurrentTour();
    if (mOpen || !mHost.data)
        return false;
    mHost.setBrowserOpen(true);
    if (OpenMarked([this] { return OpenBuilt(mHost.data->GetWebPagesUrl() + mEventsAccessPath); }))
        return true;
    mHost.setBrowserOpen(false);
    return false;
}

bool EventsWebView::OpenEventsPath(const std::string& path)
{
    if (mOpen || !mHost.data)
        return false;
    mReturnPath.clear();
    mReturnGem.clear();
    mHost.clearEventsPageFlag();
    const std::string relative = path.empty() ? std::string("events/") : EventsStripLeadingSlashes(path);
    if (!OpenMarked([&] { return OpenBuilt(mHost.data->GetWebPagesUrl() + relative); }))
        return false;
    if (mHost.sound)
        mHost.sound->PostEvent("Play_generic_open");
    return true;
}

bool EventsWebView::OpenPage(const std::string& url)
{
    if (mOpen || !mHost.platform)
        return false;
    const std::string scheme = TavoURL(url).GetScheme();
    if (scheme != "https" && scheme != "http")
        return false;
    if (!OpenMarked([&] { return mHost.platform->OpenInAppBrowser(url, this, true); }))
        return false;
    if (mHost.sound)
        mHost.sound->PostEvent("Play_generic_open");
    return true;
}

void EventsWebView::OnBrowserClosed()
{
    mOpen = false;
    if (mHost.sound) {
        mHost.sound->ResumeMusic();
        mHost.sound->PostEvent("Play_generic_close");
    }
    mHost.setBrowserOpen(false);
}

bool EventsWebView::IsTrustedPage(const std::string& pageUrl) const
{
    if (!mHost.data)
        return false;
    // The page's address carries the player's ids: it goes over https, or plain http only to the
    // machine itself (a local game server), and only to the events pages' own origin.
    const std::optional<WebAddress> base = ParseWebAddress(mHost.data->GetWebPagesUrl());
    const std::optional<WebAddress> page = ParseWebAddress(pageUrl);
    return base && page && base->IsSecureOrLoopback() && page->SameOrigin(*base);
}

void EventsWebView::OnActionTriggered(const std::string& action, const std::string& pageUrl)
{
    if (!IsTrustedPage(pageUrl))
        return;
    const std::string lowered = LowercaseString(action);
    if (lowered.find("harvest") != std::string::npos || lowered.find("syncwallet") != std::string::npos)
        mNotificationAvailable = false;
    mHost.processAction(action, pageUrl);
}

} // namespace Tavo
