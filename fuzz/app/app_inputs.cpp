// fuzz-deps: krusp_app tavo_platform_linux
// What reaches the application object from outside: the offline leaderboard file of the
// resource packs, a downloaded digests list, an open-URL link and the events part of a
// client configuration. The first byte picks the reader; the rest is its input. Each must
// refuse or take the input without fault, and what it takes must keep its own rules.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/content/digests/ContentDigestsListFilter.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/parts/OfflineLeaderboard.h"
#include "app/application/parts/OpenUrlGifts.h"
#include "fuzz/support/FuzzSdkDrivers.h"

namespace {

// Runs one of four readers per input, giving them in-memory doubles in place of real files,
// registry and user data. The doubles answer with constants, with the input itself or by the
// length of the name asked for, so one input gets the same answers on every run. Rules are
// enforced with __builtin_trap, which ends the process; a refusal by a reader is a normal result
// and returns 0. Checks on results sit in the entry point after the reader has run, while the gift
// id check sits inside the user-data double, where queued gifts arrive.
class FuzzLinesFiles : public IFileUtils {
public:
    explicit FuzzLinesFiles(const std::string& text)
    {
        std::size_t start = 0;
        // Splits on '\n' and keeps empty pieces. The <= lets the loop run once more when start
        // equals the size, so empty text gives one empty line and "a\n" gives "a" and "". A '\r'
        // stays in its line.
        while (start <= text.size()) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    // Presence depends on path length alone, so both answers can occur: "list" has 4 characters
    // and exists, "/content/" has 9 and does not.
    bool FileExists(const std::string& path) override { return path.size() % 3 != 0; }
    bool ReadLines(const std::string&, std::vector<std::string>& out) override
    {
        // Every path reads as the same lines, even one that FileExists denies, and the caller's
        // previous contents are replaced.
        out = lines;
        return true;
    }
    std::vector<std::string> lines;
};

class FuzzDigests : public RegistryAccess {
public:
    // An odd key length gives a stored value, an even one gives none: "abc" yields "00", "abcd"
    // yields empty. SetString drops its writes, so a saved value is not read back.
    std::string GetString(const std::string& key) override { return key.size() % 2 ? "00" : ""; }
    void SetString(const std::string&, const std::string&) override {}
};

class FuzzData : public Tavo::IConnectedData {
public:
    // Holds the link for the open-URL case. SetPendingLaunchUrl overwrites it, so a later read
    // sees the change.
    std::string pending;
    void Init() override {}
    void Update() override {}
    void ResumeSequences() override {}
    void StartSequence(const std::string&) override {}
    void AddTaskSequence(const std::string&, const std::string&, const std::string& gift) override
    {
        // Accepted ids are 1 to kMaxGiftIdLength bytes long, the limit included.
        if (gift.empty() || gift.size() > Tavo::kMaxGiftIdLength)
            __builtin_trap();
    }
    void SaveUserData(bool) override {}
    void LoadUserData(const std::string&, bool) override {}
    void DeleteLocalUserData() override {}
    void SetupForUser(const std::string&, bool) override {}
    void OnFocusGained() override {}
    void OnFocusLost() override {}
    void RecordClientVersionCode() override {}
    int32_t GetClientVersionCode() const override { return 1; }
    std::string GetClientVersionString() const override { return "1.0"; }
    std::string GetServerUrl() const override { return "https://game.example/"; }
    std::string GetWebPagesUrl() const override { return "https://events.example/"; }
    std::string TakeLastSocialId() override { return ""; }
    std::string TakeLastAppleId() override { return ""; }
    bool IsResumingLogin() const override { return false; }
    bool IsLoginPending() const override { return false; }
    bool IsPlayerLoggedIn() const override { return true; }
    bool IsAppleSignedIn() const override { return true; }
    std::string GetUserId() const override { return "u"; }
    std::string GetAppleId() const override { return "a"; }
    bool IsLimitedLogin() const override { return false; }
    // The configuration case searches for this exact text, so the two literals have to change
    // together.
    std::string GetAccessToken() const override { return "secret-token"; }
    std::string GetDeviceId() const override { return "d"; }
    std::string GetPendingLaunchUrl() const override { return pending; }
    void SetPendingLaunchUrl(const std::string& url) override { pending = url; }
    bool IsFeatureUnlocked(const std::string&) const override { return true; }
    bool HasPendingUserReport() const override { return false; }
    bool IsClientConfigQueued() const override { return false; }
    bool IsMessageCenterListQueued() const override { return false; }
    void FetchMessageCenterLists() override {}
    void ClearMessageCenterTab(int32_t) override {}
    void ClearUserReportFlag() override {}
    bool IsSocialLoginResuming() const override { return false; }
    int32_t GetAverageDownloadSpeed() const override { return -1; }
    void ResetDownloadSpeed() override {}
    void ApplyNotificationSetting() override {}
    void RefreshAdSettings() override {}
    void StartUpdateLegalTrackers(int32_t) override {}
    void OnTerminate() override {}
    void Shutdown() override {}
    void ApplyStatsSetting() override {}
    void ApplyStoredMenuConfig() override {}
    void QueueWalletSync(bool) override {}
    int32_t GetPokeLimit() const override { return 0; }
    void StartSession(const std::string&) override {}
    Tavo::IDailyChallenge* GetDailyChallenge(int32_t) override { return nullptr; }
    Tavo::IBoostRequests* AttachBoosts(Tavo::BoostManager&) override { return nullptr; }
    Tavo::GameProfileSetting* GetProfile() const override { return nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Keeps data[0] readable. A single byte is enough and gives its reader empty text.
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The remainder is 0 to 3, so default serves exactly 3: byte 7 reaches the configuration case,
    // byte 8 the leaderboard.
    switch (data[0] % 4) {
    case 0: {
        Tavo::OfflineLeaderboard board;
        // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, make the sequence
        // repeatable; the first draw is 3554416254. The lambda holds draw by reference, so each
        // call continues from the last.
        uint32_t draw = 12345;
        board.LoadFromText(text, [&] { return draw = draw * 1103515245u + 12345u; });
        // Covers zero, both sides of the step from 1499 to 1500, and the largest 32-bit score.
        // Fewer than kBotsShown bots is accepted.
        for (uint32_t score : {0u, 1499u, 1500u, 5000u, 0xffffffffu})
            if (board.SelectBots(score).size() > Tavo::OfflineLeaderboard::kBotsShown)
                __builtin_trap();
        break;
    }
    case 1: {
        ContentDigestsListFilter filter(std::make_shared<HashListingParser>(), std::make_shared<FuzzLinesFiles>(text),
                                        std::make_shared<FuzzDigests>());
        // BuildDownloadList takes no arguments, so the list path, folder and wanted name are set
        // on the filter beforehand.
        filter.SetListPath("list");
        filter.SetContentFolder("/content/");
        filter.SetWantedDudu({"Blue_Gem"});
        filter.BuildDownloadList();
        // An empty list passes. The emptiness test on directory has to come before back(), which
        // is undefined on an empty string.
        for (const ContentDigestEntry& entry : filter.GetDownloadList())
            if (entry.name.empty() || entry.digest.empty() || entry.directory.empty() || entry.directory.back() != '/')
                __builtin_trap();
        break;
    }
    case 2: {
        FuzzData store;
        store.pending = text;
        Tavo::OpenUrlContext context{store};
        context.showGiftLoginDialog = [] {};
        context.giftHosts = {"gifts.example"};
        Tavo::HandlePendingOpenUrl(context);
        break;
    }
    default: {
        Tavo::StructuredData config;
        std::string copy = text;
        Tavo::JsonReader reader;
        if (!reader.Parse(copy.data(), copy.data() + copy.size(), config, nullptr))
            break;
        FuzzData store;
        Tavo::EventsWebViewHost host;
        // Set before the view is built from host, so the view has its data whether it copies the
        // host or refers to it.
        host.data = &store;
        Tavo::EventsWebView view(host);
        view.ParseAvailability(config);
        std::string url = "https://events.example/" + view.GetEventsAccessPath();
        // Marks where the view's own text begins: the fixed prefix is 23 characters, so an access
        // path of "a" gives 24. The length test below is needed as well, because find from a
        // position past the end reports npos and a shortened address would otherwise pass.
        const std::size_t given = url.size();
        view.AppendUserQuery(url);
        // Only what the view wrote can leak the token: the input may spell it in the address.
        if (url.size() < given || url.find("secret-token", given) != std::string::npos)
            __builtin_trap();
        (void)view.IsEventsAvailable();
        break;
    }
    }
    return 0;
}
