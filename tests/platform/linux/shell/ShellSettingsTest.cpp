/*
 * Runs the file-backed registry, the keychain files and the no-network check against real files in
 * a temporary folder that the fixture removes before and after each test. A restart is played by
 * destroying one application and calling StartApp again over the same folder. Each application
 * borrows the fixture's scripted shell, which must outlive it. The reachability test builds its
 * own platform, since it needs an HTTP driver fed by a monitor it can script.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "tests/TavoAppFramework/app/AppTestDoubles.h"
#include "TavoAppFramework/app/application/AppServiceHost.h"
#include "TavoAppFramework/app/NetworkReachability.h"
#include "platform/linux/net/CurlHttpDriver.h"
#include "platform/linux/files/KeychainItem.h"
#include "platform/linux/files/LinuxUserFolders.h"
#include "platform/linux/files/PrivateValueStore.h"

namespace {

class ShellSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps two runs at the same time out of each other's files. A folder left
        // by a run that died before TearDown is removed here.
        mRoot = (std::filesystem::temp_directory_path() / ("shellsettings_" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(mRoot);
    }
    void TearDown() override { std::filesystem::remove_all(mRoot); }

    // A fresh application over the file-backed registry under mRoot, as a
    // new process would make it.
    std::unique_ptr<TavoTest::RecordingApp> StartApp()
    {
        auto folders = std::make_unique<Tavo::LinuxUserFolders>("test", mRoot);
        // Read before the move below, which leaves folders null.
        const std::string preferences = folders->GetPreferencesFolder();
        Tavo::AppPlatform platform;
        platform.shell = &mShell;
        platform.folders = std::move(folders);
        platform.files = std::make_unique<Tavo::DiskFileStore>(mRoot);
        platform.registry = std::make_unique<Tavo::PrivateValueStore>(preferences);
        auto app = std::make_unique<TavoTest::RecordingApp>(std::move(platform));
        app->SetRegistryKey("Maker\\Game");
        return app;
    }
    std::string PreferencesFile() const { return mRoot + "/Application Support/Preferences/com.maker.game.prefs"; }

    TavoTest::ScriptedShell mShell;
    std::string mRoot;
};

// Permission bits alone: a regular file of mode 0100600 gives 0100600 & 0777 = 0600. A failed stat
// gives 0, which matches neither mode the tests expect, so a missing file fails them too.
mode_t ShellFileMode(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST_F(ShellSettingsTest, RegistryValuesAndTheUncleanExitMarkerSurviveARestart)
{
    {
        auto app = StartApp();
        app->ReadRegistrySettings();
        EXPECT_TRUE(app->PreviousRunEndedCleanly());  // nothing stored yet
        app->SetMasterVolume(0.4);
        // This write is what lets the next run find a clean end; the second run leaves it out and
        // the third finds an unclean one.
        app->WriteRegistrySettings();
        // A lone E9 byte is not valid UTF-8, so the check after the restart shows the text comes
        // back byte for byte.
        app->RegistryWriteString("Name", "Zo\xE9");
    }
    {
        auto app = StartApp();
        app->ReadRegistrySettings();  // marks this run as in progress...
        EXPECT_TRUE(app->PreviousRunEndedCleanly());
        EXPECT_FLOAT_EQ(app->GetMasterVolume(), 0.4f);
        std::string name;
        EXPECT_TRUE(app->RegistryReadString("Name", name));
        EXPECT_EQ(name, "Zo\xE9");
    }  // ...and ends without writing the settings, as a crash would
    {
        auto app = StartApp();
        app->ReadRegistrySettings();
        EXPECT_FALSE(app->PreviousRunEndedCleanly());
    }
    EXPECT_EQ(ShellFileMode(PreferencesFile()), 0600u);
    EXPECT_EQ(ShellFileMode(mRoot + "/Application Support/Preferences"), 0700u);
    // extension() looks at the last dot only: com.maker.game.prefs gives .prefs, but a name ending
    // in .prefs.lastgood gives .lastgood and needs the second test.
    for (const auto& entry : std::filesystem::directory_iterator(mRoot + "/Application Support/Preferences"))
        EXPECT_TRUE(entry.path().extension() == ".prefs" ||
                    entry.path().filename().string().ends_with(".prefs.lastgood"))
            << "no temporary file is left behind: " << entry.path();
}

TEST_F(ShellSettingsTest, AfterAWipeLaterWritesReachTheFile)
{
    auto app = StartApp();
    ASSERT_TRUE(app->RegistryWriteInt("SeenTutorial", 1));
    ASSERT_TRUE(app->RegistryEraseAll());
    ASSERT_TRUE(app->RegistryWriteInt("QZGDPROptedOut", 1));
    app.reset();
    auto again = StartApp();
    int32_t value = 0;
    EXPECT_FALSE(again->RegistryReadInt("SeenTutorial", value));
    EXPECT_TRUE(again->RegistryReadInt("QZGDPROptedOut", value));
    EXPECT_EQ(value, 1);
}

TEST_F(ShellSettingsTest, TheStoreFileSkipsLinesItCannotRead)
{
    std::map<std::string, Tavo::RegistryValue> values;
    values["n"].number = -42;
    values["s"] = {Tavo::RegistryValue::Kind::String, u"\u00e9\u20ac", 0, false, {}};
    values["b"] = {Tavo::RegistryValue::Kind::Flag, {}, 0, true, {}};
    // 10 is a newline, which would cut the entry in two if the line-based file held the bytes raw.
    values["d"] = {Tavo::RegistryValue::Kind::Data, {}, 0, false, {0, 255, 10}};
    const std::string text = Tavo::PrivateValueStore::Serialise(values);
    // Bad lines stand on both sides of the good ones, so one bad line must not end the parse. The
    // long number has more digits than any 64-bit value. The last bad line is a line of its own
    // only if Serialise ends its text with a newline.
    const auto back = Tavo::PrivateValueStore::Parse("garbage\nx 61 1\nn 6e 99999999999999999999999\n" + text + "s 7 zz");
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back.at("n").number, -42);
    EXPECT_EQ(back.at("s").text, u"\u00e9\u20ac");
    EXPECT_TRUE(back.at("b").flag);
    EXPECT_EQ(back.at("d").data, (std::vector<uint8_t>{0, 255, 10}));

    Tavo::PrivateValueStore store(mRoot);
    // A name that would climb out of the folder is refused, as is an empty one.
    EXPECT_FALSE(store.Open("../escape"));
    EXPECT_FALSE(store.Open(""));
}

TEST_F(ShellSettingsTest, KeychainItemsArePrivateFiles)
{
    const std::string folder = mRoot + "/Keychain";
    {
        Tavo::KeychainItem item(folder, "VtrKruspSynID");
        ASSERT_TRUE(item.IsValid());
        // A value never stored reads as an empty string, the same as after Reset, so GetValue
        // alone cannot tell missing from empty.
        EXPECT_EQ(item.GetValue("value"), "");
        // The length is given because the text holds a zero byte: 2 + 1 + 9 = 12. Without it the
        // string would stop at the zero and hold just "id".
        EXPECT_TRUE(item.SetValue("value", std::string("id\0with zero", 12)));
    }
    Tavo::KeychainItem again(folder, "VtrKruspSynID");
    EXPECT_EQ(again.GetValue("value"), std::string("id\0with zero", 12));
    EXPECT_EQ(ShellFileMode(folder + "/VtrKruspSynID.prefs"), 0600u);
    EXPECT_TRUE(again.Reset());
    EXPECT_EQ(again.GetValue("value"), "");
}

// ---- reachability and the no-network popup ------------------------------------------

struct ShellScriptedMonitor : Tavo::IReachabilityMonitor {
    // Empty until Start and again after Stop; calling it then throws std::bad_function_call.
    std::function<void(Tavo::IHttpDriver::NetworkStatus)> callback;
    void Start(std::function<void(Tavo::IHttpDriver::NetworkStatus)> cb) override { callback = std::move(cb); }
    void Stop() override { callback = nullptr; }
};

struct ShellPopupRecorder : Tavo::IPopupPresenter {
    std::vector<std::pair<std::string, Tavo::ReachabilityPopupInfo>> shown;
    void ShowView(const std::string& view, const Tavo::ReachabilityPopupInfo& info) override { shown.emplace_back(view, info); }
};

TEST_F(ShellSettingsTest, ReachabilityChangesDecideTheNoNetworkPopup)
{
    auto monitor = std::make_unique<ShellScriptedMonitor>();
    // Taken before the move: the driver then owns the monitor and the application gets the driver
    // with its platform, so this pointer is for use while app lives.
    ShellScriptedMonitor* status = monitor.get();
    auto folders = std::make_unique<Tavo::LinuxUserFolders>("test", mRoot);
    Tavo::AppPlatform platform;
    platform.shell = &mShell;
    platform.folders = std::move(folders);
    platform.files = std::make_unique<Tavo::DiskFileStore>(mRoot);
    platform.http = std::make_unique<Tavo::CurlHttpDriver>(std::move(monitor));
    TavoTest::RecordingApp app(std::move(platform));
    Tavo::AppServiceHost services(app);
    services.Install();
    ShellPopupRecorder popups;
    // A plain pointer to a local, so it is taken back with nullptr before the test ends.
    Tavo::SetPopupPresenter(&popups);

    Tavo::INetworkReachabilityMonitor* reachability = Tavo::SystemGofer().GetReachabilityMonitor();
    ASSERT_NE(reachability, nullptr);
    // An unknown status counts as connected; the count of one popup further down also shows that
    // this call raised none.
    EXPECT_TRUE(Tavo::RequireNetworkOrShowPopup(reachability, L"Please connect"));  // not yet determined
    status->callback(Tavo::IHttpDriver::NotReachable);
    EXPECT_FALSE(Tavo::RequireNetworkOrShowPopup(reachability, L"Please make sure you are connected to the internet"));
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].first, "GenericPopup");
    EXPECT_EQ(popups.shown[0].second.title, "NO NETWORK CONNECTION");
    EXPECT_EQ(popups.shown[0].second.message, "Please make sure you are connected to the internet");
    EXPECT_EQ(popups.shown[0].second.positiveLabel, "OK");
    EXPECT_EQ(popups.shown[0].second.positiveName, "OKAY");
    EXPECT_TRUE(popups.shown[0].second.negativeLabel.empty());
    status->callback(Tavo::IHttpDriver::ReachableViaWiFi);
    EXPECT_TRUE(Tavo::RequireNetworkOrShowPopup(reachability, L"x"));
    EXPECT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(Tavo::SystemGofer().GetCurrentTime(), static_cast<int64_t>(app.GetAppClock()));

    Tavo::SetPopupPresenter(nullptr);
    services.Uninstall();
}

} // namespace
