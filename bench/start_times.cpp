// bench-deps: tavo_platform_linux tavo_gameserver_core
// How long the program takes from its launch to what a player waits for, against the local game
// server run in this process, headless with the GL driver on one core:
//
// - "Cold": the first start on a new device folder (nothing kept): "front_ms" when the first view
//   is in front (the promotion over a new player's menu), "synced_ms" when no request, content
//   fetch nor install has been on its way for 30 frames (the script's `idle`): the menu is
//   interactive and in step with the server.
// - "Warm": the next start on the same folder (its session, configuration and content kept), the
//   same two figures for its main menu.
// - "BareEglFirstFrame": a bare EGL program (this one, run again) from its launch to its first
//   cleared frame read back: the least any GL program on this machine pays before it shows
//   anything, the yardstick of the two above.
// - "ContentBehindLateReplies": a fresh start behind a server that holds every reply 2 s:
//   "content_s" from the launch to the start's content (the user interface's group and the served
//   gem's groups) installed; "front_s" the promotion over the menu in front; "rounds" the round of
//   replies its last content file came in, counted from the server's own times of arrival and
//   answer (the login, the configuration and the content lists beside it are the first). Measured
//   once a run: the median of several is that of several runs (START_TIMES_RUNS=1 for quick ones).
// - "WarmBehindLateReplies": a warm start behind the same server: "front_s" the main menu in
//   front, which waits for no reply of the server, and "synced_s" the rounds of replies until
//   nothing is on its way.
//
// Each figure is the median of a few starts (START_TIMES_RUNS, default 5), taken in turns: cold,
// warm and the bare program side by side in one run. A mark is the time the program wrote a file
// (its script's `texts` step) after the launch, on the same clock.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/ProgramBenchMain.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "platform/linux/video/EglContext.h"
#include "tools/assets/DefaultRareGemContent.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr const char* kBareEglFlag = "--bare-egl-first-frame";
constexpr int kLateMilliseconds = 2000;

using TavoBench::PinToOneCore;

double RealSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// When the file was last written, on the real-time clock; negative when it is missing.
double WrittenAt(const fs::path& file)
{
    struct stat status {};
    if (stat(file.c_str(), &status) != 0)
        return -1.0;
    return static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) * 1e-9;
}

std::string OwnProgram()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).string();
}

// The bare program: a headless EGL context of the program's window size, one cleared frame read
// back, then the mark.
int BareEglFirstFrame(const char* mark)
{
    std::string error;
    auto context = Tavo::EglContext::CreateHeadless(kWidth, kHeight, &error);
    if (!context) {
        std::fprintf(stderr, "no EGL context: %s\n", error.c_str());
        return 1;
    }
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    context->SwapBuffers();
    if (context->ReadPixelsRGBA(0, 0, 1, 1).empty())
        return 1;
    std::ofstream(mark) << "drawn\n";
    return 0;
}

// One folder of the local server and the device, and the server serving it in this process.
class StartFolder {
public:
    explicit StartFolder(const std::string& name)
        : mFolder(Emptied(fs::temp_directory_path() / ("tavo-start-" + name + "-" + std::to_string(getpid())))),
          mServer((mFolder / "server").string())
    {
        mServer.Server().SetKeepRequests(false);
        if (!mServer.Start(mError))
            mError = "the local game server did not start: " + mError;
        // The content folder under a name without blanks, for the script's `waitfile`.
        std::error_code ignored;
        fs::create_directories(mFolder / "data" / "Application Support" / "No_Backup" / "content", ignored);
        fs::create_directory_symlink(mFolder / "data" / "Application Support" / "No_Backup" / "content",
                                     mFolder / "installed", ignored);
    }
    ~StartFolder()
    {
        mServer.Stop();
        if (mError.empty())
            fs::remove_all(mFolder);
    }
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

    TavoServer::GameServer& Server() { return mServer.Server(); }
    const std::string& Error() const { return mError; }
    fs::path Mark(const std::string& name) const { return mFolder / ("mark-" + name); }
    std::string ContentFile(const std::string& group) const
    {
        return (mFolder / "installed" / group).string() + ".rsg";
    }

