// DorvelCat: the device launcher (run with --help for its flags).
#include "launcher/LauncherMain.hpp"

int main(int argc, char** argv) { return launcher::runLauncher(argc, argv, launcher::Build::Device); }
