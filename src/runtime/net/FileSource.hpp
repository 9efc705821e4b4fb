#pragma once
// Reads a file of the application folder in chunks, one chunk per loop
// round, so that a large file reports progress and never blocks the loop for
// long.

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/net/LoadSource.hpp"
#include "runtime/net/PostGuard.hpp"

namespace rt::detail {

class FileSource : public LoadSource {
public:
    static constexpr std::size_t kChunk = 64 * 1024;

    // shownName is the path as requested, used in failure texts.
    FileSource(EventLoop& loop, std::filesystem::path path, std::string shownName, LoadSink& sink);
    ~FileSource() override;

    void start() override;

private:
    void open();
    void readChunk();
    void fail(int errorID, const std::string& why);

    EventLoop& loop_;
    std::filesystem::path path_;
    std::string shownName_;
    LoadSink& sink_;
    PostGuard guard_;
    int fd_ = -1;
    std::vector<char> buffer_;
};

}  // namespace rt::detail
