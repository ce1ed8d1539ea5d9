#pragma once

// Test doubles shared by the live-ops tests.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/widgets/WebImage.h"

namespace LiveOpsTest {

// Holds each picture download until the test settles it.
class HeldDownloader : public Tavo::IWebImageDownloader {
public:
    void Start(const std::string&, const std::string&, const std::shared_ptr<Tavo::WebImageFetch>& fetch) override
    {
        pending.push_back([fetch](bool ok) { fetch->Tell(ok); });
    }
    std::vector<std::function<void(bool)>> pending;
};

inline Tavo::StructuredData ReadJson(const std::string& json)
{
    Tavo::StructuredData tree;
    std::vector<char> text(json.begin(), json.end());
    EXPECT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), tree, nullptr)) << json;
    return tree;
}

}  // namespace LiveOpsTest
