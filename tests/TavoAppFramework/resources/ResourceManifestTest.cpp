/*
 * Feeds hand-built manifests through ResourceManager::Init and checks the groups, entries and
 * error texts that come out. InitWith encodes a manifest into the fixture's in-memory file map,
 * runs Init, which reads it back through the services, and hands on the text from GetError. The
 * map, the image services and the popup list live in the fixture and are shared with the manager
 * by reference or pointer, so they have to outlive it. One manager may be initialised many times
 * within a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ResourceTestSupport.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceInfoTypes.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace ResourceManifestTests {

using namespace TavoResourceTest;
using Tavo::ResourceManager;

class ManifestTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no manifest, popup or group carries over
    // from one test to the next.
    void SetUp() override { manager = std::make_unique<ResourceManager>(ServicesFor(files, images, &popups)); }
    void TearDown() override { manager.reset(); }

    // Initialises from a manifest written at "res.rton"; answers the error text ("" on success).
    std::string InitWith(const MObject& manifest)
    {
        // Replaces the manifest of an earlier call under the same name, which lets a whole table
        // of cases run through one manager.
        files["res.rton"] = WriteRton(manifest);
        manager->Init(640, 640, {}, "", "res.rton", 0);
        return manager->GetError();
    }

    // May be filled after SetUp: the services look into this map when the manager asks, not when
    // they are built.
    std::map<std::string, std::vector<uint8_t>> files;
    TestImageServices images;
    std::vector<std::string> popups;
    std::unique_ptr<ResourceManager> manager;
};

TEST_F(ManifestTest, WrittenManifestDefinesGroupsAndEntries)
{
    // "Main" mixes entry types, "Empty" has no entries, and the composite "Art" lists two
    // subgroups. Art_640 appears nowhere but in that list and takes its resolution from there;
    // Art_1280 has a simple group of its own that carries "res".
    const MObject manifest = Manifest({
        Simple("Main", {Res("File", PathOf({"images", "dudu", "red.png"}), "", 0),
                        Res("Image", PathOf({"images", "blue.png"}), "IMAGE_BLUE", 1),
                        Res("File", PathOf({"!program"}), "PROGRAM_FILE"),
                        Res("Sound", PathOf({"sounds", "pop.ogg"}), "SOUND_POP", -1, {{"volume", 0.3}})}),
        Simple("Empty", {}),
        MObject{{"id", "Art"}, {"type", "composite"},
                {"subgroups", MArray{MObject{{"id", "Art_640"}, {"res", "640"}}, MObject{{"id", "Art_1280"}}}}},
        Simple("Art_1280", {Res("Image", PathOf({"hd", "red.png"}), "red")}, {{"res", "1280xx"}}),
    });
    ASSERT_EQ(InitWith(manifest), "");
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(manager->GetContentVersion(), 7);

    // Path components joined with a backslash; the id from the file name.
    Tavo::ResourceInfo* red = manager->FindResourceInfo(nullptr, "red", false);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->mPath, "images\\dudu\\red.png");
    EXPECT_EQ(red->mKey, "red");
    Tavo::ResourceGroup* hd = manager->FindGroup("Art_1280");
    ASSERT_NE(hd, nullptr);
    // "1280xx" still gives 1280: the digits in front count and the trailing text is ignored.
    EXPECT_EQ(hd->mResolution, 1280);
    // The group's resolution becomes part of the key, so this "red" and the one in "Main" stay
    // apart although their ids are equal.
    EXPECT_EQ(hd->mEntries.at(0)->mKey, "red|1280");
    EXPECT_EQ(manager->FindGroup("Art_640")->mResolution, 640);
    EXPECT_EQ(manager->FindGroup("Art_640")->mParent, manager->FindGroup("Art"));
    ASSERT_NE(manager->FindGroup("Empty"), nullptr);
    // Having nothing to load counts as success.
    EXPECT_TRUE(manager->FindGroup("Empty")->Load());

    // Lookup by path ignores case and takes either slash: this finds the entry stored as
    // images\dudu\red.png.
    EXPECT_EQ(manager->FindResourceInfoByPath(nullptr, "IMAGES/Dudu/RED.png"), red);
    auto* sound = dynamic_cast<Tavo::ResourceInfoTypes::SoundRes*>(manager->FindResourceInfo(nullptr, "SOUND_POP", false));
    ASSERT_NE(sound, nullptr);
    // The volume passes through a float on its way in. 0.3f widened to double is about
    // 0.300000012, so a comparison with plain 0.3 would fail.
    EXPECT_EQ(sound->mVolume, static_cast<double>(0.3f));
    EXPECT_EQ(sound->mPan, 0);

    // Hides the fixture's file map for the rest of the test. The two File entries are "red" and
    // PROGRAM_FILE; the "!program" path marks the second as program-made, so filtering leaves one.
    auto* files = static_cast<Tavo::ResourceInfoClass*>(Tavo::ResourceInfoTypes::GenericResFileRes::StaticRtClass());
    EXPECT_EQ(manager->CountResources(files, false, false), 2u);  // program-made entries count here...
    EXPECT_EQ(manager->CountResources(files, true, false), 1u);   // ...but not when filtering
    EXPECT_EQ(manager->CountResources(manager->GetImageType(), true, false), 1u);  // the 1280 one is left out
    EXPECT_EQ(manager->CountResources(manager->GetImageType(), false, false), 2u);
}

TEST_F(ManifestTest, MalformedManifestsGiveTheirErrorTexts)
{
    const MValue goodImage = Res("Image", PathOf({"a.png"}), "a");
    // Each row is a manifest with a defect and the full text expected for it. In the duplicate row
    // the paths differ but type and id agree, and the message names the second path. The slot rows
    // cover both ends: 1 << 30 prints as 1073741824, and a negative count is refused as well.
    const struct {
        const char* name;
        MObject manifest;
        std::string error;
    } cases[] = {
        {"version", MObject{{"version", 2}, {"groups", MArray{}}}, "Version mismatch in resource file: res.rton"},
        {"no groups", MObject{{"version", 1}}, "No \"groups\" array found in resource file: res.rton"},
        {"groups not an array", MObject{{"version", 1}, {"groups", "x"}},
         "No \"groups\" array found in resource file: res.rton"},
        {"group not an object", Manifest({MValue(5)}), "Unable to read object for group index 0"},
        {"group without id", Manifest({Simple("A", {}), MObject{{"type", "simple"}}}),
         "No id specified on group index 1"},
        {"group type", Manifest({MObject{{"id", "G"}, {"type", "weird"}}}),
         "Unrecognized group type \"weird\" on group \"G\""},
        {"group type missing", Manifest({MObject{{"id", "G"}}}), "Unrecognized group type \"\" on group \"G\""},
        {"resources missing", Manifest({MObject{{"id", "G"}, {"type", "simple"}}}), "Missing resources array"},
        {"resource type missing", Manifest({Simple("G", {MObject{{"path", PathOf({"x"})}}})}),
         "No resource \"type\" found"},
        {"resource type unknown", Manifest({Simple("G", {Res("Movie", PathOf({"x"}))})}),
         "Unsupported resource type \"Movie\""},
        {"path not an array", Manifest({Simple("G", {MObject{{"type", "Font"}, {"path", "fonts\\a.txt"}}})}),
         "No path specified."},
        {"duplicate", Manifest({Simple("G", {goodImage, Res("Image", PathOf({"b", "a.png"}), "a")})}),
         "Resource already defined: b\\a.png"},
        {"subgroups missing", Manifest({MObject{{"id", "C"}, {"type", "composite"}}}),
         "No subgroup array on composite group \"C\""},
        {"subgroup without id",
         Manifest({MObject{{"id", "C"}, {"type", "composite"}, {"subgroups", MArray{MObject{{"res", "640"}}}}}}),
         "No id specified on subgroup 0 within composite group \"C\""},
        {"system font size", Manifest({Simple("G", {Res("Font", PathOf({"!sysXArial"}))})}),
         "SysFont needs point size"},
        {"slot count", MObject{{"version", 1}, {"slot_count", 1 << 30}, {"groups", MArray{}}},
         "Invalid slot count 1073741824 in resource file: res.rton"},
        {"negative slot count", MObject{{"version", 1}, {"slot_count", -4}, {"groups", MArray{}}},
         "Invalid slot count -4 in resource file: res.rton"},
    };
    // All rows share one manager. SetError keeps the first text it is given, so the rows after the
    // first can match only if Init drops the error of the run before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InitWith(c.manifest), c.error);
        // Calling back() on an empty vector is undefined, hence the fatal check first. The list
        // grows from row to row, so the newest text is the last one.
        ASSERT_FALSE(popups.empty());
        EXPECT_EQ(popups.back(), c.error);  // Init reports its failure
    }

    // Entries of another type may share an id; an image whose path is a
    // plain string, or that has no id, is skipped without a message.
    EXPECT_EQ(InitWith(Manifest({Simple("G", {goodImage, Res("File", PathOf({"a.png"})),
                                              MObject{{"type", "Image"}, {"id", "s"}, {"path", "x.png"}},
                                              Res("Image", PathOf({"noid.png"}))})})),
              "");
    EXPECT_EQ(manager->FindResourceInfo(nullptr, "s", false), nullptr);
    // Two of the four entries remain: the image "a" and the File entry, whose id also becomes "a",
    // taken from a.png.
    EXPECT_EQ(manager->FindGroup("G")->mEntries.size(), 2u);
}

TEST_F(ManifestTest, UnreadableFilesAndInitArguments)
{
    // The name is not in the map, so the read callback answers false.
    EXPECT_FALSE(manager->Init(640, 640, {}, "", "missing.rton", 0));
    EXPECT_EQ(manager->GetError(), "Unable to read resource file: missing.rton");

    // These bytes can be read, so the failure has to come from parsing them and gives a different
    // text from a missing file.
    files["garbage.rton"] = {'R', 'T', 'O', 'N', 1, 0, 0, 0, 0x90, 0xFF};
    EXPECT_FALSE(manager->Init(640, 640, {}, "", "garbage.rton", 0));
    EXPECT_EQ(manager->GetError(), "Invalid document object in resource file: garbage.rton");

    EXPECT_FALSE(manager->Init(640, 640, {}, "", "", 0));
    EXPECT_EQ(manager->GetError(),
              "ResourceManager::Init: Manifest file name is empty; please supply relative path to resources RTON file.");
    // ServicesFor sets no streams manager, so a bundle name cannot be honoured. No res.rton is in
    // the map yet either; the text shows that the bundle check comes before the manifest is read.
    EXPECT_FALSE(manager->Init(640, 640, {}, "main.rsb", "res.rton", 0));
    EXPECT_EQ(manager->GetError(), "ResourceManager::Init: RSB path provided but ResStreamsManager does not exist");

    // Mode 1 reads nothing; a prefix under which the file exists is used.
    files["packs/res.rton"] = WriteRton(Manifest({Simple("P", {})}));
    EXPECT_FALSE(manager->Init(640, 640, {"other/", "packs/"}, "", "res.rton", 1));
    EXPECT_EQ(manager->FindGroup("P"), nullptr);
    // Differs from the call above in the mode alone. other/res.rton is not in the map and
    // packs/res.rton is, so the search has to go on past the first prefix.
    EXPECT_TRUE(manager->Init(640, 640, {"other/", "packs/"}, "", "res.rton", 0));
    EXPECT_NE(manager->FindGroup("P"), nullptr);
}

TEST_F(ManifestTest, ErrorsAndLocales)
{
    // SetError answers false, so a failing function can return its result directly.
    EXPECT_FALSE(manager->SetError("first"));
    manager->SetError("second");
    EXPECT_EQ(manager->GetError(), "first");
    manager->ClearError();
    // An empty text is replaced by a general one. Without ClearError before it, "first" would
    // still stand.
    manager->SetError("");
    EXPECT_EQ(manager->GetError(), "Unknown error");

    // A locale is four ASCII letters packed with the first in the highest byte: P, T, B, R are 50,
    // 54, 42, 52. A bare "fr" has its language repeated as the country, giving FRFR.
    EXPECT_EQ(ResourceManager::LocaleFromLanguage("pt-BR"), 0x50544252u);
    EXPECT_EQ(ResourceManager::LocaleFromLanguage("fr"), 0x46524652u);
    // "ja" and an empty language both fall back to ENUS.
    EXPECT_EQ(ResourceManager::LocaleFromLanguage("ja"), 0x454E5553u);
    EXPECT_EQ(ResourceManager::LocaleFromLanguage(""), 0x454E5553u);
    EXPECT_EQ(manager->GetLocaleFolder(true), "locales/EN-US/");
    EXPECT_EQ(manager->GetLocaleFolder(false), "locales/EN-US");
    EXPECT_EQ(manager->FindSupportedLocale("de"), 0x454E5553u);

    // A group whose locale is written in lower case never matches ours.
    ASSERT_EQ(InitWith(Manifest({Simple("Us", {Res("File", PathOf({"a.txt"}), "TEXT")}, {{"loc", "enUS"}}),
                                 Simple("Any", {Res("File", PathOf({"b.txt"}), "TEXT")})})),
              "");
    // The case is kept: e and n are 65 and 6E here, against 45 and 4E in the manager's own ENUS.
    EXPECT_EQ(manager->FindGroup("Us")->mLocale, 0x656E5553u);
    // Both groups define TEXT; the entry from the group without a locale is the one found.
    EXPECT_EQ(manager->FindResourceInfo(nullptr, "TEXT", false)->mPath, "b.txt");
    // The key is id, resolution and locale in hex, parted by bars. With no resolution the middle
    // part stays empty, so the two bars touch.
    EXPECT_EQ(manager->FindGroup("Us")->mEntries.at(0)->mKey, "TEXT||656e5553");
}

}  // namespace ResourceManifestTests
