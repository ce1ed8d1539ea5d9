/*
 * Drives ResourceManager and ResourceGroup against a recording bundle manager and a test sound
 * bank. FakeStreams appends the requests that change bundle state to one list, and the test
 * compares that list as a whole at the end, so adding, removing or moving a step changes the
 * expected calls. Texture lookups and byte counts are answered without being recorded.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace ResourceStreamsTests {

using namespace TavoResourceTest;

// Records what the manager asks of the bundles.
class FakeStreams : public Tavo::IResStreamsManager {
public:
    // Opens for main.rsb and refuses other names, which gives the test both outcomes of Init. The
    // attempt is recorded either way.
    bool Init(const std::vector<std::string>&, const std::string& bundleName) override
    {
        calls.push_back("Init " + bundleName);
        open = bundleName == "main.rsb";
        return open;
    }
    void Shutdown() override { open = false; }
    bool IsOpen() const override { return open; }
    // Names outside ids, such as "C" in the test, get kNoStreamGroup, the answer for a group the
    // bundles do not know.
    uint32_t GetGroupId(const std::string& name) override
    {
        auto found = ids.find(name);
        return found != ids.end() ? found->second : Tavo::kNoStreamGroup;
    }
    bool LoadGroup(uint32_t id) override
    {
        calls.push_back("LoadGroup " + std::to_string(id));
        return true;
    }
    // Made-up sizes that leave both known groups partly loaded: A (id 1) has 10 of 40 bytes, B (id
    // 3) has 30 of 40.
    uint64_t GetGroupLoadedBytes(uint32_t id) override { return id * 10; }
    uint64_t GetGroupTotalBytes(uint32_t) override { return 40; }
    bool GetGroupFilePath(const std::string& name, std::string& path) override
    {
        path = "bundles/" + name + ".rsg";
        return true;
    }
    bool ForceLoadGroup(const std::string& name, const char* reason) override
    {
        calls.push_back("Force " + name + " " + reason);
        return true;
    }
    // Refuses on purpose, so that the test can show ResourceGroup::Unload succeeding all the same.
    bool UnloadGroup(const std::string& name) override
    {
        calls.push_back("Unload " + name);
        return false;
    }
    bool LoadGroupIndex(const std::string& name) override
    {
        calls.push_back("Index " + name);
        return true;
    }
    bool ReleaseGroupIndex(const std::string& name) override
    {
        calls.push_back("Release " + name);
        return true;
    }
    // Knows one texture. The manifest entry says ui\packed.png; the manager asks with .ptx added
    // to the end.
    uint32_t GetGroupForFile(const std::string& path, bool, bool) override
    {
        return path == "ui\\packed.png.ptx" ? 3 : Tavo::kNoStreamGroup;
    }
    Tavo::BaseResource* GetImage(uint32_t, const std::string& path) override
    {
        // Named after the path, so the test can tell this object from one made by decoding a file.
        auto* image = new TestImage();
        image->mName = path;
        return image;
    }

    bool open = false;
    std::map<std::string, uint32_t> ids{{"A", 1}, {"B", 3}};
    std::vector<std::string> calls;
};

class TestSoundBank : public Tavo::SoundBank {
public:
    static Tavo::RtClass* StaticRtClass()
    {
        static Tavo::RtClass* cls = nullptr;
        // Registers Create as the factory, so objects can be made from the class alone. The static
        // pointer keeps the class for later calls.
        return Tavo::ResourceClass::GetOrCreateResourceClass(cls, "WwiseSoundBank", &Tavo::SoundBank::StaticRtClass,
                                                             &TestSoundBank::Create);
    }
    Tavo::RtClass* GetRtClass() const override { return StaticRtClass(); }
    bool IsAbstract() const override { return false; }
    static Tavo::RtObject* Create() { return new TestSoundBank(); }
    // One fixed name fails, for the error path of a group load.
    bool LoadFromFile(const std::string& name) override { return name != "sound\\bad.bnk"; }
    bool Prepare(const std::string& name) override
    {
        prepared.push_back(name);
        return true;
    }
    // Static because the banks are made through the factory and the test holds no pointer to them.
    static inline std::vector<std::string> prepared;
};

TEST(ResourceStreams, GroupsDriveTheBundles)
{
    // Called for its side effect: it registers the bank class before any group is loaded.
    TestSoundBank::StaticRtClass();
    TestSoundBank::prepared.clear();  // kept by the class between repeated runs
    FakeStreams streams;
    TestImageServices images;
    std::map<std::string, std::vector<uint8_t>> files;
    files["res.rton"] = WriteRton(Manifest(
        {Simple("A", {Res("Image", PathOf({"ui", "packed.png"}), "PACKED", 1), Res("SoundBank", PathOf({"sound", "a.bnk"}), "BANK", 2)}),
         Simple("Bad", {Res("SoundBank", PathOf({"sound", "bad.bnk"}), "BAD_BANK", 3)})}));
    Tavo::ResourceManagerServices services = ServicesFor(files, images);
    services.mStreams = &streams;
    // Replaces the lookup from ServicesFor. Only A's bundle file exists, which is what later makes
    // A ready and B not.
    services.mFileExists = [](const std::string& path) { return path == "bundles/A.rsg"; };
    Tavo::ResourceManager manager(services);

    EXPECT_FALSE(manager.Init(640, 640, {}, "other.rsb", "res.rton", 0));
    EXPECT_EQ(manager.GetError(), "ResourceManager::Init: RSB Initialization failed");
    // The same manager recovers after the refused bundle; the text is printed if it does not.
    ASSERT_TRUE(manager.Init(640, 640, {}, "main.rsb", "res.rton", 0)) << manager.GetError();

    Tavo::ResourceGroup* group = manager.FindGroup("A");
    ASSERT_TRUE(group->Load());
    // The bundle texture is used without decoding any file.
    auto* packed = static_cast<TestImage*>(Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(1)));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->mName, "ui\\packed.png.ptx");
    EXPECT_TRUE(images.decoded.empty());
    auto* bank = Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(2));
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(bank->IsA(Tavo::SoundBank::StaticRtClass()));
    EXPECT_TRUE(group->Unload());  // a refused bundle unload is only traced
    EXPECT_FALSE(manager.FindGroup("Bad")->Load());
    EXPECT_EQ(manager.GetError(), "Failed to load sound bank: sound\\bad.bnk");

    EXPECT_TRUE(group->LoadSoundBanks());
    // The repeat asks nothing of the bundles or the bank: "Index A" appears once in the call list
    // and sound\a.bnk once in prepared. ReleaseStreamData below behaves the same way on its second
    // call.
    EXPECT_FALSE(group->LoadSoundBanks());  // resident already
    EXPECT_EQ(TestSoundBank::prepared, (std::vector<std::string>{"sound\\a.bnk"}));
    EXPECT_TRUE(group->ReleaseStreamData());
    EXPECT_FALSE(group->ReleaseStreamData());
    EXPECT_TRUE(group->PrefetchStreamData());

    // "C" is unknown and adds to neither sum, so the total is 80 and not 120.
    const auto progress = manager.GetStreamGroupsProgress({"A", "B", "C"});
    EXPECT_FLOAT_EQ(progress.first, 0.5f);  // (10 + 30) of (40 + 40)
    EXPECT_DOUBLE_EQ(progress.second, 80.0);
    const auto unknown = manager.GetStreamGroupsProgress({"C"});
    EXPECT_FLOAT_EQ(unknown.first, 0.0f);  // nothing known: 0, never 0 / 0
    EXPECT_DOUBLE_EQ(unknown.second, 0.0);
    // Adds only "LoadGroup 3" for B; the unknown C is passed over without a call.
    manager.PrefetchStreamGroups({"B", "C"});
    // A's path from GetGroupFilePath is bundles/A.rsg, which the file check accepts; bundles/B.rsg
    // is refused.
    EXPECT_TRUE(manager.AreGroupsReady({}, {"A"}));
    EXPECT_FALSE(manager.AreGroupsReady({}, {"B"}));

    // Order counts here. The prefetch of group A comes after the release and shows as "LoadGroup
    // 1", by id, while forced loads, unloads and index calls go by name.
    EXPECT_EQ(streams.calls,
              (std::vector<std::string>{"Init other.rsb", "Init main.rsb", "Force A ResourceGroup::Load", "Unload A",
                                        "Force Bad ResourceGroup::Load", "Index A", "Release A", "LoadGroup 1",
                                        "LoadGroup 3"}));
}

}  // namespace ResourceStreamsTests
