/*
 * Loads sound files into shared clips: finds the file, reads its length from the WAV or Ogg
 * header, and decodes it through SDL_mixer when a chunk is wanted. Load consults a process-wide
 * cache before Make builds a clip. Each clip also enters a list of live clips, through which
 * ReleaseAllChunks reaches even those no longer cached.
 */
#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"

namespace engine {

namespace {

// An Ogg page is at most 27 + 255 + 255 × 255 bytes; the last one lies within this.
constexpr std::streamoff OGG_TAIL_BYTES = 66000;
constexpr uint64_t OGG_NO_GRANULE = ~uint64_t{0};
constexpr int OPUS_RATE = 48000;
constexpr uint16_t WAV_PCM = 1;
constexpr uint16_t WAV_FLOAT = 3;
constexpr uint16_t WAV_EXTENSIBLE = 0xFFFE;

struct Header {
    double seconds = 0;
    int frequency = 0;
    int channels = 0;
};

// The top byte is widened to unsigned first, since shifting it by 24 as an int could run into the
// sign bit.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint64_t Le64(const unsigned char* p) { return Le32(p) | (uint64_t{Le32(p + 4)} << 32); }

bool ReadWav(std::ifstream& in, Header& out) {
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    uint16_t format = 0, blockAlign = 0;
    uint32_t byteRate = 0, factFrames = 0;
    bool haveFormat = false, haveFact = false;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        const uint32_t size = Le32(chunk + 4);
        // The position is taken right after the 8-byte chunk header, before a branch reads part of
        // the body, so the seek below lands correctly whatever was consumed. RIFF pads odd chunks:
        // a size of 5 advances 6 bytes.
        const std::streamoff next = static_cast<std::streamoff>(in.tellg()) + size + (size & 1);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return false;
            format = Le16(fmt);
            out.channels = Le16(fmt + 2);
            out.frequency = static_cast<int>(Le32(fmt + 4));
            byteRate = Le32(fmt + 8);
            blockAlign = Le16(fmt + 12);
            haveFormat = true;
        } else if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4) {
            unsigned char fact[4];
            if (!in.read(reinterpret_cast<char*>(fact), 4)) return false;
            factFrames = Le32(fact);
            haveFact = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The sample rate comes from the "fmt " chunk, so a data chunk that precedes it cannot
            // be measured.
            if (!haveFormat || out.frequency <= 0) return false;
            const bool plain = format == WAV_PCM || format == WAV_FLOAT || format == WAV_EXTENSIBLE;
            // Uncompressed audio has a fixed frame size: 176400 bytes in 4-byte frames at 44100 Hz
            // give 1 second, and a partial last frame is dropped. Compressed formats use the frame
            // count of the "fact" chunk if there was one, else the average byte rate.
            if (plain && blockAlign > 0)
                out.seconds = static_cast<double>(size / blockAlign) / out.frequency;
            else if (haveFact)
                out.seconds = static_cast<double>(factFrames) / out.frequency;
            else if (byteRate > 0)
                out.seconds = static_cast<double>(size) / byteRate;
            else
                return false;
            return true;
        }
        in.seekg(next);
    }
    return false;
}

bool ReadOgg(std::ifstream& in, Header& out) {
    // The first page holds the identification header as its first packet.
    std::array<unsigned char, 27 + 255 + 64> first{};
    if (!in.read(reinterpret_cast<char*>(first.data()), 27) || std::memcmp(first.data(), "OggS", 4) != 0) return false;
    const int segments = first[26];
    // Byte 26 counts the entries of the segment table that sits between page header and packet. 19
    // bytes of packet are enough for the fields read below in either codec, and with 255 segments
    // the total of 301 bytes still fits the array.
    if (!in.read(reinterpret_cast<char*>(first.data() + 27), segments + 19)) return false;
    const unsigned char* packet = first.data() + 27 + segments;
    uint64_t preSkip = 0;
    bool opus = false;
    if (packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
        out.channels = packet[11];
        out.frequency = static_cast<int>(Le32(packet + 12));
    } else if (std::memcmp(packet, "OpusHead", 8) == 0) {
        opus = true;
        out.channels = packet[9];
        // Opus counts decoder warm-up samples in its granule positions; they are taken off the
        // length below. For Vorbis this stays 0.
        preSkip = Le16(packet + 10);
        out.frequency = static_cast<int>(Le32(packet + 12));
    } else {
        return false;
    }

    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff start = std::max<std::streamoff>(0, size - OGG_TAIL_BYTES);
    std::string tail(static_cast<size_t>(size - start), '\0');
    in.seekg(start);
    if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return false;
    // The last page that ends a packet carries the stream's total sample count.
    for (size_t at = tail.rfind("OggS"); at != std::string::npos; at = at == 0 ? std::string::npos : tail.rfind("OggS", at - 1)) {
        // The granule position fills bytes 6 to 13 of a page header, so a match closer to the end
        // than 14 bytes cannot be read.
        if (at + 14 > tail.size()) continue;
        const uint64_t granule = Le64(reinterpret_cast<const unsigned char*>(tail.data() + at + 6));
        // All bits set marks a page on which no packet ends; the search goes on to an earlier
        // page.
        if (granule == OGG_NO_GRANULE) continue;
        // Opus granules count at 48 kHz whatever input rate its header names.
        const int rate = opus ? OPUS_RATE : out.frequency;
        if (rate <= 0) return false;
        // The comparison keeps the unsigned subtraction from wrapping. An Opus granule of 96312
        // with a pre-skip of 312 gives 96000 / 48000 = 2 seconds.
        out.seconds = static_cast<double>(granule > preSkip ? granule - preSkip : 0) / rate;
        return true;
    }
    return false;
}

