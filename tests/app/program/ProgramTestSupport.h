#pragma once

// The game program the shell tests start, a reader of the screenshots it writes, and waits for
// what a run leaves on the local game server.

#include <json/json.h>
#include <png.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "tools/assets/GemArt.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalGame.h"
#include "tests/support/LoopbackListener.h"

namespace TavoProgramTest {

#ifdef TAVO_GAME_PROGRAM
inline const char* const kGameProgram = TAVO_GAME_PROGRAM;
#else
inline const char* const kGameProgram = "../app/program/tavo_game";
#endif

// The display server's command, kOnVirtualDisplay's and SharedVirtualDisplay's: it writes its display number
// to descriptor 3 once it takes connections.
#define TAVO_VIRTUAL_DISPLAY_SERVER "Xvfb -displayfd 3 -screen 0 800x1000x24 -nolisten tcp -extension GLX"

// The start of a shell command that runs the rest of it on a virtual display of its own (an
// 800x1000 screen). The display server picks a free display number itself and says which once it
// takes connections: runs started side by side never share a display, as two that each looked
// for a free number first could (one then drew on the other's display, was refused, and ran
// without a window).
//
// The display server's complaints are kept and shown when it does not start; a display that
// neither starts nor exits is given up after 30 s. A harness that interrupts or ends the run takes
// the display server and the program down with it: the program runs in the background (keeping
// the shell's input), so that the shell's wait, unlike a foreground command, ends on the signal.
//
// The display server goes without its GL extension: the program draws through EGL into a window
// it made without a GL visual (the software driver renders in the program's process and puts the
// picture on the display), and its screenshots read that drawing back, so no client here asks
// the display server for GL. Loading the server's own software GL driver at each start was about
// a third of the display server's processor time in a program flow test; the pictures are the
// same byte for byte without it.
inline const std::string kOnVirtualDisplay =
    "sh -c 'f=$(mktemp) || exit 1; " TAVO_VIRTUAL_DISPLAY_SERVER " 3>\"$f\" 2>\"$f.err\" & x=$!; "
    "trap \"kill $x 2>/dev/null; rm -f $f $f.err\" EXIT; trap \"exit 129\" HUP; trap \"exit 130\" INT; "
    "trap \"exit 143\" TERM; n=0; "
    "while [ ! -s \"$f\" ]; do "
    "kill -0 $x 2>/dev/null || { echo \"the virtual display did not start:\" >&2; cat \"$f.err\" >&2; exit 1; }; "
    "n=$((n+1)); [ $n -lt 600 ] || { echo \"the virtual display gave no display number in 30 s:\" >&2; "
    "cat \"$f.err\" >&2; exit 1; }; sleep 0.05; done; "
    "DISPLAY=:$(cat \"$f\") \"$@\" 0<&0 & g=$!; "
    "trap \"kill $g $x 2>/dev/null; rm -f $f $f.err\" EXIT; wait $g' on-virtual-display ";

// The programs these tests start begin at the main menu: a new player's tutorial is skipped
// (the tutorial's own test clears this for its runs).
inline const bool kTutorialSkipped = [] { return ::setenv("TAVO_SKIP_TUTORIAL", "1", 1) == 0; }();

// Where a test starts the program with no server to reach: a port of this machine that refuses
// every connection. The program then sees no network and sends next to nothing. Left to the live
// servers' hosts, each request would first ask the machine's name service, whose answer can take
// seconds on a busy network, while the connected data's modal sequences hold the screen under
// their loader, a script's taps and all.
class NoServer {
public:
    // The start of a shell command that sends the program there. A port that could not be opened
    // is given as 0, which the program refuses, so the run fails rather than going elsewhere.
    std::string Setting() const { return "TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(mPort.Port()) + " "; }

private:
    TavoTest::LoopbackListener mPort{TavoTest::LoopbackListener::Connections::kRefused};
};

// What the program sent last may still be on its way to the local game server, or in the server's
// hands, when the program has exited: a test reads the server's requests, logs and player files
// once they hold what it checks, waiting at most this long (a fast machine waits not at all, a
// loaded two-core one a moment). A wait that runs out leaves the check to say what is missing.
inline constexpr double kServerWaitSeconds = 20.0;

// Asks `done` every 50 ms until it holds or `seconds` have passed; whether it held.
inline bool WaitFor(const std::function<bool()>& done, double seconds = kServerWaitSeconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A committed list of seams: "<Record>::<member> <feature>" a line, '#' starting a comment.
// Compared with the seams a run `found` (the ones it met unwired, or listed unset): empty when
// they are the same, otherwise the lines not of that form, the seams listed twice, those found but
// not listed and those listed but not found.
inline std::string CompareWithSeamList(const std::set<std::string>& found, const std::filesystem::path& file,
                                       const std::string& foundAs)
{
    std::map<std::string, std::string> listed;
    std::string errors;
    std::ifstream in(file);
    if (!in)
        errors += "cannot read " + file.string() + "\n";
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string seam, feature;
        if (!(words >> seam))
            continue;
        std::getline(words >> std::ws, feature);
        while (!feature.empty() && std::isspace(static_cast<unsigned char>(feature.back())))
            feature.pop_back();
        if (seam.find("::") == std::string::npos || feature.empty())
            errors += "line " + std::to_string(number) + ": not \"<Record>::<member> <feature>\": " + line + "\n";
        else if (!listed.emplace(seam, feature).second)
            errors += "line " + std::to_string(number) + ": " + seam + " is listed twice\n";
    }
    std::string unlisted, gone;
    for (const std::string& seam : found)
        if (!listed.count(seam))
            unlisted += "  " + seam + "\n";
    for (const auto& [seam, feature] : listed)
        if (!found.count(seam))
            gone += "  " + seam + " " + feature + "\n";
    const std::string name = file.filename().string();
    return errors +
           (unlisted.empty() ? "" : foundAs + " but not in " + name + " (add each with its feature):\n" + unlisted) +
           (gone.empty() ? "" : "in " + name + " but no longer " + foundAs + " (remove):\n" + gone);
}

// A file's whole text; empty when there is none.
inline std::string FileText(const std::filesystem::path& file)
{
    // Copied through the stream's buffer in blocks: tests poll logs with this, and a character at a
    // time through an iterator is slow in the unoptimised, sanitized test build.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    return std::move(text).str();
}

// A virtual display like kOnVirtualDisplay's, kept for every start of the program in one test:
// a test that starts the program two or three times (a restart, a second player) started a
// display server, and with it a keyboard map compiled anew, for each start, some sixty
// milliseconds of processor time each. The display server runs under a small shell that waits on
// a pipe this process holds: when the test ends, or this process dies however it does, the pipe
// closes and the shell takes the display server down.
class SharedVirtualDisplay {
public:
    SharedVirtualDisplay() = default;
    SharedVirtualDisplay(const SharedVirtualDisplay&) = delete;
    SharedVirtualDisplay& operator=(const SharedVirtualDisplay&) = delete;
    ~SharedVirtualDisplay() { Stop(); }

