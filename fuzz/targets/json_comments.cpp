// The comments file of the area screens.
#include <cstdint>
#include <string>

#include "subApplications/quarklab/app/comments/CommentsData.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)quarklab::CommentsData::load(std::string(reinterpret_cast<const char*>(data), size));
    quarklab::CommentsData::destroy();
    return 0;
}
