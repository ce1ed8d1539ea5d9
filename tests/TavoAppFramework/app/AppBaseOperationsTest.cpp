/*
 * Drives an application made by MakeRecordingApp through the operations of its base class: dialogs
 * and their deferred deletion, mute counts, pixel work, build identity and data file signatures.
 * The fixture gives each test a fresh application over a scripted shell, an in-memory registry and
 * a temporary folder, and attaches a dialog host that logs its calls as text. Dialogs raise a
 * shared counter in their destructor, which is how the tests tell a dialog that is only queued for
 * deletion from one that is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppTestDoubles.h"
#include "tests/support/DataFileSigning.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace {

using TavoTest::MakeRecordingApp;
using TavoTest::MemoryRegistry;
using TavoTest::RecordingApp;
using TavoTest::ScriptedShell;

struct TestDialog : Tavo::IDialog {
    int32_t id = 0, result = -1, width = 0;
    bool modal = false;
    bool parent = false;
    int32_t rect[4] = {};
    // Counter raised when this dialog is destroyed; null leaves the deletion uncounted. The
    // counter belongs to the fixture and has to outlive the dialog.
    int* deletions = nullptr;
    ~TestDialog() override
    {
        if (deletions)
            ++*deletions;
    }
    int32_t GetId() const override { return id; }
    int32_t GetResult() const override { return result; }
    void SetResult(int32_t r) override { result = r; }
    int32_t GetWidth() const override { return width; }
    // A quarter of the width, so a dialog laid out 320 wide has to come out 80 high; those are the
    // last two numbers of the rectangles the tests expect.
    int32_t GetPreferredHeight(int32_t w) override { return w / 4; }
    void Resize(int32_t x, int32_t y, int32_t w, int32_t h) override
    {
        rect[0] = x, rect[1] = y, rect[2] = w, rect[3] = h;
        width = w;
    }
    bool IsModal() const override { return modal; }
    bool HasParent() const override { return parent; }
    // Only the flag changes and the object stays alive, so a test can still read a dialog that has
    // been replaced but not yet swept.
    void RemoveFromParent() override { parent = false; }
};

// Logs each call with the dialog's id, so that one comparison of `calls` checks both what happened
// and in which order. AddToRoot casts down without a check, which holds because the dialogs handed
// to this host are TestDialog objects.
struct TestDialogHost : Tavo::IDialogHost {
    std::vector<std::string> calls;
    void AddToRoot(Tavo::IDialog* d) override
    {
        static_cast<TestDialog*>(d)->parent = true;
        calls.push_back("root " + std::to_string(d->GetId()));
    }
    void AddModalLayer(Tavo::IDialog* d, int32_t) override { calls.push_back("modal " + std::to_string(d->GetId())); }
    void PopModalLayer(Tavo::IDialog* d) override { calls.push_back("pop " + std::to_string(d->GetId())); }
    // Made dialogs count their deletions here; none is made while `refuse` is set.
    int* deletions = nullptr;
    bool refuse = false;
    // Hands out a raw pointer that the application takes over and later deletes. A refused request
    // returns before anything is logged, so it leaves no "new" entry; a granted one reads like
    // "new 4 Head|Lines|Foot 2", the last number being the button mode.
    Tavo::IDialog* NewDialog(int32_t id, bool modal, const std::wstring& header, const std::wstring& lines,
                             const std::wstring& footer, int32_t buttonMode) override
    {
        if (refuse)
            return nullptr;
        auto* d = new TestDialog();
        d->id = id;
        d->modal = modal;
        d->deletions = deletions;
        calls.push_back("new " + std::to_string(id) + " " +
                        Tavo::WideToNarrowString(header + L"|" + lines + L"|" + footer) + " " +
                        std::to_string(buttonMode));
        return d;
    }
};

// An image over a plain vector. `pixels` has to hold width * height values before an operation
// runs, because GetPixels passes on the bare pointer; `changes` counts how often an operation
// reported that it wrote.
struct TestPixels : Tavo::IPixelImage {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    int changes = 0;
    Tavo::PixelAccess GetPixels() override { return {pixels.data(), width, height, nullptr}; }
    void BitsChanged() override { ++changes; }
};

class AppBaseOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        // Tests within one process reuse the same name, so TearDown has to remove it.
        mRoot = (std::filesystem::temp_directory_path() / ("appbase_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(mRoot);
        mApp = MakeRecordingApp(mShell, mRegistry, mRoot);
        mApp->SetDialogHost(&mHost);
    }
    void TearDown() override
    {
        // The application goes first, while the host, shell, registry and deletion counter it can
        // still reach are alive and its folder still exists.
        mApp.reset();
        std::filesystem::remove_all(mRoot);
    }
    // The dialog is owned by nobody until it is passed to AddDialog; from then on the
    // application's deferred deletion destroys it, unless it is killed without that.
    TestDialog* NewDialog(int32_t id, bool modal = false)
    {
        auto* d = new TestDialog();
        d->id = id;
        d->modal = modal;
        d->deletions = &mDeletions;
        return d;
    }

    ScriptedShell mShell;
    MemoryRegistry::Shared mRegistry;
    TestDialogHost mHost;
    std::string mRoot;
    std::unique_ptr<RecordingApp> mApp;
    int mDeletions = 0;
};

TEST_F(AppBaseOperationsTest, DialogsAreLaidOutReplacedAndKilled)
{
    TestDialog* first = NewDialog(7, true);
    mApp->AddDialog(first);
    EXPECT_EQ(std::vector<int32_t>(first->rect, first->rect + 4), (std::vector<int32_t>{160, 96, 320, 80}));
    // The dialog enters the tree before its modal layer is pushed. The replacement below is not
    // modal and takes the same id.
    EXPECT_EQ(mHost.calls, (std::vector<std::string>{"root 7", "modal 7"}));

    TestDialog* second = NewDialog(7);
    mApp->AddDialog(second);  // replaces the first, which waits for deletion
    EXPECT_EQ(mApp->GetDialogCount(), 1);
    EXPECT_FALSE(first->parent);
    // The result started at -1, so the 0 was set by the replacement. `first` may be read only
    // until the deferred deletes are processed; after that the pointer dangles.
    EXPECT_EQ(first->result, 0);
    EXPECT_EQ(mDeletions, 0);
    mApp->ProcessDeferredDeletes();
    EXPECT_EQ(mDeletions, 1);

    // The button and the dialog's id are folded into one number for ButtonPress: 1001 on dialog 7
    // arrives as 3000 + 7, 1000 as 2000 + 7. Button 5 sends nothing, so only two entries are
    // recorded.
    mApp->DialogButtonPress(7, 1001);
    mApp->DialogButtonPress(7, 1000);
    mApp->DialogButtonPress(7, 5);
    EXPECT_EQ(mApp->buttons, (std::vector<int32_t>{3007, 2007}));

    // With both flags false the application merely forgets the dialog: it stays in the tree and is
    // not queued for deletion.
    EXPECT_TRUE(mApp->KillDialog(7, false, false));
    EXPECT_TRUE(second->parent);  // still in the tree, but no longer known
    EXPECT_EQ(mApp->GetDialog(7), nullptr);
    EXPECT_FALSE(mApp->KillDialog(7));
    // Ownership fell back to the test with the kill above; without this line the dialog would
    // leak.
    delete second;
}

TEST_F(AppBaseOperationsTest, DoDialogMakesTheDialogOfItsIdInPlaceOfTheOldOne)
{
    // Dialogs made by the host and by the fixture raise the same counter, so below 1 means the old
    // dialog is gone and 2 that the made one is too.
    mHost.deletions = &mDeletions;
    TestDialog* old = NewDialog(4);
    mApp->AddDialog(old);
    mHost.calls.clear();

    Tavo::IDialog* made = mApp->DoDialog(4, true, L"Head", L"Lines", L"Foot", 2);
    ASSERT_NE(made, nullptr);
    // The old dialog still waits for deletion, so its address cannot have been reused for the new
    // one.
    EXPECT_NE(made, old);
    EXPECT_EQ(mApp->GetDialog(4), made);
    EXPECT_EQ(mApp->GetDialogCount(), 1);
    // The old one left the tree before the new one was made, which is laid out and shown modal.
    EXPECT_FALSE(old->parent);
    EXPECT_EQ(mHost.calls, (std::vector<std::string>{"new 4 Head|Lines|Foot 2", "root 4", "modal 4"}));
    const auto* laidOut = static_cast<TestDialog*>(made);
    EXPECT_EQ(std::vector<int32_t>(laidOut->rect, laidOut->rect + 4), (std::vector<int32_t>{160, 96, 320, 80}));
    mApp->ProcessDeferredDeletes();
    EXPECT_EQ(mDeletions, 1);

    // No dialog to be made: the one of the id goes all the same and none takes its place.
    mHost.refuse = true;
    EXPECT_EQ(mApp->DoDialog(4, false, L"", L"", L"", 0), nullptr);
    EXPECT_EQ(mApp->GetDialog(4), nullptr);
    EXPECT_EQ(mApp->GetDialogCount(), 0);
    mApp->ProcessDeferredDeletes();
    EXPECT_EQ(mDeletions, 2);
}

TEST_F(AppBaseOperationsTest, DeletionsQueuedByTheOuterLoopSurviveSweepsInsideATimerStep)
{
    // A sweep deletes what was queued at its own depth or deeper; objects the
    // outer loop (depth 0) queued wait for a sweep back at depth 0.
    mApp->AddDialog(NewDialog(3));
    mApp->KillDialog(3);
    ASSERT_EQ(mApp->GetDeferredDeleteCount(), 1u);
    mApp->GetAppDriver()->ResetUpdateTiming(false);
    // The scripted clock stands still unless a test or a sleep moves it, so time has to be
    // advanced by hand before the timer steps.
    mShell.clock += 20;
    mApp->StepFromTimer(nullptr);
    mApp->StepFromTimer(nullptr);  // an update and a sweep at depth 1
    EXPECT_EQ(mDeletions, 0);

    // Kills dialog 4 from inside an update, which queues it at depth 1. Further updates call
    // KillDialog again, which finds no such dialog and answers false.
    struct KillInUpdate : Tavo::IWidgetLayer {
        RecordingApp* app = nullptr;
        void Resize(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
        bool DrawScreen() override { return false; }
        void UpdateFrame() override { app->KillDialog(4); }
    } widgets;
    widgets.app = mApp.get();
    mApp->AddDialog(NewDialog(4));
    mApp->SetWidgetLayer(&widgets);
    mApp->StepFromTimer(nullptr);
    mApp->StepFromTimer(nullptr);
    mApp->StepFromTimer(nullptr);  // queued at depth 1 and swept there once the update returned
    // The layer is a local of this test and is destroyed before TearDown resets the application,
    // so it has to be detached here.
    mApp->SetWidgetLayer(nullptr);
    // The one deletion is dialog 4; dialog 3, queued at depth 0, has outlived the sweeps in
    // between.
    EXPECT_EQ(mDeletions, 1);
    mApp->ProcessDeferredDeletes();  // depth 0: the outer loop's object goes too
    EXPECT_EQ(mDeletions, 2);
}

TEST_F(AppBaseOperationsTest, MuteCountsAndVolumes)
{
    mApp->Mute(true);
    mApp->Mute(true);
    mApp->Unmute(true);
    EXPECT_EQ(mApp->GetMuteCount(), 1);
    EXPECT_EQ(mApp->GetAutoMuteCount(), 1);
    EXPECT_TRUE(mApp->IsMuted());
    // One mute is left but two unmutes follow: the first takes the count from 1 to 0 and the
    // second leaves it there, so it does not go negative.
    mApp->Unmute(false);
    mApp->Unmute(false);
    EXPECT_EQ(mApp->GetMuteCount(), 0);
    mApp->SetMusicVolume(0.5f);
    EXPECT_DOUBLE_EQ(mApp->GetMusicVolume(), 0.5);
}

TEST_F(AppBaseOperationsTest, ColourOperations)
{
    // Hue, saturation and lightness run on a scale of 255 rather than degrees and percent, so hue
    // 85 is a third of a turn and gives green. Lightness 128 lies just above the middle, which
    // leaves the low channels at 1. Without saturation each channel takes the lightness: 100 is
    // 0x64.
    EXPECT_EQ(Tavo::TavoAppBase::HSLToRGB(0, 255, 128), 0xFFFF0101u);
    EXPECT_EQ(Tavo::TavoAppBase::HSLToRGB(85, 255, 128), 0xFF01FF01u);
    EXPECT_EQ(Tavo::TavoAppBase::HSLToRGB(0, 0, 100), 0xFF646464u);

    TestPixels image;
    image.width = 2;
    image.height = 1;
    image.pixels = {0xFFFF0000u, 0x80646464u};
    const int32_t white[4] = {255, 255, 255, 255};
    mApp->TintImage(&image, white);
    // A tint of 255 is slightly less than one: 255 * 255 / 256 is 254, or 0xFE, and alpha is
    // scaled as well. The neutral factor is 256, which is why the second tint changes nothing.
    EXPECT_EQ(image.pixels[0], 0xFEFE0000u);
    const int32_t wide[4] = {256, 256, 256, 256};
    const auto before = image.pixels;
    mApp->TintImage(&image, wide);
    EXPECT_EQ(image.pixels, before);

    mApp->MirrorImage(&image);
    EXPECT_EQ(image.pixels[1], before[0]);

    image.pixels = {0x80646464u, 0xFFFF0000u};
    mApp->RotateImageHue(&image, 85);
    EXPECT_EQ(image.pixels[0], 0x80646464u);  // grey keeps its value
    EXPECT_EQ(image.pixels[1] & 0xFF000000u, 0xFF000000u);
    EXPECT_GT((image.pixels[1] >> 8) & 0xFF, (image.pixels[1] >> 16) & 0xFF);  // red turned green
    // Two tints, one mirroring and one hue rotation: an operation reports a change even if the
    // pixels come out the same, as with the neutral tint.
    EXPECT_EQ(image.changes, 4);
}

TEST_F(AppBaseOperationsTest, ProductIdentityAndStatistics)
{
    EXPECT_EQ(mApp->GetBuildNumber(), 0);
    EXPECT_NE(mApp->GetInfoText().find("Build Num: 0\r\nBuild Date: \r\n"), std::string::npos);
    // The marker is eight digits of build number followed by the build info text: "00001234"
    // becomes 1234 and the rest is kept as it stands.
    mApp->ApplyBuildInfoMarker("000012342026-12-17");
    EXPECT_EQ(mApp->GetBuildNumber(), 1234);
    EXPECT_EQ(mApp->GetBuildInfo(), "2026-12-17");
    // Each entry is a four-character length and the key, then "S", a four-character length and the
    // value: "0001" "k" "S" "0002" "vv".
    EXPECT_EQ(Tavo::TavoApp::EncodeStats({{"k", "vv"}}), "0001kS0002vv");
    EXPECT_EQ(Tavo::TavoApp::EncodeStats({}), "");
    std::map<std::string, std::string> fields{{"username", "caller"}};
    mApp->AddIdentityFields(fields);
    // Fields the caller has already filled are kept; the missing ones, such as the build number,
    // are added.
    EXPECT_EQ(fields["username"], "caller");
    EXPECT_EQ(fields["buildnum"], "1234");
    EXPECT_EQ(mApp->BuildStatsRecord({})["TimedOut"], "N");
}

TEST_F(AppBaseOperationsTest, DataFileSignatures)
{
    const std::string modulusHex(Tavo::test::kTestSignatureModulus);
    mApp->SetSignatureKey(modulusHex, std::string(Tavo::test::kTestSignatureExponent), 0);
    const std::string path = mRoot + "/partner.xml";
    const std::string body = "<props>\n  <a>1</a>\n</props>\n";
    // Writes the companion file afresh. The stream is a temporary that closes at the end of the
    // statement, so the file is complete before a check reads it.
    auto sign = [&](const std::string& text) {
        std::ofstream(path + ".sig", std::ios::binary)
            << Tavo::test::TestDataFileSignature(text) << "trailing bytes ignored";
    };
    // The text to check comes from memory and the path only leads to the companion, so the data
    // file itself is never written in this test.
    auto verifyAt = [&](const std::string& at, const std::string& text) {
        Tavo::Buffer buffer;
        buffer.SetDataBytes(text.data(), text.size());
        return mApp->VerifyDataFileSignature(buffer, at);
    };
    auto verify = [&](const std::string& text) { return verifyAt(path, text); };
    EXPECT_FALSE(verify(body));  // no companion file
    sign(body);
    EXPECT_TRUE(verify(body));
    // A data file named as the application reads it, relative to its file store's folder, finds
    // its companion beside it there, wherever the process runs from.
    ASSERT_NE(std::filesystem::current_path(), std::filesystem::path(mRoot));
    EXPECT_TRUE(verifyAt("partner.xml", body));
    // The signature at the front is the right one, so the size alone makes the check fail; the
    // short trailing text that `sign` adds is accepted.
    std::ofstream(path + ".sig", std::ios::binary) << Tavo::test::TestDataFileSignature(body) << std::string(5000, ' ');
    EXPECT_FALSE(verify(body));  // a companion far larger than any signature is refused unread
    // Puts a valid companion back, so that the next failure can come only from the missing key.
    sign(body);
    mApp->SetSignatureKey("", "11", 0);  // a build without a key: no signature verifies
    EXPECT_FALSE(verify(body));
    mApp->SetSignatureKey(modulusHex, "11", 0);
    EXPECT_TRUE(verify("<props><a>1</a></props>"));  // white space does not count
    EXPECT_FALSE(verify("<props><a>2</a></props>"));
    // Empty data can be signed and verified like any other; it is not refused for being empty.
    sign("");
    EXPECT_TRUE(verify(""));
    mApp->SetSkipDataFileSignatures(true);
    // With the companion gone and a text that was never signed, only the skip setting can make the
    // check succeed.
    std::filesystem::remove(path + ".sig");
    EXPECT_TRUE(verify("anything"));
}

} // namespace