    // The display's name (":N") once its server takes connections, started at the first call;
    // empty, with the reason in `error`, when it did not start within 30 s. `complaints` is the
    // file the display server's own messages go to.
    std::string Name(const std::string& complaints, std::string& error)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mName.empty() && mShell < 0)
            Start(complaints, error);
        else if (mName.empty())
            error = mError;
        return mName;
    }
    void Stop()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mKeepAlive >= 0)
            ::close(mKeepAlive);
        mKeepAlive = -1;
        if (mShell > 0) {
            int status = 0;
            while (::waitpid(mShell, &status, 0) < 0 && errno == EINTR) {
            }
        }
        mShell = -1;
        mName.clear();
    }

private:
    void Start(const std::string& complaints, std::string& error)
    {
        mError.clear();
        int keepAlive[2] = {-1, -1}, number[2] = {-1, -1};
        if (::pipe2(keepAlive, O_CLOEXEC) != 0 || ::pipe2(number, O_CLOEXEC) != 0) {
            error = mError = "no pipe for the virtual display";
            for (int fd : {keepAlive[0], keepAlive[1], number[0], number[1]})
                if (fd >= 0)
                    ::close(fd);
            return;
        }
        // The shell gets the keep-alive pipe as its input and the number pipe as descriptor 3,
        // which it hands to the display server alone; the server's messages go to `complaints`.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, keepAlive[0], 0);
        posix_spawn_file_actions_adddup2(&actions, number[1], 3);
        const std::string script = TAVO_VIRTUAL_DISPLAY_SERVER " 2>\"$1\" & x=$!; exec 3>&-; "
                                                               "read _; kill $x 2>/dev/null; wait $x";
        const char* const arguments[] = {"sh",   "-c", script.c_str(), "shared-virtual-display", complaints.c_str(),
                                         nullptr};
        pid_t shell = -1;
        const int spawned =
            ::posix_spawnp(&shell, "sh", &actions, nullptr, const_cast<char* const*>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(keepAlive[0]);
        ::close(number[1]);
        if (spawned != 0) {
            ::close(keepAlive[1]);
            ::close(number[0]);
            error = mError = "the virtual display's shell did not start";
            return;
        }
        mShell = shell;
        mKeepAlive = keepAlive[1];
        // The server writes its display number and a line feed once it takes connections; the
        // pipe ends without them when it exits first.
        std::string digits;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
            pollfd watch{number[0], POLLIN, 0};
            const int ready = left.count() <= 0 ? 0 : ::poll(&watch, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                mError = "the virtual display gave no display number in 30 s: " + FileText(complaints);
                break;
            }
            char c = 0;
            const ssize_t got = ::read(number[0], &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || c == '\n') {
                if (digits.empty())
                    mError = "the virtual display did not start: " + FileText(complaints);
                break;
            }
            digits += c;
        }
        ::close(number[0]);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos)
            mName = ":" + digits;
        else if (mError.empty())
            mError = "the virtual display gave \"" + digits + "\" for its number";
        error = mError;
    }
    std::mutex mMutex;
    pid_t mShell = -1;
    int mKeepAlive = -1;
    std::string mName;
    std::string mError;
};

