// Turns sound recipes into PCM, so the repository carries no binary audio:
// every clip the game plays is a few lines of JSON in assets/Audio/clips.json.
// Pure C++ (no SDL); the same recipe always gives the same samples.
//
// Recipe file:
//   {"version": 1,
//    "clips": {
//      "Click": {"channels": 1, "volume": 1, "notes": [ENTRY, ...]},
//      ...}}
//   clip members:
//     "notes"     array of 1..256 entries, required
//     "channels"  1 (mono, default) or 2 (stereo; notes may then "pan")
//     "volume"    0..1, default 1: scales every note of the clip
//   an ENTRY is a note or a rest; both start at the time cursor, which begins
//   at 0 and moves to the end of each entry, so a melody is a list of notes.
//   A note with "at" starts there instead (and moves the cursor from there):
//   "at": 0 starts a second voice, or a chord tone, from the beginning.
//     rest: {"rest": SECONDS}   silence, > 0
//     note: {
//       "wave"      "sine" | "square" | "triangle" | "saw" | "noise", required
//       "freq"      Hz (1..20000) or a note name ("A4" = 440 Hz, "C#5", "Bb3";
//                   octaves -1..9), required. For noise, the centre of the
//                   band-pass filter the white noise goes through.
//       "toFreq"    Hz or note name, default "freq": the pitch glides
//                   exponentially (evenly in musical steps) from "freq" to
//                   "toFreq" over the note
//       "duration"  seconds > 0, required; attack and release included
//       "at"        seconds >= 0, default the time cursor
//       "attack"    seconds, default 0.005: linear rise from silence to full
//       "decay"     seconds, default 0: falls from full to "sustain" along a
//                   curve that drops quickly and then slowly, like a struck bell
//       "sustain"   0..1, default 1: the level held until the release
//       "release"   seconds, default 0.02: falls to silence along the same
//                   curve, ending exactly at "duration"
//       "volume"    0..1, default 0.5: the note's peak amplitude (1 = full scale)
//       "pan"       -1 (left) .. 1 (right), default 0; stereo clips only
//       "q"         1/bandwidth of the noise filter, 0.5..20, default 1; noise only
//     }
//   Attack and release shorter than 1 ms play as 1 ms so that no note starts
//   or ends with a step; attack + decay + release must fit in the duration.
//   Notes add up: a clip whose notes together pass full scale is clipped (its
//   `peak` says by how much). A clip lasts until its last entry ends, at most
//   kMaxClipSeconds. Square and saw are band-limited (PolyBLEP) so high notes
//   do not alias; noise comes from a fixed seed per clip name and note.
//
// Errors: a clip that does not read is skipped with one message
// "FILE: JSON-POINTER: REASON" (e.g. "clips.json: /clips/Jump/notes/0/wave:
// unknown waveform \"sqare\" ..."); the other clips still load. A file that is
// not JSON, lacks the version or "clips" gives one message and no clips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tp::desktop {

// One synthesised clip: 16-bit signed PCM at ClipSynth::kSampleRate,
// interleaved left/right when stereo.
struct SynthClip {
  std::string name;
  int channels = 1;
  std::vector<int16_t> samples;
  // Largest magnitude of the mix before conversion (1 = full scale); above 1
  // the clip was clipped to the int16 range.
  float peak = 0;

  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  float seconds() const;
};

struct ClipSet {
  std::vector<SynthClip> clips;     // in clip-name order
  std::vector<std::string> errors;  // one line per clip skipped, or one for the whole file
};

class ClipSynth {
 public:
  static constexpr int kRecipeVersion = 1;
  static constexpr int kSampleRate = 44100;
  static constexpr double kMaxClipSeconds = 30;
  static constexpr size_t kMaxNotes = 256;
  // Where the recipes live, relative to an asset root.
  static constexpr std::string_view kRecipeFile = "Audio/clips.json";

  // Synthesises every clip of a recipe file's text; `fileLabel` starts each
  // error line. Logs nothing.
  static ClipSet Read(std::string_view text, std::string_view fileLabel);

  // Reads kRecipeFile from the asset roots (override first), logs each error
  // (and a warning for a clip that clips), and registers every clip's length
  // with AudioClipRef::SetLength so that AudioSource::isPlaying ends when the
  // sound does. No file: one error line and no clips.
  static ClipSet LoadAssets();
};

}  // namespace tp::desktop
