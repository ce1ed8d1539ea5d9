#pragma once

// Test doubles shared by the live-ops tests.

#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/WebImage.h"

namespace LiveOpsTest {

// Holds each picture download until the test settles it.
class HeldDownloader : public Tavo::IWebImageDownloader {
public:
    void Fetch(const std::string&, const std::string&, std::function<void(bool ok)> done) override
    {
        pending.push_back(std::move(done));
    }
    std::vector<std::function<void(bool)>> pending;
};

}  // namespace LiveOpsTest
