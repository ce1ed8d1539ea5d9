#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "BundleTestSupport.h"
#include "TavoAppFramework/resources/streams/DecodePipeline.h"
#include "TavoAppFramework/resources/streams/RSBDebugView.h"

namespace RSBBundleTests {

using TavoBundleTest::BundleFixture;

std::vector<uint8_t> BundleBytesOf(const std::string& text) { return {text.begin(), text.end()}; }

class RSBBundle : public BundleFixture {
protected:
    // Appends zero bytes to a directory and makes its size word say so.
    static void Grow(std::vector<uint8_t>& directory, uint32_t bytes)
    {
        directory.resize(directory.size() + bytes, 0);
        Tavo::RSB::PutWord(directory.data() + 0x6C, static_cast<uint32_t>(directory.size()));
    }
    // Pool "Main" (2 slots) holds UI and Sounds; pool "Small" (1 slot) holds A and B. The
    // textures' patterns start at `firstSeed`; without `write` the bundle stays in the writer.
    void Pack(uint32_t firstSeed = 1, bool write = true)
    {
        const uint32_t mainPool = writer.AddPool("Main", 0, 2);
        const uint32_t smallPool = writer.AddPool("Small", 0, 1);
        const uint32_t ui = writer.AddGroup("UI", mainPool);
        writer.AddFile(ui, "images/Title.txt", BundleBytesOf("title text"));
        writer.AddFile(ui, "data/Level1.json", BundleBytesOf("{\"level\":1}"));
        const struct {
            const char* path;
            uint32_t format, width, height;
        } textures[] = {
            {"images/Gem.ptx", Tavo::kRsbTexBGRA8888, 40, 30},
            {"images/Tile.ptx", Tavo::kRsbTexRGB565Tiled, 100, 100},
            {"images/Strip.ptx", Tavo::kRsbTexRGBA4444Tiled, 32, 96},  // 6144 bytes: 3 units, 4 consumed
            {"images/Small.ptx", Tavo::kRsbTexRGBA5551, 7, 5},
        };
        uint32_t seed = firstSeed;
        for (const auto& t : textures) {
            Tavo::RSBTexture texture;
            ASSERT_TRUE(Tavo::EncodeRSBTexture(t.format, t.width, t.height, Pattern(t.width, t.height, seed++), texture));
            sources.push_back(texture.mData);
            writer.AddTexture(ui, t.path, std::move(texture));
        }
        const uint32_t sounds = writer.AddGroup("Sounds", mainPool);
        writer.AddFile(sounds, "sounds/click.bin", BundleBytesOf("click"));
        writer.AddFile(writer.AddGroup("A", smallPool), "a.txt", BundleBytesOf("a"));
        writer.AddFile(writer.AddGroup("B", smallPool), "b.txt", BundleBytesOf("b"));
        const uint32_t all = writer.AddComposite("UI_ALL");
        writer.AddMember(all, ui, 640, 0);
        writer.AddMember(all, sounds, 1280, 0);
        writer.AddMember(writer.AddComposite("HIRES"), sounds, 1280, 0);
        std::string error;
        if (write)
            ASSERT_TRUE(writer.Write(folder, "main.rsb", error)) << error;
    }
    std::string Text(const std::string& path)
    {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        if (!manager->GetFileData(Tavo::kNoStreamGroup, path, data, size))
            return "<none>";
        return std::string(reinterpret_cast<const char*>(data), size);
    }
    void Overwrite(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(folder + name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Tavo::RSBBundleWriter writer;
    std::vector<std::vector<uint8_t>> sources;
};

TEST_F(RSBBundle, ForcedLoadMakesGroupResidentAndServesFilesAndTextures)
{
    Pack();
    ASSERT_TRUE(Open()) << manager->GetLastError();
    EXPECT_TRUE(manager->IsOpen());
    EXPECT_EQ(manager->GetGroupId("ui"), 0u);
    EXPECT_EQ(manager->GetGroupId("nothing"), Tavo::kNoStreamGroup);
    EXPECT_EQ(Text("images/title.txt"), "<none>");  // not resident yet
    EXPECT_EQ(manager->GetGroupForFile("DATA/level1.JSON", false, false), 0u);

    ASSERT_TRUE(manager->ForceLoadGroup("UI", "test"));
    const Tavo::RSBGroup* group = manager->GetGroup(0);
    EXPECT_EQ(group->mState, Tavo::kRsbResident);
    EXPECT_EQ(Text("images/title.txt"), "title text");
    EXPECT_EQ(Text("IMAGES\\TITLE.TXT"), "title text");
    EXPECT_EQ(Text("Data/Level1.json"), "{\"level\":1}");
    EXPECT_EQ(Text("images/Gem.ptx"), "<none>");  // a texture is no resident file
    auto memoryFile = manager->OpenMemoryFile(0, "data/level1.json");
    ASSERT_NE(memoryFile, nullptr);
    EXPECT_EQ(memoryFile->mSize, 11u);
    ASSERT_EQ(group->mTextureNames.size(), sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(*driver.GetTexture(group->mTextureNames[i]), sources[i]) << "texture " << i;
    EXPECT_EQ(manager->GetGroupLoadedBytes(0), manager->GetGroupTotalBytes(0));
    EXPECT_EQ(manager->FindLoadedGroupForFile("images/title.txt"), 0u);
    EXPECT_TRUE(manager->IsIdle());

    // Loading again queues nothing; unloading frees the slot and, with the
    // pool empty, the pool's memory.
    EXPECT_TRUE(manager->LoadGroup(0u));
    EXPECT_TRUE(manager->IsIdle());
    EXPECT_TRUE(manager->UnloadGroup("UI"));
    EXPECT_EQ(group->mState, Tavo::kRsbNotResident);
    EXPECT_EQ(driver.GetPoolsFreed(), 1);
    EXPECT_FALSE(manager->UnloadGroup("no such group"));
    EXPECT_EQ(Text("images/title.txt"), "<none>");
}

// A queued load streams in over the updates: its resident part first, which the group's loaded
// bytes count while its textures still come, then the whole group.
TEST_F(RSBBundle, AQueuedLoadCountsItsResidentPartBeforeItsTexturesArrive)
{
    Pack();
    ASSERT_TRUE(Open()) << manager->GetLastError();
    const uint64_t total = manager->GetGroupTotalBytes(0);
    ASSERT_TRUE(manager->LoadGroup("UI"));
    std::vector<uint64_t> loaded;
    for (int i = 0; i < 100000 && !manager->IsGroupLoaded(0u); ++i) {
        manager->Update();
        loaded.push_back(manager->GetGroupLoadedBytes(0));
    }
    ASSERT_TRUE(manager->IsGroupLoaded(0u));
    EXPECT_TRUE(std::is_sorted(loaded.begin(), loaded.end()));
    EXPECT_EQ(loaded.back(), total);
    EXPECT_TRUE(std::any_of(loaded.begin(), loaded.end(), [total](uint64_t n) { return n > 0 && n < total; }))
        << "no update saw the resident part without the textures";
}

TEST_F(RSBBundle, CompositesFollowArtResolution)
{
    Pack();
    ASSERT_TRUE(Open());
    const uint32_t all = manager->GetGroupId("UI_ALL");
    EXPECT_EQ(all, 0x10000000u);
    EXPECT_EQ(manager->GetGroupTotalBytes(all), manager->GetGroupTotalBytes(0));  // Sounds is for 1280 only
    ASSERT_TRUE(manager->ForceLoadGroup(all, "test"));
    EXPECT_EQ(manager->GetGroup(0)->mState, Tavo::kRsbResident);
    EXPECT_EQ(manager->GetGroup(1)->mState, Tavo::kRsbNotResident);
    // A composite without applicable members is loaded, loadable and counts nothing.
    const uint32_t hires = manager->GetGroupId("HIRES");
    EXPECT_TRUE(manager->IsGroupLoaded(hires));
    EXPECT_TRUE(manager->LoadGroup(hires));
    EXPECT_EQ(manager->GetGroupTotalBytes(hires), 0u);
    EXPECT_TRUE(manager->UnloadGroup(all));
    EXPECT_EQ(manager->GetGroup(0)->mState, Tavo::kRsbNotResident);
}

TEST_F(RSBBundle, FullPoolRefusesUntilASlotIsFreed)
{
    Pack();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(manager->ForceLoadGroup("A", "test"));
    EXPECT_FALSE(manager->LoadGroup(manager->GetGroupId("B")));
    EXPECT_FALSE(manager->ForceLoadGroup("B", "test"));
    EXPECT_EQ(manager->GetGroup(3)->mState, Tavo::kRsbNotResident);
    EXPECT_TRUE(manager->UnloadGroup("A"));
    ASSERT_TRUE(manager->ForceLoadGroup("B", "test"));
    EXPECT_EQ(Text("b.txt"), "b");
}

TEST_F(RSBBundle, DamagedTexturePartFailsOnlyItsOwnLoad)
{
    Pack();
    ASSERT_TRUE(Open());
    std::string error;
    const std::vector<uint8_t> good = writer.BuildGroupFile(0, error);
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() - 200); }},
        {"corrupt", [](std::vector<uint8_t>& b) { b[b.size() - 300] ^= 0xFF; b[b.size() - 301] ^= 0x5A; }},
        {"index outside header", [](std::vector<uint8_t>& b) { Tavo::RSB::PutWord(b.data() + 0x4C, 0x7FFFFFF0); }},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        Overwrite("UI.rsg", bytes);
        EXPECT_FALSE(manager->ForceLoadGroup("UI", "test")) << c.what;
        EXPECT_EQ(manager->GetGroup(0)->mState, Tavo::kRsbNotResident) << c.what;
        EXPECT_EQ(Text("images/title.txt"), "<none>") << c.what;
        // The next load of another group is unaffected.
        ASSERT_TRUE(manager->ForceLoadGroup("Sounds", "test")) << c.what;
        EXPECT_EQ(Text("sounds/click.bin"), "click");
        EXPECT_TRUE(manager->UnloadGroup("Sounds"));
    }
    Overwrite("UI.rsg", good);
    ASSERT_TRUE(manager->ForceLoadGroup("UI", "test"));
    EXPECT_EQ(Text("images/title.txt"), "title text");
}

