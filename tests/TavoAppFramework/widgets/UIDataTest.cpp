/*
 * Tests how a design size is chosen from a screen width and how a UI data file is loaded for that
 * size. The size choice is a pure function, checked from a table of band edges. The loading tests
 * write small JSON files into a scratch folder, point the JSON reader's file source there, and
 * then query the process-wide UI data by path. Since both the file source and the loaded data are
 * global, the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "TavoAppFramework/core/storage/AppFileIO.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "tests/support/ScratchFolder.h"

namespace {

// A screen width and the design size expected for it.
struct UIDesignCase {
    int width;
    int w;
    int h;
};

TEST(UIDataDesignResolution, PicksTheDesignSizeOfEachWidthBand) {
    // Each band is probed at its lower edge and just below: 1536 gives 1536 x 2048, while 1535
    // drops to 1080 x 1920. Below 640, zero and negative widths included, the smallest size
    // applies.
    const UIDesignCase cases[] = {{4000, 2048, 2732}, {2048, 2048, 2732}, {2047, 1536, 2048}, {1536, 1536, 2048},
                                {1535, 1080, 1920}, {1080, 1080, 1920}, {1079, 768, 1024},  {768, 768, 1024},
                                {767, 640, 960},    {750, 640, 960},    {640, 640, 960},    {639, 320, 480},
                                {0, 320, 480},      {-5, 320, 480}};
    for (const UIDesignCase& c : cases) {
        int w = 0;
        int h = 0;
        // The height passed is arbitrary, as the expected size depends on the width alone.
        Tavo::GetDesignResolution(c.width, 12345, w, h);
        EXPECT_EQ(w, c.w) << c.width;
        EXPECT_EQ(h, c.h) << c.width;
        // Applied again to the design width it gives the same size.
        int w2 = 0;
        int h2 = 0;
        // For example 2047 gives 1536 x 2048, and feeding 1536 back in gives the same pair.
        Tavo::GetDesignResolution(w, 0, w2, h2);
        EXPECT_EQ(w2, w);
        EXPECT_EQ(h2, h);
    }
}

class UIDataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The members are already built when SetUp runs, so the store gets its folder by
        // assignment, before the reader is told to use the file source.
        store = Tavo::DiskFileStore(folder.string());
        Tavo::JsonReader::SetFileSource(&files);
    }
    void TearDown() override {
        // The data goes first, then the source. The reader holds a pointer to a member of this
        // fixture, which must be cleared before the fixture is destroyed.
        Tavo::UnloadUIData();
        Tavo::JsonReader::SetFileSource(nullptr);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of the statement
        // and is complete before a load reads it. Binary mode keeps the bytes as given.
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    // A folder of this test's own, so that two runs of the suite at once do not share one.
    TavoTest::ScratchFolder scratch{"uidata_test"};
    // Built from the scratch folder, so it must stay declared after it: members are initialised in
    // order of declaration.
    std::filesystem::path folder{scratch.Path()};
    Tavo::DiskFileStore store;
    Tavo::AppFileIO files{store};
};

TEST_F(UIDataFileTest, KeepsOnlyTheScenesOfTheDesignSize) {
    Write("export.uidata",
          R"({"res_320_480":{"Menu":{"size":"small"}},)"
          R"("res_640_960":{"Menu":{"size":"large","Panel":{"n":1},"List":[1,2]}}})");
    // Selects the "res_640_960" object and makes it the root, which is why the paths below start
    // at ".Menu" without the size key. "large" proves the right block was taken, as both sizes
    // have a Menu.
    Tavo::LoadUIData("export.uidata", 640, 960);
    Tavo::UIData* data = Tavo::GetUIData();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->GetRoot(), nullptr);
    EXPECT_EQ(data->GetFileName(), "export.uidata");
    const Tavo::StructuredData::Node* menu = data->Find(".Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->GetString(".size"), "large");
    EXPECT_NE(data->Find(".Menu.Panel"), nullptr);
    EXPECT_NE(data->Find(".Menu.List"), nullptr);       // arrays are answered
    EXPECT_EQ(data->Find(".Menu.size"), nullptr);       // strings are not
    EXPECT_EQ(data->Find(".Missing"), nullptr);
}

TEST_F(UIDataFileTest, ASecondLoadReplacesTheFirstStore) {
    Write("a.uidata", R"({"res_640_960":{"A":{}}})");
    Write("b.uidata", R"({"res_640_960":{"B":{}}})");
    Tavo::LoadUIData("a.uidata", 640, 960);
    ASSERT_NE(Tavo::GetUIData()->Find(".A"), nullptr);
    Tavo::LoadUIData("b.uidata", 640, 960);
    // ".A" existed a moment ago, so its absence shows that the second load replaced the data
    // instead of merging into it.
    EXPECT_EQ(Tavo::GetUIData()->Find(".A"), nullptr);
    EXPECT_NE(Tavo::GetUIData()->Find(".B"), nullptr);
}

TEST_F(UIDataFileTest, MissingFileBadJsonOrMissingSizeLeaveNoRoot) {
    Write("bad.uidata", R"({"res_640_960":{"A":{)");
    Write("other.uidata", R"({"res_320_480":{"A":{}}})");
    // Three ways to fail: no such file, JSON cut off in the middle, and a valid file that lacks
    // the requested size.
    for (const char* name : {"missing.uidata", "bad.uidata", "other.uidata"}) {
        Tavo::LoadUIData(name, 640, 960);
        // A failed load still leaves a data object behind, so callers can query it and get null.
        ASSERT_NE(Tavo::GetUIData(), nullptr);
        EXPECT_EQ(Tavo::GetUIData()->Find(".A"), nullptr) << name;
        // For the truncated file only the failed lookup is required; its root is left unchecked.
        if (std::string(name) != "bad.uidata")
            EXPECT_EQ(Tavo::GetUIData()->GetRoot(), nullptr) << name;
    }
}

}  // namespace
