// Image files (PNG, JPEG, GIF) as the asset loader decodes them.
#include <cstdint>
#include <span>

#include "runtime/media/ImageCodec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)rt::decodeImage(std::span<const std::uint8_t>(data, size));
    return 0;
}
