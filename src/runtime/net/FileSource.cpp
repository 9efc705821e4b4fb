/*
 * Reads a regular file in chunks on the event loop and feeds it to a sink. Each step posts the
 * next, so other loop work can run between chunks. The sink hears the size, then the opening, then
 * the data, and finally either completion or a failure.
 */
#include "runtime/net/FileSource.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rt::detail {

FileSource::FileSource(EventLoop& loop, std::filesystem::path path, std::string shownName, LoadSink& sink)
    : loop_(loop), path_(std::move(path)), shownName_(std::move(shownName)), sink_(sink) {}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

void FileSource::start() {
    guard_.post(loop_, [this] { open(); });
}

void FileSource::fail(int errorID, const std::string& why) {
    // The descriptor is closed and reset before the sink is told, so the destructor cannot close
    // it a second time.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    sink_.sourceFailed(errorID, why);
}

void FileSource::open() {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        // Saved at once, because building the message may change errno.
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            fail(NetErrorID::MissingFile, "File not found: " + shownName_);
        else
            fail(NetErrorID::ReadFailed, "Cannot read " + shownName_ + ": " + std::strerror(err));
        return;
    }
    struct stat st{};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        fail(NetErrorID::ReadFailed,
             "Cannot read " + shownName_ + (S_ISDIR(st.st_mode) ? ": it is a folder" : ": not a regular file"));
        return;
    }
    // The size is only announced; reading goes on until read() returns 0, even if the file has
    // changed length since.
    sink_.sourceTotal(st.st_size);
    sink_.sourceOpened();
    guard_.post(loop_, [this] { readChunk(); });
}

void FileSource::readChunk() {
    buffer_.resize(kChunk);
    ssize_t n;
    do {
        n = ::read(fd_, buffer_.data(), buffer_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        fail(NetErrorID::ReadFailed, "Cannot read " + shownName_ + ": " + std::strerror(errno));
        return;
    }
    if (n == 0) {
        ::close(fd_);
        fd_ = -1;
        sink_.sourceDone();
        return;
    }
    // A read may fill only part of the buffer, so n, not the buffer's size, bounds the data.
    sink_.sourceData(buffer_.data(), static_cast<std::size_t>(n));
    guard_.post(loop_, [this] { readChunk(); });
}

}  // namespace rt::detail
