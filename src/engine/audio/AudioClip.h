#pragma once
// A sound file (WAV or OGG Vorbis) by resource path ("Sounds/PickAxe_1"), loaded once
// and shared. Every clip, music included, is decoded whole into memory as a mixer
// chunk, so any number of sources can play it at once, seek in it and loop it; long
// music costs its decoded size (about 10 MB a minute at 44.1 kHz stereo).
//
// The length is read from the file's own header (RIFF "fmt "/"data" chunks, or the
// Vorbis identification header and the last Ogg page's granule position), so it is
// the same with and without an audio device. When the header gives nothing but the
// mixer decoded the file, the decoded length is used.
//
// The decoded chunk exists only while the audio system has a device open; it is
// made on first need and dropped when the device closes. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace engine {

class ResourceIndex;

class AudioClip {
public:
    /// Extensions looked up, in order of preference.
    static constexpr std::string_view WAV = "wav";
    static constexpr std::string_view OGG = "ogg";

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// The last segment of the resource path ("PickAxe_1").
    const std::string& Name() const { return name; }
    const std::string& Path() const { return path; }
    /// Seconds; 0 when the file's length could not be read (such a clip never plays).
    float Length() const { return length; }
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }

    /// The clip at `path` in the process's resource index, loaded once. Null when
    /// there is no such WAV or OGG file; that is logged once per path.
    static std::shared_ptr<const AudioClip> Load(std::string_view path);
    static std::shared_ptr<const AudioClip> Load(const ResourceIndex& index, std::string_view path);
    /// Every clip under `folder` ("Sounds" lists "Sounds/Hit_1", "Sounds/Menu/Click"),
    /// in the index's sorted order.
    static std::vector<std::shared_ptr<const AudioClip>> LoadAll(std::string_view folder);
    static std::vector<std::shared_ptr<const AudioClip>> LoadAll(const ResourceIndex& index, std::string_view folder);

    /// Forgets every cached clip and missing path (tests; clips still held live on).
    static void ClearCache();

    /// The decoded sound for the open device; null without a device or when the
    /// mixer cannot decode the file (logged once). For the audio system.
    Mix_Chunk* Chunk() const;

private:
    friend class AudioSystem;
    AudioClip() = default;
    static std::shared_ptr<const AudioClip> Make(std::string path, std::string file);
    /// The device closed: every live clip drops its chunk.
    static void ReleaseAllChunks();

    std::string name;
    std::string path;
    std::string file;
    float length = 0;
    int frequency = 0;
    int channels = 0;
    mutable Mix_Chunk* chunk = nullptr;
    mutable bool decodeFailed = false;
};

} // namespace engine
