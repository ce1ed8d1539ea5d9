#pragma once

// What a run shows of the generic popup: the popup queue a "texts" step lists, the popup's words
// and buttons, and its panel in a picture of the screen where nothing covers it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramTestSupport.h"

namespace TavoProgramTest {

// The popup queue's lines of a "texts" step: "<view> shown" or "<view> waiting", front first.
inline std::vector<std::string> PopupQueue(const ScreenTexts& texts)
{
    std::vector<std::string> lines;
    const auto [from, to] = texts.equal_range("@popup");
    for (auto it = from; it != to; ++it)
        lines.push_back(it->second);
    return lines;
}

// The generic popup's title and message, with its lone "OK" (an empty `second`) or its two
// buttons.
inline void ExpectGenericPopup(const ScreenTexts& texts, const std::string& title, const std::string& message,
                               const std::string& first, const std::string& second = std::string())
{
    EXPECT_TRUE(ShowsText(texts, "Text_Notify_Header", title)) << FirstText(texts, "Text_Notify_Header");
    EXPECT_TRUE(ShowsText(texts, "Text_Notify_Desc", message)) << FirstText(texts, "Text_Notify_Desc");
    EXPECT_TRUE(ShowsText(texts, "Text_YES_Button", first)) << FirstText(texts, "Text_YES_Button");
    if (second.empty())
        EXPECT_EQ(texts.count("Text_No_Button"), 0u) << "a second button";
    else
        EXPECT_TRUE(ShowsText(texts, "Text_No_Button", second)) << FirstText(texts, "Text_No_Button");
}

// The generic popup's panel drawn in its own colour, uncovered: most of its 500 x 300 points
// (its words and buttons take the rest).
inline void ExpectGenericPopupPanelInFront(const std::string& shotFile)
{
    Screenshot shot;
    ASSERT_TRUE(ReadScreenshot(shotFile, shot)) << shotFile;
    int panel = 0;
    for (int y = 330; y < 630; ++y)
        for (int x = 70; x < 570; ++x)
            panel += shot.At(x, y) == 0x285AAAu;
    EXPECT_GT(panel, 60000) << "the popup's panel is covered";
}

}  // namespace TavoProgramTest
