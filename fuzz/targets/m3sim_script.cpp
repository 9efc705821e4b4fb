// The simulator's move scripts (m3sim --script).
#include <cstdint>
#include <string>
#include <vector>

#include "Script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<m3sim::Action> actions;
    (void)m3sim::readScriptText(std::string(reinterpret_cast<const char*>(data), size), actions);
    return 0;
}
