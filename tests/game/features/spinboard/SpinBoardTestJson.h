#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"

// Reads a JSON text the way a server reply is read.
inline Tavo::StructuredData SpinJson(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    Tavo::StructuredData data;
    Tavo::JsonReader reader;
    EXPECT_TRUE(reader.Parse(buffer.data(), buffer.data() + text.size(), data, nullptr)) << text;
    return data;
}
