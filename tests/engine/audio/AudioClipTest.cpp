// Clips by resource path: lengths from the file headers, loading once, folders and
// missing files.
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/audio/AudioTestSupport.h"

using audiotest::AudioTest;
using engine::AudioClip;

namespace {

class AudioClipTest : public AudioTest {};

struct WavCase {
    double seconds;
    int frequency;
    int channels;
    int bits;
};

// AudioTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WavLengthTest : public AudioTest, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavLengthTest, LengthComesFromTheHeader) {
    const WavCase c = GetParam();
    // The file must be written before BuildIndex, since clips are looked up through the index.
    folder.Write("content/Sounds/Tone.wav", audiotest::SineWav(c.seconds, c.frequency, c.channels, c.bits));
    BuildIndex();
    auto clip = AudioClip::Load("Sounds/Tone");
    ASSERT_TRUE(clip);
    // One sample of tolerance, because a length need not be a whole number of samples: 0.25 s at
    // 22050 Hz is 5512.5.
    EXPECT_NEAR(clip->Length(), c.seconds, 1.0 / c.frequency);
    EXPECT_EQ(clip->Frequency(), c.frequency);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Name(), "Tone");
    EXPECT_EQ(clip->Path(), "Sounds/Tone");
}

INSTANTIATE_TEST_SUITE_P(Formats, WavLengthTest,
                         ::testing::Values(WavCase{0.25, 22050, 1, 16}, WavCase{0.5, 11025, 2, 8},
                                           WavCase{1.0, 44100, 2, 16}, WavCase{0.01, 8000, 1, 16}));

// An Ogg stream reduced to what the length needs: the Vorbis identification
// header on the first page and a last page whose granule position counts samples.
std::string OggPage(uint64_t granule, const std::string& packet) {
    // Builds a page of a single segment, with the header fields in the order the Ogg format fixes.
    std::string page = "OggS";
    page.push_back(0);                  // version
    page.push_back(0);                  // flags
    // The 64-bit granule position is little-endian, so the low half goes first.
    audiotest::PutLe(page, static_cast<uint32_t>(granule), 4);
    audiotest::PutLe(page, static_cast<uint32_t>(granule >> 32), 4);
    audiotest::PutLe(page, 1, 4);       // serial
    audiotest::PutLe(page, 0, 4);       // sequence
    audiotest::PutLe(page, 0, 4);       // checksum (not checked)
    page.push_back(1);                  // one segment
    // The segment length is one byte, and 255 would mean that the packet continues, so packets
    // must stay shorter than that.
    page.push_back(static_cast<char>(packet.size()));
    return page + packet;
}

TEST_F(AudioClipTest, OggLengthComesFromTheLastGranulePosition) {
    std::string id = "\x01vorbis";
    audiotest::PutLe(id, 0, 4);     // version
    id.push_back(2);                // channels
    audiotest::PutLe(id, 48000, 4); // rate
    // Zeros stand in for the remaining header fields, which the length does not depend on.
    id += std::string(15, '\0');
    // The length is 36000 / 48000 = 0.75 s. The last page has all granule bits set, which in Ogg
    // means no position, so the reader must pass over it and use the page before; taken as a count
    // it would give an absurd length.
    const std::string file = OggPage(0, id) + OggPage(36000, std::string(20, 'x')) +
                             OggPage(~uint64_t{0}, std::string(20, 'y')); // a page no packet ends on
    folder.Write("content/Music/Theme.ogg", file);
    BuildIndex();
    auto clip = AudioClip::Load("Music/Theme");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Length(), 0.75, 1e-6);
    EXPECT_EQ(clip->Frequency(), 48000);
    EXPECT_EQ(clip->Channels(), 2);
}

TEST_F(AudioClipTest, AClipIsLoadedOnceAndShared) {
    WriteClip("Sounds/Hit_1", 0.25);
    BuildIndex();
    auto first = AudioClip::Load("Sounds/Hit_1");
    // Loading through an explicit index must reach the same cached clip as loading through the
    // current one.
    auto second = AudioClip::Load(index, "Sounds/Hit_1");
    // Asserted first, since two failed loads would also compare equal.
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
}

TEST_F(AudioClipTest, WavIsPreferredOverOggOfTheSameName) {
    WriteClip("Sounds/Both", 0.25);
    // The text is no Ogg stream, so the length of 0.25 s can only come from the WAV.
    folder.Write("content/Sounds/Both.ogg", "not read");
    BuildIndex();
    auto clip = AudioClip::Load("Sounds/Both");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Length(), 0.25, 1e-3);
}

TEST_F(AudioClipTest, LoadAllListsTheClipsUnderAFolderInOrder) {
    // Written out of order, so the sorted result cannot come from the order of creation.
    // Subfolders count, while Music lies outside the requested folder.
    WriteClip("Sounds/PickAxe_2", 0.1);
    WriteClip("Sounds/PickAxe_1", 0.1);
    WriteClip("Sounds/Menu/Click", 0.1);
    WriteClip("Music/Theme", 0.1);
    folder.Write("content/Sounds/Notes.json", "{}"); // not a sound
    BuildIndex();
    std::vector<std::string> names;
    for (const auto& clip : AudioClip::LoadAll("Sounds")) names.push_back(clip->Path());
    EXPECT_EQ(names, (std::vector<std::string>{"Sounds/Menu/Click", "Sounds/PickAxe_1", "Sounds/PickAxe_2"}));
    EXPECT_TRUE(AudioClip::LoadAll("Nothing").empty());
}

TEST_F(AudioClipTest, AMissingClipIsNullAndLoggedOnce) {
    BuildIndex();
    engine::LogCapture log;
    EXPECT_FALSE(AudioClip::Load("Sounds/Nowhere"));
    EXPECT_FALSE(AudioClip::Load("Sounds/Nowhere"));
    // This path climbs out with "..", so it is refused, and it gets a message of its own.
    EXPECT_FALSE(AudioClip::Load("../Sounds/Nowhere"));
    const std::string& text = log.Text();
    size_t count = 0;
    // The closing quote is part of the search, so only the end of a quoted path counts. Both
    // spellings end alike: one message for the two plain loads plus one for the refused path makes
    // 2.
    for (size_t at = text.find("Sounds/Nowhere\""); at != std::string::npos; at = text.find("Sounds/Nowhere\"", at + 1)) ++count;
    EXPECT_EQ(count, 2u) << text; // once per path: the plain one and the refused one
}

TEST_F(AudioClipTest, WithoutAnIndexNothingIsFound) {
    // BuildIndex is deliberately not called here; the load must fail with a message that names the
    // path.
    engine::LogCapture log;
    EXPECT_FALSE(AudioClip::Load("Sounds/Hit"));
    EXPECT_TRUE(log.Contains("Sounds/Hit"));
}

TEST_F(AudioClipTest, AFileWithoutAReadableLengthIsLoggedAndNeverPlays) {
    // The length of 20 is passed explicitly because the text holds zero bytes; without it the
    // string would end after five characters.
    folder.Write("content/Sounds/Broken.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunk", 20));
    BuildIndex();
    engine::LogCapture log;
    auto clip = AudioClip::Load("Sounds/Broken");
    // An unreadable file still gives a clip object, only with length 0, so callers cannot take a
    // non-null clip as proof that it will play.
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Length(), 0.0f);
    EXPECT_TRUE(log.Contains("Sounds/Broken")) << log.Text();

    auto* source = MakeSource("Broken", "Sounds/Broken");
    engine->Frame();
    // Playing a clip of length 0 must leave the source stopped at once, not running until some
    // later frame.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

} // namespace