TEST_F(RSBBundle, GroupFileCutShortFailsItsLoad)
{
    Pack();
    ASSERT_TRUE(Open());
    std::string error;
    std::vector<uint8_t> bytes = writer.BuildGroupFile(1, error);
    const std::string click = "click";
    const auto at = std::search(bytes.begin(), bytes.end(), click.begin(), click.end());
    ASSERT_NE(at, bytes.end());
    // The file ends two bytes into "click": the rest would be stale pool memory.
    bytes.erase(at + 2, bytes.end());
    Overwrite("Sounds.rsg", bytes);
    EXPECT_FALSE(manager->ForceLoadGroup("Sounds", "test"));
    EXPECT_EQ(manager->GetGroup(1)->mState, Tavo::kRsbNotResident);
    EXPECT_EQ(Text("sounds/click.bin"), "<none>");
    // The slot went back: the whole file loads afterwards.
    Overwrite("Sounds.rsg", writer.BuildGroupFile(1, error));
    ASSERT_TRUE(manager->ForceLoadGroup("Sounds", "test"));
    EXPECT_EQ(Text("sounds/click.bin"), "click");
}

// A group loaded again lands in whichever slot of its pool is free, not always the one it had:
// its new textures are its own, whichever group takes its old slot next, and the textures it
// had before are gone, not left behind.
TEST_F(RSBBundle, AGroupReloadedIntoAnotherSlotKeepsItsTexturesWhenItsOldSlotIsTaken)
{
    const uint32_t pool = writer.AddPool("Shared", 0, 3);
    writer.AddFile(writer.AddGroup("Stay", pool), "stay.txt", BundleBytesOf("stay"));
    const uint32_t moved = writer.AddGroup("Moved", pool);
    const uint32_t other = writer.AddGroup("Other", pool);
    uint32_t seed = 1;
    for (const auto& [group, path] :
         {std::pair{moved, "moved/one.ptx"}, {moved, "moved/two.ptx"}, {other, "other.ptx"}}) {
        Tavo::RSBTexture texture;
        ASSERT_TRUE(Tavo::EncodeRSBTexture(Tavo::kRsbTexBGRA8888, 16, 8, Pattern(16, 8, seed++), texture));
        sources.push_back(texture.mData);
        writer.AddTexture(group, path, std::move(texture));
    }
    std::string error;
    ASSERT_TRUE(writer.Write(folder, "main.rsb", error)) << error;
    ASSERT_TRUE(Open()) << manager->GetLastError();

    // Stay keeps the pool's memory; Moved and Other leave slots 2 and 1, each still holding the
    // textures it made. Moved comes back into slot 1, Other then into slot 2.
    for (const char* name : {"Stay", "Other", "Moved"})
        ASSERT_TRUE(manager->ForceLoadGroup(name, "test")) << name;
    ASSERT_EQ(manager->GetGroup(moved)->mSlot, 2);
    EXPECT_TRUE(manager->UnloadGroup("Other"));
    EXPECT_TRUE(manager->UnloadGroup("Moved"));
    for (const char* name : {"Moved", "Other"})
        ASSERT_TRUE(manager->ForceLoadGroup(name, "test")) << name;
    ASSERT_EQ(manager->GetGroup(moved)->mSlot, 1);
    ASSERT_EQ(manager->GetGroup(other)->mSlot, 2);

    const Tavo::RSBGroup& movedGroup = *manager->GetGroup(moved);
    ASSERT_EQ(movedGroup.mTextureNames.size(), 2u) << "Other's load took Moved's textures";
    for (size_t i = 0; i < 2; ++i) {
        const std::vector<uint8_t>* texture = driver.GetTexture(movedGroup.mTextureNames[i]);
        ASSERT_NE(texture, nullptr) << "Moved's texture " << i;
        EXPECT_EQ(*texture, sources[i]) << "Moved's texture " << i;
    }
    const Tavo::RSBGroup& otherGroup = *manager->GetGroup(other);
    ASSERT_EQ(otherGroup.mTextureNames.size(), 1u);
    ASSERT_NE(driver.GetTexture(otherGroup.mTextureNames[0]), nullptr);
    EXPECT_EQ(*driver.GetTexture(otherGroup.mTextureNames[0]), sources[2]);
    // The driver holds the two resident groups' three textures and nothing older.
    EXPECT_EQ(driver.GetTextureCount(), 3u);
}

