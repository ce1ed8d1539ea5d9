#pragma once

#include <map>
#include <memory>

namespace KruspCore {

class IErrorLogger;
class KruspRandom;

// The round's numbered random streams. Every random decision of a round draws from one of them (or
// from a private stream seeded from the game seed), so a round replays from its seed.
class KruspRNGManager {
public:
    static constexpr int kSpawnStream = 1;     // gem spawning and spawn-time choices
    static constexpr int kBoardStream = 2;     // the board's rolls; boost upgrade/activation scripts
    static constexpr int kFinisherStream = 3;  // finisher animation choice
    static constexpr int kEffectStream = 4;    // scramble; boost compute/action scripts
    static constexpr int kRareGemStream = 5;   // rare-gem powers
    static constexpr int kFirstStream = kSpawnStream;
    static constexpr int kLastStream = kRareGemStream;

    explicit KruspRNGManager(IErrorLogger* errorLogger);
    KruspRNGManager(const KruspRNGManager&) = delete;
    KruspRNGManager& operator=(const KruspRNGManager&) = delete;
    virtual ~KruspRNGManager();

    // Makes streams 1 to 5, each on a generator of its own, replacing any stream of the same id.
    virtual void CreateStreams();
    // Reset on every stream, in ascending id order.
    virtual void ResetAll();
    // Reset and then Seed on every stream in ascending id order: all streams get the same seed.
    virtual void SeedAll(int seed);

    // The stream of that id, or null.
    KruspRandom* GetStream(int id) const;

private:
    IErrorLogger* m_errorLogger;
    std::map<int, std::unique_ptr<KruspRandom>> m_streams;
};

}  // namespace KruspCore
