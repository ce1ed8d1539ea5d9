// The user-private value files: a value set as it is writes nothing, a change goes through the
// background writer (and is read back before it lands), and a process killed between its saves
// leaves the last good file whole.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/core/storage/FileSync.h"
#include "TavoAppFramework/core/storage/SavedFileRecovery.h"
#include "platform/linux/files/PrivateFile.h"
#include "platform/linux/files/PrivateValueStore.h"

namespace {

class PrivateFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = (std::filesystem::temp_directory_path() /
                 ("privatefile_" + std::to_string(::getpid()) + "_" + std::to_string(++sRuns) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string();
        std::filesystem::remove_all(mRoot);
    }
    void TearDown() override { std::filesystem::remove_all(mRoot); }

    // A folder of its own for every run of a test, even a repeated one: the places the process
    // has synced are counted once each for its whole life.
    static inline int sRuns = 0;

    static Tavo::RegistryValue Number(int64_t number)
    {
        Tavo::RegistryValue value;
        value.number = number;
        return value;
    }
    // The store's number `name`, read as a new process would (-1 when it has none).
    int64_t StoredNumber(const std::string& name)
    {
        Tavo::PrivateValueStore store(mRoot);
        Tavo::RegistryValue value;
        if (!store.Open("values") || !store.Get(name, value))
            return -1;
        return value.number;
    }

    std::string mRoot;
};

TEST_F(PrivateFileTest, AValueSetAsItIsWritesNothing)
{
    Tavo::PrivateValueStore store(mRoot);
    ASSERT_TRUE(store.Open("values"));
    const Tavo::RegistryValue one = Number(1), two = Number(2);
    struct Case {
        const Tavo::RegistryValue* value;
        uint64_t syncs;  // the file and its folder for a change
    } cases[] = {{&one, 2}, {&one, 0}, {&two, 2}, {&two, 0}, {nullptr, 2}, {nullptr, 0}};
    const uint64_t placesBefore = Tavo::GetFileSyncCounts().places;
    for (const Case& step : cases) {
        const uint64_t before = Tavo::GetFileSyncCounts().mainThread;
        EXPECT_TRUE(store.Set("n", step.value));
        EXPECT_EQ(Tavo::GetFileSyncCounts().mainThread - before, step.syncs);
        EXPECT_EQ(StoredNumber("n"), step.value ? step.value->number : -1);
    }
    // Three writes, each through a temporary file of its own, flushed two places: the file under
    // its own name and its folder.
    EXPECT_EQ(Tavo::GetFileSyncCounts().places - placesBefore, 2u);
}

TEST_F(PrivateFileTest, ALastGoodCopyIsWrittenWithoutASync)
{
    {
        Tavo::PrivateValueStore store(mRoot);
        ASSERT_TRUE(store.Open("values"));
        const Tavo::RegistryValue one = Number(1);
        ASSERT_TRUE(store.Set("n", &one));
    }
    // The next store reads the file as good and leaves its copy beside it, flushing nothing: a
    // copy is read only once its file is damaged.
    const uint64_t before = Tavo::GetFileSyncCounts().mainThread;
    Tavo::PrivateValueStore store(mRoot);
    ASSERT_TRUE(store.Open("values"));
    EXPECT_EQ(Tavo::GetFileSyncCounts().mainThread, before);
    const std::string copy = store.GetPath() + Tavo::kGoodCopySuffix;
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(store.GetPath()));
    // The file itself is flushed as ever: the file and its folder.
    const Tavo::RegistryValue two = Number(2);
    EXPECT_TRUE(store.Set("n", &two));
    EXPECT_EQ(Tavo::GetFileSyncCounts().mainThread - before, 2u);
}

TEST_F(PrivateFileTest, ChangesGoThroughTheWriterAndAreReadBeforeTheyLand)
{
    Tavo::BackgroundFileWriter writer({}, std::chrono::hours(1));
    Tavo::BackgroundFileWriter::Install(&writer);
    const uint64_t mainBefore = Tavo::GetFileSyncCounts().mainThread;
    Tavo::PrivateValueStore store(mRoot);
    ASSERT_TRUE(store.Open("values"));
    for (int64_t n : {1, 2, 3, 3, 3}) {
        const Tavo::RegistryValue value = Number(n);
        EXPECT_TRUE(store.Set("n", &value));
    }
    // Not on disk yet, but another store of the process reads the newest value.
    EXPECT_FALSE(std::filesystem::exists(store.GetPath()));
    EXPECT_EQ(StoredNumber("n"), 3);
    writer.EndFrame();
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(writer.GetWritesDone(), 1u);
    // An unchanged value after the write: nothing more.
    const Tavo::RegistryValue three = Number(3);
    EXPECT_TRUE(store.Set("n", &three));
    EXPECT_FALSE(writer.HasPending(store.GetPath()));
    EXPECT_EQ(Tavo::GetFileSyncCounts().mainThread, mainBefore);
    // Without the writer a store reads what is on disk (and leaves its good copy at once).
    Tavo::BackgroundFileWriter::Install(nullptr);
    EXPECT_EQ(StoredNumber("n"), 3);
}

