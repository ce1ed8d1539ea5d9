#pragma once

#include <map>
#include <string>
#include <vector>

struct FeatureServices;

namespace Tavo {

class WinJXApp;

// The web pages the menus lead to, by the name or path a screen asks for ("support", "terms",
// "/en/privacy-policy"), and the hosts any of them may be on. A screen's link opens only when its
// address is listed here and is https on one of the hosts: nothing a screen or the server hands
// over reaches a browser otherwise.
struct ProgramLinks {
    std::map<std::string, std::string> addresses;
    // What a message calls each page ("the support page").
    std::map<std::string, std::string> names;
    std::vector<std::string> allowedHosts;
    // With the game on the local game server, that server's address ("http://127.0.0.1:N/"): its
    // pages are the game's own too.
    std::string localServer;

    // The program's own pages.
    static ProgramLinks Defaults();
    // Those of this run: against the local game server, the support entry leads to that server's
    // help pages, which stand in for the support site as the server stands in for the others.
    static ProgramLinks ForThisRun();
    // The address to open for `link`; empty when it is not listed or not allowed.
    std::string Resolve(const std::string& link) const;
};

// The support mailbox the support mail is addressed to.
inline constexpr const char* kProgramSupportMailbox = "support@vexlin.example";

// The settings screen's hooks in this program: its links (opened in the in-app browser where the
// browser engine runs, else in the desktop's browser, or a popup saying why not, one that offers
// to try again for a page the browser could not open; a page's link the game takes closes the
// page and the menus it was opened over; the support form's link first writes the support mail
// with the game's log, which lands in the mail driver's outbox), the player's id as the game
// server knows it, the clipboard, the device's country and the tutorial's replay.
void InstallSettingsHooks(FeatureServices& services, WinJXApp& app, ProgramLinks links);

}  // namespace Tavo
