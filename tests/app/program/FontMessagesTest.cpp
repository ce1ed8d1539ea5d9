// Once the program's resources have started, a font descriptor's error goes to the support log,
// as the resource manager's own errors do.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/graphics/FontData.h"
#include "app/program/base/LinuxAppResources.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(FontMessagesTest, ADescriptorsErrorReachesTheSupportLog)
{
    const TavoTest::ScratchFolder scratch("font_messages");
    const fs::path root = scratch.Path();
    Tavo::DiskFileDriver files(Tavo::AppFolderLayout::UnderRoot(root.string() + "/"));
    // A failed assertion returns from the test here, before the global file driver and the log are
    // set, so there is nothing to undo.
    ASSERT_TRUE(files.Init());
    // The driver is a local object held by pointer, so the pointer has to be cleared before this
    // test returns.
    Tavo::SetFileDriver(&files);
    Tavo::ConnectionLog::Reset();
    Tavo::ConnectionLog::SetCachesFolder(files.GetCachesPath());
    Tavo::ConnectionLog::Open();
    const fs::path descriptor = fs::path(files.GetBundlePath()) / "fonts" / "broken.txt";
    fs::create_directories(descriptor.parent_path());
    std::ofstream(descriptor) << "CreateLayer Main;\nLayerSetImages Main 'sheet.png';\n";
    {
        Tavo::LinuxAppResources resources(files.GetBundlePath(), files);
        resources.Start({}, "main", "none.rton");  // no manifest: the start stops there
        Tavo::FontData font;
        font.Load(descriptor.string());
        EXPECT_FALSE(font.mInitialized);
    }
    // Flushed before the file is read back, so that the check doesn't depend on what is still
    // buffered.
    Tavo::ConnectionLog::Flush();
    const std::string log = Tavo::ConnectionLog::ReadWholeFile(Tavo::ConnectionLog::GetPath(0));
    Tavo::ConnectionLog::Reset();
    Tavo::SetFileDriver(nullptr);
    // The path must be spelled exactly as it was given to Load, with a CRLF before the message.
    EXPECT_NE(log.find("Font Descriptor Error in " + descriptor.string() + "\r\nUnknown Command on Line 2:"),
              std::string::npos)
        << log;
}

}  // namespace
