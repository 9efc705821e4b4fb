/*
 * Exercises two resolvers that turn a relative path into a location under a base folder, or into
 * an empty result when the path is refused. Each test builds a small tree in the system's
 * temporary folder, with a sibling folder outside the base and symbolic links leading to it. A
 * table of paths then runs through one resolver, and both folders are removed at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/fs/AppFolder.hpp"

namespace {

namespace fs = std::filesystem;

TEST(AppFolder, ResolvesOnlyInsideTheFolder) {
    const fs::path base = fs::temp_directory_path() / "dorvel_appfolder_test";
    // A tree left by an aborted run would make the symlink creation below throw, because the link
    // would already exist.
    fs::remove_all(base);
    fs::create_directories(base / "services");
    fs::create_directories(base.string() + "_outside");
    std::ofstream(base / "services" / "a.xml") << "x";
    fs::create_directory_symlink(base.string() + "_outside", base / "escape");

    struct Case { const char* path; bool ok; };
    // A missing file still resolves. The path "services/../a.xml" is refused even though it would
    // land back inside the base.
    const Case cases[] = {
        {"./services/a.xml", true}, {"services/a.xml", true}, {"services/missing.xml", true},
        {"", false}, {"/etc/passwd", false}, {"../x", false}, {"services/../../x", false},
        {"services/../a.xml", false}, {"http://example.com/a", false}, {"file:///etc/passwd", false},
        {"escape/secret", false}, {".", false},
    };
    for (const auto& c : cases) {
        auto r = rt::fs::resolveInside(base, c.path);
        EXPECT_EQ(r.has_value(), c.ok) << c.path;
        if (r) EXPECT_EQ(r->string().rfind(fs::weakly_canonical(base).string(), 0), 0u) << c.path;
    }
    fs::remove_all(base);
    fs::remove_all(base.string() + "_outside");
}

TEST(AppFolder, AnEntryMayLinkOutButItsFoldersMayNot) {
    const fs::path base = fs::temp_directory_path() / "dorvel_appfolder_entry_test";
    const fs::path outside = base.string() + "_outside";
    fs::remove_all(base);
    fs::remove_all(outside);
    fs::create_directories(base / "fonts");
    fs::create_directories(outside);
    std::ofstream(outside / "face.ttf") << "x";
    fs::create_symlink(outside / "face.ttf", base / "fonts" / "face.ttf");
    fs::create_directory_symlink(outside, base / "escape");

    struct Case {
        const char* path;
        bool ok;
    };
    // Here "fonts/.." and "." are refused because they name the base itself, not an entry in it.
    const Case cases[] = {
        {"fonts/face.ttf", true},
        {"./fonts/face.ttf", true},
        {"fonts/missing.ttf", true},
        {"top.ttf", true},
        {"escape/face.ttf", false},
        {"fonts/../escape/face.ttf", false},
        {"../x", false},
        {"fonts/..", false},
        {"", false},
        {".", false},
        {"/etc/passwd", false},
        {"file:///etc/passwd", false},
    };
    const auto canonicalBase = fs::weakly_canonical(base);
    for (const auto& c : cases) {
        const auto r = rt::fs::resolveEntryInside(base, c.path);
        EXPECT_EQ(r.has_value(), c.ok) << c.path;
        // The trailing slash matters: the sibling folder's path also begins with the base's full
        // name, and only the separator tells them apart.
        if (r) EXPECT_EQ(r->string().rfind(canonicalBase.string() + "/", 0), 0u) << c.path << " -> " << *r;
    }
    // The link is kept as it is, and reading through it reaches the file.
    const auto linked = rt::fs::resolveEntryInside(base, "fonts/face.ttf");
    ASSERT_TRUE(linked);
    EXPECT_TRUE(fs::is_symlink(*linked));
    EXPECT_TRUE(fs::is_regular_file(*linked));
    fs::remove_all(base);
    fs::remove_all(outside);
}

}  // namespace
