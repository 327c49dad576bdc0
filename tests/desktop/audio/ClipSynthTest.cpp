// Recipes to PCM: lengths, pitch, envelopes that never click or wrap, the
// shipped clips, and what a bad recipe says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "desktop/audio/ClipSynth.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "platform/Audio.h"
#include "platform/Reflection.h"
#include "support/LogCapture.h"

namespace tp::desktop {
namespace {

// Checks the synthesizer by measuring what it produces rather than by comparing it with stored
// waveforms. Recipe text is wrapped in a versioned document and read by ClipSynth::Read, then the
// samples are reduced to peaks, sign changes and frame counts, while bad input is judged by the
// exact error strings that come back. The last two tests go through LoadAssets instead: they write
// a recipe file into an override folder first, load it, and then read the registered lengths
// through AudioClipRef.
constexpr int kRate = ClipSynth::kSampleRate;

// The body lands between the braces of "clips", so callers pass bare "Name": {...} pairs,
// separated by commas when there are several.
std::string File(const std::string& clipsBody) { return R"({"version": 1, "clips": {)" + clipsBody + "}}"; }

// The one clip of a file that must read cleanly.
SynthClip One(const std::string& recipe) {
  // The recipe is stored under the name "C", so an error printed by the next check carries the
  // path /clips/C.
  ClipSet set = ClipSynth::Read(File(R"("C": )" + recipe), "clips.json");
  EXPECT_EQ(set.errors, std::vector<std::string>{});
  EXPECT_EQ(set.clips.size(), 1u);
  // ASSERT macros cannot be used in a function that returns a value, so the checks above only
  // record a failure and execution goes on. Calling front() on an empty vector would be undefined,
  // hence the empty clip as a fallback.
  return set.clips.empty() ? SynthClip{} : set.clips.front();
}

// The bounds are sample indices, not frames: for a stereo clip, multiply by the channel count. The
// end is cut to the size of the vector, and an empty range gives 0.
int PeakOf(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  // The magnitude is taken as an int because that of the lowest 16-bit sample, 32768, does not fit
  // in int16_t.
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}

// Sign changes per second over frames [from, to) of a mono clip: twice the
// frequency of a clean tone.
double CrossingsPerSecond(const SynthClip& c, double from, double to) {
  // For a one-second clip, 0.1 to 0.9 covers frames 4410 to about 39690. A 440 Hz tone changes
  // sign about 704 times there, which gives 880 per second, and callers halve that to get Hz. The
  // range must lie inside the clip, since the loop does not check it against the sample count.
  const size_t a = static_cast<size_t>(from * kRate), b = static_cast<size_t>(to * kRate);
  int crossings = 0;
  for (size_t i = a + 1; i < b; ++i)
    if ((c.samples[i - 1] < 0) != (c.samples[i] < 0)) ++crossings;
  // Zero counts as positive, so a wave that passes exactly through a zero sample on its way across
  // is counted once, not twice.
  return crossings / (to - from);
}

TEST(ClipSynth, ClipsLastUntilTheirLastEntryEnds) {
  struct Case {
    const char* what;
    std::string recipe;
    size_t frames;
    int channels;
  };
  // The expected frame count is the latest end time multiplied by 44100. Notes of 0.1 and 0.25 s
  // in a row end at 0.35 s, or 15435 frames. A second voice at 0 that ends at 0.2 s leaves the
  // first voice's 0.3 s in charge: 13230 frames. After a note placed at 0.5 s for 0.1 s, the next
  // begins at 0.6 s and ends at 0.7 s: 30870 frames.
  const std::vector<Case> cases = {
      {"one note", R"({"notes": [{"wave": "sine", "freq": 440, "duration": 0.1}]})", 4410, 1},
      {"notes follow each other",
       R"({"notes": [{"wave": "sine", "freq": 440, "duration": 0.1}, {"wave": "saw", "freq": 220, "duration": 0.25}]})",
       15435, 1},
      {"a rest moves the next note",
       R"({"notes": [{"wave": "sine", "freq": 440, "duration": 0.1}, {"rest": 0.05},
                    {"wave": "sine", "freq": 440, "duration": 0.1}]})",
       11025, 1},
      {"a trailing rest is silence at the end",
       R"({"notes": [{"wave": "sine", "freq": 440, "duration": 0.1}, {"rest": 0.4}]})", 22050, 1},
      {"\"at\": 0 starts a second voice",
       R"({"notes": [{"wave": "sine", "freq": 440, "duration": 0.3}, {"wave": "sine", "freq": 660, "at": 0, "duration": 0.2}]})",
       13230, 1},
      {"a voice from \"at\" continues from there",
       R"({"notes": [{"wave": "sine", "freq": 440, "duration": 0.1}, {"wave": "sine", "freq": 660, "at": 0.5, "duration": 0.1},
                    {"wave": "sine", "freq": 880, "duration": 0.1}]})",
       30870, 1},
      {"stereo has two samples a frame",
       R"({"channels": 2, "notes": [{"wave": "noise", "freq": 1000, "duration": 0.2, "pan": 0.5}]})", 8820, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SynthClip clip = One(c.recipe);
    EXPECT_EQ(clip.channels, c.channels);
    EXPECT_EQ(clip.frames(), c.frames);
    // Channels are interleaved, so the 8820 stereo frames of the last case are 17640 samples.
    EXPECT_EQ(clip.samples.size(), c.frames * static_cast<size_t>(c.channels));
    // The length must come from frames: dividing the stereo sample count by the rate would report
    // 0.4 s for a 0.2 s clip.
    EXPECT_FLOAT_EQ(clip.seconds(), static_cast<float>(c.frames) / kRate);
  }
}

