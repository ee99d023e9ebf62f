#pragma once
// A fresh engine with a content folder of its own: the test writes templates, then
// the index and the templates are built from them and made the process's.
#include <filesystem>
#include <memory>
#include <string>

#include "core/AssetCache.h"
#include "core/Spell.h"
#include "core/Unit.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "interface/SetInActiveAfterTime.h"
#include "support/EngineTest.h"
#include "support/TempFolder.h"

namespace cachetest {

class CacheTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::TypeRegistry& registry = engine::TypeRegistry::Current();
        game::Unit::Register(registry);
        game::Spell::Register(registry);
        game::AssetCache::Register(registry);
        game::SetInActiveAfterTime::Register(registry);
        game::AssetCache::ResetProcessState();
    }
    void TearDown() override {
        game::AssetCache::ResetProcessState();
        EngineTest::TearDown();
        engine::Templates::SetCurrent(nullptr);
        engine::ResourceIndex::SetCurrent(nullptr);
        templates.reset();
        index.reset();
    }

    /// Writes a content file (relative path with extension).
    void Write(const std::string& relative, const std::string& text) { folder.Write("content/" + relative, text); }
    /// Writes a plain effect template whose hooks are recorded under its name.
    void WriteEffect(const std::string& name) {
        Write("Effects/" + name + ".json", R"({"components": [{"type": "Recorder"}]})");
    }
    void WriteUnit(const std::string& file, const std::string& kind) {
        Write("Units/" + file + ".json",
              R"({"components": [{"type": "Unit", "prefabType": ")" + kind + R"("}, {"type": "Recorder"}]})");
    }
    /// Builds the index and the templates from what was written.
    void UseContent() {
        index = std::make_unique<engine::ResourceIndex>(engine::ResourceIndex::Build(folder.root / "content"));
        engine::ResourceIndex::SetCurrent(index.get());
        templates = std::make_unique<engine::Templates>(*index);
        engine::Templates::SetCurrent(templates.get());
    }

    testsupport::TempFolder folder;
    std::unique_ptr<engine::ResourceIndex> index;
    std::unique_ptr<engine::Templates> templates;
};

} // namespace cachetest
