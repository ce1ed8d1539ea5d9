#pragma once

// Test doubles shared by the live-ops tests.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "tests/TavoAppFramework/widgets/HeldPictureFetches.h"

namespace LiveOpsTest {

// Holds each picture fetch until the test settles it.
using HeldDownloader = TavoWidgetsTest::HeldPictureFetches;

inline Tavo::StructuredData ReadJson(const std::string& json)
{
    Tavo::StructuredData tree;
    std::vector<char> text(json.begin(), json.end());
    EXPECT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), tree, nullptr)) << json;
    return tree;
}

}  // namespace LiveOpsTest
