#pragma once
// The engine's pages against the local game server with its routes: the fixture turns the engine
// until what a test waits for has come, and finds and taps the coloured buttons of the server's
// pages. Shared by the tests of the in-app browser and of the services' pages over the engine.
#include "platform/linux/web/EngineWebPage.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Tavo {

inline constexpr int kPageWidth = 320;
inline constexpr int kPageHeight = 480;

// The local game server with its routes, and the engine turned until what a test waits for came.
class EnginePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder of this process's own: the tests of the suite run side by side.
        folder = std::filesystem::temp_directory_path() / ("engine-pages-server-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        game = std::make_unique<TavoServer::LocalGame>(folder.string());
        std::string error;
        ASSERT_TRUE(game->Prepare(error)) << error;
        TavoServer::AddLocalRoutes(server, *game);
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override
    {
        server.Stop();
        std::filesystem::remove_all(folder);
    }

    static bool WaitFor(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            EngineWebPage::pump();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Where the front page shows this colour (its first pixel, top-down), once it does: a page
    // under the browser's loading screen shows nothing.
    static bool Find(std::array<int, 3> rgb, int& x, int& y)
    {
        return WaitFor([&] {
            auto page = EngineWebPage::front();
            if (!page || page->frame().empty() || page->isCovered())
                return false;
            const auto& frame = page->frame();
            for (y = 0; y < page->height(); ++y)
                for (x = 0; x < page->width(); ++x) {
                    const std::size_t at = (static_cast<std::size_t>(y) * page->width() + x) * 4;
                    if (frame[at] == rgb[0] && frame[at + 1] == rgb[1] && frame[at + 2] == rgb[2])
                        return true;
                }
            return false;
        });
    }

    static void Tap(int x, int y)
    {
        auto page = EngineWebPage::front();
        ASSERT_TRUE(page);
        // Inside the button, away from its rounded corner.
        page->pointer(EngineWebPage::Press::kDown, x + 20, y + 20);
        page->pointer(EngineWebPage::Press::kUp, x + 20, y + 20);
    }

    std::filesystem::path folder;
    std::unique_ptr<TavoServer::LocalGame> game;
    TavoServer::GameServer server;
};

inline constexpr std::array<int, 3> kPlayButton{0xe8, 0x59, 0x0c};
inline constexpr std::array<int, 3> kCloseButton{0x49, 0x50, 0x57};
inline constexpr std::array<int, 3> kMessageCloseButton{0x86, 0x2e, 0x2e};
inline constexpr std::array<int, 3> kMoreButton{0x5c, 0x4b, 0x8a};
inline constexpr std::array<int, 3> kHelpMoreLink{0xe6, 0x77, 0x00};
inline constexpr std::array<int, 3> kHelpStoreLink{0x2b, 0x8a, 0x3e};
inline constexpr std::array<int, 3> kHelpMoreBackground{0x5f, 0x3d, 0xc4};

} // namespace Tavo
