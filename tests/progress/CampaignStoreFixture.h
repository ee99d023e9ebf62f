#pragma once
// A fresh preference store in a temporary folder per test, made the process's
// current one, with a restart that reopens it as a new process would.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/PreferenceStore.h"
#include "support/TempFolder.h"

class CampaignStoreFixture : public testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<testsupport::TempFolder>();
        previousStore = engine::PreferenceStore::Current();
        OpenStore();
    }

    void TearDown() override {
        store.reset();
        engine::PreferenceStore::SetCurrent(previousStore);
        folder.reset();
    }

    /// Closes the store without flushing (what was not flushed is lost) and opens
    /// the same file again.
    void ReopenStore() {
        store.reset();
        OpenStore();
    }

    engine::PreferenceStore& Store() { return *store; }
    const std::filesystem::path& Root() const { return folder->root; }

private:
    void OpenStore() {
        store = engine::PreferenceStore::Open(folder->root / "preferences.db");
        engine::PreferenceStore::SetCurrent(store.get());
    }

    std::unique_ptr<testsupport::TempFolder> folder;
    std::unique_ptr<engine::PreferenceStore> store;
    engine::PreferenceStore* previousStore = nullptr;
};