// Reads the file (a log the server appends to) until it holds every one of `texts`; the text it
// read last.
inline std::string WaitForTexts(const std::filesystem::path& file, const std::vector<std::string>& texts,
                                double seconds = kServerWaitSeconds)
{
    std::string text;
    WaitFor(
        [&] {
            text = FileText(file);
            for (const std::string& wanted : texts)
                if (text.find(wanted) == std::string::npos) return false;
            return true;
        },
        seconds);
    return text;
}

// The entries of the list `list` of every JSON line of a server log that pass `test` (the
// metrics log's "payloads", ...).
inline std::vector<Json::Value> LoggedEntries(const std::string& log, const char* list,
                                              const std::function<bool(const Json::Value&)>& test)
{
    std::vector<Json::Value> entries;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        Json::Value record;
        if (TavoServer::ParseJson(line, record))
            for (const Json::Value& entry : record[list])
                if (test(entry))
                    entries.push_back(entry);
    }
    return entries;
}

// The events of the tracking's log (one session per line, events at any depth) that `keep` takes.
inline std::vector<Json::Value> TrackedEvents(const std::string& tracked,
                                              const std::function<bool(const Json::Value&)>& keep)
{
    std::vector<Json::Value> kept;
    std::function<void(const Json::Value&)> walk = [&](const Json::Value& node) {
        if (node.isObject() && keep(node))
            kept.push_back(node);
        if (node.isObject() || node.isArray())
            for (const Json::Value& child : node)
                walk(child);
    };
    std::istringstream lines(tracked);
    for (std::string line; std::getline(lines, line);) {
        Json::Value session;
        if (TavoServer::ParseJson(line, session))
            walk(session);
    }
    return kept;
}

// Waits until the server has counted at least `count` requests on `path` (as given to AddRoute).
inline bool WaitForRequests(const TavoServer::GameServer& server, const std::string& path, std::size_t count = 1,
                            double seconds = kServerWaitSeconds)
{
    return WaitFor([&] { return server.CountRequests(path) >= count; }, seconds);
}

// The local game server's player records under `serverFolder` ("players/*.json"), read until one
// of them satisfies `done`; that one, or null when none did in time.
inline Json::Value WaitForPlayerRecord(const std::filesystem::path& serverFolder,
                                       const std::function<bool(const Json::Value&)>& done,
                                       double seconds = kServerWaitSeconds)
{
    Json::Value found;
    WaitFor(
        [&] {
            std::error_code error;
            for (std::filesystem::directory_iterator it(serverFolder / "players", error), end; !error && it != end;
                 it.increment(error)) {
                Json::Value record;
                if (it->path().extension() == ".json" && TavoServer::ParseJson(FileText(it->path()), record) &&
                    done(record)) {
                    found = record;
                    return true;
                }
            }
            return false;
        },
        seconds);
    return found;
}

