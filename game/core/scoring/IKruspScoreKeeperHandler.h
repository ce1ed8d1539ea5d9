#pragma once

namespace KruspCore {

class ScoreData;

// Told of every award a score keeper makes.
class IKruspScoreKeeperHandler {
public:
    virtual ~IKruspScoreKeeperHandler() = default;
    virtual void OnScoreData(ScoreData* data) = 0;
};

}  // namespace KruspCore