TEST(ClipSynth, TheSameRecipeGivesTheSameSamples) {
  // Noise is the wave most likely to differ between two reads, so it takes part here along with a
  // glide, panning, overlapping voices and a decay. The two reads also use different file names,
  // which must affect error messages only.
  const std::string text = File(R"(
    "Mix": {"channels": 2, "notes": [
      {"wave": "noise", "freq": 300, "toFreq": 3000, "q": 2, "duration": 0.3, "pan": -0.5},
      {"wave": "square", "freq": "C5", "toFreq": "G5", "at": 0, "duration": 0.2, "decay": 0.1, "sustain": 0.4},
      {"wave": "saw", "freq": 110, "duration": 0.2}, {"wave": "triangle", "freq": 880, "duration": 0.1}]})");
  ClipSet a = ClipSynth::Read(text, "a.json"), b = ClipSynth::Read(text, "b.json");
  ASSERT_EQ(a.clips.size(), 1u);
  ASSERT_EQ(b.clips.size(), 1u);
  // Two silent clips would also compare equal, so first make sure there is something to compare.
  EXPECT_GT(PeakOf(a.clips[0].samples), 1000);
  EXPECT_EQ(a.clips[0].samples, b.clips[0].samples);
}

TEST(ClipSynth, PitchFollowsFreqNoteNamesAndGlides) {
  struct Case {
    std::string freq;
    double hz;
  };
  // Note names follow equal temperament with A4 at 440 Hz: C5 is three semitones higher, 440 *
  // 2^(3/12) = 523.25. Bb3 and A#3 are two spellings of one pitch and must agree.
  const std::vector<Case> cases = {
      {"1000", 1000}, {"\"A4\"", 440}, {"\"C5\"", 523.25}, {"\"Bb3\"", 233.08}, {"\"A#3\"", 233.08}, {"\"F#2\"", 92.50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freq);
    SynthClip clip = One(R"({"notes": [{"wave": "sine", "freq": )" + c.freq + R"(, "duration": 1}]})");
    // The window leaves out both ends of the note, where the envelope ramps. Miscounting by one
    // crossing over 0.8 s shifts the result by only 0.625 Hz, well inside the tolerance of 2.
    EXPECT_NEAR(CrossingsPerSecond(clip, 0.1, 0.9) / 2, c.hz, 2);
  }
  SynthClip glide = One(R"({"notes": [{"wave": "sine", "freq": 200, "toFreq": 800, "duration": 1}]})");
  // Exponential: the pitch doubles every half second, 400 Hz at the middle.
  EXPECT_NEAR(CrossingsPerSecond(glide, 0.45, 0.55) / 2, 400, 10);
  // The pitch is 200 * 4^t, so it runs from about 206 to 230 Hz in this window and averages near
  // 217. A straight-line glide would average 236 and fail.
  EXPECT_LT(CrossingsPerSecond(glide, 0.02, 0.1) / 2, 225);
  // Near the end the pitch climbs from about 696 to 778 Hz, averaging some 737, so the glide
  // really gets close to its target.
  EXPECT_GT(CrossingsPerSecond(glide, 0.9, 0.98) / 2, 720);
}

