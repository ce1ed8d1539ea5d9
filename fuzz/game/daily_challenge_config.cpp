// fuzz-deps: krusp_dailychallenge
// The daily challenges arrive from the game server inside the client configuration and come back
// from the common data file: any bytes as the reply's JSON text go through the server path (read,
// checked, chosen) and the saved path (read, written, read again); a challenge that was chosen is
// applied to the rules core and a few ticks of its round are played, then a score is recorded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/dailychallenge/DailyChallenge.h"
#include "game/features/dailychallenge/DailyChallengeHost.h"

namespace {

class FuzzGrants : public Tavo::IDailyChallengeGrants {
public:
    void EarnCoins(int64_t amount, const std::string&) override { coins += amount; }
    void GrantRareGem(const std::string&) override {}
    int64_t coins = 0;
};

class FuzzDailyChallengeHost : public Tavo::IDailyChallengeHost {
public:
    int64_t GetNow() const override { return now; }
    int64_t GetWallClock() const override { return 1'800'000'000; }
    bool IsThrottleOn(const std::string&) const override { return true; }
    Tavo::DailyChallengeStore& GetStore() override { return store; }
    Tavo::PlayerDataCache& GetPlayerData() override { return player; }
    Tavo::CommonDataCache& GetCommonData() override { return common; }
    void SaveCommonData() override {}
    KruspCore::KruspLogic& GetLogic() override { return KruspCore::KruspLogic::GetInstance(); }
    Tavo::IDailyChallengeGrants& GetGrants() override { return grants; }
    void PostModeMessage() override {}
    void ShowError(const std::string&) override {}
    void Log(const std::string&) override {}

    int64_t now = 1000;
    Tavo::DailyChallengeStore store;
    Tavo::PlayerDataCache player{nullptr};
    Tavo::CommonDataCache common{nullptr, {}};
    FuzzGrants grants;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = [] {
        KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        return true;
    }();
    (void)started;
    std::vector<char> text(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    text.push_back('\0');
    Tavo::StructuredData reply;
    Tavo::JsonReader reader;
    if (!reader.Parse(text.data(), text.data() + size, reply, nullptr) || !reply.GetRoot())
        return 0;

    FuzzDailyChallengeHost host;
    {
        Tavo::DailyChallenge challenge(host);
        challenge.LoadConfigs(reply.GetRoot());
        if (!challenge.GetCurrentId().empty()) {
            KruspCore::KruspLogic& logic = KruspCore::KruspLogic::GetInstance();
            challenge.RecordAttempt();
            challenge.Activate();
            logic.NewGame(1, false, false, 0);
            logic.Resume();
            logic.StartGame();
            for (int i = 0; i < 40 && !logic.IsGameOver(); ++i)
                logic.Update();
            challenge.RecordScore(logic.GetScoreKeeper()->GetTotal());
            challenge.RecordScore(INT64_MAX);
            challenge.SetActive(false);
        }
        challenge.SelectCurrentChallenge(true);
    }

    // The saved form: whatever reads is written; once written, reading and writing again gives
    // the same text (the first write may add what the reader filled in, such as the colours).
    Tavo::DailyChallengeStore saved;
    const Tavo::StructuredData::Node* list = reply.GetRoot()->FindMember("dailyChallengeConfigs");
    saved.LoadSaved(list ? list : reply.GetRoot());
    const auto rewrite = [](const Tavo::StructuredData& in) {
        Tavo::DailyChallengeStore store;
        store.LoadSaved(in.GetRoot());
        Tavo::StructuredData out;
        store.Save(out, 0);
        return out;
    };
    Tavo::StructuredData first;
    saved.Save(first, 0);
    const Tavo::StructuredData second = rewrite(first);
    const Tavo::StructuredData third = rewrite(second);
    std::string secondText, thirdText;
    Tavo::JsonWriter().WriteToString(secondText, second.GetRoot());
    Tavo::JsonWriter().WriteToString(thirdText, third.GetRoot());
    if (secondText != thirdText)
        __builtin_trap();
    return 0;
}
