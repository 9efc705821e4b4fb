// sdk-cli --gateway URL [options] STEP...
// Runs scripted SDK steps against a game server; see SdkCli.hpp and
// docs/SDK.md.

#include "tools/sdk-cli/SdkCli.hpp"

int main(int argc, char** argv) { return sdkcli::run(argc, argv); }
