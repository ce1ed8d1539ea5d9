// The game's own web pages: a sample in-app message and a sample events page, both made here
// (no file of anyone else's). They are for a browser, so they carry none of the game's common
// request values. The message page ends itself by going to "vokact://close" (its "Claim" button
// asks for the reward first, "vokact://claim?reward=coins100") and offers a link for a new
// window; the events page talks back to the game through "action://" links (play, take what the
// server holds for the player into the wallet, close).

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

constexpr const char* kPageStyle =
    "html,body{margin:0;height:100%;font-family:sans-serif}"
    "body{display:flex;flex-direction:column;align-items:center;justify-content:center}"
    "h1{color:#fff;font-size:6vh}"
    "a.button{display:block;width:70%;margin:2.5vh;padding:4vh 0;text-align:center;font-size:5vh;"
    "color:#fff;text-decoration:none;border-radius:2.5vh}";

ServerReply Page(const std::string& title, const std::string& background, const std::string& body)
{
    return ServerReply::Bytes("<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + title +
                                  "</title><style>" + kPageStyle + "</style></head><body style='background:" +
                                  background + "'>" + body + "</body></html>\n",
                              "text/html; charset=utf-8");
}

ServerReply MessagePage(LocalRequest&)
{
    return Page("A gift for you", "#1d6b8f",
                "<h1>A gift for you</h1>"
                "<a id='claim' class='button' style='background:#2f9e44' href='vokact://claim?reward=coins100'>Claim</a>"
                "<a id='more' class='button' style='background:#5c4b8a' target='_blank' "
                "href='https://www.example.com/gift'>Read more</a>"
                "<a id='close' class='button' style='background:#862e2e' href='vokact://close'>Close</a>");
}

ServerReply EventsPage(LocalRequest&)
{
    return Page("Events", "#7a3e9d",
                "<h1>This week's event</h1>"
                "<a id='play' class='button' style='background:#e8590c' href='action://harvest'>Play</a>"
                "<a id='collect' class='button' style='background:#1c7ed6' href='action://syncwallet?quest=true'>Collect</a>"
                "<a id='close' class='button' style='background:#495057' href='action://exit'>Close</a>");
}

} // namespace

const std::vector<LocalRoute>& WebPageRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"/pages/message.html", MessagePage},
        {"/pages/events.html", EventsPage},
    };
    return routes;
}

} // namespace TavoServer