TEST_F(PrivateFileTest, AProcessKilledBetweenItsSavesLeavesTheLastGoodFile)
{
    // A value large enough that a kill often lands inside a write.
    Tavo::RegistryValue padding;
    padding.kind = Tavo::RegistryValue::Kind::Data;
    padding.data.assign(64 * 1024, 0x5a);
    for (const int64_t killAfter : {3, 25, 60}) {
        std::filesystem::remove_all(mRoot);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves one change a frame, as the program does, until it is killed.
            Tavo::BackgroundFileWriter writer;
            Tavo::BackgroundFileWriter::Install(&writer);
            Tavo::PrivateValueStore store(mRoot);
            if (!store.Open("values"))
                ::_exit(3);
            for (int64_t n = 1;; ++n) {
                padding.data[static_cast<size_t>(n) % padding.data.size()] ^= 1;
                const Tavo::RegistryValue value = Number(n);
                store.Set("pad", &padding);
                store.Set("n", &value);
                writer.EndFrame();
            }
        }
        int64_t seen = -1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (seen < killAfter && std::chrono::steady_clock::now() < until) {
            seen = StoredNumber("n");
            std::this_thread::yield();
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_GE(seen, killAfter) << "the saving process wrote too little";

        // The file is whole: every line reads, and it holds the last value seen or a later one.
        std::string text;
        ASSERT_TRUE(Tavo::ReadPrivateFile(mRoot + "/values.prefs", text));
        const auto values = Tavo::PrivateValueStore::Parse(text);
        EXPECT_EQ(Tavo::PrivateValueStore::Serialise(values), text);
        ASSERT_EQ(values.count("pad"), 1u);
        EXPECT_EQ(values.at("pad").data.size(), padding.data.size());
        ASSERT_EQ(values.count("n"), 1u);
        EXPECT_GE(values.at("n").number, seen);
    }
}

TEST_F(PrivateFileTest, AFolderInTheFilesPlaceIsMovedAsideAndTheValueIsSaved)
{
    // Left there by a damaged copy or another program, the folder would make every save fail.
    std::filesystem::create_directories(mRoot + "/values/inner");
    ASSERT_TRUE(Tavo::WritePrivateFileAtomically(mRoot + "/values", "kept"));
    std::ifstream in(mRoot + "/values", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "kept");
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mRoot))
        if (entry.path().filename().string().rfind("values.damaged-", 0) == 0)
            aside += std::filesystem::is_directory(entry.path() / "inner") ? 1 : 0;
    EXPECT_EQ(aside, 1);
}

} // namespace

namespace {

// Each kind of damage to a value file: the damaged file is kept aside and the values come back
// from the copy the last good open left; without that copy the store starts empty and the file
// is named for the player's notice.
TEST_F(PrivateFileTest, ADamagedValueFileIsKeptAsideAndReadFromItsLastGoodCopy)
{
    const std::string file = mRoot + "/values.prefs";
    const struct {
        const char* name;
        void (*apply)(const std::string& file);
    } damages[] = {
        {"cut short", [](const std::string& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) - 3); }},
        {"garbled", [](const std::string& f) { std::ofstream(f, std::ios::app) << "n zz 12\n"; }},
        {"a folder", [](const std::string& f) {
             std::filesystem::remove(f);
             std::filesystem::create_directories(f + "/inner");
         }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::filesystem::remove_all(mRoot);
        {
            Tavo::PrivateValueStore store(mRoot);
            ASSERT_TRUE(store.Open("values"));
            const Tavo::RegistryValue seven = Number(7);
            ASSERT_TRUE(store.Set("n", &seven));
        }
        ASSERT_EQ(StoredNumber("n"), 7);  // this good open leaves the copy
        ASSERT_TRUE(std::filesystem::exists(file + ".lastgood"));
        Tavo::TakeUnrecoveredDamagedFiles();
        damage.apply(file);
        EXPECT_EQ(StoredNumber("n"), 7);
        int aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(mRoot))
            aside += entry.path().filename().string().rfind("values.prefs.damaged-", 0) == 0;
        EXPECT_EQ(aside, 1);
        EXPECT_TRUE(Tavo::TakeUnrecoveredDamagedFiles().empty());

        // The recovered values are written back at the next value set, changed or not.
        {
            Tavo::PrivateValueStore store(mRoot);
            ASSERT_TRUE(store.Open("values"));
            const Tavo::RegistryValue seven = Number(7);
            ASSERT_TRUE(store.Set("n", &seven));
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_EQ(StoredNumber("n"), 7);

        std::filesystem::remove(file + ".lastgood");
        damage.apply(file);
        EXPECT_EQ(StoredNumber("n"), -1);
        EXPECT_EQ(Tavo::TakeUnrecoveredDamagedFiles(), std::vector<std::string>{file});
    }
}

} // namespace
