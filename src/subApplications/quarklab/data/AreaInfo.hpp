#pragma once
// One area of the game definitions with its levels.

#include <memory>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"

namespace quarklab {

class AreaInfo {
public:
    explicit AreaInfo(const rt::json::Value& area);

    int id = 0;
    std::string name;
    std::string iconName;
    int unlock = 0;
    std::vector<std::shared_ptr<LevelInfo>> levels;  // file order
};

} // namespace quarklab
