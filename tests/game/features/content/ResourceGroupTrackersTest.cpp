/*
 * Runs the trackers of gem and finisher content against a resource system held in memory. A test
 * fills a TrackerWorld, builds a tracker on its Services(), lets the tracker find out what is
 * ready through DeletePendingGroups, LoadConfigGroup or Refresh, and then compares records,
 * published names or the log of calls. The callbacks work on the world itself, so a test can
 * change a file or a configuration text between two calls and see the tracker follow. They hold
 * the world's address: it must be declared before the tracker and must not be copied or moved
 * while the tracker lives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TavoAppFramework/core/hashing/MD5.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/features/content/FinisherContentRecords.h"
#include "game/features/content/RareGemConfigRecords.h"
#include "game/features/content/ResourceGroupTrackers.h"

namespace {

// Group files, known and loaded groups, configurations and what was asked, in order.
struct TrackerWorld {
    // Three separate facts about a group: its file is there, the resource system knows it, and it
    // is in memory. The tests that take content away erase from files alone.
    std::set<std::string> files, known, loaded;
    // Configuration texts by the configuration id that MakeContentItemGroups gives, not by item
    // name.
    std::map<std::string, std::string> configurations;
    // Names the group being worked on. One still set when DeletePendingGroups runs marks a group
    // that was not finished, and that group is deleted.
    std::string marker;
    int32_t scale = 3;
    std::vector<Tavo::ContentItemDescriptor> catalogue;
    std::vector<std::string> log;
    // The last list published for each kind; gems arrive under 0 and finishers under 1.
    std::map<int32_t, std::vector<std::string>> published;

    // Puts an item's content in place under names made with the current scale, so a changed scale
    // has to be set first. Without its harvest group a gem is not ready, while a finisher does not
    // need one. The text written is a bare object with a name: enough for a gem's record, but not
    // for a finisher's, which needs a state.
    void AddItem(const std::string& name, bool harvest = true)
    {
        const Tavo::ContentItemGroups g = Tavo::MakeContentItemGroups(name, scale);
        for (const std::string& group : {g.global, g.art, g.commonArt}) {
            files.insert(group);
            known.insert(group);
        }
        if (harvest) {
            files.insert(g.harvest);
            known.insert(g.harvest);
        }
        configurations[g.configuration] = "{\"name\":\"" + name + "\"}";
    }
    Tavo::ContentGroupServices Services()
    {
        Tavo::ContentGroupServices s;
        s.groupFileExists = [this](const std::string& g) { return files.count(g) > 0; };
        s.deleteGroupFile = [this](const std::string& g) {
            log.push_back("delete " + g);
            files.erase(g);
        };
        s.isGroupKnown = [this](const std::string& g) { return known.count(g) > 0; };
        s.isGroupLoaded = [this](const std::string& g) { return loaded.count(g) > 0; };
        // loadGroup and loadGroupData both leave the group loaded; they differ only in the log
        // word, which lets a test tell which way a group came in.
        s.loadGroup = [this](const std::string& g) {
            log.push_back("load " + g);
            loaded.insert(g);
        };
        s.loadGroupData = [this](const std::string& g) {
            log.push_back("data " + g);
            loaded.insert(g);
        };
        s.unloadGroup = [this](const std::string& g) {
            log.push_back("unload " + g);
            loaded.erase(g);
        };
        s.readConfiguration = [this](const std::string& id) {
            // The marker is logged as it stands at the moment of the read, the only way to see a
            // value that is cleared again afterwards.
            log.push_back("read with marker " + marker);
            // The count is checked first because operator[] would add an empty text for an unknown
            // id.
            return configurations.count(id) ? configurations[id] : std::string();
        };
        s.readMarker = [this] { return marker; };
        s.writeMarker = [this](const std::string& m) { marker = m; };
        s.crashValue = [this](const std::string& k, const std::string& v) {
            // Clearing a crash value leaves no line, so the log shows only the values that were
            // set.
            if (!v.empty())
                log.push_back(k + " " + v);
        };
        s.screenSizeClass = [this] { return scale; };
        s.catalogue = [this] { return catalogue; };
        s.publish = [this](int32_t kind, const std::vector<std::string>& names) { published[kind] = names; };
        return s;
    }
};

TEST(ResourceGroupTrackers, GroupNamesFollowTheScreenSizeClass)
{
    // Names are upper-cased, and only the art and harvest groups carry the scale: "zuvevadod" at 3
    // gives ZUVEVADOD_3X, while its common art, global and configuration names are the same on
    // every device.
    const Tavo::ContentItemGroups big = Tavo::MakeContentItemGroups("zuvevadod", 3);
    EXPECT_EQ(big.art, "ZUVEVADOD_3X");
    EXPECT_EQ(big.harvest, "ZUVEVADOD_HARVEST_3X");
    EXPECT_EQ(big.commonArt, "ZUVEVADOD_COMMON_ART");
    EXPECT_EQ(big.global, "ZUVEVADOD_GLOBAL");
    EXPECT_EQ(big.configuration, "RESFILE_CONFIGS_ZUVEVADOD_CONFIG");
    EXPECT_EQ(Tavo::MakeContentItemGroups("zuvevadod", 2).art, "ZUVEVADOD_2X");
}

TEST(ResourceGroupTrackers, AGemIsReadyOnlyWithAllItsGroupsAndAPendingGroupIsDeleted)
{
    TrackerWorld world;
    world.AddItem("ruby");
    world.AddItem("opal", false);
    // The last number is the priority. The two items with the second flag unset are published,
    // highest first: opal (9), then ruby (5). Jade has it set and is left out.
    world.catalogue = {{"ruby", true, false, 5}, {"opal", true, false, 9}, {"jade", true, true, 1}};
    // The start after an unfinished run: opal's global group is still marked.
    world.marker = "OPAL_GLOBAL";
    Tavo::RareGemResourceGroups gems(world.Services());
    EXPECT_TRUE(gems.DeletePendingGroups(false, true));
    // The crash value is set before the file is deleted, so a report of a crash during the
    // deletion would name the group.
    EXPECT_EQ(world.log.front(), "DeletingRSG OPAL_GLOBAL");
    EXPECT_EQ(world.log[1], "delete OPAL_GLOBAL");
    ASSERT_NE(gems.GetGemGroupState("ruby"), nullptr);
    EXPECT_EQ(gems.GetGemGroupState("ruby")->gemId, "ruby");
    EXPECT_EQ(gems.GetRareGemConfig("ruby"), gems.GetGemGroupState("ruby"));
    // Opal lacks its harvest group from the start and has now lost its global one too. It is still
    // published below: that list follows the catalogue, not readiness.
    EXPECT_EQ(gems.GetGemGroupState("opal"), nullptr);
    EXPECT_EQ(world.published[0], (std::vector<std::string>{"opal", "ruby"}));
    // The marker names the group only while its configuration is read.
    EXPECT_NE(std::find(world.log.begin(), world.log.end(), "read with marker RUBY_GLOBAL"), world.log.end());
    EXPECT_TRUE(world.marker.empty());

    // A marker is text read back from storage, so one that names no known group must not lead to
    // any deletion.
    world.marker = "../../etc/passwd";
    world.log.clear();
    gems.DeletePendingGroups(true, false);
    for (const std::string& line : world.log)
        EXPECT_EQ(line.rfind("delete", 0), std::string::npos) << line;

    // A configuration that does not read as an object gives no record: the gem stops being ready.
    for (const char* text : {"[1, 2]", "not json", "\"ruby\""}) {
        // Each text is valid enough to be read but is no object: an array, no JSON at all, a bare
        // string. Ruby had a record before the first of them, so a failed load must drop the old
        // record and not just skip making a new one.
        world.configurations[Tavo::MakeContentItemGroups("ruby", world.scale).configuration] = text;
        EXPECT_FALSE(gems.LoadConfigGroup("ruby")) << text;
        EXPECT_EQ(gems.GetGemGroupState("ruby"), nullptr) << text;
    }
}

// Every ready downloadable gem gets a rules object, a gem that is not ready none, and a gem that
// already has one (a built-in or an earlier call) keeps it.
TEST(ResourceGroupTrackers, ReadyGemsGetTheirRulesObjectsInTheEngine)
{
    TrackerWorld world;
    world.AddItem("ruby");
    world.AddItem("opal", false);
    world.AddItem("zuvevadod");
    world.catalogue = {{"ruby", true, false, 5}, {"opal", true, false, 9}, {"zuvevadod", true, false, 1}};
    Tavo::RareGemResourceGroups gems(world.Services());
    ASSERT_TRUE(gems.DeletePendingGroups(false, false));
    KruspCore::RareDuduLogic logics(nullptr);
    const std::size_t builtIns = logics.GetAll().size();
    // Zuvevadod is built in and also ready in the catalogue, the case in which a second rules
    // object could push out the first.
    KruspCore::RGLogic* builtIn = logics.FindRareGem("zuvevadod");
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(logics.FindRareGem("ruby"), nullptr);
    gems.RegisterRareGemLogics(logics);
    KruspCore::RGLogic* ruby = logics.FindRareGem("ruby");
    ASSERT_NE(ruby, nullptr);
    EXPECT_EQ(ruby->GetId(), "ruby");
    EXPECT_EQ(logics.FindRareGem("opal"), nullptr);
    EXPECT_EQ(logics.FindRareGem("zuvevadod"), builtIn);
    // Three gems in the catalogue add one object: ruby is new, opal is not ready and zuvevadod
    // already has its own.
    EXPECT_EQ(logics.GetAll().size(), builtIns + 1);
    // A second call must change nothing: the same pointer for ruby and the same total.
    gems.RegisterRareGemLogics(logics);
    EXPECT_EQ(logics.FindRareGem("ruby"), ruby);
    EXPECT_EQ(logics.GetAll().size(), builtIns + 1);
}

TEST(ResourceGroupTrackers, LoadingAnotherGemsArtUnloadsTheFirstOnesGroups)
{
    TrackerWorld world;
    world.AddItem("ruby");
    world.AddItem("opal");
    world.catalogue = {{"ruby", true, false, 1}, {"opal", true, false, 1}};
    Tavo::RareGemResourceGroups gems(world.Services());
    gems.DeletePendingGroups(false, false);
    // Drops the configuration reads that DeletePendingGroups logged, so that only the art calls
    // are compared.
    world.log.clear();
    EXPECT_TRUE(gems.LoadArt("ruby", 2));
    EXPECT_TRUE(gems.LoadArt("ruby", 2));
    // The second call finds ruby's groups loaded and asks for nothing, so the four entries are all
    // from the first.
    EXPECT_EQ(world.log.size(), 4u);
    EXPECT_TRUE(gems.LoadArt("opal", 1));
    // Level 2 loads the global and harvest groups in full and the two art groups as data; level 1
    // takes the art groups only. Ruby's four are unloaded before opal's first is loaded, so the
    // art of both is never in memory together.
    const std::vector<std::string> expected = {
        "load RUBY_GLOBAL",   "load RUBY_HARVEST_3X",   "data RUBY_3X",    "data RUBY_COMMON_ART",
        "unload RUBY_GLOBAL", "unload RUBY_HARVEST_3X", "unload RUBY_3X",  "unload RUBY_COMMON_ART",
        "data OPAL_3X",       "data OPAL_COMMON_ART"};
    EXPECT_EQ(world.log, expected);
    EXPECT_EQ(gems.GetArtGem(), "opal");
    EXPECT_FALSE(gems.LoadArt("missing", 2));
}

TEST(ResourceGroupTrackers, FinishersArePublishedByPriorityAndTheirArtKept)
{
    TrackerWorld world;
    world.AddItem("blaze", false);
    world.AddItem("frost", false);
    // AddItem's text has no state, and a finisher without one is not ready, so both get a small
    // state for scale 3.
    for (const char* name : {"blaze", "frost"})
        world.configurations[Tavo::MakeContentItemGroups(name, world.scale).configuration] =
            R"({"resources": {"3x": {"State1": {"Rest": {"mPropName": "spark"}}}}})";
    // Blaze is listed twice, with 2 and with 99. The first entry counts: frost (7) is published
    // ahead of it, and blaze appears once.
    world.catalogue = {{"blaze", true, false, 2}, {"frost", true, false, 7}, {"blaze", true, false, 99}};
    Tavo::ContentResourceGroups finishers(world.Services());
    EXPECT_TRUE(finishers.DeletePendingGroups(false, true));
    EXPECT_EQ(world.published[1], (std::vector<std::string>{"frost", "blaze"}));
    EXPECT_NE(finishers.FindRecord("blaze"), nullptr);
    EXPECT_TRUE(finishers.LoadArt("blaze", 2));
    // Unlike a gem's, a finisher's art stays when another's is loaded, so both names are kept
    // until UnloadAllArt.
    EXPECT_TRUE(finishers.LoadArt("frost", 1));
    EXPECT_EQ(finishers.GetKeptNames(), (std::vector<std::string>{"blaze", "frost"}));
    world.log.clear();
    finishers.UnloadAllArt();
    // Only what was loaded is unloaded: blaze came in at level 2 with its global group, frost at
    // level 1 without it.
    const std::vector<std::string> expected = {"unload BLAZE_GLOBAL", "unload BLAZE_3X", "unload BLAZE_COMMON_ART",
                                               "unload FROST_3X", "unload FROST_COMMON_ART"};
    EXPECT_EQ(world.log, expected);
    EXPECT_TRUE(finishers.GetKeptNames().empty());
    // With nothing kept, a second call must not unload any group again.
    finishers.UnloadAllArt();
    EXPECT_EQ(world.log.size(), expected.size());
}

} // namespace

namespace {

// The configured gems' records follow the catalogue's configured gems whose content is in place:
// a text that does not read keeps no record, the built-in gems have none, an unchanged text keeps
// its record (a board may hold it) and a gem whose content went loses it.
TEST(RareGemConfigRecords, RecordsFollowTheConfiguredGemsWhoseContentIsInPlace)
{
    TrackerWorld world;
    world.AddItem("ruby");
    world.AddItem("opal");
    world.AddItem("jade");
    world.AddItem("zuvevadod");
    const Tavo::ContentItemGroups ruby = Tavo::MakeContentItemGroups("ruby", world.scale);
    world.configurations[ruby.configuration] =
        R"({"harvest": {"title": "RUBY"}, "character": {"id": "character-ruby"},
            "resources": {"3x": {"mainImage": "RUBY_MAIN", "gemRotation": "RUBY_GEM"}}})";
    // Opal's groups are all in place; only its text is bad.
    world.configurations[Tavo::MakeContentItemGroups("opal", world.scale).configuration] = "not json";
    Tavo::RareGemConfigRecords records(world.Services(), world.scale);
    std::vector<Tavo::RareGemDescriptor> catalogue(5);
    // One gem for each reason to have no record: opal's text does not read, jade is not dynamic,
    // zuvevadod is built in and pearl has no content. That leaves ruby, so Refresh returns 1.
    const char* ids[] = {"ruby", "opal", "jade", "zuvevadod", "pearl"};
    for (size_t i = 0; i < catalogue.size(); ++i) {
        catalogue[i].mId = ids[i];
        catalogue[i].mIsDynamic = true;
    }
    catalogue[2].mIsDynamic = false;  // jade is listed as a gem of its own code

    EXPECT_EQ(records.Refresh(catalogue), 1u);
    const Tavo::RareGemConfig* record = records.GetRareGemConfig("ruby");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->gemId, "ruby");
    EXPECT_EQ(record->title, "RUBY");
    EXPECT_EQ(record->characterId, "character-ruby");
    for (const char* id : {"opal", "jade", "zuvevadod", "pearl"})
        EXPECT_EQ(records.GetRareGemConfig(id), nullptr) << id;

    EXPECT_EQ(records.Refresh(catalogue), 1u);
    EXPECT_EQ(records.GetRareGemConfig("ruby"), record) << "the unchanged text keeps its record";

    // The configuration text stays and only the art file goes, so Refresh has to check the files
    // again even for a gem whose text has not changed.
    world.files.erase(ruby.art);
    EXPECT_EQ(records.Refresh(catalogue), 0u);
    EXPECT_EQ(records.GetRareGemConfig("ruby"), nullptr) << "its art went";
}

}  // namespace

namespace {

// A finisher's animation content as the tracker reads it: the popup's frames and sounds, and the
// states of the device's screen-size class ("$.resources.3x" here) by key, "State1" at 0 and the
// pre-prestige state at -1, each with its rest, its acts by step and its popup; the text's MD5
// names the content. A document of another screen class only, or of no state, is not ready.
TEST(FinisherContentRecords, TheTrackerReadsTheStatesOfTheDevicesScreenClass)
{
    TrackerWorld world;  // scale 3
    world.AddItem("owl");
    const Tavo::ContentItemGroups owl = Tavo::MakeContentItemGroups("owl", world.scale);
    // Numbers may come as text: idleEnd "20" reads as 20 and mWidth "640" as 640. Of two sounds at
    // frame 3 the first stays. lastState bounds the steps that are read, so with "1" the action at
    // step 2 is dropped.
    const std::string text = R"({
        "popup": {"introEnd": 10, "idleEnd": "20", "sounds": [{"atFrame": 3, "soundID": "hoot"},
                                                               {"atFrame": 3, "soundID": "screech"}]},
        "resources": {"2x": {"State1": {"Rest": {"mPropName": "small"}}},
          "3x": {"State1": {"Rest": {"mWidth": "640", "mPropName": "feather", "mPreviewName": "peek"},
                            "ActorAction": {"lastState": "1", "0": "a0", "1": "a1", "2": "beyond"},
                            "PopUp": {"mBGAnim": "sky"}},
                 "State2": {"ActorIntro": {"lastState": 1.5, "0": "", "1": 7}},
                 "PrePrestige": {"Rest": {"mPropName": "golden"}}}}})";
    world.configurations[owl.configuration] = text;
    Tavo::ContentResourceGroups finishers(world.Services());
    ASSERT_TRUE(finishers.LoadConfigGroup("owl"));
    Tavo::FinisherActorConfig* record = finishers.FindRecord("owl");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetName(), "owl");
    EXPECT_EQ(record->GetIntroEndFrame(), 10);
    EXPECT_EQ(record->GetIdleEndFrame(), 20);
    EXPECT_EQ(record->GetPopupSounds(), (std::map<int32_t, std::string>{{3, "hoot"}}));
    // State1, State2 and the pre-prestige state; the 2x state is not among them.
    EXPECT_EQ(record->GetStateCount(), 3u);
    EXPECT_TRUE(record->HasState(1));
    EXPECT_TRUE(record->HasPrePrestigeState());
    // A new record stands at key 0, which is State1.
    const Tavo::FinisherActorState* first = record->GetCurrentState();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->mWidth, 640.0f);
    EXPECT_EQ(first->mPropName, "feather");
    EXPECT_EQ(first->mPreviewName, "peek");
    EXPECT_EQ(first->mActionFrames, (std::map<int32_t, std::string>{{0, "a0"}, {1, "a1"}}));
    EXPECT_EQ(first->mPopupBGAnim, "sky");
    // Key 1 is State2. Its lastState of 1.5 still lets step 1 in, and the number 7 there becomes
    // the text "7".
    record->SetState(1, false);
    ASSERT_NE(record->GetCurrentState(), nullptr);
    EXPECT_EQ(record->GetCurrentState()->mIntroFrames, (std::map<int32_t, std::string>{{1, "7"}}));
    // State2 gives no width, and -1 stands for one that was not given.
    EXPECT_FLOAT_EQ(record->GetCurrentState()->mWidth, -1.0f);
    // With the second argument true the pre-prestige state is chosen, whatever key comes with it.
    record->SetState(1, true);
    EXPECT_EQ(record->GetCurrentState()->mPropName, "golden");
    EXPECT_EQ(record->GetSoundEventName("Play_Rozazi_enter"), "Play_Rozazi_LastHurrah_owl");
    // The checksum is taken over the raw text, so a change in blanks alone already counts as new
    // content.
    EXPECT_EQ(finishers.GetRecordChecksum("owl"), Tavo::MD5ToHexString(text));

    for (const char* refused :
         {"not json", "[1]", R"({"popup": {"introEnd": 1}})", R"({"resources": {"2x": {"State1": {}}}})",
          // The plain ".State0" and ".width" of no screen class are no state.
          R"({"resources": {"State0": {"width": 640, "prop": "feather"}}})"}) {
        world.configurations[owl.configuration] = refused;
        // A refused text must clear the lookup and the checksum along with the load, or the old
        // checksum would vouch for content that is gone.
        EXPECT_FALSE(finishers.LoadConfigGroup("owl")) << refused;
        EXPECT_EQ(finishers.FindRecord("owl"), nullptr) << refused;
        EXPECT_EQ(finishers.GetRecordChecksum("owl"), "") << refused;
    }
}

// The records follow the asset ids whose content is in place and reads.
TEST(FinisherContentRecords, RecordsFollowTheAssetsWhoseContentIsInPlace)
{
    TrackerWorld world;
    world.AddItem("owl");
    world.AddItem("fox");
    const Tavo::ContentItemGroups owl = Tavo::MakeContentItemGroups("owl", world.scale);
    world.configurations[owl.configuration] = R"({"resources": {"3x": {"Rest": {"mPropName": "feather"}}}})";
    Tavo::FinisherContentRecords records(world.Services());
    // Fox has all its files but only AddItem's plain text, and "missing" has no files; an id that
    // is not ready is passed over and does not stop the others.
    EXPECT_EQ(records.Refresh({"owl", "fox", "missing", ""}), 1u) << "fox's content has no state";
    const Tavo::FinisherActorConfig* record = records.Find("owl");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(records.Find("fox"), nullptr);
    EXPECT_EQ(records.Refresh({"owl"}), 1u);
    EXPECT_EQ(records.Find("owl"), record) << "the unchanged text keeps its record";
    // New text gives a new record; the one it replaces stays readable (a running finisher holds it).
    world.configurations[owl.configuration] = R"({"resources": {"3x": {"State1": {"Rest": {"mPropName": "quill"}}}}})";
    EXPECT_EQ(records.Refresh({"owl"}), 1u);
    const Tavo::FinisherActorConfig* changed = records.Find("owl");
    ASSERT_NE(changed, nullptr);
    // The old record is still allocated, so a differing address proves that it was replaced and
    // not rewritten in place under whoever holds it.
    EXPECT_NE(changed, record);
    world.files.erase(owl.art);
    EXPECT_EQ(records.Refresh({"owl"}), 0u);
    EXPECT_EQ(records.Find("owl"), nullptr);
    // Both pointers are read after Find has stopped giving them out, which is valid only because
    // the records object, still in scope, keeps what it retires.
    EXPECT_EQ(record->GetName(), "owl");
    EXPECT_EQ(changed->GetName(), "owl") << "records that are no longer ready are retired, not freed";
}

}  // namespace
