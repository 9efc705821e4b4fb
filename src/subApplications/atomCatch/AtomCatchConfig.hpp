#pragma once
// Atom Catch's configuration: no levels or lives; two panels of its own on
// the info bar (atoms caught, seconds left); two instruction cells of its
// skin; the round's result and the trophy request to the game server.

#include "gameBase/config/GameFrameworkConfig.hpp"

namespace atomCatch {

class AtomCatchConfig : public gameBase::GameFrameworkConfig {
public:
    static constexpr const char* CAUGHT = "caught";
    static constexpr const char* TIME_LEFT = "timeLeft";
    static constexpr const char* PROGRESS_COMMAND = "AtomCatch.progress";
    static constexpr const char* TROPHY_COMMAND = "AtomCatch.trophy";

    AtomCatchConfig();
};

} // namespace atomCatch
