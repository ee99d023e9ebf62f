#pragma once
// The endless screenshot tests' one way to take a picture: a frame drawn, its pixels
// read for the checks and saved in the temporary folder for a person to look at.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/HeadlessScreen.h"

namespace endlessshots {

inline std::vector<uint32_t> SaveShot(testsupport::HeadlessScreen& screen, const std::string& name, int width,
                                      int height) {
    std::vector<uint32_t> pixels = screen.render->ReadPixels();
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                  ("statuefall-" + name + "-" + std::to_string(width) + "x" + std::to_string(height) +
                                   ".png"));
    return pixels;
}

} // namespace endlessshots
