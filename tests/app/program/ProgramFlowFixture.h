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
#include <vector>

#include "ProgramTestSupport.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/meta/GameProfileSection.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/net/UsageConsent.h"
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

// The default player's data file in the program's data folder `dataDir`, with these profile flags
// set: the program loads it first, and its profile goes with the player to the identity the server
// confirms. A player who has been through the quest board's introduction (the tutorial, which
// these runs skip, sets it then) has "vkqUnlocked"; one who accepted the usage-sharing question in
// an earlier run has kUsageSharingAccepted.
inline const std::vector<std::string> kUsageSharingAccepted = {Tavo::kProfileUsageSharingAnswered,
                                                               Tavo::kProfileUsageSharing};
inline void WritePlayerProfileFlags(const std::filesystem::path& dataDir, const std::vector<std::string>& flags)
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
    for (const std::string& flag : flags)
        ASSERT_TRUE(profile.SetFlag(flag, true)) << flag;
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
        if (!mProfileFlags.empty())
            WritePlayerProfileFlags(mDir / "data", mProfileFlags);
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

    // Runs the program on the script; empty when it ran to the script's end, otherwise its exit
    // status and the end of its output.
    std::string RunProgram(const std::string& script, const std::string& extraArguments = std::string())
    {
        std::ofstream(At("flow.txt")) << script;
        const std::string command = "TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(mLocal.Server().GetPort()) +
                                    " xvfb-run -a -s '-screen 0 800x1000x24' '" + kGameProgram + "' --input '" +
                                    At("flow.txt") + "' --data-dir '" + At("data") + "' " + extraArguments + " >'" + At("out.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        if (status == 0) return std::string();
        std::ifstream out(At("out.txt"));
        const std::string output((std::istreambuf_iterator<char>(out)), {});
        if (OnlyTheLeakCheckerFailed(status, output)) return std::string();
        return "status " + std::to_string(status) + ": " + output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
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
    // The profile flags of the player the runs start with (none: a new player, who has not
    // answered the usage-sharing question).
    std::vector<std::string> mProfileFlags;
    std::filesystem::path mDir;
    TavoServer::LocalGameServer mLocal{(mDir / "server").string()};
};

}  // namespace TavoProgramTest
