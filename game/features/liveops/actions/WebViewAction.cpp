/*
 * Turns a command address sent by a web page into game actions through the services. The page's
 * own address decides trust once, and most commands need it. Keywords are matched as substrings in
 * a fixed order, so one address can run several branches unless a branch returns early.
 */
#include "game/features/liveops/actions/WebViewAction.h"

#include <algorithm>
#include <cctype>

#include "TavoAppFramework/core/UnwiredReport.h"
#include "game/features/leaderboards/NicknameRules.h"
#include "game/features/liveops/actions/LinkPolicy.h"

namespace Tavo {

namespace {
std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

constexpr int kWebMainMenuState = 6;
constexpr int kJumpAtOnce = 2;
}  // namespace

bool WebViewAction::IsSafeReturnPath(const std::string& path)
{
    // The path must be relative and stay below its base: no leading slash, no "..", no scheme, at
    // most 512 characters.
    if (path.empty() || path.size() > 512 || path[0] == '/' || path.find("..") != std::string::npos ||
        path.find("://") != std::string::npos)
        return false;
    return std::all_of(path.begin(), path.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string("/_-.?=&%~+").find(static_cast<char>(c)) != std::string::npos;
    });
}

void WebViewAction::ShowMainMenuPage(int page, int mode)
{
    // Page 1 while tournaments are locked still enters the main menu, but on page 0 and with the
    // locked tip instead of a scroll.
    const bool unlocked = mServices.profileFlag("tournamentsunlocked");
    mServices.setMainMenuPage(page == 1 && unlocked ? 1 : 0);
    mServices.setGameState(kWebMainMenuState);
    if (!mServices.hasMainMenu())
        return;
    if (page != 1)
        mServices.scrollMainMenu(0, mode);
    else if (unlocked)
        mServices.scrollMainMenu(1, mode);
    else
        mServices.showTournamentLockedTip();
}

void WebViewAction::parseAndProcessAction(const std::string& url, const std::string& pageUrl)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos)
        return;
    // Skips "://" after the scheme; the clamp keeps substr in range for a short address such as
    // "a:".
    const size_t start = std::min(colon + 3, url.size());
    const size_t question = url.find('?', start);
    const std::string action = Lowered(url.substr(start, question == std::string::npos ? std::string::npos : question - start));
    const std::string query = question == std::string::npos ? std::string() : url.substr(question + 1);
    // The value is everything after the first '=', including later '&' pairs, in its original
    // case.
    const size_t equals = query.find('=');
    const bool hasValue = equals != std::string::npos;
    const std::string value = hasValue ? query.substr(equals + 1) : std::string();
    if (mServices.allowedPageHosts.empty())
        ReportUnwired("WebViewActionServices::allowedPageHosts");
    const bool trusted = IsAllowedPage(pageUrl, mServices.allowedPageHosts);
    auto has = [&action](const char* keyword) { return action.find(keyword) != std::string::npos; };

    if (has("exit"))
        mServices.setReturn(std::string(), std::string());
    if (trusted && has("harvest")) {
        ShowMainMenuPage(0, kJumpAtOnce);
        if (!hasValue)
            return;
        const size_t amp = value.find('&');
        const std::string gem = value.substr(0, amp);
        if (amp != std::string::npos) {
            const std::string rest = value.substr(amp + 1);
            const size_t restEquals = rest.find('=');
            if (restEquals != std::string::npos && IsSafeReturnPath(rest.substr(restEquals + 1)))
                mServices.setReturn(rest.substr(restEquals + 1), gem);
        }
        mServices.setNextOfferRareGem(gem);
        mServices.proceedToPreGame(0);
    }
    // Without a value the sync is still queued, with false.
    if (trusted && has("syncwall"))
        mServices.queueWalletSync(hasValue && Lowered(value).find("true") != std::string::npos);
    if (has("showerror")) {
        if (!hasValue)
            return;
        // The popup text is fixed, so the page chooses only whether it appears.
        if (Lowered(value).find("nonhttp") != std::string::npos)
            mServices.showPopup(std::string("Oops!"),
                std::string("Something went wrong. Please try again! Thanks for playing."));
    }
    if (trusted && has("fbconnect")) {
        // The whole query is searched, so the word counts even without '='.
        if (query.find("tournament") != std::string::npos)
            mServices.trackTournamentLogin();
        mServices.startLogin();
    }
    if (trusted && has("saveusername")) {
        if (!hasValue)
            return;
        // The name is set only if the nickname rules accept it exactly as received.
        if (Nickname::ServerRules(value) == Nickname::kAccepted)
            mServices.setPlayerName(value);
    }
    if (trusted && has("opentournament")) {
        ShowMainMenuPage(1, kJumpAtOnce);
        if (hasValue && IsSafeReturnPath(value))
            mServices.setReturn(value, std::string());
    }
}

}  // namespace Tavo