// The server's record of one player, read until it satisfies `done`; the record read last.
inline Json::Value WaitForPlayer(TavoServer::LocalGame& game, const std::string& playerId,
                                 const std::function<bool(const Json::Value&)>& done,
                                 double seconds = kServerWaitSeconds)
{
    Json::Value record;
    WaitFor(
        [&] {
            record = game.GetPlayer(playerId);
            return done(record);
        },
        seconds);
    return record;
}
// The experience the server's record of one player holds, read until it is `xp`.
inline int64_t ServerXp(TavoServer::LocalGame& game, const std::string& playerId, int64_t xp)
{
    return WaitForPlayer(game, playerId,
                         [xp](const Json::Value& record) { return record.get("xp", 0).asInt64() == xp; })
        .get("xp", 0)
        .asInt64();
}

// An RGBA picture read from a PNG file.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        // One look-up of the pixel's bytes: tests call this for every pixel they count, and the
        // tests are built without the optimiser.
        const uint8_t* pixel = rgba.data() + i;
        return static_cast<uint32_t>(pixel[0]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[2];
    }
};

// One "drawing" line of the program's output (its input script's "measure" step), per frame:
// quads left out under opaque ones, and screens of large quads blended and opaque. -1 where the
// label has no line.
struct Drawing {
    double leftOut = -1, blended = -1, opaque = -1, draws = -1;
};

inline Drawing ReadDrawing(const std::string& output, const std::string& label)
{
    Drawing drawing;
    const std::string head = "drawing " + label + ": ";
    const std::size_t at = output.find(head);
    if (at != std::string::npos)
        std::sscanf(output.c_str() + at + head.size(),
                    "a frame %lf quads left out, %lf screens of large quads blended, %lf opaque, %lf draws",
                    &drawing.leftOut, &drawing.blended, &drawing.opaque, &drawing.draws);
    return drawing;
}

// Two 0xRRGGBB colours that differ by at most `tolerance` in each channel.
inline bool NearColour(uint32_t a, uint32_t b, int tolerance = 8)
{
    // The channels written out, not a loop over their shifts: tests call this for every pixel they
    // count, and the tests are built without the optimiser.
    const int red = static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF);
    const int green = static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF);
    const int blue = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return red <= tolerance && red >= -tolerance && green <= tolerance && green >= -tolerance && blue <= tolerance &&
           blue >= -tolerance;
}

// A new player's brightness of the rounds' background (the profile's "opacity").
inline constexpr double kNewPlayerBrightness = 0.75;

// The program's deep teal (23, 82, 107) behind a round's board as it shows at `brightness` (0 to
// 1): under a black veil of trunc((1 - brightness) x 255). With `seen`, the share (out of 255) of it
// that shows through what lies over it, added to the own colour `over` of that.
inline uint32_t RoundBackdrop(double brightness, int seen = 255, uint32_t over = 0)
{
    const int veil = static_cast<int>(std::trunc(std::max(0.0, 1.0 - brightness) * 255.0));
    const double shown = (255 - veil) / 255.0 * seen / 255.0;
    uint32_t colour = 0;
    for (const auto& [shift, teal] : {std::pair{16, 23}, std::pair{8, 82}, std::pair{0, 107}}) {
        const int own = static_cast<int>(over >> shift & 0xFF);
        colour |= static_cast<uint32_t>(std::min(255, own + static_cast<int>(std::lround(teal * shown)))) << shift;
    }
    return colour;
}

// How many of the picture's pixels are near `colour` (12 in each channel).
// The first row down the picture's middle column in this colour; -1 when there is none.
inline int FirstRowOf(const Screenshot& picture, uint32_t colour)
{
    for (int y = 0; y < picture.height; ++y)
        if (NearColour(picture.At(picture.width / 2, y), colour, 4))
            return y;
    return -1;
}

inline int CountNearColour(const Screenshot& picture, uint32_t colour)
{
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += NearColour(picture.At(x, y), colour, 12) ? 1 : 0;
    return count;
}

