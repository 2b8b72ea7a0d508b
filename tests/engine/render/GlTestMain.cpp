// Without a display server the binary restarts itself under xvfb-run when it can; otherwise the
// tests skip with a message saying so.
#include <gtest/gtest.h>

#include "engine/render/ScreenshotWriter.h"

int main(int argc, char** argv) {
    engine::RelaunchUnderVirtualDisplay(argc, argv);  // returns only when it did not restart
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
