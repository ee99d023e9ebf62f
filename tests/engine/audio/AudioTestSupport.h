#pragma once
// Tiny sound files written by the tests themselves, and a fixture with a fresh
// engine, a content folder and a silent audio system.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ResourceIndex.h"
#include "support/EngineTest.h"
#include "support/TempFolder.h"

namespace audiotest {

inline void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

/// A RIFF WAVE file holding a 440 Hz sine of `seconds`.
inline std::string SineWav(double seconds, int frequency = 16000, int channels = 1, int bits = 16) {
    const auto frames = static_cast<uint32_t>(std::lround(seconds * frequency));
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2 * std::numbers::pi * 440.0 * i / frequency);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) PutLe(data, static_cast<uint32_t>(std::lround(128 + 127 * v)), 1);
            else PutLe(data, static_cast<uint32_t>(static_cast<int16_t>(std::lround(32767 * v))), 2);
        }
    }
    std::string out = "RIFF";
    PutLe(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, static_cast<uint32_t>(channels), 2);
    PutLe(out, static_cast<uint32_t>(frequency), 4);
    PutLe(out, static_cast<uint32_t>(frequency) * blockAlign, 4);
    PutLe(out, blockAlign, 2);
    PutLe(out, static_cast<uint32_t>(bits), 2);
    out += "data";
    PutLe(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

class AudioTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::AudioClip::ClearCache();
        std::filesystem::create_directories(folder.root / "content");
    }
    void TearDown() override {
        if (system) engine->RemoveSystem(system.get());
        EngineTest::TearDown(); // sources stop before the system goes
        system.reset();
        engine::ResourceIndex::SetCurrent(nullptr);
        engine::AudioClip::ClearCache();
    }

    /// Writes a sine clip of `seconds` at `path` (a resource path, ".wav" added).
    void WriteClip(const std::string& path, double seconds) { folder.Write("content/" + path + ".wav", SineWav(seconds)); }
    /// Builds the index from what was written and makes it the process's.
    void BuildIndex() {
        index = engine::ResourceIndex::Build(folder.root / "content");
        engine::ResourceIndex::SetCurrent(&index);
    }
    /// A silent audio system with `channels` channels, added to the engine.
    engine::AudioSystem& MakeSystem(int channels = engine::AudioSettings::DEFAULT_CHANNELS) {
        engine::AudioSettings settings;
        settings.silent = true;
        settings.channels = channels;
        system = std::make_unique<engine::AudioSystem>(settings);
        engine->AddSystem(system.get());
        return *system;
    }
    /// A new object with a source of the clip at `path` (not playing).
    engine::AudioSource* MakeSource(const std::string& name, const std::string& path, int priority = 128) {
        auto* source = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->clip.path = path;
        source->priority = priority;
        return source;
    }

    testsupport::TempFolder folder;
    engine::ResourceIndex index;
    std::unique_ptr<engine::AudioSystem> system;
};

} // namespace audiotest
