#pragma once
// One level of the game definitions, read-only after reading (except the
// colour odds in atomDetails, which the piece factory rewrites).

#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "subApplications/quarklab/constants/Types.hpp"

namespace quarklab {

// One piece kind of a level: index in the list = piece type.
struct AtomDetail {
    std::string skin;
    double initProb = 0;
    double loseProb = 0;  // never read
};

// One flask goal entry of a level.
struct DroperEntry {
    std::string type;  // "DropFlask1" .. "DropFlask3"
    int quantity = 0;
    int typeIndex = 0;
};

class LevelInfo {
public:
    // Copies every field of one parsed level object. Integers take the
    // number's integer part (toward zero), 0 when absent; texts read empty
    // when absent; `board` rows are split at every ",".
    explicit LevelInfo(const rt::json::Value& level);

    int id = 0;
    LevelKind type = {};  // as read: a number that names no kind asks for nothing
    int moves = 0;
    int time = 0;
    std::vector<double> targets;
    std::vector<std::vector<std::string>> board;
    std::vector<AtomDetail> atomDetails;
    std::optional<std::vector<DroperEntry>> dropers;  // none when the level has no list
    int dropersFrequency = 0;
    std::string preGameBoosts;
    std::string inGameBoosts;
    std::string preview;
    rt::json::Value featurePreview;  // null or {name, description, img}
    std::string description;
    std::optional<std::string> cashPrize;  // the decimal text of the number

    // Sum of `quantity` over `dropers`, in file order.
    int totalDroperCount() const;

    // Whether piece type t names a colour of this level: its skin contains
    // the configuration's AtomName.
    bool isColour(int t) const;

private:
    // Which kinds are colours, worked out on first use.
    mutable std::vector<char> colours_;
};

} // namespace quarklab
