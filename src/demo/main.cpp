// runtime-demo: a small scene on the runtime that honours every launcher
// flag (run with --help for them). It stands in for the launcher until that
// exists, and end-to-end tests drive it headless.

#include "demo/DemoScene.hpp"
#include "runtime/frontend/App.hpp"

int main(int argc, char** argv) {
    rt::frontend::AppSetup setup;
    setup.title = "Atom Lab - runtime demo";
    setup.stageWidth = demo::kStageWidth;
    setup.stageHeight = demo::kStageHeight;
    setup.version = DORVEL_VERSION;
    return rt::frontend::runMain(argc, argv, setup, [](rt::frontend::App& app) {
        demo::buildScene(app.stage(), [&app] { app.quit(); });
    });
}
