/*
 * Drives the resource manager end to end on manifests built in memory, from group loading through
 * lookups by id, path and slot to unloading. The usual path is a manifest written as RTON into an
 * in-memory file map, read by the manager's Init, then loaded by group, with the results looked up
 * in the runtime object database. Decoded file names, a count of destroyed images and the
 * manager's error text show what work was really done. Looking up a slot id can itself load the
 * owning group, so the order of lookups and checks matters in these tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ResourceTestSupport.h"
#include "TavoAppFramework/core/hashing/Crc32.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/files/resources/BaseResource.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtDbTable.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceInfoTypes.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace ResourceLoadingTests {

using namespace TavoResourceTest;
using Tavo::ResourceManager;
using Tavo::RtId;

// Gives null both when nothing lives under the id and when the object there is of another class,
// so a plain file in the slot also reads as null. The lookup may load the slot's group on demand,
// so calling this can change the state under test.
TestImage* ImageAt(const RtId& id)
{
    Tavo::RtObject* object = Tavo::RtDb::GetInstance().GetObject(id);
    return object != nullptr && object->IsA(TestImage::StaticRtClass()) ? static_cast<TestImage*>(object) : nullptr;
}

// Gives the form in which a manifest may store an id instead of its plain text: the CRC as
// lowercase hex, padded with zeros to eight digits. The padding matters because the result is used
// as an id string and compared as text.
std::string Hashed(const std::string& id)
{
    return Tavo::FormatString("%08x", Tavo::Crc32Msb(0, id.data(), static_cast<int32_t>(id.size())));
}

// The manager works on the fixture's own file map and image services: tests add a manifest or an
// image name after the manager is built and the next load sees it. A test that needs other
// services builds a second manager in place of this one.
class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are the names that decode. A test that wants a failing image names one outside
        // this set, such as ui\gone.png, and may insert it later to let the load succeed.
        images.files = {"ui\\corner.png", "ui\\button.png", "art\\sd.png", "art\\hd.png", "fx\\spark.png"};
        manager = std::make_unique<ResourceManager>(ServicesFor(files, images));
        // Functions such as Tavo::GetResourceSlot and lookups through RtDb take no manager
        // argument, so the one under test has to be registered application-wide.
        Tavo::SetAppResourceManager(manager.get());
    }
    void TearDown() override
    {
        // The registration is a raw pointer, so it is cleared before the manager it names is
        // destroyed.
        Tavo::SetAppResourceManager(nullptr);
        manager.reset();
    }
    // Loads a manifest with a base resolution of 640 and the given art resolution, so art 1280
    // means a scale of 2. It can be called again within a test to replace the manifest. The ASSERT
    // returns only from this helper; after a failure the calling test still runs on.
    void Init(const MObject& manifest, int32_t art = 640)
    {
        // The manifest has to be in the map before the manager's Init asks for it by the same
        // name.
        files["res.rton"] = WriteRton(manifest);
        ASSERT_TRUE(manager->Init(640, art, {}, "", "res.rton", 0)) << manager->GetError();
    }
    // Passes true so that a missing or unloaded image yields the empty id without recording an
    // error, which leaves GetError free for the checks of the test itself.
    RtId Id(const char* id) { return manager->GetResourceId(manager->GetImageType(), id, true); }

    std::map<std::string, std::vector<uint8_t>> files;
    TestImageServices images;
    // Declared after the files and images it works on, so that it would also be destroyed before
    // them.
    std::unique_ptr<ResourceManager> manager;
};

// Follows one group through load, lookup, unload and reload on demand, with a shared picture, an
// entry without a slot and a file entry.
TEST_F(LoadingTest, GroupsLoadAndUnloadTheirImages)
{
    // Slots 3 and 4 name the same picture, and -1 gives the button no slot. The file of slot 5
    // exists nowhere.
    Init(Manifest({Simple("UI", {Res("Image", PathOf({"ui", "corner.png"}), "IMAGE_UI_CORNER_TL", 3),
                                 Res("Image", PathOf({"ui", "corner.png"}), "IMAGE_UI_CORNER_TR", 4),
                                 Res("Image", PathOf({"ui", "button.png"}), "IMAGE_BUTTON", -1,
                                     {{"a8r8g8b8", true}, {"rows", 2}, {"cols", 3}}),
                                 Res("File", PathOf({"config", "missing.json"}), "RESFILE_CONFIG", 5)})}));
    Tavo::ResourceGroup* group = manager->FindGroup("UI");
    ASSERT_NE(group, nullptr);
    // The manifest entry is known by now, but an id is handed out only once there is a loaded
    // object behind it.
    EXPECT_EQ(Id("IMAGE_UI_CORNER_TL"), RtId());
    ASSERT_TRUE(group->Load());
    EXPECT_FALSE(group->Load());  // loaded already
    EXPECT_FLOAT_EQ(group->mProgress, 100.0f);

    // The slot fixes the resource id; the second entry of the same path
    // shares the picture through its own slot and links to the first.
    EXPECT_EQ(Id("IMAGE_UI_CORNER_TL"), Tavo::MakeResourceRtId(3));
    EXPECT_EQ(Id("IMAGE_UI_CORNER_TR"), Tavo::MakeResourceRtId(4));
    EXPECT_EQ(ImageAt(Id("IMAGE_UI_CORNER_TL")), ImageAt(Id("IMAGE_UI_CORNER_TR")));
    // Three image entries cost two decodes, because the second corner entry reuses the picture of
    // the first.
    EXPECT_EQ(images.decoded, (std::vector<std::string>{"ui\\corner.png", "ui\\button.png"}));
    Tavo::ResourceInfo* tr = manager->FindResourceInfo(nullptr, "IMAGE_UI_CORNER_TR", false);
    EXPECT_EQ(tr->mLink, manager->FindResourceInfo(nullptr, "IMAGE_UI_CORNER_TL", false)->mInfoId);

    TestImage* button = ImageAt(Id("IMAGE_BUTTON"));
    ASSERT_NE(button, nullptr);
    // Without a slot there is no fixed id to take, so the object goes into the hidden table and
    // can be reached by its name only.
    EXPECT_EQ(Id("IMAGE_BUTTON").GetTableIndex(), static_cast<uint32_t>(Tavo::kResourceInstancesHiddenTable));
    EXPECT_EQ(button->mSettings.mFlags, 0x9u);
    EXPECT_EQ(button->mSettings.mRows, 2);
    EXPECT_EQ(button->mSettings.mCols, 3);

    // A plain file always loads, whether or not the file exists.
    auto* file = dynamic_cast<Tavo::GenericResFile*>(Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(5)));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->mPath, "config\\missing.json");

    // The counter is static and carries over from other tests, so only its difference means
    // anything.
    const int destroyedBefore = TestImage::destroyed;
    ASSERT_TRUE(group->Unload());
    EXPECT_FALSE(group->Unload());
    EXPECT_EQ(TestImage::destroyed - destroyedBefore, 2);  // the shared picture once, the button once
    EXPECT_EQ(Id("IMAGE_UI_CORNER_TL"), RtId());
    EXPECT_TRUE(group->mSharedImages.empty());

    // Asking for the object of an unloaded slot loads its group again.
    EXPECT_NE(ImageAt(Tavo::MakeResourceRtId(3)), nullptr);
    // The lookup of slot 3 alone brought back the whole group, not just that one image.
    EXPECT_TRUE(group->IsLoaded());
}

// A composite stands for several subgroups that declare the same ids at different art resolutions.
// The manager picks one by the art value given to Init.
TEST_F(LoadingTest, CompositesChooseTheSubgroupOfTheArtResolution)
{
    // IMAGE_ART appears twice, in slot 1 for 640 and slot 2 for 1280. The composite Nothing offers
    // only 960, which matches neither of the first two runs below.
    const MObject manifest = Manifest({
        MObject{{"id", "Art"}, {"type", "composite"},
                {"subgroups", MArray{MObject{{"id", "Art_640"}, {"res", "640"}}, MObject{{"id", "Art_1280"}, {"res", "1280"}}}}},
        Simple("Art_640", {Res("Image", PathOf({"art", "sd.png"}), "IMAGE_ART", 1)}),
        Simple("Art_1280", {Res("Image", PathOf({"art", "hd.png"}), "IMAGE_ART", 2)}),
        MObject{{"id", "Nothing"}, {"type", "composite"}, {"subgroups", MArray{MObject{{"id", "Art_960"}, {"res", "960"}}}}},
    });
    Init(manifest, 640);
    EXPECT_EQ(Tavo::GetResourceSlot("IMAGE_ART"), 1);
    manager->LoadGroups({"Art_640"});  // a subgroup's name loads its composite
    EXPECT_TRUE(manager->FindGroup("Art")->IsLoaded());
    EXPECT_TRUE(manager->FindGroup("Art_640")->IsLoaded());
    EXPECT_FALSE(manager->FindGroup("Art_1280")->IsLoaded());
    EXPECT_EQ(images.decoded, (std::vector<std::string>{"art\\sd.png"}));
    EXPECT_TRUE(manager->AreGroupsReady({"Art", "Art_640"}, {}));
    // Art_1280 is not ready although its composite is loaded, since readiness of the composite
    // rests on the chosen subgroup.
    EXPECT_FALSE(manager->AreGroupsReady({"Art_1280"}, {}));
    manager->UnloadGroups({"Art"});
    EXPECT_FALSE(manager->FindGroup("Art_640")->IsLoaded());

    EXPECT_TRUE(manager->FindGroup("Nothing")->Load());  // nothing fits: loads nothing, still loaded
    EXPECT_TRUE(manager->FindGroup("Nothing")->IsLoaded());

    // The same manager is initialised again, and the same id must now resolve to the other slot
    // and path.
    Init(manifest, 1280);
    EXPECT_EQ(Tavo::GetResourceSlot("IMAGE_ART"), 2);
    EXPECT_EQ(manager->FindResourceInfo(nullptr, "IMAGE_ART", false)->mPath, "art\\hd.png");
    ASSERT_TRUE(manager->FindGroup("Art")->Load());
    EXPECT_NE(ImageAt(Tavo::MakeResourceRtId(2)), nullptr);
    EXPECT_EQ(ImageAt(Tavo::MakeResourceRtId(1)), nullptr);  // the 640 group stays unloaded
    // Checked after the lookup of slot 1, so it also shows that asking for a slot of the subgroup
    // not chosen does not load it on demand.
    EXPECT_FALSE(manager->FindGroup("Art_640")->IsLoaded());

    // Without a resolution match the bare id is used.
    Init(manifest, 960);
    // Art declares no subgroup for 960 and no entry carries IMAGE_ART outside the two subgroups,
    // so there is nothing to fall back on.
    EXPECT_EQ(manager->FindResourceInfo(nullptr, "IMAGE_ART", false), nullptr);
}

// An entry whose path starts with "!ref:" decodes no file and takes over the picture of another
// entry, named by plain id or by hash.
TEST_F(LoadingTest, ReferencesShareImagesOfTheirGroup)
{
    // Slot 6 refers to 7 by name. Slot 8 refers to 9 by hash, and entry 9 itself carries the hash
    // as its id, so the plain text IMAGE_HASHED appears nowhere in the manifest.
    Init(Manifest({
        Simple("Fx", {Res("Image", PathOf({"!ref:IMAGE_SPARKLET"}), "IMAGE_SPARK_COPY", 6),
                      Res("Image", PathOf({"fx", "spark.png"}), "IMAGE_SPARKLET", 7),
                      Res("Image", MArray{MValue("!ref:" + Hashed("IMAGE_HASHED"))}, "IMAGE_BY_HASH", 8),
                      Res("Image", PathOf({"ui", "button.png"}), Hashed("IMAGE_HASHED").c_str(), 9)}),
        Simple("Other", {Res("Image", PathOf({"!ref:IMAGE_SPARKLET"}), "IMAGE_FOREIGN", 10)}),
        Simple("Broken", {Res("Image", PathOf({"!ref:IMAGE_NOWHERE"}), "IMAGE_BROKEN", 11)}),
    }));
    // The reference is listed first but images load before references.
    ASSERT_TRUE(manager->FindGroup("Fx")->Load()) << manager->GetError();
    EXPECT_EQ(ImageAt(Tavo::MakeResourceRtId(6)), ImageAt(Tavo::MakeResourceRtId(7)));
    EXPECT_EQ(ImageAt(Tavo::MakeResourceRtId(8)), ImageAt(Tavo::MakeResourceRtId(9)));
    EXPECT_NE(ImageAt(Tavo::MakeResourceRtId(8)), nullptr);

    // Hashed ids: found through the CRC of the id, not without it.
    EXPECT_EQ(Tavo::GetResourceSlot("IMAGE_HASHED"), 9);
    EXPECT_TRUE(Tavo::ResourceExists("IMAGE_HASHED"));
    // Unlike the slot lookup above, this search compares the id as given and does not try its
    // hash.
    EXPECT_EQ(manager->FindResourceInfo(manager->GetImageType(), "IMAGE_HASHED", false), nullptr);
    EXPECT_EQ(Tavo::GetResourceSlot("IMAGE_ABSENT"), -1);
    EXPECT_FALSE(Tavo::ResourceExists("IMAGE_ABSENT"));

    // A reference into another group would dangle when that group unloads.
    EXPECT_FALSE(manager->FindGroup("Other")->Load());
    EXPECT_EQ(manager->GetError(), "Ref Image is in another group: IMAGE_SPARKLET");
    EXPECT_FALSE(manager->FindGroup("Broken")->Load());
    EXPECT_EQ(manager->GetError(), "Ref Image not found: IMAGE_NOWHERE");

    // Unloading frees the picture once; the reference's slot is only emptied.
    const int destroyedBefore = TestImage::destroyed;
    EXPECT_TRUE(manager->FindGroup("Fx")->Unload());
    // Four slots were filled but only two pictures exist, so counting four here would mean that
    // references were freed as owners.
    EXPECT_EQ(TestImage::destroyed - destroyedBefore, 2);
    EXPECT_EQ(ImageAt(Tavo::MakeResourceRtId(6)), ImageAt(Tavo::MakeResourceRtId(7)));  // loaded again on demand
}

// Entries load in order, and the first failure ends the load without undoing what came before it.
TEST_F(LoadingTest, AFailingEntryStopsTheGroup)
{
    Init(Manifest({Simple("G", {Res("Image", PathOf({"ui", "corner.png"}), "A", 1),
                                Res("Image", PathOf({"ui", "button.png"}), "B", 2),
                                Res("Image", PathOf({"ui", "gone.png"}), "C", 3),
                                Res("Image", PathOf({"fx", "spark.png"}), "D", 4)})}));
    Tavo::ResourceGroup* group = manager->FindGroup("G");
    EXPECT_FALSE(group->Load());
    EXPECT_EQ(manager->GetError(), "Failed to load image: ui\\gone.png");
    EXPECT_FALSE(group->IsLoaded());
    // The third of four entries failed: A, B and C are counted and D is not, which gives 3 / 4 =
    // 75 percent.
    EXPECT_FLOAT_EQ(group->mProgress, 75.0f);  // the failed entry counts as handled
    // B keeps its picture even though the group as a whole does not count as loaded.
    EXPECT_NE(ImageAt(Tavo::MakeResourceRtId(2)), nullptr);
    EXPECT_EQ(ImageAt(Tavo::MakeResourceRtId(4)), nullptr);

    // A later load starts again; what loaded before keeps its picture.
    images.files.insert("ui\\gone.png");
    // A failed attempt is also listed in decoded, so the count is taken after the first load to
    // leave that attempt out.
    const size_t decodedBefore = images.decoded.size();
    EXPECT_TRUE(group->Load());
    // Only C and D are decoded now. A and B still have their pictures from the first attempt,
    // otherwise this would be 4.
    EXPECT_EQ(images.decoded.size() - decodedBefore, 2u);
    // Nothing cleared the error in between; the successful load must not leave the message of the
    // earlier failure behind.
    EXPECT_EQ(manager->GetError(), "");
}

// A lookup of a slot whose group cannot load: the player's log hears of it once, and the group's
// files are not read again on every later lookup; a requested load tries it again.
TEST_F(LoadingTest, AGroupThatFailsToLoadOnDemandIsReportedOnceAndNotRetriedByLookups)
{
    std::vector<std::string> popups;
    // The services get the popups list here, so the messages meant for the player can be counted.
    manager = std::make_unique<ResourceManager>(ServicesFor(files, images, &popups));
    // The assignment destroyed the manager registered in SetUp, so the application-wide pointer
    // has to be moved to the new one.
    Tavo::SetAppResourceManager(manager.get());
    Init(Manifest({Simple(
        "G", {Res("Image", PathOf({"ui", "corner.png"}), "A", 1), Res("Image", PathOf({"ui", "gone.png"}), "B", 2)})}));
    // A lookup may happen in the middle of other work, so its failed load must not replace an
    // error the caller has already recorded. This text serves as the marker for that.
    manager->SetError("the caller's own error");
    for (int lookup = 0; lookup < 3; ++lookup)
        EXPECT_EQ(ImageAt(Tavo::MakeResourceRtId(2)), nullptr) << lookup;
    EXPECT_EQ(popups, (std::vector<std::string>{"Resource group G did not load on demand: Failed to load image: "
                                                "ui\\gone.png"}));
    // One decode attempt per file after three lookups shows that the second and third did not
    // start the group again.
    EXPECT_EQ(images.decoded, (std::vector<std::string>{"ui\\corner.png", "ui\\gone.png"}));
    EXPECT_EQ(manager->GetError(), "the caller's own error");

    images.files.insert("ui\\gone.png");
    manager->ClearError();
    // An explicit request is not held back by the earlier failure on demand.
    manager->LoadGroups({"G"});
    EXPECT_TRUE(manager->FindGroup("G")->IsLoaded()) << manager->GetError();
    ASSERT_TRUE(manager->FindGroup("G")->Unload());
    // The successful load also lifted the block on lookups, so after an unload the slot loads its
    // group on demand as before.
    EXPECT_NE(ImageAt(Tavo::MakeResourceRtId(2)), nullptr);  // on demand again, now that it loads
    EXPECT_EQ(popups.size(), 1u);
}

// Covers which failed lookups record an error, how it names the type, and how ids and paths are
// matched.
TEST_F(LoadingTest, LookupsByIdAndPath)
{
    Init(Manifest({Simple("G", {Res("Image", PathOf({"ui", "corner.png"}), "CORNER", 1)})}));
    // The entry exists but its group is not loaded. With false as the last argument this counts as
    // not found and is recorded as an error.
    EXPECT_EQ(manager->GetResourceId(manager->GetImageType(), "CORNER", false), RtId());
    EXPECT_EQ(manager->GetError(), "ResourceInfoTypes::ImageRes resource not found: CORNER");
    manager->ClearError();
    EXPECT_EQ(manager->GetResourceId(nullptr, "NOPE", false), RtId());
    EXPECT_EQ(manager->GetError(), "Unknown-type resource not found: NOPE");
    manager->ClearError();
    // An empty id is answered quietly even with false, while the next line is quiet because of
    // true. The HasError check below covers both, which is why the error was cleared just before.
    EXPECT_EQ(manager->GetResourceId(nullptr, "", false), RtId());
    EXPECT_EQ(manager->GetResourceId(nullptr, "CORNER", true), RtId());
    EXPECT_FALSE(manager->HasError());
    EXPECT_EQ(manager->GetResourceIdByPath(nullptr, "ui/none.png", false), RtId());
    // The message repeats the path as the caller wrote it, with its forward slash.
    EXPECT_EQ(manager->GetError(), "Unknown-type resource not found for path: ui/none.png");

    manager->LoadGroups({"G"});
    // The path matches the stored ui\corner.png although its case and separators differ.
    EXPECT_EQ(manager->GetResourceIdByPath(manager->GetImageType(), "UI/CORNER.PNG", false), Tavo::MakeResourceRtId(1));
    auto* files = static_cast<Tavo::ResourceInfoClass*>(Tavo::ResourceInfoTypes::GenericResFileRes::StaticRtClass());
    // The path exists, but its entry is an image, so a search limited to plain files passes over
    // it.
    EXPECT_EQ(manager->FindResourceInfoByPath(files, "ui/corner.png"), nullptr);

    // While the application stops, lookups answer nothing.
    std::atomic<bool> stopping{true};
    // The member needs this-> because the local variable files above hides it.
    Tavo::ResourceManagerServices services = ServicesFor(this->files, images);
    services.mStopFlag = &stopping;
    // Resetting first destroys the old manager before the new one is built; a plain assignment
    // would have both alive for a moment.
    manager.reset();
    manager = std::make_unique<ResourceManager>(services);
    Init(Manifest({Simple("G", {Res("File", PathOf({"a.txt"}), "TEXT", 1)})}));
    manager->LoadGroups({"G"});
    // Called with false, which would normally record an error for an empty answer. The stop flag
    // suppresses both the id and the error.
    EXPECT_EQ(manager->GetResourceId(nullptr, "TEXT", false), RtId());
    EXPECT_FALSE(manager->HasError());
}

// A slot number comes from the manifest and may be shared by two entries or lie beyond the table.
// Each entry must still load and stay reachable by its own name.
TEST_F(LoadingTest, SlotsOutsideTheTableOrTakenTwice)
{
    // The manifest reserves 4 slots. EARLY and LATE both claim slot 2, while FAR and HUGE lie
    // beyond the end.
    Init(Manifest({Simple("G", {Res("Image", PathOf({"ui", "corner.png"}), "EARLY", 2),
                                Res("Image", PathOf({"ui", "button.png"}), "LATE", 2),
                                Res("Image", PathOf({"fx", "spark.png"}), "FAR", 40),
                                Res("File", PathOf({"huge.txt"}), "HUGE", 0x7FFFFFFF)})},
                  4));
    ASSERT_TRUE(manager->FindGroup("G")->Load());
    // The later entry holds the slot; the earlier one keeps its own picture
    // outside it.
    EXPECT_EQ(Tavo::GetResourceSlot("LATE"), 2);
    EXPECT_EQ(Id("LATE"), Tavo::MakeResourceRtId(2));
    TestImage* early = ImageAt(Id("EARLY"));
    TestImage* late = ImageAt(Tavo::MakeResourceRtId(2));
    ASSERT_NE(early, nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->mName, "ui\\button.png");
    // EARLY lost its slot, so its picture lives in the hidden table, the same place as entries
    // without a slot.
    EXPECT_EQ(Id("EARLY").GetTableIndex(), static_cast<uint32_t>(Tavo::kResourceInstancesHiddenTable));
    // A slot beyond the reserved ones: loadable by id, its slot id names nothing.
    EXPECT_NE(ImageAt(Id("FAR")), nullptr);
    EXPECT_EQ(ImageAt(Tavo::MakeResourceRtId(40)), nullptr);
    // A slot number beyond what an id holds never lands in a small slot.
    const RtId huge = manager->GetResourceId(nullptr, "HUGE", true);
    EXPECT_EQ(huge.GetTableIndex(), static_cast<uint32_t>(Tavo::kResourceInstancesHiddenTable));
    EXPECT_EQ(Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(0)), nullptr);
    const int destroyedBefore = TestImage::destroyed;
    manager->FindGroup("G")->Unload();
    // The pictures of EARLY, LATE and FAR are freed. HUGE is a plain file and does not count.
    EXPECT_EQ(TestImage::destroyed - destroyedBefore, 3);
}

// The ids are compared as literal numbers, so a change to the bit layout shows up here even if
// packing and unpacking still agree with each other.
TEST(ResourceIds, SlotsMapToFixedIds)
{
    // In the narrow form the slot fills the low 16 bits and the generation, 1, sits just above:
    // 0x0001 followed by 0x0005.
    EXPECT_EQ(Tavo::MakeResourceRtId(5).GetValue(), 0x400C000000010005ull);
    EXPECT_EQ(Tavo::MakeResourceRtId(0xFFFF).GetValue(), 0x400C00000001FFFFull);
    const RtId wide = Tavo::MakeResourceRtId(0x12345);
    // Slot 0x12345 does not fit in 16 bits, so the wide form is used. The generation moves up to
    // bit 24, giving 0x01012345 in the low half, and the top word changes from 0x400C to 0x400D.
    EXPECT_EQ(wide.GetValue(), 0x400D000001012345ull);
    EXPECT_EQ(wide.GetSlotIndex(), 0x12345u);
    EXPECT_EQ(wide.GetGeneration(), 1u);
    // A slot too large even for the wide form gives the empty id instead of being cut down to some
    // other slot.
    EXPECT_EQ(Tavo::MakeResourceRtId(0xFFFFFFFF), RtId());
    EXPECT_EQ(Tavo::MakeResourceRtId(5), RtId::FromSlot(5, 1, Tavo::kResourceInstancesTable));
}

// Images requested by path belong to no group. Strong pointers keep them alive, while a separate
// map finds them by upper-cased path and variant.
TEST_F(LoadingTest, SharedImagesAndRegistration)
{
    Init(Manifest({}));
    Tavo::RtStrongPtr first;
    Tavo::RtStrongPtr second;
    bool created = false;
    manager->GetSharedImage(first, "ui\\corner.png", nullptr, &created);
    EXPECT_TRUE(created);
    ASSERT_NE(ImageAt(first.GetId()), nullptr);
    EXPECT_TRUE(first.HoldsReference());
    EXPECT_TRUE(ImageAt(first.GetId())->mUngroupedShared);
    // Differs from the first request only in case, so it must find the same entry and add a
    // reference instead of decoding again.
    manager->GetSharedImage(second, "UI\\Corner.PNG", nullptr, &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(first.GetId(), second.GetId());
    Tavo::RtDbTable* ungrouped = Tavo::RtDb::GetInstance().GetTable(Tavo::kUngroupedResourcesTable);
    EXPECT_EQ(ungrouped->GetRefCount(first.GetId()), 2u);

    ResourceManager::SharedImageRequest findOnly;
    findOnly.mFindOnly = true;
    Tavo::RtStrongPtr none;
    // The created flag is set although a find-only request makes nothing, so the flag alone does
    // not prove that there is an image; the empty id tells.
    manager->GetSharedImage(none, "unknown.png", &findOnly, &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(none.GetId(), RtId());

    // Registering an object that has an id already changes nothing.
    TestImage* image = ImageAt(first.GetId());
    EXPECT_EQ(manager->RegisterResource(nullptr, image, RtId(), Tavo::kRegisterUngrouped), RtId());

    // A record made with a variant is not found by the image's name alone.
    ResourceManager::SharedImageRequest variant;
    variant.mVariant = "blur";
    Tavo::RtStrongPtr blurred;
    manager->GetSharedImage(blurred, "fx\\spark.png", &variant, &created);
    ASSERT_NE(ImageAt(blurred.GetId()), nullptr);
    // Removal by name touches only the entry with an empty variant, so the blurred record stays in
    // the map.
    manager->RemoveUngroupedSharedImage("fx\\spark.png");
    EXPECT_EQ(manager->GetUngroupedSharedImages().count({"FX\\SPARK.PNG", "BLUR"}), 1u);
    // This drops the map entry only. The picture lives on because first and second still hold it.
    manager->RemoveUngroupedSharedImage("ui\\corner.png");
    EXPECT_EQ(manager->GetUngroupedSharedImages().count({"UI\\CORNER.PNG", ""}), 0u);

    // The last strong pointer frees an ungrouped image.
    const int destroyedBefore = TestImage::destroyed;
    first.Reset();
    EXPECT_EQ(TestImage::destroyed, destroyedBefore);
    second.Reset();
    EXPECT_EQ(TestImage::destroyed, destroyedBefore + 1);

    // A picture freed by its last holder while its entry stayed is loaded anew when asked again.
    Tavo::RtStrongPtr again;
    manager->GetSharedImage(again, "ui\\corner.png", nullptr, &created);
    ASSERT_NE(ImageAt(again.GetId()), nullptr);
    // This time the entry is left in the map while the picture is freed, so the next request meets
    // an entry whose id names nothing.
    again.Reset();
    EXPECT_EQ(TestImage::destroyed, destroyedBefore + 2);
    manager->GetSharedImage(again, "ui\\corner.png", nullptr, &created);
    EXPECT_TRUE(created);
    EXPECT_NE(ImageAt(again.GetId()), nullptr) << "the freed picture's entry was handed out";
}

// Checks atlas pieces with a parent image, the scales passed to animations and the replaceable
// animation loader.
TEST_F(LoadingTest, EntryTypeDetails)
{
    // PIECE names a file that is not among the decodable images, yet it loads, since it is cut
    // from SHEET. ORPHAN has its parent in the group Late, which is not loaded.
    Init(Manifest({Simple("Atlas", {Res("Image", PathOf({"ui", "button.png"}), "SHEET", 1),
                                    Res("Image", PathOf({"ui", "piece.png"}), "PIECE", 2,
                                        {{"parent", "SHEET"}, {"ax", 4}, {"ay", 6}, {"aw", 32}, {"ah", 16}}),
                                    Res("Image", PathOf({"ui", "orphan.png"}), "ORPHAN", 3,
                                        {{"parent", "UNLOADED_SHEET"}, {"aw", 2}, {"ah", 2}})}),
                   Simple("Late", {Res("Image", PathOf({"ui", "corner.png"}), "UNLOADED_SHEET", 4)}),
                   Simple("Anim", {Res("VexAnim", PathOf({"anims", "a.vex"}), "ANIM", 5)})}),
         1280);
    Tavo::ResourceGroup* atlas = manager->FindGroup("Atlas");
    EXPECT_FALSE(atlas->Load());
    // The error names the missing parent and not ORPHAN, the entry that needed it.
    EXPECT_EQ(manager->GetError(), "ResourceInfoTypes::ImageRes resource not found: UNLOADED_SHEET");
    TestImage* piece = ImageAt(Tavo::MakeResourceRtId(2));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->mWidth, 32);
    EXPECT_EQ(piece->mHeight, 16);
    EXPECT_EQ(piece->mSettings.mParentId, Tavo::MakeResourceRtId(1));
    EXPECT_EQ(piece->mSettings.mAtlasLeft, 4);
    // The manifest gives position and size, the settings hold edges: 4 + 32 = 36 for the right and
    // 6 + 16 = 22 for the bottom.
    EXPECT_EQ(piece->mSettings.mAtlasRight, 36);
    EXPECT_EQ(piece->mSettings.mAtlasBottom, 22);

    // Art 1280 over base 640 with both scales 1: drawn and rasterised at 2.
    const Tavo::AnimationLoadRequest scales = Tavo::ResourceInfoTypes::VexAnimRes::ScalesFor(2.0, 1.0, 1.0);
    EXPECT_FLOAT_EQ(scales.mDrawScale, 2.0f);
    EXPECT_FLOAT_EQ(scales.mLoadImageScale, 2.0f);
    EXPECT_FLOAT_EQ(scales.mFinalImageScale, 2.0f);
    const Tavo::AnimationLoadRequest prescaled = Tavo::ResourceInfoTypes::VexAnimRes::ScalesFor(2.0, 0.5, 1.0);
    // The load scale is the art ratio times the second argument, 2.0 * 0.5 = 1.0.
    EXPECT_FLOAT_EQ(prescaled.mLoadImageScale, 1.0f);

    // Animations load through the effects code's loader; without one the entry fails.
    EXPECT_FALSE(manager->FindGroup("Anim")->Load());
    EXPECT_EQ(manager->GetError(), "VexAnim loading error: no animation loader on file anims\\a.vex");
    Tavo::AnimationLoadRequest seen;
    // The loader is installed after Init and after a failed load, so it has to be looked up at
    // load time. It keeps a copy of the request for the checks below.
    manager->GetLoaders().mLoadAnimation = [&seen](const Tavo::AnimationLoadRequest& request, std::string&) {
        seen = request;
        return new Tavo::GenericResFile(request.mPath);
    };
    EXPECT_TRUE(manager->FindGroup("Anim")->Load());
    EXPECT_EQ(seen.mPath, "anims\\a.vex");
    // Here the ratio comes from the manager's own resolutions, 1280 / 640 = 2.
    EXPECT_FLOAT_EQ(seen.mDrawScale, 2.0f);
    manager->GetLoaders().mLoadAnimation = [](const Tavo::AnimationLoadRequest&, std::string& error) {
        error = "bad header";
        return static_cast<Tavo::BaseResource*>(nullptr);
    };
    // Load returns false for a group that is already loaded, so without this unload the next check
    // would pass without calling the new loader.
    manager->FindGroup("Anim")->Unload();
    EXPECT_FALSE(manager->FindGroup("Anim")->Load());
    // The text the loader put into its error argument is placed between the fixed prefix and the
    // file name.
    EXPECT_EQ(manager->GetError(), "VexAnim loading error: bad header on file anims\\a.vex");
}

}  // namespace ResourceLoadingTests
