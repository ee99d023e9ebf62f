#pragma once
// A fresh temporary folder per store test, removed afterwards, with helpers to
// look at the database file from outside the store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <memory>

#include "support/TempFolder.h"

class StoreTestFolder : public testing::Test {
protected:
    void SetUp() override {
        temporary = std::make_unique<testsupport::TempFolder>();
        folder = temporary->root;
        file = folder / "preferences.db";
    }

    void TearDown() override { temporary.reset(); }

    /// Names in the folder that start with `prefix`.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        return names;
    }

    /// The bytes of the database and its sidecar files (WAL, shared memory) together.
    std::string DatabaseBytes() const {
        std::string bytes;
        for (const std::string& name : FilesStartingWith(file.filename().string())) {
            std::ifstream in(folder / name, std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return bytes;
    }

    std::unique_ptr<testsupport::TempFolder> temporary;
    std::filesystem::path folder;
    std::filesystem::path file;
};
