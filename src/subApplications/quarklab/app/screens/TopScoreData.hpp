#pragma once
// One row of the friends' top scores on the result screen.

#include <string>
#include <utility>

#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"

namespace quarklab {

// One row of the top-score list; read-only once made.
class TopScoreData : public utilities::gameComponentLibrary::interfaces::ITopScoreData {
public:
    TopScoreData(std::string name, double petID, int rank, double score, std::string imageId = {})
        : name_(std::move(name)), petID_(petID), rank_(rank), score_(score), imageId_(std::move(imageId)) {}
    std::string name() const override { return name_; }
    double petID() const { return petID_; }
    int rank() const override { return rank_; }
    double score() const override { return score_; }
    std::string imageId() const override { return imageId_; }

private:
    std::string name_;
    double petID_;
    int rank_;
    double score_;
    std::string imageId_;
};

} // namespace quarklab
