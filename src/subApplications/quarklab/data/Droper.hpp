#pragma once
// The counter of one drop-flask kind of the running level.

#include <string>

#include "subApplications/quarklab/data/LevelInfo.hpp"

namespace quarklab {

class Droper {
public:
    explicit Droper(const DroperEntry& entry);

    const std::string& type() const { return type_; }
    int typeIndex() const { return typeIndex_; }
    int initialQuantity() const { return initialQuantity_; }

    int quantity() const { return quantity_; }
    // Stores q and shows it on the flask counter named by the type's last
    // character; a failing panel update is ignored.
    void setQuantity(int q);

    // Flasks of this kind placed on the board so far.
    int quantityOnStage = 0;

    // The flask counter number (the last character of the type), 0 when it
    // is not a digit.
    int counterNumber() const;

private:
    std::string type_;
    int initialQuantity_ = 0;
    int quantity_ = 0;
    int typeIndex_ = 0;
};

} // namespace quarklab
