/*
 * Exercises an application built from test doubles: settings kept in an in-memory registry, named
 * properties, command-line parameters, driver services and touch input. The fixture hands a
 * scripted shell, the registry and a temporary folder to a recording application. Tests plant
 * values in the doubles, call the application or its driver, then check both the result and what
 * the doubles recorded. Stored settings take effect when ReadRegistrySettings runs and go back to
 * the store when WriteRegistrySettings runs, so the order of those calls matters in each settings
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestDoubles.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace {

using TavoTest::MakeRecordingApp;
using TavoTest::MemoryRegistry;
using TavoTest::RecordingApp;
using TavoTest::ScriptedShell;

class RegistrySettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side out of each other's folder.
        // Tests within one process reuse the same name, so TearDown has to remove it.
        mRoot = (std::filesystem::temp_directory_path() / ("registry_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(mRoot);
        mApp = MakeRecordingApp(mShell, mRegistry, mRoot);
    }
    void TearDown() override
    {
        // The application goes before the folder it was given is deleted.
        mApp.reset();
        std::filesystem::remove_all(mRoot);
    }
    // Reaches past the application into the store that the key "Maker\\Game" maps to, so a test
    // can plant a value before a read or see what a write left.
    Tavo::RegistryValue& Stored(const std::string& name) { return mRegistry.stores["com.maker.game"][name]; }

    // Tests change the shell after SetUp and the application sees the change, so it works on these
    // very objects. They stand before mApp because members are destroyed in reverse order, and the
    // application must go first.
    ScriptedShell mShell;
    MemoryRegistry::Shared mRegistry;
    std::string mRoot;
    std::unique_ptr<RecordingApp> mApp;
};

TEST_F(RegistrySettingsTest, TheKeyNamesTheStoreAndAnEmptyKeyFailsEveryCall)
{
    // The key is lowercased, its backslashes become dots and "com." goes in front.
    EXPECT_EQ(Tavo::AppDriver::RegistryIdentifierFromKey("Maker\\Sub\\Game"), "com.maker.sub.game");
    EXPECT_TRUE(mApp->RegistryWriteInt("A", 7));
    EXPECT_EQ(mRegistry.opened, (std::vector<std::string>{"com.maker.game"}));

    ScriptedShell shell;
    MemoryRegistry::Shared other;
    auto keyless = MakeRecordingApp(shell, other, mRoot, "");
    int32_t value = 0;
    EXPECT_FALSE(keyless->RegistryWriteInt("A", 1));
    EXPECT_FALSE(keyless->RegistryReadInt("A", value));
    // Starts with an entry to show that a failing call empties the list instead of leaving old
    // names in it.
    std::vector<std::string> names{"x"};
    EXPECT_FALSE(keyless->GetAppDriver()->RegistryGetValueNames("", names));
    EXPECT_TRUE(names.empty());
}

TEST_F(RegistrySettingsTest, ReadsAreTypedAndTextsKeepTheLowByte)
{
    ASSERT_TRUE(mApp->RegistryWriteInt("A", 7));
    bool flag = true;
    int64_t wide = 0;
    // A number is not converted to a flag: the read fails and the output keeps its value. Reading
    // the same number into a wider integer does work.
    EXPECT_FALSE(mApp->RegistryReadBool("A", flag));
    EXPECT_TRUE(flag);  // untouched
    EXPECT_TRUE(mApp->RegistryReadInt64("A", wide));
    EXPECT_EQ(wide, 7);

    // 1 << 40 does not fit in 32 bits, so the narrow read must fail, not return a cut-off number.
    ASSERT_TRUE(mApp->RegistryWriteInt64("Big", int64_t{1} << 40));
    int32_t narrow = 0;
    EXPECT_FALSE(mApp->RegistryReadInt("Big", narrow));

    // U+00E9 comes back as the single byte 0xE9, not as the two bytes UTF-8 would use.
    ASSERT_TRUE(mApp->RegistryWriteWideString("W", std::wstring(1, wchar_t(0x00E9))));
    std::string text;
    EXPECT_TRUE(mApp->RegistryReadString("W", text));
    EXPECT_EQ(text, std::string(1, char(0xE9)));

    ASSERT_TRUE(mApp->RegistryWriteData("D", "ab", 2));
    std::vector<uint8_t> data;
    EXPECT_FALSE(mApp->RegistryReadData("D", data));

    EXPECT_TRUE(mApp->RegistryEraseValue("A"));
    EXPECT_FALSE(mApp->RegistryReadInt64("A", wide));
}

TEST_F(RegistrySettingsTest, SettingsFollowTheirReadAndWriteRules)
{
    Stored("MasterVolume").number = 85;
    Stored("ScreenMode").number = 0;
    // A 1 found at reading time means the previous run never reached the write that sets it to 0,
    // so that run did not end cleanly.
    Stored("InProgress").number = 1;
    Stored("WaitForVSync") = {Tavo::RegistryValue::Kind::Flag, {}, 0, true, {}};
    mApp->ReadRegistrySettings();
    // Stored volumes are whole percentages: 85 becomes 0.85. The expected value is a float widened
    // to double, which differs from the double 0.85 by far more than this comparison allows.
    EXPECT_DOUBLE_EQ(mApp->GetMasterVolume(), 0.85f);
    EXPECT_TRUE(mApp->IsWindowed());
    EXPECT_FALSE(mApp->PreviousRunEndedCleanly());
    EXPECT_EQ(Stored("InProgress").number, 1);  // marked for this run

    // 0.999 is 99.9 percent and is stored as 99: the fraction is cut off, not rounded.
    mApp->SetMasterVolume(0.999);
    mApp->Mute(true);
    mApp->WriteRegistrySettings();
    EXPECT_EQ(Stored("MasterVolume").number, 99);
    EXPECT_EQ(Stored("Muted").number, 0);  // every mute was automatic
    EXPECT_EQ(Stored("InProgress").number, 0);
    EXPECT_EQ(Stored("LastVerCheckQueryTime").kind, Tavo::RegistryValue::Kind::Number);

    // The forced mode wins over the windowed mode in effect until now, once the settings are read
    // again.
    mApp->SetForceFullScreen(true);
    mApp->ReadRegistrySettings();
    EXPECT_FALSE(mApp->IsWindowed());
}

TEST_F(RegistrySettingsTest, TheRegistryKeyPropertyReplacesTheKey)
{
    // Setting the property comes first; the key has changed once the settings are read. The run's
    // mark then lands in the new key's store.
    mApp->SetStringProperty("RegistryKey", L"Other\\Place");
    mApp->ReadRegistrySettings();
    EXPECT_EQ(mApp->GetRegistryKey(), "Other\\Place");
    EXPECT_EQ(mRegistry.stores["com.other.place"]["InProgress"].number, 1);
}

TEST_F(RegistrySettingsTest, AfterEraseAllLaterWritesStillLand)
{
    // Erasing everything re-runs the defaults, which used to leave the
    // registry key empty so every later write failed until restart.
    mApp->SetScreenSize(1024, 768);
    mApp->SetMusicVolume(0.3f);
    mApp->SetProductName("Vantrelle");
    // Started before the erase, so that the check on Timing() below shows the flag surviving it.
    mApp->GetAppDriver()->StartLoadingThread();
    ASSERT_TRUE(mApp->RegistryWriteInt("SeenTutorial", 1));
    ASSERT_TRUE(mApp->RegistryEraseAll());
    EXPECT_TRUE(mRegistry.stores["com.maker.game"].empty());
    EXPECT_EQ(mApp->GetRegistryKey(), "Maker\\Game");
    EXPECT_EQ(mApp->GetScreenWidth(), 1024);
    // The running application keeps its settings and its frame timing.
    EXPECT_FLOAT_EQ(static_cast<float>(mApp->GetMusicVolume()), 0.3f);
    EXPECT_EQ(mApp->GetProductName(), "Vantrelle");
    EXPECT_TRUE(mApp->Timing().loadingThreadStarted);
    EXPECT_TRUE(mApp->RegistryWriteInt("QZGDPROptedOut", 1));
    EXPECT_EQ(Stored("QZGDPROptedOut").number, 1);
    // The loading thread calls into the application: it ends before the application goes.
    mApp->GetAppDriver()->FinishLoadingThread();
}

TEST_F(RegistrySettingsTest, PropertiesAndNumberedStrings)
{
    EXPECT_EQ(mApp->GetIntProperty("missing", 42), 42);
    mApp->SetIntProperty("n", 5);
    EXPECT_EQ(mApp->GetIntProperty("n", 42), 5);
    // A string property whose name is a number is also kept among the numbered strings. The
    // property takes the latest text, while the numbered string keeps the first.
    mApp->SetStringProperty("12", L"first");
    mApp->SetStringProperty("12", L"second");
    EXPECT_EQ(mApp->GetStringProperty("12", L""), L"second");
    EXPECT_EQ(mApp->GetNumberedStrings().at(12), L"first");
}

TEST_F(RegistrySettingsTest, PropertiesFilesReportWhatWentWrong)
{
    // The second argument makes the file required: an absent file is a success without it and a
    // failure with it.
    EXPECT_TRUE(mApp->LoadPropertiesFile("absent.xml", false, false, false));
    EXPECT_FALSE(mApp->LoadPropertiesFile("absent.xml", true, false, false));

    // Ignores the file's contents and sets a property, which proves that the parser was called
    // with this application.
    struct Parser : Tavo::IPropertiesParser {
        bool Parse(const Tavo::Buffer&, Tavo::TavoAppBase& app, std::wstring&) override
        {
            app.SetBoolProperty("parsed", true);
            return true;
        }
    } parser;
    std::filesystem::create_directories(mRoot + "/properties");
    { std::FILE* f = std::fopen((mRoot + "/props.xml").c_str(), "wb"); std::fputs("<p/>", f); std::fclose(f); }
    EXPECT_FALSE(mApp->LoadPropertiesFile("props.xml", true, false, false));  // no parser yet
    mApp->SetPropertiesParser(&parser);
    EXPECT_TRUE(mApp->LoadPropertiesFile("props.xml", true, false, false));
    EXPECT_TRUE(mApp->GetBoolProperty("parsed", false));
    // Signed files need their companion signature.
    EXPECT_FALSE(mApp->LoadPropertiesFile("props.xml", true, true, false));
}

TEST_F(RegistrySettingsTest, CommandLineTokensReachTheHandler)
{
    // Quotes keep the space inside one value and are dropped; a token without '=' arrives with an
    // empty value.
    mApp->GetAppDriver()->ParseCommandLine("-x=1 name=\"a b\" flag");
    EXPECT_EQ(mApp->params, (std::vector<std::pair<std::string, std::string>>{
                                {"-x", "1"}, {"name", "a b"}, {"flag", ""}}));

    // Commas separate the game parameters and a colon splits name from value. "b" has no colon and
    // gets an empty value; "c:2:3" has two and yields no parameter, so index 2 fails.
    mShell.arguments = {"prog", "-gameparams=a:1,b,c:2:3"};
    mApp->params.clear();
    mApp->GetAppDriver()->ReadCommandLine();
    EXPECT_TRUE(mApp->HasCommandLine());
    std::string name, value;
    ASSERT_TRUE(mApp->GetGameParam(0, name, value));
    EXPECT_EQ(name + "=" + value, "a=1");
    ASSERT_TRUE(mApp->GetGameParam(1, name, value));
    EXPECT_EQ(name + "=" + value, "b=");
    EXPECT_FALSE(mApp->GetGameParam(2, name, value));
    EXPECT_EQ(name + "=" + value, "b=");  // unchanged
}

TEST_F(RegistrySettingsTest, DriverServices)
{
    Tavo::AppDriver& driver = *mApp->GetAppDriver();
    mShell.carrier = "us";
    EXPECT_EQ(driver.GetCountryCode(), "US");
    // "UNKNOWN" does not count as a country, so the answer comes from elsewhere than the carrier.
    mShell.carrier = "UNKNOWN";
    EXPECT_EQ(driver.GetCountryCode(), "DE");

    const std::string uuid = driver.CreateUUID();
    // 32 hex digits and 4 hyphens, the first hyphen after eight digits.
    ASSERT_EQ(uuid.size(), 36u);
    EXPECT_EQ(uuid[8], '-');
    EXPECT_EQ(uuid, Tavo::LowercaseString(uuid));

    EXPECT_TRUE(mApp->OpenURL("https://example.org/", false));
    EXPECT_FALSE(mApp->IsOpeningUrl());
    mShell.openSucceeds = false;
    EXPECT_FALSE(mApp->OpenURL("https://example.org/x", false));
    // The refused address was handed to the shell too, so both are recorded.
    EXPECT_EQ(mShell.openedUrls.size(), 2u);

    ASSERT_TRUE(driver.CreateFileOfSize("sized.bin", 4));
    Tavo::Buffer buffer;
    ASSERT_TRUE(driver.ReadBufferFromFile("sized.bin", buffer));
    EXPECT_EQ(buffer.GetData(), (std::vector<uint8_t>{0, 0, 0, 0}));
    const uint8_t two[2] = {1, 2};
    // The new file holds four zero bytes. 2 + 2 just reaches its end; 2 + 3 would pass it and is
    // refused, so the write cannot grow the file.
    EXPECT_TRUE(driver.WriteBytesAt("sized.bin", two, 2, 2));
    EXPECT_FALSE(driver.WriteBytesAt("sized.bin", two, 2, 3));
}

TEST_F(RegistrySettingsTest, TouchesInSingleTouchModeFollowTheFirstFinger)
{
    // Set before ViewReady and before the first touch.
    mApp->SetBoolProperty("drivers.ios.use_multitouch", false);
    Tavo::AppDriver& driver = *mApp->GetAppDriver();
    driver.ViewReady();
    Tavo::TouchRecord first, second;
    first.id = 1;
    second.id = 2;
    driver.TouchBegan(first);
    // The first finger is still down, so the second is not tracked, and its move and end must not
    // reach the application or stop the tracking.
    driver.TouchBegan(second);
    driver.TouchMoved(second);
    driver.TouchEnded(second);
    EXPECT_TRUE(driver.IsTracking());
    EXPECT_EQ(driver.GetTouches().size(), 1u);
    driver.TouchEnded(first);
    EXPECT_FALSE(driver.IsTracking());
    EXPECT_EQ(mApp->calls, (std::vector<std::string>{"TouchBegan 1", "TouchEnded 1"}));
}

} // namespace
