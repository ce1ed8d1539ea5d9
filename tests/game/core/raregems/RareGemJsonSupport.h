#pragma once

// JSON text to a structured-data tree for the rare-gem record tests.

#include <gtest/gtest.h>

#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"

namespace KruspTest {

// Parses text into tree; the test fails when the text is not JSON.
inline void ParseJsonInto(const std::string& text, Tavo::StructuredData& tree) {
    std::string copy = text;
    Tavo::JsonReader reader;
    ASSERT_TRUE(reader.Parse(copy.data(), copy.data() + copy.size(), tree, nullptr)) << text;
}

// A tree's root as compact JSON, without the line end.
inline std::string CompactJson(const Tavo::StructuredData& tree) {
    std::string out;
    Tavo::JsonWriter().WriteToString(out, tree.GetRoot());
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace KruspTest
