// The round soak: plays every kind of round (no power, each rare gem, the token gems, the colour
// changer, boosts fired live and at rest, board-stream boost scripts with a flame-dropping rare
// gem, and the shipped boosts at each of their levels) for many seeds at full length, replays each
// saved log in a fresh engine, and fails when a round does not end within its bound or its replay
// differs from the live round in score, ticks, final board or the board hash of any tick. Every
// boost round's boosts are read by the program's boost configuration reader and built by the boost
// manager's own assembly (the same scripts on the same random streams as in the program).
//
//   rules_soak [--seeds N] [--first SEED] [--ticks ROUND_TICKS] [--scenario NAME]
//
// Seeds run from --first (default 1) upwards, plus 0, -1 and 1700000000 first; --seeds counts all.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/features/boosts/BoostConfig.h"
#include "game/features/boosts/InGameBoostAssembly.h"
#include "tests/game/core/RoundScenarios.h"
#include "tools/assets/DefaultBoostConfig.h"

namespace {

struct SoakOptions {
    int seeds = 50;
    int first = 1;
    int roundTicks = KruspTest::kFullRoundTicks;
    std::string scenario;
};

bool ParseSoakOptions(int argc, char** argv, SoakOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        char* end = nullptr;
        const long number = std::strtol(value, &end, 10);
        const bool isNumber = end != value && *end == '\0' && number >= -2147483647L && number <= 2147483647L;
        if (arg == "--seeds" && isNumber && number > 0) {
            options.seeds = static_cast<int>(number);
        } else if (arg == "--first" && isNumber) {
            options.first = static_cast<int>(number);
        } else if (arg == "--ticks" && isNumber && number > 0 && number <= 100000) {
            options.roundTicks = static_cast<int>(number);
        } else if (arg == "--scenario") {
            options.scenario = value;
        } else {
            return false;
        }
    }
    return true;
}

const char* ShippedBoostDocument() { return Tavo::DefaultAssets::DefaultBoostConfig().c_str(); }

// Every round kind the tests play, and the boosts the program ships: the first three and the last
// three of its configuration, each boost at level 1, 2 or 3 by the seed, alone and with the
// flame-dropping rare gem.
std::vector<KruspTest::RoundScenario> SoakScenarios() {
    std::vector<KruspTest::RoundScenario> scenarios = KruspTest::AllRoundScenarios();
    scenarios.push_back({"shippedBoosts", KruspTest::RoundPower::kBoosts, "", nullptr, 0, ShippedBoostDocument, -1, 0});
    scenarios.push_back({"shippedBoosts2", KruspTest::RoundPower::kBoosts, "", nullptr, 0, ShippedBoostDocument, -1, 2});
    scenarios.push_back({"shippedBoostsFlameGem", KruspTest::RoundPower::kBoosts, "duzoria",
                         KruspTest::ConfigureSoakFlameGem, 0, ShippedBoostDocument, -1, 0});
    scenarios.push_back({"shippedBoosts2FlameGem", KruspTest::RoundPower::kBoosts, "duzoria",
                         KruspTest::ConfigureSoakFlameGem, 0, ShippedBoostDocument, -1, 2});
    return scenarios;
}

// The boosts of a boost round as the program builds them: the scenario's document (the soak's
// own when it names none) read boost by boost, and the three from its first boost assembled at the
// round's level on the process-wide engine, anew for each round.
class ProductBoosts {
public:
    explicit ProductBoosts(const KruspTest::RoundScenario& scenario)
        : m_document(KruspTest::ParseJsonText(scenario.boostDocument != nullptr ? scenario.boostDocument()
                                                                                : KruspTest::SoakBoostConfiguration())) {
        for (int i = scenario.firstBoost; i < scenario.firstBoost + 3 && m_document != nullptr; ++i) {
            const std::string path = "$.configs[" + std::to_string(i) + "].Root";
            Tavo::boostV2::BoostConfig config;
            Tavo::boostV2::ReadIssue issue;
            if (!Tavo::boostV2::ReadBoostConfig(config, m_document->Find(path.c_str()), issue)) {
                m_error = path + ": " + issue.what;
                return;
            }
            m_configs.push_back(std::move(config));
        }
        if (m_document == nullptr) m_error = "the boost document does not parse";
    }

