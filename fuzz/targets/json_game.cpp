// The game definitions file (areas, levels, boards) as the game reads it.
#include <cstdint>
#include <string_view>

#include "subApplications/quarklab/data/GameDefinitionsReader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)quarklab::readGameDefinitions(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
