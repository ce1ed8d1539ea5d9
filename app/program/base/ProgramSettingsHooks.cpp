#include "app/program/base/ProgramSettingsHooks.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "app/application/parts/GameStates.h"
#include "app/application/WinJXApp.h"
#include "app/program/base/LinuxAppServices.h"
#include "game/features/liveops/actions/LinkPolicy.h"
#include "game/features/liveops/actions/InterstitialActionRegistry.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/URLManager.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/menus/MenuSupport.h"

namespace Tavo {

ProgramLinks ProgramLinks::Defaults()
{
    ProgramLinks links;
    links.allowedHosts = {"vexlin.example", "vantrelle.example"};
    links.addresses = {
        // The settings' Help page.
        {"support", "https://www.vexlin.example/en/contact-us/new/?product=vantrelle-krusp"},
        // No store app on a desktop: the review is written on the store's web page.
        {"review", "https://store.vantrelle.example/apps/vantrelle-krusp"},
        {"fanpage", "https://social.vantrelle.example/vantrellekrusp"},
        // The settings' Legal page.
        {"legal", "https://www.vantrelle.example/vtr/mobile/iosUniversal/legalese.php"},
        {"terms", "https://terms.vexlin.example/en"},
        {"privacy", "https://privacy.vexlin.example/en"},
        {"impressum", "https://www.vexlin.example/de-de/legal/impressum-swiss"},
        // The pages other menus lead to, by their paths.
        {"/en/privacy-policy", "https://privacy.vexlin.example/en/privacy-policy"},
        {"/en-gb/help/how-to-play/", "https://help.vexlin.example/en-gb/help/how-to-play/"},
        {"/en-gb/help/account/close-qz-account/", "https://help.vexlin.example/en-gb/help/account/close-qz-account/"},
    };
    // As the menus' entries name them.
    links.names = {
        {"support", "the support page"},
        {"review", "the review page"},
        {"fanpage", "the fan page"},
        {"legal", "the legal notes"},
        {"terms", "the terms of use"},
        {"privacy", "the privacy notice"},
        {"impressum", "the impressum"},
        {"/en/privacy-policy", "the privacy policy"},
        {"/en-gb/help/how-to-play/", "the how-to-play help"},
        {"/en-gb/help/account/close-qz-account/", "the account closing help"},
    };
    return links;
}

ProgramLinks ProgramLinks::ForThisRun()
{
    ProgramLinks links = Defaults();
    if (const int port = GetLoopbackServerPortSetting()) {
        links.localServer = "http://127.0.0.1:" + std::to_string(port) + "/";
        links.addresses["support"] = links.localServer + "pages/help.html";
    }
    return links;
}

std::string ProgramLinks::Resolve(const std::string& link) const
{
    const auto found = addresses.find(link);
    if (found == addresses.end())
        return std::string();
    const bool local = !localServer.empty() && found->second.rfind(localServer, 0) == 0;
    if (!local && !IsAllowedLink(found->second, allowedHosts))
        return std::string();
    return found->second;
}

namespace {

// The sentence's start for a page's name ("the support page": "The support page").
std::string Capitalised(std::string text)
{
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// The popups on screen, front first (those still waiting in the queue behind them are not).
std::vector<std::string> ShownPopups()
{
    std::vector<std::string> shown;
    if (CocosSceneManager* screens = CocosSceneManager::GetInstance())
        for (const std::string& name : screens->GetPopupQueueNames())
            if (screens->IsViewVisible(name))
                shown.push_back(name);
    return shown;
}

// Leaves the game's popups a page was opened over, front first, each as the back key leaves it
// (the settings keep what was changed in them); one that stays at the front all the same is
// closed. A popup that came in front since is left alone, and so is everything under it: a popup
// that was waiting behind them comes in front as they go, and stays.
void LeavePopups(const std::vector<std::string>& openedOver)
{
    CocosSceneManager* screens = CocosSceneManager::GetInstance();
    for (std::size_t left = openedOver.size(); screens && left > 0 && screens->HasPopup(); --left) {
        const std::string front = screens->GetTopPopupName();
        if (std::find(openedOver.begin(), openedOver.end(), front) == openedOver.end())
            return;
        screens->OnBackButton();
        if (screens->GetTopPopupName() == front)
            screens->ClosePopup(front);
    }
}

// The game's pages as the menus open them: in the in-app browser where the browser engine runs,
// else in the desktop's browser. A page's "action://" links run as the game's interstitial
// actions, but only from the game's own pages (https on one of their hosts) or, with the game on
// the local server, from that server's pages; one the game takes leads away from the page, which
// closes, and from the popups it was opened over, so that where it leads comes in front. A page
// that cannot be opened says what failed and offers to try again; the review's failure says
// nothing.
class GamePages final : public std::enable_shared_from_this<GamePages> {
public:
    GamePages(WinJXApp& app, ProgramLinks links) : mApp(app), mLinks(std::move(links)) {}

    void Open(const std::string& link)
    {
        const std::string address = mLinks.Resolve(link);
        if (address.empty()) {
            ConnectionLog::LogInfo(__LINE__, "Settings", "a link that is not one of the game's pages was refused");
            MenuSupport::ShowConfirmation("LINK REFUSED", "This page is not one of the game's pages.", "OK", "OKAY", "",
                                          "", nullptr);
            return;
        }
        if (LinuxAppServices* platform = Platform()) {
            if (platform->OpenInEngine(address, Events(link, ShownPopups())))
                return;
        }
        // The game's own addresses carry nothing secret: the desktop's browser gets them whole.
        if (mApp.OpenURL(address, false))
            return;
        ConnectionLog::LogWarning(__LINE__, "Settings", "the page \"" + link + "\" could not be opened in a browser");
        if (link != "review")
            MenuSupport::ShowConfirmation("No browser", "No web browser could be started for " + Name(link) + ".", "OK",
                                          "OKAY", "", "", nullptr);
    }

private:
    LinuxAppServices* Platform() const { return dynamic_cast<LinuxAppServices*>(mApp.GetServices().platform); }

    std::string Name(const std::string& link) const
    {
        const auto found = mLinks.names.find(link);
        return found == mLinks.names.end() ? std::string("the page") : found->second;
    }

    EngineBrowser::Delegate Events(const std::string& link, std::vector<std::string> openedOver)
    {
        EngineBrowser::Delegate events;
        // The browser keeps its delegate while the page is open: these keep the pages' state.
        events.action = [self = shared_from_this(), openedOver](const std::string& action, const std::string& page) {
            self->Act(action, page, openedOver);
        };
        events.failed = [self = shared_from_this(), link](const EngineBrowser::Failure& failure) {
            self->Failed(link, failure);
        };
        return events;
    }

    bool OwnPage(const std::string& pageUrl) const
    {
        return IsAllowedLink(pageUrl, mLinks.allowedHosts) ||
               (!mLinks.localServer.empty() && pageUrl.rfind(mLinks.localServer, 0) == 0);
    }

    void Act(const std::string& action, const std::string& pageUrl, const std::vector<std::string>& openedOver)
    {
        const std::string command = action.substr(std::string("action://").size());
        // An exit link has closed the page already.
        if (!OwnPage(pageUrl) || command.rfind("exit", 0) == 0)
            return;
        InterstitialActionRegistry& actions = InterstitialActionRegistry::GetInstance();
        if (!actions.CanExecuteAction(command)) {
            ConnectionLog::LogInfo(__LINE__, "Settings",
                                   "the page's link is not one the game takes: " + command.substr(0, 80));
            return;
        }
        if (LinuxAppServices* platform = Platform())
            platform->CloseInEngine();
        LeavePopups(openedOver);
        if (!actions.ExecuteAction(command))
            ConnectionLog::LogInfo(__LINE__, "Settings", "the page's link did not run: " + command.substr(0, 80));
    }

    void Failed(const std::string& link, const EngineBrowser::Failure& failure)
    {
        const std::string what =
            failure.status == 0 ? failure.reason
                                : std::to_string(failure.status) + (failure.reason.empty() ? "" : " " + failure.reason);
        ConnectionLog::LogWarning(__LINE__, "Settings", "the page \"" + link + "\" could not be opened: " + what);
        if (link == "review")
            return;
        const bool answered = failure.status != 0;
        const std::string title = answered ? "Page refused" : "Page not reached";
        const std::string message = answered
                                        ? "The server refused " + Name(link) + " (" + what + "). Try again in a while."
                                        : Capitalised(Name(link)) + " could not be reached (" + what +
                                              "). Try again once the connection is back.";
        std::weak_ptr<GamePages> weak = weak_from_this();
        MenuSupport::ShowConfirmation(title, message, "TRY AGAIN", "RETRY", "CLOSE", "CLOSE",
                                      [weak, link](const std::string& button) {
                                          if (auto self = weak.lock(); self && button == "RETRY")
                                              self->Open(link);
                                      });
    }

    WinJXApp& mApp;
    ProgramLinks mLinks;
};

}  // namespace

void InstallSettingsHooks(FeatureServices& f, WinJXApp& app, ProgramLinks links)
{
    auto pages = std::make_shared<GamePages>(app, std::move(links));
    f.openLink = [pages](const std::string& link) {
        // The support form asks for the game's log: the support mail carries it, written before
        // the form opens so the player can attach it.
        if (link == "support")
            ConnectionLog::MailLog();
        pages->Open(link);
    };
    // A player logged in neither with the social login nor with Apple is the default user, whose
    // support id is made of the identity the game server confirmed.
    f.isDefaultUser = [] {
        const IRequestEnvironment* environment = GetRequestEnvironment();
        return !environment || (!environment->PlayerIsLoggedIn() && !environment->PlayerIsAppleSignIn());
    };
    f.identityId = [] {
        const IRequestEnvironment* environment = GetRequestEnvironment();
        return environment ? environment->GetCorvaneId() : std::string();
    };
    f.registryText = [&app](const std::string& key) {
        std::string value;
        return app.RegistryReadString(key, value) ? value : std::string();
    };
    f.copyToClipboard = [&app](const std::string& text) {
        if (AppDriver* driver = app.GetAppDriver())
            driver->CopyToClipboard(text);
    };
    f.deviceCountry = [&app] {
        AppDriver* driver = app.GetAppDriver();
        return driver ? driver->GetCountryCode() : std::string();
    };
    // The tutorial again: the launch no longer counts it as seen, and the game enters the welcome
    // screen, with its rounds when the player asks for them.
    f.clearTutorialCompleted = [&app] {
        app.SetTutorialSeen(false);
        app.RegistryWriteBool("SeenTutorial", false);
    };
    f.startTutorial = [&app] { app.SetGameState(kStateTutorialIn); };
}

}  // namespace Tavo
