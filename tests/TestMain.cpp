// main() of every test executable: tests run headless, with SDL's dummy
// video and audio drivers unless the caller chose others, and know where the
// source and build trees are.

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("DORVEL_SOURCE_DIR", DORVEL_SOURCE_DIR, 0);
    ::setenv("DORVEL_BINARY_DIR", DORVEL_BINARY_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
