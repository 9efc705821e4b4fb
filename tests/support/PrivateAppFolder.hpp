#pragma once
// A private application folder for a test's runs, made without copying the
// build's modules, libraries, art and fonts: every file a run only reads is
// a hard link to the build's own (a copy when the two folders sit on
// different file systems), and every file the test rewrites is a real copy.
// The launchers are linked, not symbolically linked, so that a launcher
// finds its folder (/proc/self/exe) in the private one.
//
// A hard-linked file is the build's file under a second name: writing it in
// place changes the build. Files of a private folder are therefore only
// ever changed through replaceFile (written aside, then renamed over the
// old name), which leaves the build's file as it was.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "support/LauncherRun.hpp"

namespace testsupport {

// Puts `text` in `file` through a new file renamed over it: a file that is a
// hard link to another is replaced, never written through.
inline void replaceFile(const std::filesystem::path& file, const std::string& text) {
    namespace fs = std::filesystem;
    const fs::path aside = file.parent_path() / ("." + file.filename().string() + "." + std::to_string(::getpid()));
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) throw std::runtime_error("cannot write " + aside.string());
    }
    fs::rename(aside, file);
}

// Points the configuration of an application folder at a stand-in server
// listening on 127.0.0.1:`port`.
inline void pointAtServer(const std::filesystem::path& app, int port) {
    replaceFile(app / "flashvars.xml", withServerPort(readFile(app / "flashvars.xml"), port));
}

class PrivateAppFolder {
public:
    // Makes `to` (which must not exist yet) from `from`. `copies` names the
    // files, relative to the folder, that the test rewrites; the
    // configuration is always one of them.
    PrivateAppFolder(const std::filesystem::path& from, std::filesystem::path to,
                     const std::vector<std::filesystem::path>& copies = {})
        : path_(std::move(to)) {
        namespace fs = std::filesystem;
        std::vector<fs::path> copied{"flashvars.xml"};
        copied.insert(copied.end(), copies.begin(), copies.end());
        fs::create_directories(path_);
        for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
            // Lexically: relative() would resolve a symbolic link to its target.
            const fs::path relative = it->path().lexically_relative(from);
            const fs::path target = path_ / relative;
            if (it->is_symlink()) {
                fs::copy_symlink(it->path(), target);
            } else if (it->is_directory()) {
                fs::create_directory(target);
            } else if (std::find(copied.begin(), copied.end(), relative) != copied.end()) {
                fs::copy_file(it->path(), target);
                copies_.push_back(relative);
            } else {
                std::error_code linkError;
                fs::create_hard_link(it->path(), target, linkError);
                if (linkError) fs::copy_file(it->path(), target);
                linked_.push_back({relative, inode(target)});
            }
        }
    }

    const std::filesystem::path& path() const { return path_; }
    // The files that are real copies (relative to the folder).
    const std::vector<std::filesystem::path>& copies() const { return copies_; }

    // Removes what came from the build unchanged, and the folders left empty:
    // after a failed run only the test's own files stay to be read.
    void removeLinked() const {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const auto& [relative, made] : linked_) {
            // A file the test replaced (a new inode) is its own now.
            const fs::path file = path_ / relative;
            if (inode(file) == made) fs::remove(file, ec);
        }
        removeEmptyFolders(path_);
    }

private:
    static ino_t inode(const std::filesystem::path& file) {
        struct stat st {};
        return ::lstat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    static bool removeEmptyFolders(const std::filesystem::path& folder) {
        namespace fs = std::filesystem;
        std::error_code ec;
        bool empty = true;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.is_directory(ec) && !entry.is_symlink(ec) && removeEmptyFolders(entry.path())) continue;
            empty = false;
        }
        if (empty) fs::remove(folder, ec);
        return empty;
    }

    std::filesystem::path path_;
    struct Linked {
        std::filesystem::path relative;
        ino_t inode;
    };
    std::vector<Linked> linked_;
    std::vector<std::filesystem::path> copies_;
};

} // namespace testsupport
