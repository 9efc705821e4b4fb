// The simulator's move scripts (m3sim --script).
#include <cstdint>
#include <string>

#include "Script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)m3sim::readScriptText(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
