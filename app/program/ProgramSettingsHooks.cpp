#include "app/program/ProgramSettingsHooks.h"

#include <memory>
#include <utility>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "app/application/parts/GameStates.h"
#include "app/application/WinJXApp.h"
#include "app/program/LinuxAppServices.h"
#include "game/features/liveops/actions/LinkPolicy.h"
#include "game/features/liveops/actions/InterstitialActionRegistry.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/URLManager.h"
#include "game/screens/common/FeatureServices.h"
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

// Why a page did not open: the player is asked to check the browser, except for the review,
// whose failure says nothing.
void ShowBrowserRestricted(const std::string& link)
{
    if (link == "review")
        return;
    MenuSupport::ShowConfirmation("Browser restricted",
                                  "Please verify that you have enabled your browser under the \"Restrictions\" "
                                  "heading in your device's general settings.",
                                  "OK", "OKAY", "", "", nullptr);
}

// The in-app browser's listener for one of the game's pages. A page that could not be loaded
// is reported ("exitAndShowError") and said on screen; the page's other "action://" links run
// as the game's interstitial actions, but only from the game's own pages (https on one of their
// hosts) or, with the game on the local server, from that server's pages.
class GamePageDelegate final : public IBrowserDelegate {
public:
    GamePageDelegate(std::vector<std::string> hosts, std::string localServer)
        : mHosts(std::move(hosts)), mLocalServer(std::move(localServer))
    {
    }
    void Opened(const std::string& link) { mLink = link; }
    void OnBrowserClosed() override {}
    void OnActionTriggered(const std::string& action, const std::string& pageUrl) override
    {
        if (action.rfind(EngineLoadFailedAction(), 0) == 0) {
            ConnectionLog::LogWarning(__LINE__, "Settings", "the page \"" + mLink + "\" could not be opened: " + action);
            ShowBrowserRestricted(mLink);
            return;
        }
        const bool ownPage = IsAllowedLink(pageUrl, mHosts) ||
                             (!mLocalServer.empty() && pageUrl.rfind(mLocalServer, 0) == 0);
        const std::string command = action.substr(std::string("action://").size());
        if (!ownPage || command.rfind("exit", 0) == 0)
            return;
        if (!InterstitialActionRegistry::GetInstance().ExecuteAction(command))
            ConnectionLog::LogInfo(__LINE__, "Settings", "the page's link did not run: " + command.substr(0, 80));
    }

private:
    static const char* EngineLoadFailedAction() { return "action://exitAndShowError"; }
    std::vector<std::string> mHosts;
    std::string mLocalServer;
    std::string mLink;
};

}  // namespace

void InstallSettingsHooks(FeatureServices& f, WinJXApp& app, ProgramLinks links)
{
    // A link opens in the in-app browser where the browser engine runs, else in the desktop's
    // browser; one that cannot open says why on screen.
    auto pages = std::make_shared<GamePageDelegate>(links.allowedHosts, links.localServer);
    f.openLink = [&app, pages, links = std::move(links)](const std::string& link) {
        // The support form asks for the game's log: the support mail carries it, written before
        // the form opens so the player can attach it.
        if (link == "support")
            ConnectionLog::MailLog();
        const std::string address = links.Resolve(link);
        if (address.empty()) {
            ConnectionLog::LogInfo(__LINE__, "Settings", "a link that is not one of the game's pages was refused");
            MenuSupport::ShowConfirmation("LINK REFUSED", "This page is not one of the game's pages.", "OK", "OKAY", "",
                                          "", nullptr);
            return;
        }
        // The game's own addresses carry nothing secret: the desktop's browser gets them whole.
        auto* platform = dynamic_cast<LinuxAppServices*>(app.GetServices().platform);
        pages->Opened(link);
        if (platform && platform->OpenInEngine(address, pages.get()))
            return;
        if (app.OpenURL(address, false))
            return;
        ConnectionLog::LogWarning(__LINE__, "Settings", "the page \"" + link + "\" could not be opened in a browser");
        ShowBrowserRestricted(link);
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
