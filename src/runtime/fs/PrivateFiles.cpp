#include "runtime/fs/PrivateFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace rt::fs {

namespace {
std::string failure(const std::filesystem::path& path, const char* what) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}
}  // namespace

std::string makePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!folder.parent_path().empty()) std::filesystem::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), kPrivateFolderMode) == 0) {
        // mkdir applies the umask; the mode is set as asked.
        if (::chmod(folder.c_str(), kPrivateFolderMode) != 0) return failure(folder, "cannot set the mode of");
        return {};
    }
    if (errno != EEXIST) return failure(folder, "cannot create");
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return failure(folder, "cannot read");
    // What a link leads to is someone else's folder (a shared one, say):
    // neither its mode nor its files are this game's to change.
    if (S_ISLNK(st.st_mode))
        return folder.string() + " is a symbolic link; the storage folder must be a folder, not a link to another";
    if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
    // A folder shared by everybody (sticky, like /tmp) or someone else's is
    // left as it is; the files in it are still private.
    if (st.st_uid != ::geteuid() || (st.st_mode & S_ISVTX)) return {};
    // Only taken away: group and others lose every right, the owner keeps
    // what it had, so a folder the player made read-only stays so.
    const mode_t narrowed = st.st_mode & kPrivateFolderMode;
    if ((st.st_mode & 07777) == narrowed) return {};
    if (::fchmodat(AT_FDCWD, folder.c_str(), narrowed, AT_SYMLINK_NOFOLLOW) == 0) return {};
    // Without that flag (an older C library) the folder, seen above not to
    // be a link, is narrowed by its name.
    if ((errno == ENOTSUP || errno == EOPNOTSUPP) && ::chmod(folder.c_str(), narrowed) == 0) return {};
    return failure(folder, "cannot narrow");
}

std::string narrowToPrivate(const std::filesystem::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return errno == ENOENT ? std::string() : failure(file, "cannot read");
    if (!S_ISREG(st.st_mode)) return {};
    // Only taken away: a file that the player made read-only stays so.
    const mode_t narrowed = st.st_mode & kPrivateFileMode;
    if ((st.st_mode & 07777) != narrowed && ::chmod(file.c_str(), narrowed) != 0) return failure(file, "cannot narrow");
    return {};
}

std::string touchPrivateFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
    if (fd < 0) return failure(file, "cannot create");
    std::string error;
    if (::fchmod(fd, kPrivateFileMode) != 0) error = failure(file, "cannot narrow");
    ::close(fd);
    return error;
}

std::string writePrivateFile(const std::filesystem::path& file, std::string_view bytes) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISLNK(st.st_mode) ? ELOOP : EISDIR;
        return failure(file, "cannot write");
    }
    // The aside file is made private (mkstemp: 0600) before any byte goes in.
    std::string aside = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
    if (fd < 0) return failure(file, "cannot write");
    std::string error;
    if (::fchmod(fd, kPrivateFileMode) != 0) error = failure(file, "cannot write");
    for (std::size_t done = 0; error.empty() && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = failure(file, "cannot write");
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && error.empty()) error = failure(file, "cannot write");
    if (error.empty() && ::rename(aside.c_str(), file.c_str()) != 0) error = failure(file, "cannot write");
    if (!error.empty()) ::unlink(aside.c_str());
    return error;
}

}  // namespace rt::fs
