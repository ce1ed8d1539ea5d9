// The game's own web pages: a sample in-app message, a sample events page, a message's news page
// and two help pages, all made here (no file of anyone else's). They are for a browser, so they carry none of the game's common
// request values. The message page ends itself through the message's dismiss action
// ("vokact:dismiss": the action is the link's path, and a link with an authority names none) and
// offers a link for a new window. It offers no reward to claim: what a message pays is the game
// server's to decide, never a page's link to name. The events page talks back to the game through "action://" links (play, the
// tournaments, take what the server holds for the player into the wallet, log in, a name, close). The consent page puts the questions the
// game's set-up call asks for (terms and privacy, the birth month, personalised ads) one after
// the other and reports each answer and the end through "consent://" requests.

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
                "<a id='more' class='button' style='background:#5c4b8a' target='_blank' "
                "href='https://www.example.com/gift'>Read more</a>"
                "<a id='close' class='button' style='background:#862e2e' href='vokact:dismiss'>Close</a>");
}

// The events page's buttons stand at fixed places, a button each 13% of the page's height from 15%
// down, so that a player's script can find them: play the served rare gem, the tournaments, collect,
// log in, take the name "EventPlayer", close.
constexpr const char* kEventsStyle =
    "h1{position:absolute;top:2vh;width:100%;margin:0;text-align:center}"
    "a.button{position:absolute;left:15%;width:70%;margin:0;padding:2.5vh 0;font-size:4vh;line-height:4vh}";

ServerReply EventsPage(LocalRequest&)
{
    return Page("Events", "#7a3e9d",
                std::string("<style>") + kEventsStyle + "</style><h1>This week's event</h1>"
                "<a id='play' class='button' style='top:15vh;background:#e8590c' href='action://harvest?gem=vorelin'>Play</a>"
                "<a id='tournament' class='button' style='top:28vh;background:#2b8a3e' "
                "href='action://opentournament?page=events/'>Tournaments</a>"
                "<a id='collect' class='button' style='top:41vh;background:#1c7ed6' href='action://syncwallet?quest=true'>Collect</a>"
                "<a id='login' class='button' style='top:54vh;background:#5f3dc4' href='action://fbconnect'>Log in</a>"
                "<a id='name' class='button' style='top:67vh;background:#c2255c' "
                "href='action://saveusername?name=EventPlayer'>Be EventPlayer</a>"
                "<a id='close' class='button' style='top:80vh;background:#495057' href='action://exit'>Close</a>");
}

// The game's help pages as the in-app browser shows them: the first leads to a second page of
// its own and to the store in the game ("action://openstore"); the second leads back only by the
// browser's back key.
ServerReply HelpPage(LocalRequest&)
{
    return Page("Help", "#0b7285",
                "<h1>Help</h1>"
                "<a id='more' class='button' style='background:#e67700' href='/pages/help-more.html'>How to play</a>"
                "<a id='store' class='button' style='background:#2b8a3e' href='action://openstore'>Store</a>");
}

// A page a message of the message center leads to: its Collect takes what the server holds for the
// player into the wallet ("action://syncwallet"), the same word as the events page's; Close ends it.
// Its buttons stand 30% and 60% down, as the events page's stand at fixed places.
ServerReply NewsPage(LocalRequest&)
{
    return Page("News", "#2b8a3e",
                std::string("<style>") + kEventsStyle +
                    "</style><h1>News</h1>"
                    "<a id='collect' class='button' style='top:30vh;background:#1c7ed6' "
                    "href='action://syncwallet?quest=true'>Collect</a>"
                    "<a id='close' class='button' style='top:60vh;background:#495057' href='action://exit'>Close</a>");
}

ServerReply HelpMorePage(LocalRequest&)
{
    return Page("How to play", "#5f3dc4", "<h1>Swap two gems to make a line of three.</h1>");
}

