#include "runtime/frontend/Frontends.hpp"

namespace rt::frontend {

namespace {

// Everything a headless run needs lives in App (the off-screen frame for
// snapshots, the scripted input); this front-end only has to stay out of
// the way: no display is opened and frames are not drawn unless asked for.
class HeadlessFrontend : public Frontend {
public:
    const char* name() const override { return "headless"; }
    Result<void, Error> open(App&) override { return {}; }
    void frameDone(App&) override {}
};

} // namespace

std::unique_ptr<Frontend> makeHeadlessFrontend() { return std::make_unique<HeadlessFrontend>(); }

} // namespace rt::frontend
