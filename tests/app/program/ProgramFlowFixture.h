#pragma once

// A run of the game program under Xvfb against the local game server, driven by an input script:
// the scratch folder (the script, the pictures and texts it writes, the program's data and
// output) and the server, both made for each test and removed after it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "ProgramTestSupport.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/meta/GameProfileSection.h"
#include "game/features/meta/GameProfileSetting.h"
#include "platform/linux/LinuxUserFolders.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace TavoProgramTest {

// The local server's client configuration without its feature promotions, whose popup would
// stand over the main menu of flows that are about something else: written into `serverDir`.
inline void WriteConfigWithoutPromotions(const std::filesystem::path& serverDir)
{
    Json::Value config;
    std::istringstream text(TavoServer::LocalGame::DefaultDataFile("config.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &config, nullptr));
    config.removeMember("featurePromo");
    std::filesystem::create_directories(serverDir / "data");
    std::ofstream(serverDir / "data" / "config.json") << Json::writeString(Json::StreamWriterBuilder(), config);
}

// A player who has been through the quest board's introduction (the tutorial, which these runs
// skip, sets the profile's "vkqUnlocked" then): the default player's data file in the program's
// data folder `dataDir`, which the program loads first and whose profile goes with the player to
// the identity the server confirms.
inline void WriteQuestBoardUnlockedPlayer(const std::filesystem::path& dataDir)
{
    Tavo::LinuxUserFolders folders("vantrelle-krusp", dataDir.string());
    ASSERT_TRUE(folders.Init());
    Tavo::AppFolderLayout layout = Tavo::AppFolderLayout::UnderRoot(folders.GetDocumentsFolder());
    layout.mDocumentsPath = folders.GetDocumentsFolder();
    layout.mCachesPath = folders.GetCachesFolder();
    layout.mApplicationSupportPath = folders.GetAppSupportFolder();
    Tavo::DiskFileDriver files(layout);
    files.Init();
    Tavo::PlayerDataCache player(&files);
    Tavo::GameProfileSetting profile;
    Tavo::GameProfileSection section(profile);
    player.AddSection(&section);
    ASSERT_TRUE(profile.SetFlag("vkqUnlocked", true));
    ASSERT_TRUE(player.Save());
}

class ProgramFlowTest : public ::testing::Test {
protected:
    explicit ProgramFlowTest(const std::string& folder)
        : mDir(std::filesystem::temp_directory_path() / (folder + "_" + std::to_string(::getpid())))
    {
    }
    void SetUp() override
    {
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
        if (!mWithFeaturePromos)
            WriteConfigWithoutPromotions();
        std::string error;
        ASSERT_TRUE(mLocal.Start(error)) << error;
    }
    void TearDown() override
    {
        mLocal.Stop();
        std::filesystem::remove_all(mDir);
    }
    std::string At(const std::string& name) const { return (mDir / name).string(); }

    // One start of the program: the player's own folder under the scratch folder ("" the scratch
    // folder itself) holds its script, its data folder and what it printed ("out.txt").
    struct ProgramRun {
        std::string folder;
        std::string script;
        std::string arguments;   // more of the program's options
        bool headless = false;   // without a display: runs side by side need no X server each
        bool tutorial = false;   // a new player's tutorial plays (these runs skip it otherwise)
    };

    // Runs the program on the script; empty when it ran to the script's end, otherwise its exit
    // status and the end of its output.
    std::string RunProgram(const std::string& script, const std::string& extraArguments = std::string())
    {
        return Run({std::string(), script, extraArguments});
    }
    std::string Run(const ProgramRun& run)
    {
        const std::filesystem::path folder = run.folder.empty() ? mDir : mDir / run.folder;
        std::filesystem::create_directories(folder);
        std::ofstream((folder / "flow.txt").string()) << run.script;
        const std::string display = run.headless ? "'" : "xvfb-run -a -s '-screen 0 800x1000x24' '";
        const std::string command = std::string(run.tutorial ? "env -u TAVO_SKIP_TUTORIAL " : "") +
                                    "TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(mLocal.Server().GetPort()) + " " +
                                    display + kGameProgram + "' " + (run.headless ? "--headless " : "") + "--input '" +
                                    (folder / "flow.txt").string() + "' --data-dir '" + (folder / "data").string() + "' " +
                                    run.arguments + " >'" + (folder / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        if (status == 0) return std::string();
        const std::string output = Output(run.folder);
        if (OnlyTheLeakCheckerFailed(status, output)) return std::string();
        return "status " + std::to_string(status) + ": " + output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
    }
    // What the run in `folder` printed.
    std::string Output(const std::string& folder = std::string()) const
    {
        std::ifstream out((folder.empty() ? mDir : mDir / folder) / "out.txt");
        return std::string((std::istreambuf_iterator<char>(out)), {});
    }

    void WriteConfigWithoutPromotions() { TavoProgramTest::WriteConfigWithoutPromotions(mDir / "server"); }

    // One regular spin board whose every cell pays 250 coins, whichever the cursor stops on.
    void WriteCoinsOnlySpinBoard()
    {
        std::filesystem::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "spinboards.json")
            << R"({"tileHighlightMSec": 300, "freeSpinIntervalSeconds": 86400, "boards": [
  {"spinBoardId": "regular-weekly", "type": "regular", "ftue": "false", "priority": 10, "startOffset": 0,
   "endOffset": 604800, "frenzyThresholds": [5, 12, 20], "cells": [{"type": "coins", "value": 250, "weight": 10}]}]})";
    }

    bool mWithFeaturePromos = false;
    std::filesystem::path mDir;
    TavoServer::LocalGameServer mLocal{(mDir / "server").string()};
};

}  // namespace TavoProgramTest
