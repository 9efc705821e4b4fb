// The private application folder of the end-to-end tests: it costs no copy
// of what a run only reads, and nothing a test does to it reaches the
// build's folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/PrivateAppFolder.hpp"
#include "support/TempFolderTest.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;

// The parent folders are made as needed, and the temporary stream closes the file before the
// function returns.
void put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Two paths with the same inode on one file system are hard links to one file. lstat looks at a
// symbolic link itself and not at its target; a path that cannot be read gives 0.
ino_t inode(const fs::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

class PrivateApp : public testsupport::TempFolderTest {
protected:
    PrivateApp() : TempFolderTest("e2e-private-app") {
        build = dir / "build";
        put(build / "flashvars.xml", "<flashvars>127.0.0.1:8408</flashvars>");
        put(build / "services/LogService.so", "module");
        put(build / "subApplications/Game/data/gameInfo.json", "{\"levels\": 1}");
        put(build / "fonts/empty/.keep", "");
        // The target is relative, so it resolves inside whichever folder holds the link.
        fs::create_directory_symlink("services", build / "modules");
    }
    fs::path build;
};

TEST_F(PrivateApp, SharesWhatARunReadsAndCopiesWhatTheTestRewrites) {
    const testsupport::PrivateAppFolder app(build, dir / "app", {"subApplications/Game/data/gameInfo.json"});
    const fs::path& copy = app.path();
    EXPECT_EQ(inode(copy / "services/LogService.so"), inode(build / "services/LogService.so")) << "linked";
    EXPECT_EQ(inode(copy / "fonts/empty/.keep"), inode(build / "fonts/empty/.keep"));
    for (const char* own : {"flashvars.xml", "subApplications/Game/data/gameInfo.json"}) {
        // Different inodes with equal content mean a real copy. The JSON file is copied because
        // the constructor's list names it, flashvars.xml although nothing names it.
        EXPECT_NE(inode(copy / own), inode(build / own)) << own;
        EXPECT_EQ(readFile(copy / own), readFile(build / own)) << own;
    }
    EXPECT_TRUE(fs::is_symlink(copy / "modules"));
    // Had the link been made absolute, the private folder's modules would lead back into the
    // build.
    EXPECT_EQ(fs::read_symlink(copy / "modules"), "services");
}

// Writing into a hard-linked file in place would change the build's file as well, since both names
// share one inode. The replacement must therefore put a new file under the name.
TEST_F(PrivateApp, ReplacingAFileNeverChangesTheBuilds) {
    const testsupport::PrivateAppFolder app(build, dir / "app");
    // A linked file as much as a copied one.
    testsupport::replaceFile(app.path() / "services/LogService.so", "damaged");
    // Only the port changes: 8408 becomes 40123 and the host stays.
    testsupport::pointAtServer(app.path(), 40123);
    EXPECT_EQ(readFile(app.path() / "services/LogService.so"), "damaged");
    EXPECT_EQ(readFile(app.path() / "flashvars.xml"), "<flashvars>127.0.0.1:40123</flashvars>");
    EXPECT_EQ(readFile(build / "services/LogService.so"), "module");
    EXPECT_EQ(readFile(build / "flashvars.xml"), "<flashvars>127.0.0.1:8408</flashvars>");
    // A name with the process id would be the temporary file of a replacement; none may be left
    // behind.
    EXPECT_FALSE(fs::exists(app.path() / ("services/.LogService.so." + std::to_string(::getpid())))) << "nothing aside";
}

TEST_F(PrivateApp, AfterAFailureOnlyTheTestsOwnFilesStay) {
    const testsupport::PrivateAppFolder app(build, dir / "app");
    // This file began as a link, since no list was given. Replacing it makes it the test's own, so
    // it must survive removeLinked().
    testsupport::replaceFile(app.path() / "subApplications/Game/data/gameInfo.json", "{}");
    put(app.path() / "fonts/run.log", "what happened");
    app.removeLinked();
    EXPECT_TRUE(fs::exists(app.path() / "flashvars.xml"));
    EXPECT_TRUE(fs::exists(app.path() / "subApplications/Game/data/gameInfo.json"));
    EXPECT_TRUE(fs::exists(app.path() / "fonts/run.log"));
    EXPECT_TRUE(fs::is_symlink(app.path() / "modules"));
    // services held nothing but a linked file and disappears with it, whereas fonts stays because
    // run.log was written there.
    EXPECT_FALSE(fs::exists(app.path() / "services")) << "a folder of linked files only goes";
    EXPECT_FALSE(fs::exists(app.path() / "fonts/empty"));
    EXPECT_EQ(readFile(build / "services/LogService.so"), "module") << "the build's file stays";
}

} // namespace
