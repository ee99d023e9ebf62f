#pragma once
// For the gem and skin stores: a fresh engine, folders and preference store per
// test, a content tree of the test's own (catalogue and skins), the secure key as a
// setting, analytics journalled by the local stand-in, and a restart that forgets
// the stores' process state and reopens the preference file as a new process would.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/Settings.h"
#include "engine/platform/StandInFixture.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SecureStore.h"
#include "progress/CampaignData.h"
#include "progress/ShopData.h"
#include "progress/SkinData.h"
#include "services/KorrathAnalytics.h"

namespace economytest {

inline constexpr const char* SECURE_KEY = "test-inventory-key";

class EconomyFixture : public standintest::StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        previousSettings = engine::Settings::Current();
        engine::Settings settings;
        settings.Set("store.secureKey", SECURE_KEY, true);
        settings.Set("services.analytics.enabled", true);
        engine::Settings::SetCurrent(settings);
        game::KorrathAnalytics::SetService(std::make_unique<engine::LocalAnalytics>(true, engine::Settings::Current()));

        previousStore = engine::PreferenceStore::Current();
        previousIndex = engine::ResourceIndex::Current();
        previousTemplates = engine::Templates::Current();
        engine::Templates::SetCurrent(nullptr);
        OpenStore();
        ForgetStores();
    }

    void TearDown() override {
        ForgetStores();
        game::CampaignData::SetSaveSlot(0);
        game::KorrathAnalytics::SetService(nullptr);
        store.reset();
        engine::PreferenceStore::SetCurrent(previousStore);
        engine::ResourceIndex::SetCurrent(previousIndex);
        engine::Templates::SetCurrent(previousTemplates);
        engine::Settings::SetCurrent(previousSettings);
        StandInFixture::TearDown();
    }

    /// Writes a content file (relative path with extension) before UseContent.
    void Content(const std::string& relative, const std::string& text) {
        folder.Write("content/" + relative, text);
    }
    /// Indexes the content written so far and makes it the process's.
    void UseContent() {
        index = std::make_unique<engine::ResourceIndex>(engine::ResourceIndex::Build(folder.root / "content"));
        engine::ResourceIndex::SetCurrent(index.get());
    }
    /// The game's own content tree.
    void UseGameContent() {
        index = std::make_unique<engine::ResourceIndex>(engine::ResourceIndex::Build(STATUEFALL_SOURCE_CONTENT));
        engine::ResourceIndex::SetCurrent(index.get());
    }

    /// A new process: the stores forget what they loaded, the file is reopened.
    void Restart() {
        ForgetStores();
        store.reset();
        OpenStore();
    }

    engine::PreferenceStore& Store() { return *store; }
    engine::SecureStore Secure(const std::string& keyMaterial = SECURE_KEY) {
        return engine::SecureStore(*store, keyMaterial);
    }

    /// Names of the analytics events journalled so far.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const engine::Json& line : JournalLines(engine::LocalAnalytics::JOURNAL))
            names.push_back(line.value("name", ""));
        return names;
    }
    /// The journalled events, whole.
    std::vector<engine::Json> EventLines() const { return JournalLines(engine::LocalAnalytics::JOURNAL); }

private:
    void OpenStore() {
        store = engine::PreferenceStore::Open(folder.root / "data" / "preferences.db");
        engine::PreferenceStore::SetCurrent(store.get());
    }
    static void ForgetStores() {
        game::ShopData::Unload();
        game::ShopData::SetRewardEffects(nullptr);
        game::SkinData::Unload();
    }

    std::unique_ptr<engine::PreferenceStore> store;
    std::unique_ptr<engine::ResourceIndex> index;
    engine::PreferenceStore* previousStore = nullptr;
    engine::ResourceIndex* previousIndex = nullptr;
    engine::Templates* previousTemplates = nullptr;
    engine::Settings previousSettings;
};

} // namespace economytest
