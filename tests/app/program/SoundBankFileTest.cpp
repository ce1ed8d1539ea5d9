// Where the program's sound banks are read from when the resource bundle does not hold them: a
// loose bank in the caches folder loads and its events play; a name that would leave the
// program's folders reads nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TavoAppFramework/files/FileDriver.h"
#include "app/program/base/LinuxAppResources.h"
#include "platform/linux/sound/EventSoundBank.h"
#include "platform/linux/sound/SoundBankFile.h"
#include "platform/linux/sound/SoundEventEngine.h"
#include "tests/support/ScratchFolder.h"
#include "tools/assets/SoundArt.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string PlayedEvent(const Tavo::SoundBankData& bank)
{
    for (const Tavo::BankEvent& event : bank.events)
        if (event.action == Tavo::BankEvent::Action::Play)
            return event.name;
    return {};
}

TEST(SoundBankFileTest, ABankOutsideTheBundleLoadsFromTheCachesFolderAndPlays)
{
    const TavoTest::ScratchFolder scratch("sound_bank_file");
    const fs::path root = scratch.Path();
    Tavo::DiskFileDriver files(Tavo::AppFolderLayout::UnderRoot(root.string() + "/"));
    ASSERT_TRUE(files.Init());
    Tavo::LinuxAppResources resources(files.GetBundlePath(), files);

    const Tavo::SoundBankData made = Tavo::DefaultAssets::MakeDefaultSoundBank();
    const std::string event = PlayedEvent(made);
    ASSERT_FALSE(event.empty());
    const std::vector<uint8_t> bytes = Tavo::WriteSoundBank(made);
    WriteFile(fs::path(files.GetCachesPath()) / "sounds" / "loose.bnk", bytes);
    // The same bank beside the bundle only, and an empty one in the caches folder.
    WriteFile(fs::path(files.GetBundlePath()) / "sounds" / "beside.bnk", bytes);
    WriteFile(fs::path(files.GetCachesPath()) / "sounds" / "empty.bnk", {});
    // A bank just outside the caches folder, where "../outside.bnk" would reach.
    WriteFile((fs::path(files.GetCachesPath()) / ".." / "outside.bnk").lexically_normal(), bytes);

    Tavo::SoundEventEngine engine;
    Tavo::SetSoundBankHost(&engine, [&resources](const std::string& path, std::vector<uint8_t>& read) {
        return resources.ReadSoundFile(path, read);
    });
    {
        Tavo::EventSoundBank bank;
        ASSERT_TRUE(bank.LoadFromFile("sounds/loose.bnk")) << bank.GetLastError();
        EXPECT_TRUE(engine.HasEvent(event));
        int ended = 0;
        ASSERT_NE(engine.PostEvent(event, [&ended] { ++ended; }), 0u);
        EXPECT_EQ(engine.GetVoiceCount(), 1u);
        std::vector<float> out(2 * 44100 * 4);
        for (int i = 0; i < 30 && ended == 0; ++i) {
            engine.Mix(out.data(), 44100 * 4);
            engine.Update();
        }
        EXPECT_EQ(ended, 1);
    }
    EXPECT_FALSE(engine.HasEvent(event));

    for (const char* name : {"sounds/beside.bnk", "sounds/empty.bnk", "../outside.bnk", "sounds/missing.bnk"}) {
        Tavo::EventSoundBank bank;
        EXPECT_FALSE(bank.LoadFromFile(name)) << name;
    }
    // A streamed sound (not a bank) lies loose in the bundle folder.
    std::vector<uint8_t> read;
    WriteFile(fs::path(files.GetBundlePath()) / "streamingwaves" / "7.wem", {1, 2, 3});
    ASSERT_TRUE(resources.ReadSoundFile("streamingwaves/7.wem", read));
    EXPECT_EQ(read, (std::vector<uint8_t>{1, 2, 3}));
    Tavo::SetSoundBankHost(nullptr, {});
}

}  // namespace
