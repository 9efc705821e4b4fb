#pragma once
// Files and folders that only the player may read: the storage folder
// (mode 0700) and every file in it (0600). An existing one is narrowed
// (group and others lose their rights, the owner keeps what it had: a
// read-only folder stays read-only), never widened and never changed
// through a symbolic link; the modes are set explicitly, whatever the
// process's umask.

#include <filesystem>
#include <string>
#include <string_view>

namespace rt::fs {

inline constexpr unsigned kPrivateFolderMode = 0700;
inline constexpr unsigned kPrivateFileMode = 0600;

// Creates the folder (and its missing parents; the parents get the usual
// mode, the folder itself 0700), or narrows an existing one to at most
// 0700 when it belongs to this user and is no shared sticky folder (such
// as /tmp). A symbolic link in the folder's place is refused (nothing is
// changed through it). Empty on success, else why it failed.
std::string makePrivateFolder(const std::filesystem::path& folder);

// Narrows an existing file to at most 0600 (group and others lose every
// right; the owner keeps what it had); a missing file is no error. Empty on
// success, else why it failed.
std::string narrowToPrivate(const std::filesystem::path& file);

// Creates the file empty with mode 0600 when it is missing, else narrows
// it to 0600. Empty on success, else why it failed.
std::string touchPrivateFile(const std::filesystem::path& file);

// Writes (replaces) the file with mode 0600: the bytes go to a new private
// file beside it, which then takes its name, so the file is at every moment
// either the old one or the new one whole (a process killed while writing
// leaves the old file, and at most a stray aside file). A symbolic link in
// the file's place is not written through. Empty on success, else why it
// failed (the old file is then unchanged).
std::string writePrivateFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace rt::fs
