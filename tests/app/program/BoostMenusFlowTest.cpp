// The boost menu groups the device keeps in its common data, across starts of the program under
// Xvfb against the local game server: the groups the server's client configuration sends are made
// into groups, kept latest start first, and the file holds what each group writes of itself (its
// entries in index order, ids as text, costs as numbers; not the server's form); the next start
// reads them back as groups and writes the same again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ProgramFlowFixture.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/DataFileStore.h"

namespace {

namespace fs = std::filesystem;

class BoostMenusFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    BoostMenusFlowTest() : ProgramFlowTest("boostmenus") {}
    // The local server's client configuration with two boost menu groups: the later one second,
    // the earlier one's entries out of index order, an id as a number and a cost as text.
    void ServeTwoGroups()
    {
        Json::Value config;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("config.json"), config));
        ASSERT_TRUE(TavoServer::ParseJson(R"([
          {"name":"normal","nextStart":100,"boosts":[{"index":3,"id":"C","cost":30},{"index":"1","id":42,"cost":"150"}]},
          {"name":"weekend","nextStart":200,"boosts":[{"index":1,"id":"W","cost":5}]}])",
                                          config["boost_menu"]));
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "config.json") << TavoServer::WriteJson(config);
    }
    // The common data file as the player's start left it (an empty document when unreadable).
    Tavo::StructuredData ReadCommon()
    {
        if (!mFiles) {
            mFiles = std::make_unique<Tavo::DiskFileDriver>(
                Tavo::AppFolderLayout::UnderRoot((mDir / "player" / "data").string() + "/"));
            mFiles->Init();
        }
        Tavo::StructuredData document;
        EXPECT_EQ(Tavo::DataFileStore(mFiles.get(), mFiles->GetDocumentsPath() + "cdata_sd.dat")
                      .Read(document, "Load", "unreadable"),
                  Tavo::DataFileLoad::Loaded);
        return document;
    }
    std::unique_ptr<Tavo::DiskFileDriver> mFiles;
};

TEST_F(BoostMenusFlowTest, TheServersGroupsAreKeptAsGroupsAcrossStarts)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ServeTwoGroups();
    const std::string firstStart = TavoProgramTest::kClosePromotion + "frames 120\n";
    for (const std::string& script : {firstStart, std::string("wait MainMenu\nframes 120\n")}) {
        SCOPED_TRACE(script);
        ASSERT_EQ(Run({"player", script}), "");
        const Tavo::StructuredData common = ReadCommon();
        const Tavo::StructuredData::Node* groups = common.Find("$.boostmenus");
        ASSERT_NE(groups, nullptr);
        ASSERT_EQ(groups->GetChildCount(), 2u);
        for (const char* group : {"$.boostmenus[0]", "$.boostmenus[1]"}) {
            // "boostdesc" alone: the server's name, window and "boosts" are no part of the saved form.
            ASSERT_NE(common.Find(group), nullptr);
            EXPECT_EQ(common.Find(group)->GetChildCount(), 1u) << group;
        }
        EXPECT_STREQ(common.GetString("$.boostmenus[0].boostdesc[0].mId", ""), "W");
        EXPECT_EQ(common.Find("$.boostmenus[0].boostdesc[1]"), nullptr);
        EXPECT_EQ(common.GetInt64("$.boostmenus[1].boostdesc[0].mIndex", 0), 1);
        EXPECT_STREQ(common.GetString("$.boostmenus[1].boostdesc[0].mId", ""), "42");
        EXPECT_EQ(common.GetInt64("$.boostmenus[1].boostdesc[0].mCost", 0), 150);
        EXPECT_STREQ(common.GetString("$.boostmenus[1].boostdesc[1].mId", ""), "C");
        EXPECT_EQ(common.GetInt64("$.boostmenus[1].boostdesc[1].mCost", 0), 30);
    }
}

}  // namespace
