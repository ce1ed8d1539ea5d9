#pragma once
// An ad-service networker that sends nothing and never answers: the targets that build the ad
// chain from their input need one, and no request of theirs may reach a network.
#include <string>

#include "game/net/requests/NetworkerImpl.h"

class SilentNetworker : public Vexlin::ServicePlatform::MosselNetworker {
public:
    void Get(const std::string&, Completion) override {}
    void Post(const std::string&, const std::string&, Completion) override {}
};