TEST(ClipSynth, EveryWaveStartsAndEndsInSilenceAndPeaksAtItsVolume) {
  for (const char* wave : {"sine", "square", "triangle", "saw", "noise"}) {
    SCOPED_TRACE(wave);
    // Zero attack and release still ramp over a millisecond: a square wave
    // must not jump straight to full scale.
    SynthClip clip = One(std::string(R"({"notes": [{"wave": ")") + wave +
                         R"(", "freq": 2000, "duration": 0.02, "attack": 0, "release": 0, "volume": 0.8}]})");
    const auto& s = clip.samples;
    // 0.02 s at 44100 Hz is 882 frames, which holds 40 periods of the 2000 Hz tone. The exact size
    // matters because the checks below index from both ends.
    ASSERT_EQ(s.size(), 882u);
    EXPECT_EQ(s.front(), 0);
    EXPECT_EQ(s.back(), 0);
    // This is 26213, so the first and last ten samples must stay under 8737.
    const int full = static_cast<int>(0.8 * 32767);
    // Within the first and last 10 samples (a quarter of the ramp) the level
    // stays under a third of the note's peak.
    EXPECT_LT(PeakOf(s, 0, 10), full / 3);
    EXPECT_LT(PeakOf(s, s.size() - 10), full / 3);
    // A band-limited square or saw may overshoot its edges a little.
    EXPECT_LE(PeakOf(s), static_cast<int>(full * 1.1));
    // The clip's own peak is a fraction of full scale rather than a sample value, so the same ten
    // percent allowance gives 0.88 here.
    EXPECT_LE(clip.peak, 0.8f * 1.1f);
    // Noise has no predictable peak over so short a note, so it is held to the upper bound only.
    // The other waves must reach at least 23591.
    if (std::string(wave) != "noise") {
      EXPECT_GT(PeakOf(s), full * 9 / 10);
    }
  }
}

TEST(ClipSynth, TheEnvelopeRisesDecaysHoldsAndReleases) {
  // attack 0.1, decay 0.1 to 0.5, hold until 0.8, release 0.2: read the level
  // from the sine's peaks around given times.
  SynthClip clip = One(R"({"notes": [{"wave": "sine", "freq": 1000, "duration": 1, "attack": 0.1,
                                     "decay": 0.1, "sustain": 0.5, "release": 0.2, "volume": 1}]})");
  // The window of 44 samples spans one period, so it holds a crest or a trough whatever the phase
  // at t. The index is unsigned: t must be at least 22 frames into the clip or the subtraction
  // wraps around.
  auto levelAt = [&](double t) {
    const size_t i = static_cast<size_t>(t * kRate);
    return PeakOf(clip.samples, i - 22, i + 22) / 32767.0;  // one 1000 Hz period
  };
  EXPECT_NEAR(levelAt(0.05), 0.5, 0.03);  // half way up the linear attack
  EXPECT_NEAR(levelAt(0.1), 1.0, 0.03);
  // Half way through the decay, a straight line from 1 to 0.5 would stand at 0.75. The two bounds
  // here accept only a curve that is already below that line but has not yet reached the sustain
  // level.
  EXPECT_GT(levelAt(0.15), 0.5);
  EXPECT_LT(levelAt(0.15), 0.75);  // the decay curve falls fast first
  EXPECT_NEAR(levelAt(0.5), 0.5, 0.01);
  // The release takes the last 0.2 s of the one-second note, so it begins at 0.8 s and the level
  // just before that must still be the sustain level.
  EXPECT_NEAR(levelAt(0.79), 0.5, 0.01);
  // A linear release would be at exactly 0.25 here, half of the sustain level, so this too asks
  // for a curve that drops early.
  EXPECT_LT(levelAt(0.9), 0.25);
  // With a fortieth of the release left, a straight line would still be at 0.0125, just over this
  // limit.
  EXPECT_LT(levelAt(0.995), 0.01);
}

