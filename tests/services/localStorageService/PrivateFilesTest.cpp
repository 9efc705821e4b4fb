// Receipts and progress are the player's own: the storage folder is 0700,
// the database and every file the service writes are 0600, whatever the
// umask, and files left world-readable by an earlier run are narrowed when
// the service opens them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/DebugOutput.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/fs/PrivateFiles.hpp"
#include "services/deviceDataService/DeviceDataService.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/localStorageService/LocalStorageService.hpp"
#include "services/localStorageService/ServiceUtilityAccessor.hpp"

namespace fs = std::filesystem;
using services::localStorageService::LocalStorageService;
using services::localStorageService::ServiceUtilityAccessor;

namespace {

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFu;
}

class PrivateStorageTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        char pattern[] = "/tmp/dorvel-private-XXXXXX";
        root = mkdtemp(pattern);
        store = root / "store";
        rt::fs::setStorageFolder(store);
        savedMask = ::umask(022);  // the usual umask, which gives 0755 and 0644
    }
    void TearDown() override {
        ::umask(savedMask);
        core.services.erase("LocalStorageService");
        service.reset();
        ServiceUtilityAccessor::clear();
        rt::fs::setStorageFolder({});
        std::error_code ec;
        fs::remove_all(root, ec);
        FoundationTest::TearDown();
    }
    void startService() {
        core.services.erase("LocalStorageService");
        service.reset();
        service = std::make_shared<LocalStorageService>();
        auto ready = std::make_shared<int>(0);
        EXPECT_FALSE(svctest::startModule(core, service, "LocalStorageService", 140, ready));
        ASSERT_TRUE(loop.settle());
        ASSERT_EQ(service->opened(), std::optional<bool>(true));
    }
    void onDevice() {
        core.device = true;
        auto device = std::make_shared<services::deviceDataService::DeviceDataService>();
        device->setBaseProperties(&core, "DeviceDataService", 137);
        ServiceUtilityAccessor::DEVICE_DATA_SERVICE = device;
    }

    fs::path root, store;
    mode_t savedMask = 022;
    std::shared_ptr<LocalStorageService> service;
};

TEST_F(PrivateStorageTest, AFreshFolderAndDatabaseArePrivate) {
    startService();
    EXPECT_EQ(modeOf(store), 0700u);
    EXPECT_EQ(modeOf(store / "DorvelCat.db"), 0600u);

    // A write goes through the journal, which SQLite gives the database's mode.
    bool written = false;
    service->executeSQLStatement(service->purchaseQueries().insert(),
                                 LocalStorageService::Parameters{{"userId", 7}, {"market", "Android"}, {"sku", "gems"},
                                                                 {"receipt", "r"}, {"isConsumed", 1}, {"isNotified", 0}},
                                 [&](auto) { written = true; });
    ASSERT_TRUE(loop.settle());
    EXPECT_TRUE(written);
    for (const auto& entry : fs::directory_iterator(store))
        EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
}

TEST_F(PrivateStorageTest, FilesLeftWorldReadableAreNarrowedOnOpen) {
    fs::create_directories(store);
    ::chmod(store.c_str(), 0755);
    { std::ofstream(store / "DorvelCat.db"); }  // an empty file is an empty database
    ::chmod((store / "DorvelCat.db").c_str(), 0644);
    { std::ofstream(store / "DorvelCat.db-journal"); }
    ::chmod((store / "DorvelCat.db-journal").c_str(), 0644);
    startService();
    EXPECT_EQ(modeOf(store), 0700u);
    EXPECT_EQ(modeOf(store / "DorvelCat.db"), 0600u);
    if (fs::exists(store / "DorvelCat.db-journal")) EXPECT_EQ(modeOf(store / "DorvelCat.db-journal"), 0600u);
}

// The storage folder, or the database file, replaced by a link: the service
// opens nothing through it (start-up goes on without local data) and says
// why; what the link leads to is left as it was.
TEST_F(PrivateStorageTest, ALinkInThePlaceOfTheFolderOrTheDatabaseIsRefused) {
    const fs::path shared = root / "shared";
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 0775);
    fs::create_directory_symlink(shared, store);
    base::DebugCapture debug;
    service = std::make_shared<LocalStorageService>();
    auto ready = std::make_shared<int>(0);
    svctest::startModule(core, service, "LocalStorageService", 140, ready);
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(*ready, 1);
    EXPECT_EQ(service->opened(), std::optional<bool>(false));
    EXPECT_EQ(modeOf(shared), 0775u);
    EXPECT_FALSE(fs::exists(shared / "DorvelCat.db"));
    EXPECT_THAT(debug.lines(), ::testing::Contains(::testing::HasSubstr(store.string() + " is a symbolic link")));

    // The folder is real, the database a link to a file elsewhere.
    core.services.erase("LocalStorageService");
    service.reset();
    debug.clear();
    fs::remove(store);
    fs::create_directories(store);
    { std::ofstream(shared / "other.db"); }
    ::chmod((shared / "other.db").c_str(), 0664);
    fs::create_symlink(shared / "other.db", store / "DorvelCat.db");
    service = std::make_shared<LocalStorageService>();
    svctest::startModule(core, service, "LocalStorageService", 140, ready);
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(service->opened(), std::optional<bool>(false));
    EXPECT_EQ(modeOf(shared / "other.db"), 0664u);
    EXPECT_EQ(fs::file_size(shared / "other.db"), 0u);
    EXPECT_THAT(debug.lines(), ::testing::Contains(::testing::HasSubstr("is a symbolic link")));
}

