#pragma once

// The events page talks back to the game by navigating to "action://..." addresses; each one is
// handled by a WebViewAction made for that one address. Keywords are tested as substrings of the
// lower-cased action part, in a fixed order, and every one that occurs runs.
//
// Pages are outside input: only a page served over https from an allowed host (or over plain
// http from an allowed host that is the machine itself) may run the keywords that change the
// game (harvest, syncwall, fbconnect, saveusername, opentournament); any page may close the browser ("exit") or report its own failure ("showerror"). A return
// path must be a plain relative path, and a player name must pass the server's name rules.

#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

// What the events page's keywords drive, set by the application. Each seam left unset reports
// itself once in the log and does nothing (a question answers none); no allowed host at all is
// reported the same way, and then no page is trusted.
struct WebViewActionServices {
    std::vector<std::string> allowedPageHosts;
    // The events web view's return path and return gem.
    Tavo::Seam<void(const std::string& path, const std::string& gem)> setReturn{"WebViewActionServices::setReturn"};
    Tavo::Seam<bool(const std::string& flag)> profileFlag{"WebViewActionServices::profileFlag"};
    Tavo::Seam<void(int page)> setMainMenuPage{"WebViewActionServices::setMainMenuPage"};
    Tavo::Seam<void(int state)> setGameState{"WebViewActionServices::setGameState"};
    Tavo::Seam<bool()> hasMainMenu{"WebViewActionServices::hasMainMenu"};
    // Page 1 tournaments, 0 the first page; mode 2 jumps at once.
    Tavo::Seam<void(int page, int mode)> scrollMainMenu{"WebViewActionServices::scrollMainMenu"};
    Tavo::Seam<void()> showTournamentLockedTip{"WebViewActionServices::showTournamentLockedTip"};
    Tavo::Seam<void(const std::string& gem)> setNextOfferRareGem{"WebViewActionServices::setNextOfferRareGem"};
    Tavo::Seam<void(int offer)> proceedToPreGame{"WebViewActionServices::proceedToPreGame"};
    // Queues the "WALLET_SYNC" sequence with its wallet request.
    Tavo::Seam<void(bool updateQuestProgress)> queueWalletSync{"WebViewActionServices::queueWalletSync"};
    Tavo::Seam<void(const std::string& title, const std::string& message)>
        showPopup{"WebViewActionServices::showPopup"};
    Tavo::Seam<void()> trackTournamentLogin{"WebViewActionServices::trackTournamentLogin"};
    Tavo::Seam<void()> startLogin{"WebViewActionServices::startLogin"};
    Tavo::Seam<void(const std::string& name)> setPlayerName{"WebViewActionServices::setPlayerName"};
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