TEST(ClipSynth, NotesPastFullScaleClipWithoutWrapping) {
  // Both voices have the same pitch and start together, so they are in phase and add up to twice
  // full scale.
  const std::string notes = R"({"wave": "sine", "freq": 300, "duration": 0.2, "volume": 1},
                               {"wave": "sine", "freq": 300, "at": 0, "duration": 0.2, "volume": 1})";
  SynthClip loud = One(R"({"notes": [)" + notes + "]}");
  SynthClip quiet = One(R"({"volume": 0.25, "notes": [)" + notes + "]}");
  // The reported peak is the level before clipping, which is why it can read 2.0 while the stored
  // samples stop at 32767. Clip volume scales the sum: 0.25 * 2 = 0.5, which fits without clipping
  // and gives the reference for the signs below.
  EXPECT_NEAR(loud.peak, 2.0f, 0.01f);
  EXPECT_NEAR(quiet.peak, 0.5f, 0.01f);
  EXPECT_EQ(PeakOf(loud.samples), 32767);
  ASSERT_EQ(loud.samples.size(), quiet.samples.size());
  // A wrapped sample would flip sign where the wave is strong.
  for (size_t i = 0; i < loud.samples.size(); ++i) {
    // Near a zero crossing rounding can decide the sign, so only samples with a clear level are
    // compared.
    if (std::abs(quiet.samples[i]) < 100) continue;
    // An ASSERT stops at the first bad sample instead of reporting thousands of them.
    ASSERT_EQ(loud.samples[i] < 0, quiet.samples[i] < 0) << "sample " << i;
  }
}

TEST(ClipSynth, PanPlacesANoteBetweenTheChannels) {
  struct Case {
    double pan;
    double left, right;  // peak of each channel, as a fraction of the note's volume
  };
  // The near channel keeps the full level and the far one falls in a straight line to 0: a pan of
  // -0.5 leaves the left at 1 and the right at 0.5. In the centre both channels are at full level,
  // with no reduction to even out the loudness.
  const std::vector<Case> cases = {{-1, 1, 0}, {-0.5, 1, 0.5}, {0, 1, 1}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pan);
    SynthClip clip =
        One(R"({"channels": 2, "notes": [{"wave": "sine", "freq": 500, "duration": 0.2, "volume": 0.5, "pan": )" +
            std::to_string(c.pan) + "}]}");
    std::vector<int16_t> left, right;
    for (size_t i = 0; i + 1 < clip.samples.size(); i += 2) {
      left.push_back(clip.samples[i]);
      right.push_back(clip.samples[i + 1]);
    }
    // 16383.5 is the note's volume of 0.5 times 32767, so a ratio of 1 means the channel carries
    // the whole note.
    EXPECT_NEAR(PeakOf(left) / 16383.5, c.left, 0.01);
    EXPECT_NEAR(PeakOf(right) / 16383.5, c.right, 0.01);
  }
}

TEST(ClipSynth, TheShippedClipsAreAllThereAudibleUnclippedAndQuietAtTheEnds) {
  // The built-in file is opened directly rather than through LoadAssets, so an override folder
  // cannot take its place.
  const std::filesystem::path file = std::filesystem::path(TP_BUILTIN_ASSETS) / ClipSynth::kRecipeFile;
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ClipSet set = ClipSynth::Read(text, file.string());
  EXPECT_EQ(set.errors, std::vector<std::string>{});
  for (const char* name : {"Click", "Chime", "Whoosh", "Tune", "Diamond", "Jump", "Dead", "Win", "Pop", "Error",
                           "Voice0a", "Voice0b", "Voice0c"}) {
    SCOPED_TRACE(name);
    auto it = std::find_if(set.clips.begin(), set.clips.end(), [&](const SynthClip& c) { return c.name == name; });
    ASSERT_NE(it, set.clips.end());
    EXPECT_LE(it->peak, 1.0f);
    // This lower bound also keeps the ramp checks meaningful: a peak above about 3276 makes the
    // limit of a third of it well above 0.
    EXPECT_GT(it->peak, 0.1f);
    EXPECT_GT(it->seconds(), 0.0f);
    EXPECT_LT(it->seconds(), 3.0f);  // game sounds, not music
    const size_t ch = static_cast<size_t>(it->channels);
    // Every channel starts and ends silent and ramps, rather than steps, in
    // its first and last ten samples.
    const int peak = PeakOf(it->samples);
    // One frame is ch samples, so this covers the first frame on every channel, and the ramp
    // checks below cover ten frames in the same way.
    EXPECT_EQ(PeakOf(it->samples, 0, ch), 0);
    EXPECT_EQ(PeakOf(it->samples, it->samples.size() - ch), 0);
    EXPECT_LT(PeakOf(it->samples, 0, ch * 10), peak / 3);
    EXPECT_LT(PeakOf(it->samples, it->samples.size() - ch * 10), peak / 3);
  }
  auto click = std::find_if(set.clips.begin(), set.clips.end(), [](const SynthClip& c) { return c.name == "Click"; });
  ASSERT_NE(click, set.clips.end());
  EXPECT_LE(click->seconds(), 0.03f);
}