TEST_F(PrivateStorageTest, SavedFilesAndTheirFoldersArePrivate) {
    startService();
    onDevice();
    const LocalStorageService::Bytes bytes{'s', 'e', 'c', 'r', 'e', 't'};
    service->saveLocalFile("cache/pic.bin", bytes);
    EXPECT_EQ(modeOf(store / "cache"), 0700u);
    EXPECT_EQ(modeOf(store / "cache" / "pic.bin"), 0600u);
    EXPECT_EQ(service->readLocalFile("cache/pic.bin").value(), bytes);

    // An existing world-readable file is narrowed when it is written again.
    { std::ofstream(store / "old.txt") << "a much longer old text"; }
    ::chmod((store / "old.txt").c_str(), 0644);
    service->saveLocalFile("old.txt", bytes);
    EXPECT_EQ(modeOf(store / "old.txt"), 0600u);
    EXPECT_EQ(service->readLocalFile("old.txt").value(), bytes);
}

TEST(PrivateFiles, AWriteReplacesTheFileWholeAndNeverWritesThroughIt) {
    char pattern[] = "/tmp/dorvel-private-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const fs::path file = dir / "save.bin";
    { std::ofstream(file) << "the old save, whole"; }
    ::chmod(file.c_str(), 0644);
    // A second name of the old file: a write in place would change it too.
    fs::create_hard_link(file, dir / "old-name.bin");
    EXPECT_EQ(rt::fs::writePrivateFile(file, "new"), "");
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(file), "new");
    EXPECT_EQ(read(dir / "old-name.bin"), "the old save, whole") << "the old file was replaced, not rewritten";
    EXPECT_EQ(modeOf(file), 0600u);
    // Nothing is left aside.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"old-name.bin", "save.bin"}));

    // A link in the file's place is not followed; a missing folder fails;
    // either way what is there stays as it was.
    fs::create_symlink(dir / "old-name.bin", dir / "link.bin");
    EXPECT_NE(rt::fs::writePrivateFile(dir / "link.bin", "x"), "");
    EXPECT_EQ(read(dir / "old-name.bin"), "the old save, whole");
    EXPECT_NE(rt::fs::writePrivateFile(dir / "missing" / "save.bin", "x"), "");
    EXPECT_FALSE(fs::exists(dir / "missing"));
    fs::remove_all(dir);
}

// Modes are only ever taken away, and never through a link.
TEST(PrivateFiles, StorageModesAreNarrowedNeverWidenedNorChangedThroughALink) {
    char pattern[] = "/tmp/dorvel-private-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    struct Case {
        const char* name;
        unsigned before, after;
    };
    for (const auto& c :
         {Case{"wider", 0755, 0700}, Case{"wider, group only", 0770, 0700}, Case{"private", 0700, 0700},
          Case{"narrower", 0300, 0300}, Case{"read-only", 0500, 0500}, Case{"read-only for all", 0555, 0500}}) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / ("folder-" + std::to_string(c.before));
        const fs::path file = dir / ("file-" + std::to_string(c.before));
        fs::create_directory(folder);
        ::chmod(folder.c_str(), c.before);
        { std::ofstream(file) << "x"; }
        ::chmod(file.c_str(), c.before & 0666);
        EXPECT_EQ(rt::fs::makePrivateFolder(folder), "");
        EXPECT_EQ(modeOf(folder), c.after);
        EXPECT_EQ(rt::fs::narrowToPrivate(file), "");
        EXPECT_EQ(modeOf(file), c.after & 0666);
        ::chmod(folder.c_str(), 0700);
    }

    // A link in the folder's place (to a shared folder) is refused and what
    // it leads to keeps its mode.
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 0775);
    fs::create_directory_symlink(shared, dir / "store");
    const std::string refused = rt::fs::makePrivateFolder(dir / "store");
    EXPECT_THAT(refused, ::testing::HasSubstr((dir / "store").string() + " is a symbolic link"));
    EXPECT_EQ(modeOf(shared), 0775u);
    // A link in a file's place is left as it is, and what it leads to too.
    { std::ofstream(shared / "target") << "x"; }
    ::chmod((shared / "target").c_str(), 0664);
    fs::create_symlink(shared / "target", dir / "link");
    EXPECT_EQ(rt::fs::narrowToPrivate(dir / "link"), "");
    EXPECT_EQ(modeOf(shared / "target"), 0664u);
    fs::remove_all(dir);
}

TEST(PrivateFiles, SharedStickyFoldersAreLeftAlone) {
    const auto tmp = fs::temp_directory_path();
    const unsigned before = modeOf(tmp);
    EXPECT_EQ(rt::fs::makePrivateFolder(tmp), "");
    EXPECT_EQ(modeOf(tmp), before);
    // A file where the folder should be is an error, not a crash.
    char pattern[] = "/tmp/dorvel-private-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    { std::ofstream(dir / "plain"); }
    EXPECT_NE(rt::fs::makePrivateFolder(dir / "plain"), "");
    fs::remove_all(dir);
}

} // namespace
