#pragma once

#include <memory>

#include "game/core/random/PseudoRandomNumberGenerator.h"

namespace KruspCore {

class IErrorLogger;

// One random stream of a round: a generator of its own plus a draw counter.
//
// Every helper draws exactly once through NextFloat, so the number and order of draws, which
// recorded rounds depend on, follow from the calls alone.
class KruspRandom {
public:
    // A stream on a new Mersenne Twister.
    explicit KruspRandom(IErrorLogger* errorLogger);
    // A stream on the given generator (never null).
    KruspRandom(std::unique_ptr<PseudoRandomNumberGenerator> generator, IErrorLogger* errorLogger);
    KruspRandom(const KruspRandom&) = delete;
    KruspRandom& operator=(const KruspRandom&) = delete;
    virtual ~KruspRandom();

    // Seeds the generator; the draw counter keeps its value.
    virtual void Seed(int seed);
    virtual float NextFloat();
    // lo + NextFloat() x (hi - lo), rounded once.
    virtual float NextFloatInRange(float lo, float hi);
    // NextFloat() < p.
    virtual bool Chance(float p);
    // The floor of NextFloatInRange(lo, hi). For whole lo < hi the result lies in [lo, hi): the one
    // draw of exactly 1.0, which would give hi and index one past the end of whatever the caller
    // picks from, gives hi - 1 instead; every other draw keeps its value.
    virtual int NextIntInRange(float lo, float hi);
    // Restarts the sequence from the seed and sets the draw counter to 0.
    virtual void Reset();

    // Draws since the last Reset; counted only while an error logger is set.
    int GetDrawCount() const { return m_drawCount; }
    IErrorLogger* GetErrorLogger() const { return m_errorLogger; }

private:
    std::unique_ptr<PseudoRandomNumberGenerator> m_generator;
    IErrorLogger* m_errorLogger;
    int m_drawCount = 0;
};

}  // namespace KruspCore
