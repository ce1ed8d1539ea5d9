#pragma once

#include <vector>

namespace KruspCore {

class Gem;

// Listener of one hypercube explosion (the host's lightning effect).
class IHypercubeExplodeEventHandler {
public:
    virtual ~IHypercubeExplodeEventHandler() = default;
    virtual void OnExplodeStart(int totalHops, const std::vector<Gem*>& destroyList) = 0;
    virtual void OnExplodeFinished() = 0;
    virtual void OnJump(Gem* from, Gem* to) = 0;
};

}  // namespace KruspCore
