#include "app/program/ProgramSettingsHooks.h"

#include <utility>

#include "TavoAppFramework/app/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "app/application/GameStates.h"
#include "app/application/WinJXApp.h"
#include "game/features/liveops/actions/LinkPolicy.h"
#include "game/net/RequestEnvironment.h"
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

std::string ProgramLinks::Resolve(const std::string& link) const
{
    const auto found = addresses.find(link);
    if (found == addresses.end() || !IsAllowedLink(found->second, allowedHosts))
        return std::string();
    return found->second;
}

void InstallSettingsHooks(FeatureServices& f, WinJXApp& app, ProgramLinks links)
{
    // A link opens in the desktop's browser; one that cannot says why on screen.
    f.openLink = [&app, links = std::move(links)](const std::string& link) {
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
        if (!app.OpenURL(address, false))
            MenuSupport::ShowConfirmation("Browser restricted",
                                          "No web browser could be started on this computer: install one, or a "
                                          "program that opens web links (xdg-open).",
                                          "OK", "OKAY", "", "", nullptr);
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
    // The tutorial again: the welcome screen, and its rounds when the player asks for them.
    f.startTutorial = [&app] {
        app.SetTutorialSeen(false);
        app.RegistryWriteBool("SeenTutorial", false);
        app.SetGameState(kStateTutorialIn);
    };
}

}  // namespace Tavo