bool ReadHeader(const std::string& file, Header& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    if (ReadWav(in, out)) return true;
    // The WAV attempt may have left the stream in a failed state and the header half filled, so
    // both are reset before the file is read again from its start.
    in.clear();
    in.seekg(0);
    out = Header{};
    return ReadOgg(in, out);
}

// SDL_mixer converts chunks to the device's format, so the device's spec, not the file's, gives
// the frame size. With 16-bit stereo at 48000 Hz a frame is 4 bytes and 192000 bytes last 1
// second. Returns 0 if no device spec is available.
double ChunkSeconds(const Mix_Chunk* chunk) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!chunk || !Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0;
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    return frameBytes > 0 ? static_cast<double>(chunk->alen / static_cast<Uint32>(frameBytes)) / frequency : 0;
}

// `live` comes first so that it outlives the cached clips at exit.
struct Cache {
    std::vector<const AudioClip*> live;                                         // every clip alive
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips; // by file
    std::set<std::string, std::less<>> missing;                                 // root + path, logged
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

} // namespace

// Leaving the live list here keeps ReleaseAllChunks from following a pointer to a destroyed clip.
AudioClip::~AudioClip() {
    if (chunk) Mix_FreeChunk(chunk);
    std::erase(TheCache().live, this);
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
    static const ResourceIndex empty;
    const ResourceIndex* index = ResourceIndex::Current();
    return Load(index ? *index : empty, path);
}

std::shared_ptr<const AudioClip> AudioClip::Load(const ResourceIndex& index, std::string_view path) {
    Cache& cache = TheCache();
    const auto file = index.FilePath(path, {WAV, OGG});
    if (!file) {
        // The root is part of the key, so a path missing under one index is logged again under an
        // index with another root. The set only limits logging; the file is looked up on each
        // call.
        std::string key = index.Root().string() + "\n" + std::string(path);
        if (cache.missing.insert(std::move(key)).second) Log::Warning("audio: there is no sound \"", path, "\"");
        return nullptr;
    }
    const std::string fileText = file->string();
    // The key is the file, not the resource path, so paths that resolve to one file share a clip,
    // which keeps the name and path of its first load.
    if (auto found = cache.clips.find(fileText); found != cache.clips.end()) return found->second;
    auto clip = Make(std::string(path), fileText);
    // A clip without a readable length is cached too, so its warning is not repeated by later
    // loads.
    cache.clips.emplace(fileText, clip);
    return clip;
}

std::vector<std::shared_ptr<const AudioClip>> AudioClip::LoadAll(std::string_view folder) {
    static const ResourceIndex empty;
    const ResourceIndex* index = ResourceIndex::Current();
    return LoadAll(index ? *index : empty, folder);
}

std::vector<std::shared_ptr<const AudioClip>> AudioClip::LoadAll(const ResourceIndex& index, std::string_view folder) {
    std::vector<std::shared_ptr<const AudioClip>> out;
    for (const std::string& path : index.LoadAll(folder, {WAV, OGG}))
        if (auto clip = Load(index, path)) out.push_back(std::move(clip));
    return out;
}

// Clips still held elsewhere stay in the live list and still lose their chunks when the device
// closes, but loading their file again makes a second clip.
void AudioClip::ClearCache() {
    TheCache().clips.clear();
    TheCache().missing.clear();
}

std::shared_ptr<const AudioClip> AudioClip::Make(std::string path, std::string file) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    const size_t slash = path.rfind('/');
    clip->name = slash == std::string::npos ? path : path.substr(slash + 1);
    clip->path = std::move(path);
    clip->file = std::move(file);
    TheCache().live.push_back(clip.get());

    Header header;
    // The decoding fallback needs an open device and sets only the length; frequency and channels
    // then stay 0.
    if (ReadHeader(clip->file, header) && header.seconds > 0) {
        clip->length = static_cast<float>(header.seconds);
        clip->frequency = header.frequency;
        clip->channels = header.channels;
    } else if (Mix_Chunk* decoded = clip->Chunk()) {
        clip->length = static_cast<float>(ChunkSeconds(decoded));
    }
    if (clip->length <= 0)
        Log::Warning("audio: ", clip->path, ": the length of ", clip->file, " cannot be read; the clip will not play");
    return clip;
}

Mix_Chunk* AudioClip::Chunk() const {
    // A failed decode is remembered so that it is not tried and logged on each call. A closed
    // device is not recorded as a failure, so a call after it opens decodes normally.
    if (chunk || decodeFailed || !AudioSystem::DeviceOpen()) return chunk;
    chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        decodeFailed = true;
        Log::Warning("audio: ", path, ": ", file, " cannot be decoded (", Mix_GetError(), ")");
    }
    return chunk;
}

// Clearing the failure flag as well gives each clip a new attempt with the next device.
void AudioClip::ReleaseAllChunks() {
    for (const AudioClip* clip : TheCache().live) {
        if (clip->chunk) Mix_FreeChunk(clip->chunk);
        clip->chunk = nullptr;
        clip->decodeFailed = false;
    }
}

} // namespace engine
