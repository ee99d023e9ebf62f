#include <gtest/gtest.h>

#include "engine/loop/Log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Tests expect errors on purpose; they capture what they check with LogCapture.
    engine::Log::SetLevel(engine::Log::Level::WARNING);
    return RUN_ALL_TESTS();
}