    const std::string& Error() const { return m_error; }

    // A level below 1 (the scenario leaves the levels alone) plays the first.
    std::vector<KruspCore::BoostV2*> Build(int level) {
        m_built.clear();
        std::vector<KruspCore::BoostV2*> boosts;
        for (const Tavo::boostV2::BoostConfig& config : m_configs) {
            m_built.push_back(Tavo::AssembleInGameBoost(config, &KruspCore::KruspLogic::GetInstance(), std::max(level, 1)));
            boosts.push_back(&m_built.back()->boost);
        }
        return boosts;
    }

private:
    std::unique_ptr<Tavo::StructuredData> m_document;
    std::vector<Tavo::boostV2::BoostConfig> m_configs;
    std::vector<std::unique_ptr<Tavo::InGameBoostAssembly>> m_built;
    std::string m_error;
};

std::vector<int> SoakSeeds(const SoakOptions& options) {
    std::vector<int> seeds = {0, -1, 1700000000};
    for (int i = 0; static_cast<int>(seeds.size()) < options.seeds; ++i) seeds.push_back(options.first + i);
    seeds.resize(static_cast<size_t>(options.seeds));
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    SoakOptions options;
    if (!ParseSoakOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: rules_soak [--seeds N] [--first SEED] [--ticks ROUND_TICKS] [--scenario NAME]\n");
        return 2;
    }
    const std::vector<KruspTest::RoundScenario> scenarios = SoakScenarios();
    const bool known = std::any_of(scenarios.begin(), scenarios.end(), [&](const KruspTest::RoundScenario& scenario) {
        return options.scenario == scenario.name;
    });
    if (!options.scenario.empty() && !known) {
        std::fprintf(stderr, "rules_soak: no scenario named %s\n", options.scenario.c_str());
        return 2;
    }
    // A round, its extra time and its end take far fewer ticks than this.
    const int tickLimit = options.roundTicks * 4 + 20000;
    const std::vector<int> seeds = SoakSeeds(options);
    int failures = 0;
    for (const KruspTest::RoundScenario& scenario : scenarios) {
        if (!options.scenario.empty() && options.scenario != scenario.name) continue;
        const auto start = std::chrono::steady_clock::now();
        int scenarioFailures = 0;
        int64_t ticks = 0;
        KruspTest::RoundBoostFactory factory;
        std::unique_ptr<ProductBoosts> product;
        if (scenario.power == KruspTest::RoundPower::kBoosts) {
            product = std::make_unique<ProductBoosts>(scenario);
            if (!product->Error().empty()) {
                std::printf("FAIL %s: %s\n", scenario.name, product->Error().c_str());
                ++failures;
                continue;
            }
            factory = [&product](int level) { return product->Build(level); };
        }
        for (int seed : seeds) {
            const KruspTest::RoundPair pair =
                KruspTest::PlayAndReplay(scenario, seed, options.roundTicks, tickLimit, factory);
            ticks += pair.live.ticks;
            const std::string mismatch = KruspTest::DescribeRoundMismatch(pair);
            if (mismatch.empty()) continue;
            ++scenarioFailures;
            std::printf("FAIL %s seed %d: %s\n", scenario.name, seed, mismatch.c_str());
            std::fflush(stdout);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-14s %d seeds, %d failed, %.1f ticks a round, %.2f s\n", scenario.name,
                    static_cast<int>(seeds.size()), scenarioFailures,
                    static_cast<double>(ticks) / static_cast<double>(seeds.size()), seconds);
        std::fflush(stdout);
        failures += scenarioFailures;
    }
    std::printf(failures == 0 ? "soak passed\n" : "soak FAILED: %d rounds\n", failures);
    return failures == 0 ? 0 : 1;
}