TEST(ClipSynth, AFileThatDoesNotReadGivesOneErrorAndNoClips) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Faults at the top level leave no recipe to fall back on, so each case must produce a single
  // error and an empty clip list.
  const std::vector<Case> cases = {
      {R"({"version": 1,)", "clips.json:1:15: not JSON: "},
      {"[]", "clips.json: /: expected a JSON object at the top, found an array of 0"},
      {R"({"clips": {}})", R"(clips.json: /version: missing "version")"},
      {R"({"version": 2, "clips": {}})",
       "clips.json: /version: version 2 is not supported (this build reads version 1)"},
      {R"({"version": 1})", R"(clips.json: /clips: missing "clips")"},
      {R"({"version": 1, "clips": []})",
       "clips.json: /clips: expected an object of recipes by name, found an array of 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClipSet set = ClipSynth::Read(c.text, "clips.json");
    EXPECT_TRUE(set.clips.empty());
    ASSERT_EQ(set.errors.size(), 1u);
    // Only the start is compared, because the text after "not JSON: " comes from the JSON parser.
    // In the first case the input has 14 characters, and the reported column 15 is the place just
    // past them where it runs out.
    EXPECT_EQ(set.errors[0].substr(0, c.error.size()), c.error);
  }
}

TEST(ClipSynth, ABadRecipeIsSkippedWithWhereAndWhyWhileTheOthersLoad) {
  const std::string ok = R"({"wave": "sine", "freq": 440, "duration": 0.1})";
  std::string manyNotes = "[";
  // Counting up to and including the limit makes 257 notes, one too many. At 0.1 s each they last
  // 25.7 s, below the 30 s limit, so the number of notes is the only rule broken.
  for (size_t i = 0; i <= ClipSynth::kMaxNotes; ++i) manyNotes += (i ? "," : "") + ok;
  manyNotes += "]";
  struct Case {
    std::string name, recipe, error;
  };
  // An expected error is a JSON pointer to the offending value followed by the reason. A missing
  // member is reported at the path it would have had, and a fault that involves several members,
  // such as attack plus release being too long, at the note itself. Times add up over the notes:
  // two rests of 20 s fail at the second one, where the clip would end at 40 s.
  const std::vector<Case> cases = {
      {"Bad", "[]", "/clips/Bad: expected a recipe object, found an array of 0"},
      {"Bad", "{}", R"(/clips/Bad/notes: missing "notes")"},
      {"Bad", R"({"notes": []})", "/clips/Bad/notes: expected a non-empty array of notes, found an array of 0"},
      {"Bad", R"({"nots": []})", R"(/clips/Bad/nots: unknown member "nots" (known: notes, channels, volume))"},
      {"Bad", R"({"channels": 3, "notes": [)" + ok + "]}", "/clips/Bad/channels: expected 1 or 2, found the number 3"},
      {"Bad", R"({"volume": 2, "notes": [)" + ok + "]}", "/clips/Bad/volume: 2 is out of range (0 to 1)"},
      {"Bad", R"({"notes": [5]})", "/clips/Bad/notes/0: expected a note or rest object, found the number 5"},
      {"Bad", R"({"notes": [{"freq": 440, "duration": 0.1}]})", R"(/clips/Bad/notes/0/wave: missing "wave")"},
      {"Bad", R"({"notes": [)" + ok + R"(, {"wave": "sqare", "freq": 440, "duration": 0.1}]})",
       R"(/clips/Bad/notes/1/wave: unknown waveform "sqare" (sine, square, triangle, saw, noise))"},
      {"Bad", R"({"notes": [{"wave": "sine", "duration": 0.1}]})", R"(/clips/Bad/notes/0/freq: missing "freq")"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": "H4", "duration": 0.1}]})",
       R"(/clips/Bad/notes/0/freq: "H4" is not a note name (like "A4", "C#5", "Bb3"))"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": 440, "toFreq": 30000, "duration": 0.1}]})",
       "/clips/Bad/notes/0/toFreq: 30000 is out of range (1 to 20000)"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": -5, "duration": 0.1}]})",
       "/clips/Bad/notes/0/freq: -5 is out of range (1 to 20000)"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": true, "duration": 0.1}]})",
       "/clips/Bad/notes/0/freq: expected Hz or a note name, found true"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": 440}]})", R"(/clips/Bad/notes/0/duration: missing "duration")"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": 440, "duration": 0}]})",
       "/clips/Bad/notes/0/duration: 0 is out of range (above 0 and up to 30)"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": 440, "duration": "0.2"}]})",
       R"(/clips/Bad/notes/0/duration: expected a number, found the string "0.2")"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": 440, "durration": 0.2}]})",
       R"(/clips/Bad/notes/0/durration: unknown member "durration" (known: wave, freq, toFreq, duration, at, attack, decay, sustain, release, volume, pan, q))"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": 440, "duration": 0.1, "sustain": 1.5}]})",
       "/clips/Bad/notes/0/sustain: 1.5 is out of range (0 to 1)"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": 440, "duration": 0.1, "attack": -0.01}]})",
       "/clips/Bad/notes/0/attack: -0.01 is out of range (0 to 30)"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": 440, "duration": 0.02, "attack": 0.01, "release": 0.02}]})",
       "/clips/Bad/notes/0: attack + decay + release (0.03 s) is longer than the duration (0.02 s)"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": 440, "duration": 0.1, "pan": 0.5}]})",
       R"(/clips/Bad/notes/0/pan: pan needs a stereo clip ("channels": 2))"},
      {"Bad", R"({"channels": 2, "notes": [{"wave": "sine", "freq": 440, "duration": 0.1, "pan": 2}]})",
       "/clips/Bad/notes/0/pan: 2 is out of range (-1 to 1)"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": 440, "duration": 0.1, "q": 2}]})",
       R"(/clips/Bad/notes/0/q: "q" shapes noise only)"},
      {"Bad", R"({"notes": [{"wave": "noise", "freq": 440, "duration": 0.1, "q": 0.1}]})",
       "/clips/Bad/notes/0/q: 0.1 is out of range (0.5 to 20)"},
      {"Bad", R"({"notes": [{"rest": -1}]})", "/clips/Bad/notes/0/rest: -1 is out of range (above 0 and up to 30)"},
      {"Bad", R"({"notes": [{"rest": 0.1, "wave": "sine"}]})",
       R"(/clips/Bad/notes/0/wave: unknown member "wave" (known: rest))"},
      {"Bad", R"({"notes": [{"wave": "sine", "freq": 440, "at": 29, "duration": 2}]})",
       "/clips/Bad/notes/0: ends at 31 s, past the longest a clip may be (30 s)"},
      {"Bad", R"({"notes": [{"rest": 20}, {"rest": 20}]})",
       "/clips/Bad/notes/1: ends at 40 s, past the longest a clip may be (30 s)"},
      {"Bad", R"({"notes": )" + manyNotes + "}", "/clips/Bad/notes: 257 notes is more than a clip may have (256)"},
      // The clip name is a JSON pointer token: "/" and "~" are escaped.
      {"Bad/Name~1", "[]", "/clips/Bad~1Name~01: expected a recipe object, found an array of 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Json clips = Json::object();
    clips["Good"] = Json::parse(R"({"notes": [)" + ok + "]}");
    // Building the document from Json values rather than pasted text lets dump() do the quoting.
    // In the pointer "~" becomes "~0" and "/" becomes "~1", so "Bad/Name~1" is reported as
    // "Bad~1Name~01".
    clips[c.name] = Json::parse(c.recipe);
    ClipSet set = ClipSynth::Read(Json{{"version", 1}, {"clips", clips}}.dump(), "clips.json");
    // Comparing the whole vector also proves that one fault does not set off further messages.
    EXPECT_EQ(set.errors, std::vector<std::string>{"clips.json: " + c.error});
    ASSERT_EQ(set.clips.size(), 1u);
    EXPECT_EQ(set.clips[0].name, "Good");
    EXPECT_EQ(set.clips[0].frames(), 4410u);
  }
}

TEST(ClipSynth, AnUnknownTopLevelMemberIsReportedButTheClipsLoad) {
  ClipSet set = ClipSynth::Read(
      R"({"version": 1, "clip": {}, "clips": {"A": {"notes": [{"wave": "sine", "freq": 440, "duration": 0.1}]}}})",
      "clips.json");
  // Unlike a wrong version, a stray member beside "clips" costs nothing but the message, which
  // helps someone who mistyped a name.
  EXPECT_EQ(set.errors,
            std::vector<std::string>{R"(clips.json: /clip: unknown member "clip" (known: version, clips))"});
  ASSERT_EQ(set.clips.size(), 1u);
  EXPECT_EQ(set.clips[0].name, "A");
}

class ClipAssetsTest : public ::testing::Test {
 protected:
  ClipAssetsTest()
      : root_(std::filesystem::path(::testing::TempDir()) / ("tp-clip-assets-" + std::to_string(getpid()))) {
    // Opening an ofstream does not create folders, so the one that holds the recipe file must
    // exist before Write is called. The process id in the root's name keeps test processes running
    // at the same time apart.
    std::filesystem::create_directories(root_ / "Audio");
    Assets::SetOverrideRoot(root_);
  }
  ~ClipAssetsTest() override { std::filesystem::remove_all(root_); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // test calls LoadAssets.
  void Write(const std::string& text) { std::ofstream(root_ / ClipSynth::kRecipeFile) << text; }

  World world_;  // the asset roots and clip lengths set here are this world's
  std::filesystem::path root_;
};

TEST_F(ClipAssetsTest, LoadingRegistersLengthsAndLogsEachBadRecipeOnce) {
  Write(File(R"("Beep": {"notes": [{"wave": "sine", "freq": 440, "duration": 1.25}]},
                "Bad": {"notes": [{"wave": "sine", "freq": 440}]},
                "Loud": {"notes": [{"wave": "sine", "freq": 440, "duration": 0.1, "volume": 1},
                                   {"wave": "sine", "freq": 440, "at": 0, "duration": 0.1, "volume": 1}]})"));
  // The capture has to be in place before loading, since that is when the messages are written.
  test::LogCapture log;
  ClipSet set = ClipSynth::LoadAssets();
  EXPECT_EQ(set.clips.size(), 2u);
  EXPECT_FLOAT_EQ(AudioClipRef{"Beep"}.length(), 1.25f);
  EXPECT_FLOAT_EQ(AudioClipRef{"Loud"}.length(), 0.1f);
  // A skipped recipe registers no length, so asking for it yields the default.
  EXPECT_FLOAT_EQ(AudioClipRef{"Bad"}.length(), AudioClipRef::kDefaultLengthSeconds);
  const std::string file = (root_ / ClipSynth::kRecipeFile).string();
  std::vector<std::string> lines = log.Lines();
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\n') line.pop_back();
  // The whole list is compared, so order and count matter: one error for the skipped recipe, then
  // one warning for the clip that still loads but whose two full-volume voices add up to 2.00.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"[error] " + file + R"(: /clips/Bad/notes/0/duration: missing "duration")",
                                      R"([warning] sound clip "Loud" peaks at 2.00 of full scale and is clipped)"}));
}

TEST_F(ClipAssetsTest, TheOverrideFolderWinsOverTheBuiltInRecipes) {
  Write(File(R"("Click": {"notes": [{"wave": "sine", "freq": 440, "duration": 2}]})"));
  ClipSet set = ClipSynth::LoadAssets();
  // A single clip shows that the override file replaces the built-in one as a whole: the shipped
  // recipes are not merged in, and "Click" has the length given here instead of its usual few
  // hundredths of a second.
  ASSERT_EQ(set.clips.size(), 1u);
  EXPECT_FLOAT_EQ(AudioClipRef{"Click"}.length(), 2.0f);
}

}  // namespace
}  // namespace tp::desktop
