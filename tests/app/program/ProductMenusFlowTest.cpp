// The store's product menu groups the device keeps in its common data, across starts of the
// program under Xvfb against the local game server: a group an earlier run left in the file is read
// as a group at the next start and written back as the group writes itself (what its saved form
// does not hold dropped, its counts whole), and the start after that reads the same group again.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ProgramFlowFixture.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/DataFileStore.h"
#include "tests/game/features/store/StoreJsonFixture.h"

namespace {

namespace fs = std::filesystem;

class ProductMenusFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ProductMenusFlowTest() : ProgramFlowTest("productmenus") {}
    // The common data file as the player's start left it (an empty document when unreadable).
    Tavo::StructuredData ReadCommon()
    {
        Tavo::StructuredData document;
        EXPECT_EQ(Store().Read(document, "Load", "unreadable"), Tavo::DataFileLoad::Loaded);
        return document;
    }
    Tavo::DataFileStore Store()
    {
        if (!mFiles) {
            mFiles = std::make_unique<Tavo::DiskFileDriver>(
                Tavo::AppFolderLayout::UnderRoot((mDir / "player" / "data").string() + "/"));
            mFiles->Init();
        }
        return Tavo::DataFileStore(mFiles.get(), mFiles->GetDocumentsPath() + "cdata_sd.dat");
    }
    std::unique_ptr<Tavo::DiskFileDriver> mFiles;
};

TEST_F(ProductMenusFlowTest, AKeptGroupIsReadAndRewrittenAsAGroupAcrossStarts)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(Run({"player", TavoProgramTest::kClosePromotion + "frames 120\n"}), "");

    // An earlier run's group beside everything this start saved: display name and remaining time,
    // which the group's saved form does not hold, counts kept as decimals, a gem named twice, and
    // an element that is no group.
    const Tavo::StructuredData saved = ReadCommon();
    ASSERT_NE(saved.GetRoot(), nullptr);
    const Tavo::StructuredData menus = StoreJson(R"([
      {"mName":"WEEKEND","mStartTime":100,"mEndTime":0,"mDisplayName":"Weekend","mLTORemainingTime":5.5,
       "productdesc":[{"mSku":"com.krusp.match3.coins.25","mPrice":"4.99","mType":"coin","mCoins":7.9,
        "mDiscountPercent":20.6,"raregems":[{"gemName":"Ruby","gemCount":2},{"gemName":"Ruby","gemCount":9}]}]},
      5])");
    Tavo::StructuredData edited;
    edited.BeginObject();
    for (const auto* member = saved.GetRoot()->ChildrenBegin(); member != saved.GetRoot()->ChildrenEnd();
         member = member->Next()) {
        const char* name = member->GetName();
        if (name != nullptr && std::string(name) != "productmenus")
            edited.AddValue(name, member);
    }
    edited.AddValue("productmenus", menus.GetRoot());
    edited.EndObject();
    ASSERT_TRUE(Store().Write(edited, "Save"));

    for (const char* start : {"reads the kept group", "reads the rewritten group"}) {
        SCOPED_TRACE(start);
        ASSERT_EQ(Run({"player", "wait MainMenu\nframes 120\n"}), "");
        const Tavo::StructuredData common = ReadCommon();
        const Tavo::StructuredData::Node* groups = common.Find("$.productmenus");
        ASSERT_NE(groups, nullptr);
        EXPECT_EQ(groups->GetChildCount(), 1u);
        EXPECT_STREQ(common.GetString("$.productmenus[0].mName", ""), "WEEKEND");
        EXPECT_EQ(common.GetInt64("$.productmenus[0].mStartTime"), 100);
        EXPECT_EQ(common.Find("$.productmenus[0].mDisplayName"), nullptr);
        EXPECT_EQ(common.Find("$.productmenus[0].mLTORemainingTime"), nullptr);
        EXPECT_STREQ(common.GetString("$.productmenus[0].productdesc[0].mSku", ""), "com.krusp.match3.coins.25");
        EXPECT_DOUBLE_EQ(common.GetDouble("$.productmenus[0].productdesc[0].mCoins"), 7.0);
        EXPECT_DOUBLE_EQ(common.GetDouble("$.productmenus[0].productdesc[0].mDiscountPercent"), 20.0);
        EXPECT_STREQ(common.GetString("$.productmenus[0].productdesc[0].mSKUBucket", ""), "none");
        EXPECT_EQ(common.GetInt64("$.productmenus[0].productdesc[0].raregems[0].gemCount"), 9);
        EXPECT_EQ(common.Find("$.productmenus[0].productdesc[0].raregems[1]"), nullptr);
    }
}

}  // namespace