// The consent page. "setUpConsentDialog" gets the dialog's settings as JSON text in
// `args.info` of its argument; the page then says it is ready ("load_complete") and puts its questions. Each
// Accept or Decline is an "event" of "NOTICE_..." or "ADS_CONSENT_..."; the age question sends
// "AGE_GATE_SHOWN" and ends the page with {"date_of_birth":"YYYY-MM"} on Confirm. Personalised
// ads are asked only of a player whose given age is at least the settings' "teenAge" when the
// page asks the age; nothing is chosen for the player: the year starts at this year (a child's)
// and every question waits for a tap. Every question puts its two answers in the same places. The requests go one at a time, a quarter second apart, so
// that a later one never replaces an earlier one still being handed to the game.
constexpr const char* kConsentPage = R"PAGE(<!DOCTYPE html><html><head><meta charset='utf-8'>
<title>Consent</title><style>
html,body{margin:0;height:100%;font-family:sans-serif;color:#fff;overflow:hidden}
section{display:none;position:absolute;left:0;top:0;width:100%;height:100%}
h1{position:absolute;top:6vh;width:100%;margin:0;text-align:center;font-size:5.5vh}
p{position:absolute;top:16vh;left:10%;width:80%;margin:0;text-align:center;font-size:3.2vh}
a.button{position:absolute;left:15%;width:70%;padding:3.5vh 0;text-align:center;font-size:4.5vh;color:#fff;
text-decoration:none;border-radius:2.5vh}
a.first{top:56vh}a.second{top:74vh}
div.row{position:absolute;left:10%;width:80%;display:flex;align-items:center;justify-content:space-between}
div.row a{display:block;width:25%;padding:3vh 0;text-align:center;font-size:5vh;color:#fff;text-decoration:none;
border-radius:2vh;background:#e8590c}
div.row span{font-size:4.5vh}
</style></head><body>
<section id='terms' style='background:#2b5f4a'><h1>Terms and privacy</h1><p id='termsText'></p>
<a id='termsAccept' class='button first' style='background:#2f9e44' href='#'>Accept</a>
<a id='termsDecline' class='button second' style='background:#c92a2a' href='#'>Decline</a></section>
<section id='age' style='background:#3b4a7a'><h1>When were you born?</h1>
<div class='row' style='top:28vh'><a id='yearDown' href='#'>&minus;</a><span id='year'></span><a id='yearUp' href='#'>+</a></div>
<div class='row' style='top:40vh'><a id='monthDown' href='#'>&minus;</a><span id='month'></span><a id='monthUp' href='#'>+</a></div>
<a id='ageConfirm' class='button first' style='background:#2f9e44' href='#'>Confirm</a>
<a id='ageLater' class='button second' style='background:#495057' href='#'>Not now</a></section>
<section id='ads' style='background:#6b3f1d'><h1>Personalised ads</h1><p id='adsText'></p>
<a id='adsAccept' class='button first' style='background:#2f9e44' href='#'>Accept</a>
<a id='adsDecline' class='button second' style='background:#c92a2a' href='#'>Decline</a></section>
<script>
var months=['January','February','March','April','May','June','July','August','September','October','November','December'];
var queue=[],sending=false,started=false,steps=[],settings={},result={};
var now=new Date(),year=now.getFullYear(),month=0;
function pump(){if(sending||!queue.length)return;sending=true;location.href=queue.shift();
setTimeout(function(){sending=false;pump();},250);}
function send(action,status){queue.push('consent://dialog?action='+action+'&status='+encodeURIComponent(status));pump();}
function on(id,handler){document.getElementById(id).onclick=function(e){e.preventDefault();handler();};}
function adult(){var age=now.getFullYear()-year-(now.getMonth()<month?1:0);
var teen=Number(settings.teenAge);return age>=(teen>=1&&teen<=120?teen:18);}
function next(){var sections=document.getElementsByTagName('section');
for(var i=0;i<sections.length;++i)sections[i].style.display='none';
while(steps.length&&steps[0]=='ads'&&settings.show_age_gate&&!result.date_of_birth)steps.shift();
if(!steps.length){send('dismiss',JSON.stringify(result));return;}
var step=steps.shift(),section=document.getElementById(step);
section.style.display='block';
if(step=='age')send('event','AGE_GATE_SHOWN');}
function answer(prefix,accepted){send('event',prefix+(accepted?'_ACCEPTED':'_DECLINED'));next();}
function showDate(){document.getElementById('year').textContent=String(year);
document.getElementById('month').textContent=months[month];}
function setUpConsentDialog(call){if(started)return;started=true;
try{settings=JSON.parse(call.args.info)||{};}catch(e){settings={};}
var name=settings.app_name||'this game';
document.getElementById('termsText').textContent='Do you accept the terms of service and the privacy notice of '+name+'?';
document.getElementById('adsText').textContent='May '+name+' and its ad partners use data about you to choose the ads you see?';
if(settings.show_terms_update)steps.push('terms');if(settings.show_age_gate)steps.push('age');
if(settings.show_ads_consent)steps.push('ads');showDate();send('load_complete','ok');next();}
on('termsAccept',function(){answer('NOTICE',true);});on('termsDecline',function(){answer('NOTICE',false);});
on('adsAccept',function(){answer('ADS_CONSENT',true);});on('adsDecline',function(){answer('ADS_CONSENT',false);});
on('yearDown',function(){if(year>now.getFullYear()-120)--year;showDate();});
on('yearUp',function(){if(year<now.getFullYear())++year;showDate();});
on('monthDown',function(){month=(month+11)%12;showDate();});on('monthUp',function(){month=(month+1)%12;showDate();});
on('ageConfirm',function(){if(year==now.getFullYear()&&month>now.getMonth())month=now.getMonth();
result.date_of_birth=String(year)+'-'+(month<9?'0':'')+String(month+1);if(!adult())steps=steps.filter(function(s){return s!='ads';});next();});
on('ageLater',function(){steps=steps.filter(function(s){return s!='ads';});next();});
</script></body></html>
)PAGE";

ServerReply ConsentPage(LocalRequest&)
{
    return ServerReply::Bytes(kConsentPage, "text/html; charset=utf-8");
}

} // namespace

const std::vector<LocalRoute>& WebPageRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"/pages/message.html", MessagePage},
        {"/pages/events.html", EventsPage},
        // The events' home, where a link to the events' own pages leads.
        {"/events/", EventsPage},
        {"/pages/consent.html", ConsentPage},
        {"/pages/help.html", HelpPage},
        {"/pages/help-more.html", HelpMorePage},
        {"/pages/news.html", NewsPage},
    };
    return routes;
}

} // namespace TavoServer
