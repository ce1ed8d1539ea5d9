#pragma once

// The events page talks back to the game by navigating to "action://..." addresses; each one is
// handled by a WebViewAction made for that one address. Keywords are tested as substrings of the
// lower-cased action part, in a fixed order, and every one that occurs runs.
//
// Pages are outside input: only a page served over https from an allowed host may run the
// keywords that change the game (harvest, syncwall, fbconnect, saveusername, opentournament);
// any page may close the browser ("exit") or report its own failure ("showerror"). A return
// path must be a plain relative path, and a player name must pass the server's name rules.

#include <functional>
#include <string>
#include <vector>

namespace Tavo {

struct WebViewActionServices {
    std::vector<std::string> allowedPageHosts;
    // The events web view's return path and return gem.
    std::function<void(const std::string& path, const std::string& gem)> setReturn;
    std::function<bool(const std::string& flag)> profileFlag;
    std::function<void(int page)> setMainMenuPage;
    std::function<void(int state)> setGameState;
    std::function<bool()> hasMainMenu;
    // Page 1 tournaments, 0 the first page; mode 2 jumps at once.
    std::function<void(int page, int mode)> scrollMainMenu;
    std::function<void()> showTournamentLockedTip;
    std::function<void(const std::string& gem)> setNextOfferRareGem;
    std::function<void(int offer)> proceedToPreGame;
    // Queues the "WALLET_SYNC" sequence with its wallet request.
    std::function<void(bool updateQuestProgress)> queueWalletSync;
    std::function<void(const std::string& title, const std::string& message)> showPopup;
    std::function<void()> trackTournamentLogin;
    std::function<void()> startLogin;
    std::function<void(const std::string& name)> setPlayerName;
};

class WebViewAction {
public:
    explicit WebViewAction(const WebViewActionServices& services) : mServices(services) {}

    // `pageUrl` is the address of the page that navigated (empty when the browser itself reports).
    void parseAndProcessAction(const std::string& url, const std::string& pageUrl);
    void ShowMainMenuPage(int page, int mode);

    // A return path the events page may be reopened at: relative, no "..", no scheme.
    static bool IsSafeReturnPath(const std::string& path);

private:
    const WebViewActionServices& mServices;
};

}  // namespace Tavo