// A driver that has no memory for the first pool it is asked for.
class PoolRefusingDriver : public Tavo::MemoryResStreamsDriver {
public:
    bool AllocatePool(Tavo::RSBPool& pool) override
    {
        if (mRefusals > 0) {
            --mRefusals;
            return false;
        }
        return MemoryResStreamsDriver::AllocatePool(pool);
    }
    int mRefusals = 1;
};

TEST_F(RSBBundle, FailedPoolAllocationGivesTheSlotBack)
{
    Pack();
    PoolRefusingDriver refusing;
    Tavo::RSBManagerServices services;
    services.mFiles = files.get();
    services.mDriver = &refusing;
    Tavo::RSBResStreamsManager streams(services);
    ASSERT_TRUE(streams.Init({folder}, "main.rsb"));
    // Pool "Small" has one slot: it must be free again after the failed load.
    EXPECT_FALSE(streams.ForceLoadGroup("A", "test"));
    EXPECT_EQ(streams.GetGroup(2)->mState, Tavo::kRsbNotResident);
    ASSERT_TRUE(streams.ForceLoadGroup("A", "test"));
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(streams.GetFileData(Tavo::kNoStreamGroup, "a.txt", data, size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "a");
}

// The bytes a group holds in its slot: its header and its resident part.
uint32_t SlotBytesOf(const Tavo::RSBGroup& group)
{
    return Tavo::RSB::Word(group.mEntry + Tavo::RSB::kGrpHeaderSize) +
           Tavo::RSB::Word(group.mEntry + Tavo::RSB::kGrpResidentSize);
}

// A pool reserves nothing for a slot until a group loads into it, then the group's own bytes
// (not the pool's slot size, its largest group's), and gives them back when the group leaves.
TEST_F(RSBBundle, APoolSlotHoldsTheBytesOfTheGroupInItAndNoMore)
{
    Pack();
    ASSERT_TRUE(Open()) << manager->GetLastError();
    const Tavo::RSBPool& main = *manager->GetPool(0);
    const Tavo::RSBGroup& ui = *manager->GetGroup(manager->GetGroupId("UI"));
    const Tavo::RSBGroup& sounds = *manager->GetGroup(manager->GetGroupId("Sounds"));
    ASSERT_LT(SlotBytesOf(sounds), SlotBytesOf(ui));
    ASSERT_LE(SlotBytesOf(ui), main.mSlotSize);
    auto reserved = [&main]() {
        uint64_t bytes = 0;
        for (const Tavo::RSBPool::SlotRecord& slot : main.mSlots)
            bytes += slot.mMemory != nullptr ? slot.mReserved : 0;
        return bytes;
    };
    EXPECT_EQ(reserved(), 0u);
    ASSERT_TRUE(manager->ForceLoadGroup("Sounds", "test"));
    EXPECT_EQ(reserved(), SlotBytesOf(sounds));
    ASSERT_TRUE(manager->ForceLoadGroup("UI", "test"));
    EXPECT_EQ(reserved(), uint64_t{SlotBytesOf(sounds)} + SlotBytesOf(ui));
    ASSERT_TRUE(manager->UnloadGroup("Sounds"));
    EXPECT_EQ(reserved(), SlotBytesOf(ui));
    // The group left behind still reads its files from its own slot.
    EXPECT_EQ(Text("images/title.txt"), "title text");
    EXPECT_EQ(Text("data/level1.json"), "{\"level\":1}");
}

// A pool that keeps its memory keeps a slot's block past its group and grows it when a larger
// group comes: the slot then holds the larger group whole.
TEST_F(RSBBundle, AKeptSlotGrowsForALargerGroupAndHoldsIt)
{
    const uint32_t kept = writer.AddPool("Kept", 0, 1, Tavo::RSB::kPoolFlagKeepMemory);
    writer.AddFile(writer.AddGroup("Small", kept), "small.txt", BundleBytesOf("s"));
    const std::string large(20000, 'L');
    writer.AddFile(writer.AddGroup("Large", kept), "large.txt", BundleBytesOf(large));
    std::string error;
    ASSERT_TRUE(writer.Write(folder, "main.rsb", error)) << error;
    ASSERT_TRUE(Open()) << manager->GetLastError();
    const Tavo::RSBPool& pool = *manager->GetPool(0);
    const Tavo::RSBGroup& small = *manager->GetGroup(manager->GetGroupId("Small"));
    const Tavo::RSBGroup& big = *manager->GetGroup(manager->GetGroupId("Large"));
    ASSERT_LT(SlotBytesOf(small), SlotBytesOf(big));
    ASSERT_TRUE(manager->ForceLoadGroup("Small", "test"));
    EXPECT_EQ(pool.mSlots[0].mReserved, SlotBytesOf(small));
    ASSERT_TRUE(manager->UnloadGroup("Small"));
    EXPECT_EQ(pool.mSlots[0].mReserved, SlotBytesOf(small));
    ASSERT_TRUE(manager->ForceLoadGroup("Large", "test"));
    EXPECT_EQ(pool.mSlots[0].mReserved, SlotBytesOf(big));
    EXPECT_EQ(Text("large.txt"), large);
}

TEST_F(RSBBundle, DamagedDirectoriesAreRefused)
{
    Pack();
    std::string error;
    const std::vector<uint8_t> good = writer.BuildDirectory(error);
    using Tavo::RSB::PutWord;
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        bool opens;
    } cases[] = {
        {"as written", [](std::vector<uint8_t>&) {}, true},
        {"version 3 takes its size from 0x0C", [](std::vector<uint8_t>& b) { PutWord(b.data() + 4, 3); PutWord(b.data() + 0x6C, 1); }, true},
        {"other byte order", [](std::vector<uint8_t>& b) { PutWord(b.data(), 0x31627372); }, false},
        {"size past the file", [](std::vector<uint8_t>& b) { PutWord(b.data() + 0x6C, 0x100000); }, false},
        {"group stride 0", [](std::vector<uint8_t>& b) { PutWord(b.data() + 0x30, 0); }, false},
        {"group table outside", [](std::vector<uint8_t>& b) { PutWord(b.data() + 0x2C, 0xFFFFFF00); }, false},
        {"pool count huge", [](std::vector<uint8_t>& b) { PutWord(b.data() + 0x48, 0x40000000); }, false},
        {"group index outside", [](std::vector<uint8_t>& b) { PutWord(b.data() + 0x24, 0xFFFFFFF0); }, false},
        {"missing pool", [](std::vector<uint8_t>& b) { PutWord(b.data() + Tavo::RSB::Word(b.data() + 0x2C) + 0x88, 9); }, false},
        {"slot too small", [](std::vector<uint8_t>& b) { PutWord(b.data() + Tavo::RSB::Word(b.data() + 0x4C) + 0x80, 16); }, false},
        {"texture width 0", [](std::vector<uint8_t>& b) { PutWord(b.data() + Tavo::RSB::Word(b.data() + 0x58), 0); }, false},
        {"row pitch too small", [](std::vector<uint8_t>& b) { PutWord(b.data() + Tavo::RSB::Word(b.data() + 0x58) + 8, 4); }, false},
        {"padded past 64 KB", [](std::vector<uint8_t>& b) { Grow(b, 70000); }, true},
        // (0xFFFFFFFF + 65537) * 0xFFFF0001 wraps to 65536: a 64-bit product would pass the range check.
        {"texture range wrapping past 64 bits",
         [](std::vector<uint8_t>& b) {
             Grow(b, 70000);
             uint8_t* ui = b.data() + Tavo::RSB::Word(b.data() + 0x2C);
             PutWord(ui + 0xC4, 65537);
             PutWord(ui + 0xC8, 0xFFFFFFFF);
             PutWord(b.data() + 0x5C, 0xFFFF0001);
         },
         false},
        // A tile pitch of 16 MB on the tiled 100 x 100 texture (128 rows of tiles): 2 GB of texture data.
        {"texture data past the group cap",
         [](std::vector<uint8_t>& b) {
             PutWord(b.data() + Tavo::RSB::Word(b.data() + 0x58) + Tavo::RSB::Word(b.data() + 0x5C) + 8, 16u << 20);
         },
         false},
        // 4096 slots of 512 KB: 2 GB, over what the texture driver allocates.
        {"pool past the driver's cap",
         [](std::vector<uint8_t>& b) {
             uint8_t* pool = b.data() + Tavo::RSB::Word(b.data() + 0x4C);
             PutWord(pool + 0x80, 512u << 10);
             PutWord(pool + 0x88, 4096);
         },
         false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        Overwrite("main.rsb", bytes);
        EXPECT_EQ(Open(), c.opens) << c.what;
        EXPECT_EQ(manager->IsOpen(), c.opens) << c.what;
        EXPECT_EQ(manager->GetGroupCount(), c.opens ? 4u : 0u) << c.what;
        manager->Shutdown();
    }
}

TEST_F(RSBBundle, InitRefusals)
{
    Pack();
    EXPECT_FALSE(manager->Init({folder}, "packs/main.rsb"));
    EXPECT_FALSE(manager->Init({"/nonexistent/"}, "main.rsb"));
    EXPECT_FALSE(manager->IsOpen());
    ASSERT_TRUE(Open());
    EXPECT_EQ(manager->GetRsbPath(), folder + "main.rsb");
    EXPECT_EQ(manager->GetGroupFilePath(1u), folder + "Sounds.rsg");
    std::string path;
    EXPECT_FALSE(manager->GetGroupFilePath("Nothing", path));
    // Overlong paths are refused, not copied.
    EXPECT_EQ(manager->GetGroupForFile(std::string(5000, 'a'), true, false), Tavo::kNoStreamGroup);
}

TEST_F(RSBBundle, GroupIndexAloneLocatesFilesInTheGroupFile)
{
    const struct {
        uint32_t indexSize, indexOffset;
        uint64_t read;
    } sizes[] = {{0x40, 0x5C, 0x9C}, {0x40, 0x10, 0x9C}, {3904, 96, 4096}, {4000, 96, 6144}, {4000, 0, 4096}};
    for (const auto& s : sizes)
        EXPECT_EQ(Tavo::RSBResStreamsManager::GroupHeaderReadSize(s.indexSize, s.indexOffset), s.read);

    Pack();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(manager->LoadGroupIndex("Sounds"));
    uint32_t offset = 0, size = 0;
    ASSERT_TRUE(manager->GetFileLocation(1, "SOUNDS/click.bin", offset, size));
    std::ifstream in(folder + "Sounds.rsg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.substr(offset, size), "click");
    EXPECT_FALSE(manager->LoadGroupIndex("UI_ALL"));
    EXPECT_TRUE(manager->ReleaseGroupIndex("Sounds"));
    EXPECT_FALSE(manager->GetFileLocation(1, "sounds/click.bin", offset, size));

    // A resident group keeps serving its files from its slot, and keeps its slot.
    ASSERT_TRUE(manager->ForceLoadGroup("UI", "test"));
    ASSERT_TRUE(manager->LoadGroupIndex("UI"));
    EXPECT_EQ(Text("images/title.txt"), "title text");
    EXPECT_EQ(Text("data/level1.json"), "{\"level\":1}");
    EXPECT_TRUE(manager->ReleaseGroupIndex("UI"));
    EXPECT_EQ(manager->GetGroup(0)->mState, Tavo::kRsbResident);
    EXPECT_EQ(Text("images/title.txt"), "title text");
    // So does one whose index was read before it loaded; its slot is free again after the unload.
    EXPECT_TRUE(manager->UnloadGroup("UI"));
    ASSERT_TRUE(manager->LoadGroupIndex("UI"));
    ASSERT_TRUE(manager->ForceLoadGroup("UI", "test"));
    EXPECT_TRUE(manager->ReleaseGroupIndex("UI"));
    EXPECT_EQ(manager->GetGroup(0)->mState, Tavo::kRsbResident);
    EXPECT_EQ(Text("data/level1.json"), "{\"level\":1}");
    EXPECT_TRUE(manager->UnloadGroup("UI"));
    ASSERT_TRUE(manager->ForceLoadGroup("Sounds", "test"));
    ASSERT_TRUE(manager->ForceLoadGroup("UI", "test"));  // pool "Main" has two slots
}

}  // namespace RSBBundleTests

namespace RSBBundleTests {

TEST_F(RSBBundle, DebugViewShowsAllocatedPoolsTheirSlotsAndGroups)
{
    using Kind = Tavo::RSBDebugViewItem::Kind;
    Pack();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(manager->ForceLoadGroup("UI", "test"));
    const Tavo::Rect tall(0, 0, 1024, 768);
    std::vector<Tavo::RSBDebugViewItem> items = Tavo::LayoutRSBDebugView(*manager, tall);
    auto texts = [](const std::vector<Tavo::RSBDebugViewItem>& list) {
        std::vector<std::wstring> out;
        for (const auto& item : list)
            if (item.mKind == Kind::Text || item.mKind == Kind::CenteredText)
                out.push_back(item.mText);
        return out;
    };
    const std::wstring loadTime = std::to_wstring(manager->GetGroup(0)->mLoadTimeMs);
    // Only the "Main" pool holds memory: its two slots, the first holding UI.
    EXPECT_EQ(texts(items), (std::vector<std::wstring>{L"RSBResStreamsManager Debug View",
                                                       L"Total time (to load these groups): " + loadTime + L" ms",
                                                       L"Main", L"UI  RESIDENT", L"Load Time: " + loadTime + L" ms"}));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].mKind, Kind::Fill);
    EXPECT_EQ(items[0].mArgb, 0x8F000000u);
    int outlines = 0;
    int occupied = 0;
    for (const auto& item : items) {
        outlines += item.mKind == Kind::Outline;
        if (item.mKind == Kind::Fill && item.mArgb == 0xFF008020u) {
            ++occupied;
            EXPECT_EQ(item.mRect.mWidth, 300);
            EXPECT_EQ(item.mRect.mHeight, 40);
            EXPECT_EQ(item.mRect.mX, 0);
        }
    }
    EXPECT_EQ(outlines, 4);
    EXPECT_EQ(occupied, 1);

    // A second pool that does not fit below the first starts a column to the right.
    ASSERT_TRUE(manager->ForceLoadGroup("A", "test"));
    items = Tavo::LayoutRSBDebugView(*manager, Tavo::Rect(0, 0, 1024, 200));
    const auto small = std::find_if(items.begin(), items.end(), [](const auto& item) { return item.mText == L"Small"; });
    ASSERT_NE(small, items.end());
    EXPECT_EQ(small->mRect.mX, 332);
    EXPECT_EQ(small->mRect.mY, 48);
}

