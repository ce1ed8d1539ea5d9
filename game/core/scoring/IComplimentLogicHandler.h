#pragma once

namespace KruspCore {

// Told each time a cascade period crosses the next compliment threshold.
class IComplimentLogicHandler {
public:
    virtual ~IComplimentLogicHandler() = default;
    virtual void OnCompliment(int level) = 0;
};

}  // namespace KruspCore