    // Runs the program once with the script; each mark's seconds from the launch (negative when
    // it was never written), or the error in Error().
    std::map<std::string, double> Run(const std::string& script, const std::vector<std::string>& marks)
    {
        std::map<std::string, double> seconds;
        if (!mError.empty())
            return seconds;
        for (const std::string& mark : marks)
            fs::remove(Mark(mark));
        std::ofstream(mFolder / "script.txt") << script;
        const std::string command =
            "LP_NUM_THREADS=1 TAVO_SKIP_TUTORIAL=1 TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(Server().GetPort()) +
            " " + TAVO_GAME_PROGRAM + " --headless --data-dir " + (mFolder / "data").string() + " --input " +
            (mFolder / "script.txt").string() + " >/dev/null 2>>" + (mFolder / "stderr.txt").string();
        const double launch = RealSeconds();
        const int status = std::system(command.c_str());
        if (status != 0) {
            mError = "the program failed (" + std::to_string(status) + "); see " + (mFolder / "stderr.txt").string();
            return seconds;
        }
        for (const std::string& mark : marks) {
            const double written = WrittenAt(Mark(mark));
            seconds[mark] = written < 0 ? -1.0 : written - launch;
        }
        return seconds;
    }
    std::string Texts(const std::string& mark) const { return "texts " + Mark(mark).string() + "\n"; }

private:
    static fs::path Emptied(const fs::path& folder)
    {
        fs::remove_all(folder);
        fs::create_directories(folder / "server");
        return folder;
    }

    fs::path mFolder;
    TavoServer::LocalGameServer mServer;
    std::string mError;
};

// The promotion a new player's first start shows over the main menu, closed with its X.
constexpr const char* kClosePromotion = "frames 10\ntap 560 160\nwait MainMenu\n";

// The figures by benchmark, each a list of one start's figures by name; or an error.
std::map<std::string, std::map<std::string, std::vector<double>>> g_figures;
std::string g_error;
int g_withoutFigures = 0;

int Runs()
{
    const char* runs = std::getenv("START_TIMES_RUNS");
    const int count = runs ? std::atoi(runs) : 5;
    return std::max(1, count);
}

void Add(const std::string& benchmark, const std::string& name, double seconds, double scale)
{
    if (seconds >= 0.0)
        g_figures[benchmark][name].push_back(seconds * scale);
}

// The round of replies of the last content file the server answered (the start's rounds since the
// last ClearRequests): a request's round is one more than the latest round among the replies the
// server had sent before it arrived. 0 when no content file was asked for.
double ContentRounds(TavoServer::GameServer& server)
{
    std::vector<TavoServer::ServedSpan> spans = server.GetServedSpans();
    std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.arrived < b.arrived; });
    std::vector<int> rounds(spans.size(), 1);
    int last = 0;
    auto lastAnswer = std::chrono::steady_clock::time_point::min();
    for (std::size_t i = 0; i < spans.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            if (spans[j].answered <= spans[i].arrived)
                rounds[i] = std::max(rounds[i], rounds[j] + 1);
        const bool file =
            spans[i].path.find("/game_assets/") != std::string::npos && spans[i].path.find("SHA1") == std::string::npos;
        if (file && spans[i].answered >= lastAnswer) {
            lastAnswer = spans[i].answered;
            last = rounds[i];
        }
    }
    return last;
}

