#pragma once

// The loopback game server, the Linux HTTP driver, a network service manager
// and a URL manager pointing at the server, with a request environment whose
// answers the test sets: everything a request task needs to run for real.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/net/DataTask.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestParams.h"
#include "game/net/URLManager.h"
#include "gameserver/GameServer.h"
#include "tests/game/net/NetTestSupport.h"
#include "tests/game/net/QueryAllowList.h"

namespace TavoTest {

// The query as the server decoded it, "key=value" joined by '&' in the order sent.
inline std::string DecodedQuery(const ServerRequest& request)
{
    std::string out;
    for (const auto& key : request.QueryKeys())
        out += (out.empty() ? "" : "&") + key + "=" + request.Param(key);
    return out;
}

// The JSON body's plain members, "key=value" joined by "&", in key order.
inline std::string DecodedBody(const ServerRequest& request)
{
    std::string out;
    for (const auto& [key, value] : request.bodyParams)
        out += (out.empty() ? "" : "&") + key + "=" + value;
    return out;
}

class RequestTaskTest : public ::testing::Test {
protected:
    static constexpr const char* kDeviceId = "device-of-the-requests-test";

    void SetUp() override
    {
        ASSERT_TRUE(server.Start());
        driver = NetTest::MakeHttpDriver();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(driver.get());
        manager = std::make_unique<Tavo::NetworkServiceManager>(driver.get());
        urls = std::make_shared<Tavo::URLManager>(Tavo::URLManager::RegistryWriter());
        urls->SetLoopbackEnvironment(server.GetPort());
        documents = std::filesystem::temp_directory_path() /
                    ("tavo-requests-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents);
        // The program always sends its device's id, and the local server holds a player only for
        // a device that names itself.
        Tavo::SetRequestDeviceId(kDeviceId);
    }

    void TearDown() override
    {
        EXPECT_EQ(QueryKeysOutsideTheAllowList(server.GetRequests()), std::vector<std::string>{});
        manager.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(nullptr);
        driver.reset();
        server.Stop();
        std::filesystem::remove_all(documents);
        Tavo::SetRequestDeviceId("");
    }

    // Updates the task until it reaches a final status (or time runs out).
    int32_t Run(Tavo::IDataTask& task, double seconds = 10.0)
    {
        auto final = [&] { return task.GetStatus() >= Tavo::TASK_DONE; };
        task.Update(driver.get());
        NetTest::RunUntil(*driver, final, seconds);
        return task.GetStatus();
    }

    GameServer server;
    std::unique_ptr<Tavo::CurlHttpDriver> driver;
    std::unique_ptr<Tavo::NetworkServiceManager> manager;
    std::shared_ptr<Tavo::URLManager> urls;
    NetTest::FakeRequestEnvironment environment;
    NetTest::ScopedRequestEnvironment scopedEnvironment{&environment};
    std::filesystem::path documents;
};

} // namespace TavoTest