inline bool ReadScreenshot(const std::string& path, Screenshot& out)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

// How many pixels of the area [x0, x1) x [y0, y1) (clipped to the picture) pass `test`, which
// takes a pixel as 0xRRGGBB.
template <class Test>
int CountPixels(const Screenshot& picture, int x0, int y0, int x1, int y1, Test test)
{
    int count = 0;
    for (int y = std::max(y0, 0); y < y1 && y < picture.height; ++y)
        for (int x = std::max(x0, 0); x < x1 && x < picture.width; ++x) count += test(picture.At(x, y)) ? 1 : 0;
    return count;
}

// The same for a screenshot file; -1 when it cannot be read.
template <class Test>
int CountPixels(const std::string& path, int x0, int y0, int x1, int y1, Test test)
{
    Screenshot picture;
    return ReadScreenshot(path, picture) ? CountPixels(picture, x0, y0, x1, y1, test) : -1;
}

// The gold pixels of the currency panel's coin icon: 32 pixels square with its top-left corner at
// (136, 24) of the window while the panel is retracted, 90 pixels lower when it is expanded.
inline int CountPanelCoinPixels(const Screenshot& picture, bool expanded = true)
{
    const int top = expanded ? 114 : 24;
    return CountPixels(picture, 136, top, 168, top + 32, [](uint32_t c) {
        return (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) > 120 && (c & 0xFF) < 120;
    });
}

inline int CountPanelCoinPixels(const std::string& path, bool expanded = true)
{
    Screenshot picture;
    return ReadScreenshot(path, picture) ? CountPanelCoinPixels(picture, expanded) : -1;
}

// The gold of the currency panel's coin icon in a picture, at its place in the open or in the
// retracted panel, whichever shows more.
inline int PanelCoinGold(const std::string& path)
{
    return std::max(CountPanelCoinPixels(path, true), CountPanelCoinPixels(path, false));
}

// Whether the currency panel is up in the texts a "texts" step wrote: its coins' amount is placed
// on screen (drawn, or under a popup that paints over it).
inline bool CurrencyPanelUp(const std::string& file)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Text_Coin ", 0) == 0)
            return std::getline(in, line) && line.rfind("@place Text_Coin ", 0) == 0;
    return false;
}

// The bubble a "texts" step found shown and the control it was shown at, from the file's
// "@tooltip box <l b r t> at <control> box <l b r t>" line (design points, y up).
struct TooltipPlace {
    bool shown = false;
    float bubble[4] = {};
    std::string control;
    float at[4] = {};
    // How far the bubble stands from its control: the larger of the gaps across and up, 0 when
    // the boxes touch or overlap.
    float Gap() const
    {
        const float across = std::max({0.0f, at[0] - bubble[2], bubble[0] - at[2]});
        const float up = std::max({0.0f, at[1] - bubble[3], bubble[1] - at[3]});
        return std::max(across, up);
    }
};

inline TooltipPlace ReadTooltipPlace(const std::string& file)
{
    TooltipPlace place;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("@tooltip ", 0) == 0) {
            std::istringstream words(line.substr(9));
            std::string box, at, boxAgain;
            words >> box >> place.bubble[0] >> place.bubble[1] >> place.bubble[2] >> place.bubble[3] >> at >>
                place.control >> boxAgain >> place.at[0] >> place.at[1] >> place.at[2] >> place.at[3];
            place.shown = static_cast<bool>(words);
        }
    return place;
}

// The texts a "texts" step of an input script wrote: node name -> every text shown under that
// name, in order.
using ScreenTexts = std::multimap<std::string, std::string>;

inline ScreenTexts ReadScreenTexts(const std::string& file)
{
    ScreenTexts texts;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Where each text stands, the images that draw nothing, what paints over what and the
        // window's size are read by the text-place checks from the file itself; a reading of what
        // is shown leaves them out.
        if (line.rfind("@place ", 0) == 0 || line.rfind("@empty ", 0) == 0 || line.rfind("@window ", 0) == 0 ||
            line.rfind("@cover ", 0) == 0 || line.rfind("@scrim ", 0) == 0 || line.rfind("@tooltip ", 0) == 0)
            continue;
        const std::size_t space = line.find(' ');
        texts.emplace(line.substr(0, space), space == std::string::npos ? std::string() : line.substr(space + 1));
    }
    return texts;
}