// The pipeline's threads: each body runs (several at once), Stop returns only after its body has
// ended, a stopped thread starts again, and a thread may go straight after its Stop. Bodies run on
// workers that stay parked between them, so a run of sequential loads does not make a thread each.
struct PipeBody {
    Tavo::PipeThread* thread = nullptr;
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    std::mutex idsMutex;
    std::set<std::thread::id> ids;
    static void Run(void* self)
    {
        auto& body = *static_cast<PipeBody*>(self);
        {
            std::lock_guard<std::mutex> lock(body.idsMutex);
            body.ids.insert(std::this_thread::get_id());
        }
        ++body.started;
        while (!body.thread->StopRequested())
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        ++body.ended;
    }
};

TEST(RSBPipeline, PipeThreadsRunTheirBodiesOnParkedWorkers)
{
    std::array<PipeBody, 3> bodies;
    std::vector<std::unique_ptr<Tavo::PipeThread>> threads;
    for (PipeBody& body : bodies) {
        threads.push_back(std::make_unique<Tavo::PipeThread>("test", &PipeBody::Run, &body));
        body.thread = threads.back().get();
        ASSERT_TRUE(body.thread->Start());
        EXPECT_FALSE(body.thread->Start());  // already running
    }
    // All three run at once: each waits for its own stop.
    for (PipeBody& body : bodies) {
        for (int wait = 0; wait < 5000 && body.started.load() == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(body.started.load(), 1);
        EXPECT_FALSE(body.thread->HasEnded());
    }
    for (PipeBody& body : bodies) {
        body.thread->Stop();
        EXPECT_EQ(body.ended.load(), 1);
        EXPECT_TRUE(body.thread->HasEnded());
    }

    PipeBody& again = bodies[0];
    for (int run = 0; run < 20; ++run) {
        ASSERT_TRUE(again.thread->Start());
        again.thread->Stop();
    }
    EXPECT_EQ(again.started.load(), 21);
    EXPECT_EQ(again.ended.load(), 21);
    EXPECT_LT(again.ids.size(), 20u);

    // Gone at once after Stop, again and again.
    for (int run = 0; run < 100; ++run) {
        PipeBody body;
        auto thread = std::make_unique<Tavo::PipeThread>("test", &PipeBody::Run, &body);
        body.thread = thread.get();
        ASSERT_TRUE(thread->Start());
        thread->Stop();
        EXPECT_EQ(body.ended.load(), 1);
    }
}

// Regaining the focus re-reads the resident groups' textures only where the texture reload is
// switched on (nothing in the program does: its GL context outlives a lost focus); a group whose
// file is gone by then keeps what it has.
TEST_F(RSBBundle, TheGpuReloadReadsTheResidentGroupsTexturesAgainOnlyWhenSwitchedOn)
{
    Pack();
    ASSERT_TRUE(Open()) << manager->GetLastError();
    ASSERT_TRUE(manager->ForceLoadGroup("UI", "test"));
    const Tavo::RSBGroup* group = manager->GetGroup(0);
    ASSERT_EQ(group->mTextureNames.size(), sources.size());
    const std::vector<uint32_t> names = group->mTextureNames;
    const auto texturesAreTheLoadedOnes = [&] {
        for (size_t i = 0; i < sources.size(); ++i)
            if (group->mTextureNames[i] != names[i] || *driver.GetTexture(names[i]) != sources[i])
                return false;
        return true;
    };
    std::string error;
    const std::vector<uint8_t> shipped = writer.BuildGroupFile(0, error);
    ASSERT_FALSE(shipped.empty()) << error;

    // Switched off, not even a group file that no longer fits its directory is read.
    Tavo::RSBBundleWriter other;
    std::swap(other, writer);
    const std::vector<std::vector<uint8_t>> loaded = sources;
    sources.clear();
    Pack(11, false);
    Overwrite("UI.rsg", writer.BuildGroupFile(0, error));
    std::swap(other, writer);
    sources = loaded;
    manager->ReloadGpuResources();
    EXPECT_EQ(group->mState, Tavo::kRsbResident);
    EXPECT_TRUE(texturesAreTheLoadedOnes());

    // Switched on, the shipped file's textures are read again into the group's own textures.
    Overwrite("UI.rsg", shipped);
    manager->SetTextureReloadEnabled(true);
    manager->ReloadGpuResources();
    EXPECT_TRUE(manager->IsIdle());
    EXPECT_EQ(group->mState, Tavo::kRsbResident);
    EXPECT_TRUE(texturesAreTheLoadedOnes());
    EXPECT_EQ(Text("images/title.txt"), "title text");
    EXPECT_EQ(manager->GetGroup(1)->mState, Tavo::kRsbNotResident);

    std::filesystem::remove(folder + "UI.rsg");
    manager->ReloadGpuResources();
    EXPECT_EQ(group->mState, Tavo::kRsbResident);
    EXPECT_TRUE(texturesAreTheLoadedOnes());
    EXPECT_EQ(Text("images/title.txt"), "title text");
}

}  // namespace RSBBundleTests
