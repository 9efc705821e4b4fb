// Input scripts of headless runs (--input-script).
#include <cstdint>
#include <string>

#include "runtime/frontend/InputScript.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)rt::frontend::parseInputScript(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