// The first text shown under the name; "<none>" when there is none.
inline std::string FirstText(const ScreenTexts& texts, const std::string& name)
{
    const auto it = texts.find(name);
    return it == texts.end() ? "<none>" : it->second;
}

inline bool ShowsText(const ScreenTexts& texts, const std::string& name, const std::string& text)
{
    const auto [from, to] = texts.equal_range(name);
    for (auto it = from; it != to; ++it)
        if (it->second == text) return true;
    return false;
}

// Whether `text` is shown under any name (a dialog's words, wherever its layout puts them).
inline bool ShowsTextAnywhere(const ScreenTexts& texts, const std::string& text)
{
    for (const auto& shown : texts)
        if (shown.second == text)
            return true;
    return false;
}

// The number a text shows, its digits read together ("1,000 coins" is 1000); -1 without digits.
inline int64_t AmountIn(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    return digits.empty() ? -1 : std::stoll(digits);
}

// The experience a rank meter's text shows ("5,250 / 250K": 5250).
inline int64_t MeterExperience(const std::string& meter) { return AmountIn(meter.substr(0, meter.find('/'))); }
// The guest's own row leads the weekly leaderboard: its arrow, then STATS beside it, read once the
// run's `meter`th rank meter has counted up to the player's experience.
inline std::string GuestStats(int meter)
{
    return "tap 555 338\nframes 30\ntap 415 385\nwait Stats\nwaitlog rank meter " + std::to_string(meter) +
           " counted up to its experience\nframes 2\n";
}

// Input-script strokes across rows `firstRow` to `lastRow` of the round's board (its 549-pixel
// square at 45, 215): each cell to its right-hand neighbour, `frames` frames apart.
inline std::string BoardRowStrokes(int firstRow, int lastRow, int frames = 6)
{
    std::string strokes;
    const auto centre = [](int origin, int cell) { return std::to_string(static_cast<int>(origin + 549.0 / 8 * (cell + 0.5))); };
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < 7; ++column)
            strokes += "swipe " + centre(45, column) + " " + centre(215, row) + " " + centre(45, column + 1) + " " +
                       centre(215, row) + "\nframes " + std::to_string(frames) + "\n";
    return strokes;
}

// The gem colour (1 to 7) of the default art nearest to a pixel, with its distance (the sum of
// the channels' differences).
inline int NearestGemColour(uint32_t pixel, int& distance)
{
    int best = 0;
    distance = 1 << 30;
    for (int colour = Tavo::GemArt::kFirstColour; colour <= Tavo::GemArt::kLastColour; ++colour) {
        const uint32_t gem = Tavo::GemArt::BaseColour(colour);
        int d = 0;
        for (int shift : {16, 8, 0})
            d += std::abs(static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(gem >> shift & 0xFF));
        if (d < distance) {
            best = colour;
            distance = d;
        }
    }
    return best;
}

// Where the program put a round's board and the colour of every cell once it came to rest, as
// its support log records them ("board <x> <y> <width> <height> colours <64 digits>").
struct LoggedBoard {
    int x = 0, y = 0, width = 0, height = 0;
    std::string colours;  // 64 digits, row by row from the top
};

// The boards of every round the log holds, in their order.
inline std::vector<LoggedBoard> ReadLoggedBoards(const std::string& log)
{
    std::vector<LoggedBoard> boards;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(" - board ");
        LoggedBoard board;
        char colours[65] = {};
        if (at == std::string::npos || std::sscanf(line.c_str() + at, " - board %d %d %d %d colours %64s", &board.x,
                                                   &board.y, &board.width, &board.height, colours) != 5)
            continue;
        board.colours = colours;
        if (board.colours.size() == 64 && board.width > 0 && board.height > 0)
            boards.push_back(board);
    }
    return boards;
}

// The window point of a cell's centre (row and column from the board's top left).
inline std::pair<int, int> CellCentre(const LoggedBoard& board, int row, int column)
{
    return {board.x + (2 * column + 1) * board.width / 16, board.y + (2 * row + 1) * board.height / 16};
}

inline bool ReadLoggedBoard(const std::string& log, LoggedBoard& board)
{
    const std::vector<LoggedBoard> boards = ReadLoggedBoards(log);
    if (boards.empty())
        return false;
    board = boards.front();
    return true;
}

