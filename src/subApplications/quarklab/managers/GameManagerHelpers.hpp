#pragma once
// Small helpers that several parts of GameManager share (the manager's
// sources only).

#include <algorithm>

#include "runtime/events/Event.hpp"
#include "subApplications/quarklab/game/PowerUp.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/utils/EngineTrace.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab::gm {

using GM = GameManager;

inline void trace(const char* state) {
    if (EngineTrace::on()) EngineTrace::emit({{"event", "state"}, {"state", state}});
}

// Starts the host's sequence under the key of "HostData", if any.
inline void hostSequence(const char* key) {
    const HostSequence* s = LevelConfig::current().hostSequence(key);
    if (GM::_gameScreen && s) GM::_gameScreen->doHostSequence(s->name, s->priority);
}

inline PowerUp* asPowerUp(const AtomPtr& a) { return a ? dynamic_cast<PowerUp*>(a.get()) : nullptr; }

inline bool contains(const AtomList& list, const AtomPtr& a) {
    return std::find(list.begin(), list.end(), a) != list.end();
}

void traceQueue(const char* op, const AtomList& entry);

const rt::Callback& hintListener();
const rt::Callback& countdownListener();

} // namespace quarklab::gm
