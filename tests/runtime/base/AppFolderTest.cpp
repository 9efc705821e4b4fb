#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/fs/AppFolder.hpp"

namespace {

namespace fs = std::filesystem;

TEST(AppFolder, ResolvesOnlyInsideTheFolder) {
    const fs::path base = fs::temp_directory_path() / "dorvel_appfolder_test";
    fs::remove_all(base);
    fs::create_directories(base / "services");
    fs::create_directories(base.string() + "_outside");
    std::ofstream(base / "services" / "a.xml") << "x";
    fs::create_directory_symlink(base.string() + "_outside", base / "escape");

    struct Case { const char* path; bool ok; };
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

}  // namespace