void MeasureStarts()
{
    static bool measured = false;
    if (measured)
        return;
    measured = true;
    PinToOneCore();
    for (int run = 0; run < Runs() && g_error.empty(); ++run) {
        StartFolder folder("quick-" + std::to_string(run));
        auto cold = folder.Run("wait FeaturePromoPopup\n" + folder.Texts("front") + kClosePromotion + "idle\n" +
                                   folder.Texts("synced"),
                               {"front", "synced"});
        auto warm = folder.Run("wait MainMenu\n" + folder.Texts("front") + "idle\n" + folder.Texts("synced"),
                               {"front", "synced"});
        if (!folder.Error().empty()) {
            g_error = folder.Error();
            break;
        }
        Add("Cold", "front_ms", cold["front"], 1e3);
        Add("Cold", "synced_ms", cold["synced"], 1e3);
        Add("Warm", "front_ms", warm["front"], 1e3);
        Add("Warm", "synced_ms", warm["synced"], 1e3);
        const std::string mark = (fs::temp_directory_path() / ("tavo-bare-egl-" + std::to_string(getpid()))).string();
        fs::remove(mark);
        const double launch = RealSeconds();
        if (std::system((OwnProgram() + " " + kBareEglFlag + " " + mark).c_str()) != 0) {
            g_error = "the bare EGL program failed";
            break;
        }
        Add("BareEglFirstFrame", "first_frame_ms", WrittenAt(mark) - launch, 1e3);
        fs::remove(mark);
    }
    if (!g_error.empty())
        return;
    // Behind late replies, once: each start is seconds of waiting, not of work.
    StartFolder late("late");
    late.Server().SetKeepRequests(true);
    late.Server().SetReplyDelay(kLateMilliseconds);
    const std::string gem = Tavo::UppercaseString(Tavo::DefaultAssets::kServedRareGem);
    std::string content;
    for (const std::string& group : {std::string("GLOBAL_UI_2X"), "RESFILE_CONFIGS_" + gem + "_CONFIG", gem + "_GLOBAL",
                                     gem + "_2X", gem + "_COMMON_ART", gem + "_HARVEST_2X"})
        content += "waitfile " + late.ContentFile(group) + "\n";
    auto fresh = late.Run("wait FeaturePromoPopup\n" + late.Texts("front") + kClosePromotion + content +
                              late.Texts("content") + "idle\n",
                          {"front", "content"});
    const double rounds = ContentRounds(late.Server());
    auto warm =
        late.Run("wait MainMenu\n" + late.Texts("front") + "idle\n" + late.Texts("synced"), {"front", "synced"});
    if (!late.Error().empty()) {
        g_error = late.Error();
        return;
    }
    Add("ContentBehindLateReplies", "front_s", fresh["front"], 1.0);
    Add("ContentBehindLateReplies", "content_s", fresh["content"], 1.0);
    Add("ContentBehindLateReplies", "rounds", rounds, 1.0);
    Add("WarmBehindLateReplies", "front_s", warm["front"], 1.0);
    Add("WarmBehindLateReplies", "synced_s", warm["synced"], 1.0);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_Start(benchmark::State& state, const char* label)
{
    MeasureStarts();
    const auto found = g_figures.find(label);
    if (!g_error.empty() || found == g_figures.end() || found->second.empty()) {
        ++g_withoutFigures;
        state.SkipWithError(g_error.empty() ? "no figures" : g_error.c_str());
        for (auto _ : state) {
        }
        return;
    }
    // The benchmark's time is its latest mark (the figures in ms or s); a count is a counter only.
    const auto endsWith = [](const std::string& name, const std::string& end) {
        return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    double time = 0.0;
    for (const auto& [name, values] : found->second) {
        state.counters[name] = Median(values);
        if (endsWith(name, "_ms"))
            time = std::max(time, Median(values) / 1e3);
        else if (endsWith(name, "_s"))
            time = std::max(time, Median(values));
    }
    for (auto _ : state)
        state.SetIterationTime(time);
}

BENCHMARK_CAPTURE(BM_Start, BareEglFirstFrame, "BareEglFirstFrame")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Start, Cold, "Cold")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Start, Warm, "Warm")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Start, ContentBehindLateReplies, "ContentBehindLateReplies")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Start, WarmBehindLateReplies, "WarmBehindLateReplies")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The bare EGL program this one also is, or the benchmarks.
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kBareEglFlag) == 0)
        return BareEglFirstFrame(argv[2]);
    return TavoBench::RunBenchmarks(argc, argv, g_withoutFigures);
}