// Compares the colour at every cell centre of the picture with the board: counts the cells that
// show their own gem colour and those that show another gem colour (a centre near no gem colour,
// such as the empty board's, counts in neither).
inline void CompareCells(const Screenshot& picture, const LoggedBoard& board, int& same, int& other)
{
    same = other = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const auto [x, y] = CellCentre(board, row, column);
            int distance = 0;
            const int colour = NearestGemColour(picture.At(x, y), distance);
            if (distance > 24)
                continue;
            if (colour == board.colours[static_cast<std::size_t>(row * 8 + column)] - '0')
                ++same;
            else
                ++other;
        }
}

// The distinct gem colours the cell centres of the picture show.
inline std::set<int> GemColoursShown(const Screenshot& picture, const LoggedBoard& board)
{
    std::set<int> shown;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const auto [x, y] = CellCentre(board, row, column);
            int distance = 0;
            const int colour = NearestGemColour(picture.At(x, y), distance);
            if (distance <= 24)
                shown.insert(colour);
        }
    return shown;
}

// A swap of two neighbouring cells of the board that lines up three or more of a colour through
// one of them, as a swipe from the first cell's centre to the other's (window pixels); empty when
// the board has none.
inline std::string MatchingSwipe(const LoggedBoard& board)
{
    const auto at = [](const std::string& cells, int row, int column) {
        return row >= 0 && row < 8 && column >= 0 && column < 8 ? cells[static_cast<std::size_t>(row * 8 + column)]
                                                                : '?';
    };
    // The longest line of the cell's colour through it, across and down.
    const auto lines = [&at](const std::string& cells, int row, int column) {
        const char colour = at(cells, row, column);
        int longest = 0;
        for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
            int run = 1;
            for (int k = 1; at(cells, row + dr * k, column + dc * k) == colour; ++k)
                ++run;
            for (int k = 1; at(cells, row - dr * k, column - dc * k) == colour; ++k)
                ++run;
            longest = std::max(longest, run);
        }
        return longest;
    };
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                const int toRow = row + dr, toColumn = column + dc;
                if (toRow > 7 || toColumn > 7)
                    continue;
                std::string swapped = board.colours;
                std::swap(swapped[static_cast<std::size_t>(row * 8 + column)],
                          swapped[static_cast<std::size_t>(toRow * 8 + toColumn)]);
                if (lines(swapped, row, column) < 3 && lines(swapped, toRow, toColumn) < 3)
                    continue;
                const auto [x1, y1] = CellCentre(board, row, column);
                const auto [x2, y2] = CellCentre(board, toRow, toColumn);
                return "swipe " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                       std::to_string(y2) + "\n";
            }
    return std::string();
}

// What a kept file can come to between two starts, and whether whatever then stands in its place
// is kept aside when a start finds it.
struct FileDamage {
    const char* name;
    void (*apply)(const std::filesystem::path&);
    bool keptAside;
    bool unreadable;  // only a start without the right to read past permissions finds it so
};
inline std::vector<FileDamage> FileDamages(bool withFolder)
{
    std::vector<FileDamage> damages = {
        {"removed", [](const std::filesystem::path& file) { std::filesystem::remove(file); }, false, false},
        {"a link to nowhere",
         [](const std::filesystem::path& file) {
             std::filesystem::remove(file);
             std::filesystem::create_symlink(file.parent_path() / "gone", file);
         },
         true, false},
        {"unreadable",
         [](const std::filesystem::path& file) { std::filesystem::permissions(file, std::filesystem::perms::none); },
         true, true},
    };
    if (withFolder)
        damages.insert(damages.begin() + 2, {"a folder",
                                             [](const std::filesystem::path& file) {
                                                 std::filesystem::remove(file);
                                                 std::filesystem::create_directories(file / "inner");
                                             },
                                             true, false});
    return damages;
}
// The tests run as root, whom no permission stops: a start through this launcher runs without
// the right to read or search past a file's permissions, so that an unreadable file is one to it.
inline const std::string kWithoutReadingRights = "setpriv --bounding-set=-dac_override,-dac_read_search";
inline bool CanStartWithoutReadingRights()
{
    return std::system((kWithoutReadingRights + " true >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace TavoProgramTest
