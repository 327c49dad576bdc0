/*
 * Works in two stages. RecipeReader checks one clip's JSON and resolves it into a Recipe, a list
 * of Notes with absolute start times; Render then sums those notes into a buffer of doubles and
 * converts the total to 16-bit samples. Read drives both stages clip by clip, so a recipe that
 * fails costs its own clip and one message. LoadAssets wraps Read with the file lookup, the
 * logging and the registration of clip lengths. The rendering code divides by frequency, attack
 * and release without testing them, so it must be given only notes that have passed ReadNote.
 */
#include "desktop/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numbers>
#include <optional>

#include "engine/Assets.h"
#include "platform/Audio.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Reflection.h"

namespace tp::desktop {

// Counts frames, not samples, so stereo is not twice as long: 88200 samples in two channels are
// 44100 frames, which is 1 second.
float SynthClip::seconds() const { return static_cast<float>(frames()) / ClipSynth::kSampleRate; }

namespace {

// About 44 samples at 44100 Hz. It also keeps Envelope's divisions by attack and release away from
// zero.
constexpr double kMinRampSeconds = 0.001;
// The lower bound has to stay above zero because RenderNote divides by the start frequency. The
// upper one stays below half the sample rate, 22050 Hz.
constexpr double kMinFreq = 1, kMaxFreq = 20000;
// Steepness of the decay and release curves: the level falls to about a
// third of the way in a fifth of the time, like a struck string or bell.
constexpr double kCurve = 5;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Times are in seconds, and `at` counts from the start of the clip. The initial values double as
// the recipe defaults, since RecipeReader leaves a field alone when its member is absent; `toFreq`
// is the exception and follows `freq`.
struct Note {
  Wave wave = Wave::Sine;
  double freq = 440, toFreq = 440;
  double at = 0, duration = 0;
  double attack = 0.005, decay = 0, sustain = 1, release = 0.02;
  double volume = 0.5, pan = 0, q = 1;
};

// `notes` holds no rests; they survive only as gaps between start times and as part of `seconds`,
// the latest end of any entry.
struct Recipe {
  int channels = 1;
  double volume = 1;
  std::vector<Note> notes;
  double seconds = 0;
};

// JSON pointer token: "~" and "/" are escaped so a clip name cannot break the path.
std::string Token(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g s", s);
  return buf;
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// "A4" = 440 Hz, "C#5", "Bb3", "C-1"; nullopt for anything else.
std::optional<double> NoteNameHz(std::string_view name) {
  // The shortest name is a letter and one octave digit. The test also makes name[1] readable
  // below.
  if (name.size() < 2) return std::nullopt;
  // Semitones above the C of the same octave, because octave numbers change at C and not at A: A4
  // is nine semitones above C4.
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#' || name[i] == 'b') {
    // This may leave 0..11, which is fine because the sum below carries into the next octave: Cb4
    // gives 5 * 12 - 1 = 59, the same as B3 with 4 * 12 + 11.
    semitone += name[i] == '#' ? 1 : -1;
    ++i;
  }
  const bool negative = i < name.size() && name[i] == '-';
  if (negative) ++i;
  // Exactly one digit must be left, so "A10" and "A4x" fail. The length is tested first, so "C#"
  // returns before name[i] would read past its end.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
  const int octave = (name[i] - '0') * (negative ? -1 : 1);
  if (octave < -1) return std::nullopt;
  // For A4 this is (4 + 1) * 12 + 9 = 69, so the exponent is 0 and the result 440 Hz. C5 gives 72,
  // three semitones higher, or about 523.25 Hz.
  const int midi = (octave + 1) * 12 + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Reads one clip. A method that returns false has left its message in `error`, and callers return
// at once, so the first problem found is the one reported.
class RecipeReader {
 public:
  explicit RecipeReader(std::string_view file) : file_(file) {}

  // Returns false in every case so that a check can end with `return Fail(...)`. An empty pointer,
  // the document root, is shown as "/".
  bool Fail(const std::string& at, const std::string& reason) {
    error = file_ + ": " + (at.empty() ? "/" : at) + ": " + reason;
    return false;
  }

  // Stops at the first unknown member. `obj` must already be known to be an object, since the loop
  // asks for keys.
  bool Known(const Json& obj, const std::string& at, std::initializer_list<std::string_view> names) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (std::find(names.begin(), names.end(), it.key()) == names.end()) {
        std::string list;
        for (std::string_view n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        return Fail(at + "/" + Token(it.key()), "unknown member \"" + it.key() + "\" (known: " + list + ")");
      }
    }
    return true;
  }

  // A number member within [lo, hi] (above lo when `aboveLo`); `out` keeps
  // its default when the member is absent and not required.
  bool Number(const Json& obj, const std::string& at, const char* key, double& out, double lo, double hi,
              bool required = false, bool aboveLo = false) {
    auto it = obj.find(key);
    const std::string where = at + "/" + key;
    if (it == obj.end()) return required ? Fail(where, std::string("missing \"") + key + "\"") : true;
    if (!it->is_number()) return Fail(where, "expected a number, found " + DescribeJson(*it));
    const double v = it->get<double>();
    // With `aboveLo` the lower bound itself is refused: a duration of 0 fails where a volume of 0
    // passes. `out` is written only after this test, so a refused value never reaches it.
    if (!std::isfinite(v) || v < lo || v > hi || (aboveLo && v == lo)) {
      std::string range = aboveLo ? "above " + Num(lo) + " and up to " + Num(hi) : Num(lo) + " to " + Num(hi);
      return Fail(where, Num(v) + " is out of range (" + range + ")");
    }
    out = v;
    return true;
  }

  // Accepts a note name or a number. A number is handed on to Number, which looks the member up
  // again and checks its range.
  bool Frequency(const Json& obj, const std::string& at, const char* key, double& out, bool required) {
    auto it = obj.find(key);
    const std::string where = at + "/" + key;
    if (it == obj.end()) return required ? Fail(where, std::string("missing \"") + key + "\"") : true;
    if (it->is_string()) {
      const std::string name = it->get<std::string>();
      std::optional<double> hz = NoteNameHz(name);
      if (!hz) return Fail(where, "\"" + name + "\" is not a note name (like \"A4\", \"C#5\", \"Bb3\")");
      if (*hz < kMinFreq || *hz > kMaxFreq)
        return Fail(where, "\"" + name + "\" (" + Num(*hz) + " Hz) is out of range (" + Num(kMinFreq) + " to " +
                               Num(kMaxFreq) + " Hz)");
      out = *hz;
      return true;
    }
    if (!it->is_number()) return Fail(where, "expected Hz or a note name, found " + DescribeJson(*it));
    return Number(obj, at, key, out, kMinFreq, kMaxFreq);
  }

  bool ReadClip(const Json& j, const std::string& at, Recipe& out) {
    if (!j.is_object()) return Fail(at, "expected a recipe object, found " + DescribeJson(j));
    if (!Known(j, at, {"notes", "channels", "volume"})) return false;
    if (auto ch = j.find("channels"); ch != j.end()) {
      // Compared as 64-bit before the narrowing below, so 4294967297 is refused and does not turn
      // into 1. A value written as 2.0 is not an integer here and fails too.
      if (!ch->is_number_integer() || (ch->get<int64_t>() != 1 && ch->get<int64_t>() != 2))
        return Fail(at + "/channels", "expected 1 or 2, found " + DescribeJson(*ch));
      out.channels = static_cast<int>(ch->get<int64_t>());
    }
    if (!Number(j, at, "volume", out.volume, 0, 1)) return false;
    auto notes = j.find("notes");
    if (notes == j.end()) return Fail(at + "/notes", "missing \"notes\"");
    if (!notes->is_array() || notes->empty())
      return Fail(at + "/notes", "expected a non-empty array of notes, found " + DescribeJson(*notes));
    if (notes->size() > ClipSynth::kMaxNotes)
      return Fail(at + "/notes", std::to_string(notes->size()) + " notes is more than a clip may have (" +
                                     std::to_string(ClipSynth::kMaxNotes) + ")");
    // Start time of the next entry. A 0.5 s note, a 0.25 s rest and another note put the second
    // note at 0.75 s.
    double cursor = 0;
    for (size_t i = 0; i < notes->size(); ++i) {
      const std::string noteAt = at + "/notes/" + std::to_string(i);
      const Json& n = (*notes)[i];
      if (!n.is_object()) return Fail(noteAt, "expected a note or rest object, found " + DescribeJson(n));
      double end = 0;
      if (n.contains("rest")) {
        if (!Known(n, noteAt, {"rest"})) return false;
        double rest = 0;
        if (!Number(n, noteAt, "rest", rest, 0, ClipSynth::kMaxClipSeconds, true, true)) return false;
        end = cursor + rest;
      } else {
        Note note;
        // Set before ReadNote, which overwrites it only when the note has its own "at"; that is
        // how the cursor becomes the default.
        note.at = cursor;
        if (!ReadNote(n, noteAt, out.channels, note)) return false;
        out.notes.push_back(note);
        end = note.at + note.duration;
      }
      // Checked for each entry, which also bounds the buffer that Render allocates: 30 s of stereo
      // is 2646000 values.
      if (end > ClipSynth::kMaxClipSeconds)
        return Fail(noteAt, "ends at " + Seconds(end) + ", past the longest a clip may be (" +
                                Seconds(ClipSynth::kMaxClipSeconds) + ")");
      cursor = end;
      // The cursor can move backwards, so the length is a maximum. A 2 s note followed by a 0.5 s
      // note with "at": 0 leaves the cursor at 0.5 while the clip stays 2 s long.
      out.seconds = std::max(out.seconds, end);
    }
    return true;
  }

  // Expects `note.at` to hold the cursor and `channels` to be final, which is why ReadClip reads
  // the channel count before any note. After a failure `note` is half filled and must be dropped.
  bool ReadNote(const Json& n, const std::string& at, int channels, Note& note) {
    if (!Known(n, at,
               {"wave", "freq", "toFreq", "duration", "at", "attack", "decay", "sustain", "release", "volume", "pan",
                "q"}))
      return false;
    auto wave = n.find("wave");
    if (wave == n.end()) return Fail(at + "/wave", "missing \"wave\"");
    if (!wave->is_string()) return Fail(at + "/wave", "expected a waveform name, found " + DescribeJson(*wave));
    static const std::pair<std::string_view, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                               {"square", Wave::Square},
                                                               {"triangle", Wave::Triangle},
                                                               {"saw", Wave::Saw},
                                                               {"noise", Wave::Noise}};
    const std::string name = wave->get<std::string>();
    auto found = std::find_if(std::begin(kWaves), std::end(kWaves), [&](auto& w) { return w.first == name; });
    if (found == std::end(kWaves))
      return Fail(at + "/wave", "unknown waveform \"" + name + "\" (sine, square, triangle, saw, noise)");
    note.wave = found->second;

    constexpr double kMax = ClipSynth::kMaxClipSeconds;
    if (!Frequency(n, at, "freq", note.freq, true)) return false;
    // Has to come after "freq" is read: without a "toFreq" the two are then equal and the pitch
    // does not glide.
    note.toFreq = note.freq;
    if (!Frequency(n, at, "toFreq", note.toFreq, false)) return false;
    if (!Number(n, at, "duration", note.duration, 0, kMax, true, true)) return false;
    if (!Number(n, at, "at", note.at, 0, kMax)) return false;
    if (!Number(n, at, "attack", note.attack, 0, kMax)) return false;
    if (!Number(n, at, "decay", note.decay, 0, kMax)) return false;
    if (!Number(n, at, "sustain", note.sustain, 0, 1)) return false;
    if (!Number(n, at, "release", note.release, 0, kMax)) return false;
    if (!Number(n, at, "volume", note.volume, 0, 1)) return false;
    // Tests for presence, not value, so even "pan": 0 is refused in a mono clip.
    if (n.contains("pan") && channels != 2) return Fail(at + "/pan", "pan needs a stereo clip (\"channels\": 2)");
    if (!Number(n, at, "pan", note.pan, -1, 1)) return false;
    if (n.contains("q") && note.wave != Wave::Noise) return Fail(at + "/q", "\"q\" shapes noise only");
    if (!Number(n, at, "q", note.q, 0.5, 20)) return false;

    // The ramps are raised before the sum is checked, so a 1.5 ms note with attack and release of
    // 0 is refused: it needs 2 ms.
    note.attack = std::max(note.attack, kMinRampSeconds);
    note.release = std::max(note.release, kMinRampSeconds);
    const double envelope = note.attack + note.decay + note.release;
    // The small allowance absorbs rounding. An attack of 0.1 and a release of 0.2 add up to
    // slightly more than 0.3 in doubles, yet must fit a duration of 0.3.
    if (envelope > note.duration + 1e-9)
      return Fail(at, "attack + decay + release (" + Seconds(envelope) + ") is longer than the duration (" +
                          Seconds(note.duration) + ")");
    return true;
  }

  std::string error;

 private:
  std::string file_;
};

// Falls from 1 at x = 0 to exactly 0 at x = 1, steeply first.
double Fall(double x) {
  // The bare exponential would stop at about 0.0067 for x = 1. Subtracting that and rescaling
  // brings the end to 0 while keeping the start at 1; at x = 0.2 the result is about 0.36.
  static const double kEnd = std::exp(-kCurve);
  return (std::exp(-kCurve * x) - kEnd) / (1 - kEnd);
}

// The level after the attack and before the release.
double DecayLevel(const Note& n, double t) {
  // The test for no decay comes first because the next line divides by it. With attack 0.01, decay
  // 0.1 and sustain 0.5, the level at t = 0.03 is 0.5 + 0.5 * 0.36, about 0.68.
  if (n.decay <= 0 || t >= n.attack + n.decay) return n.sustain;
  return n.sustain + (1 - n.sustain) * Fall(std::max(0.0, t - n.attack) / n.decay);
}

// Gain at `t` seconds into the note, before volume and pan. The attack rises linearly, DecayLevel
// supplies everything up to the release, and the release scales the level reached by then.
double Envelope(const Note& n, double t) {
  if (t <= 0 || t >= n.duration) return 0;
  double level = t < n.attack ? t / n.attack : DecayLevel(n, t);
  // With duration 1 and release 0.2 the release starts at 0.8, and at 0.84 about 36% of that level
  // is left. The maximum with the attack below matters when the ramps fill the whole note, as
  // rounding may then put this point just before the attack's end.
  const double releaseStart = n.duration - n.release;
  // The release starts from wherever the decay had got to.
  if (t > releaseStart) level = DecayLevel(n, std::max(releaseStart, n.attack)) * Fall((t - releaseStart) / n.release);
  return level;
}

// Smooths the jump of a square or saw wave across one sample, which keeps its
// harmonics above half the sample rate from folding back as off-key tones.
double PolyBlep(double phase, double dt) {
  // `dt` is the phase step of one sample, so this branch catches the sample just after the wrap
  // and the next one the sample just before it. The result runs from -1 to 0 after the jump and
  // from 0 to 1 before it, so a step from -1 to 1 meets at 0 from both sides.
  if (phase < dt) {
    const double x = phase / dt;
    return x + x - x * x - 1;
  }
  if (phase > 1 - dt) {
    const double x = (phase - 1) / dt;
    return x * x + x + x + 1;
  }
  return 0;
}

// Gives a seed that depends only on the bytes of the name, so noise repeats from run to run;
// std::hash makes no such promise across libraries. The multiplication is meant to wrap, and
// unsigned char keeps bytes above 127 from being sign-extended.
uint32_t Fnv1a(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Adds one note into the float mix (interleaved by `channels`).
void RenderNote(const Note& n, uint32_t seed, int channels, std::vector<double>& mix) {
  constexpr double kRate = ClipSynth::kSampleRate;
  const size_t first = static_cast<size_t>(std::lround(n.at * kRate));
  const size_t count = static_cast<size_t>(std::lround(n.duration * kRate));
  // The divisions by count - 1 below need at least two samples.
  if (count < 2) return;
  const size_t frames = mix.size() / static_cast<size_t>(channels);
  // Factor applied to the frequency after each sample; count - 1 steps lead from `freq` to
  // `toFreq`. A glide from 440 to 880 Hz passes about 622 Hz halfway, the musical middle and not
  // 660.
  const double glide = std::pow(n.toFreq / n.freq, 1.0 / static_cast<double>(count - 1));
  double gainL = n.volume, gainR = n.volume;
  // Panning only turns down the far side: 0 leaves both sides at full volume, 0.5 halves the left,
  // and -1 silences the right.
  if (channels == 2) {
    gainL *= std::min(1.0, 1 - n.pan);
    gainR *= std::min(1.0, 1 + n.pan);
  }
  // The shift-and-xor generator below would stay at 0 forever if it started there.
  uint32_t noise = seed ? seed : 1;
  double ic1 = 0, ic2 = 0;  // noise filter state
  double phase = 0, freq = n.freq;
  // The second test is needed because start and length are rounded separately. A note 10.5 samples
  // long that starts at sample 10.5 rounds to 11 and 11, but a clip ending there has 21 frames.
  for (size_t i = 0; i < count && first + i < frames; ++i) {
    // Sample times span 0..duration so the first and last samples are silent.
    const double t = n.duration * static_cast<double>(i) / static_cast<double>(count - 1);
    // Cycles per sample: 440 Hz gives about 0.01, or roughly 100 samples per cycle.
    const double dt = freq / kRate;
    double v = 0;
    switch (n.wave) {
      case Wave::Sine:
        v = std::sin(2 * std::numbers::pi * phase);
        break;
      case Wave::Square:
        // A square jumps twice per cycle: up at phase 0, where the correction is added, and down
        // at 0.5, where it is subtracted after shifting the phase by half a cycle.
        v = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
        break;
      case Wave::Saw:
        // The saw's single jump is downwards, from 1 to -1 at the wrap, so the correction is
        // subtracted.
        v = 2 * phase - 1 - PolyBlep(phase, dt);
        break;
      case Wave::Triangle:
        // Starts at 0, peaks at 1 for phase 0.25 and reaches -1 at 0.75, in step with the sine. It
        // has no jumps, so it needs no PolyBlep.
        v = 1 - 4 * std::abs(std::fmod(phase + 0.25, 1.0) - 0.5);
        break;
      case Wave::Noise: {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        const double white = static_cast<double>(noise) / 2147483648.0 - 1;
        // State-variable band-pass (trapezoidal), stable up to half the sample
        // rate; scaled by 1/q so its gain at the centre is 1.
        const double g = std::tan(std::numbers::pi * std::min(freq, 0.45 * kRate) / kRate);
        const double k = 1 / n.q;
        // Worked out anew for each sample because the filter's centre follows the gliding
        // frequency.
        const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = white - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        // The two states carry the filter to the next sample. They change only after v1 and v2 are
        // computed, since v2 still needs the old ic1.
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        v = k * v1;
        break;
      }
    }
    const double env = Envelope(n, t);
    const size_t frame = first + i;
    if (channels == 1) {
      // Added, not assigned, because notes may overlap. A mono note cannot have a pan, so gainL is
      // simply its volume.
      mix[frame] += v * env * gainL;
    } else {
      mix[2 * frame] += v * env * gainL;
      mix[2 * frame + 1] += v * env * gainR;
    }
    // The phase is accumulated and not computed from `t`, so a gliding pitch bends the wave
    // without breaks. Wrapping it keeps it in the 0..1 range that the waveforms and PolyBlep
    // expect.
    phase += dt;
    phase -= std::floor(phase);
    freq *= glide;
  }
}

SynthClip Render(std::string_view name, const Recipe& r) {
  SynthClip clip;
  clip.name = std::string(name);
  clip.channels = r.channels;
  const size_t frames = static_cast<size_t>(std::lround(r.seconds * ClipSynth::kSampleRate));
  std::vector<double> mix(frames * static_cast<size_t>(r.channels), 0.0);
  // Each note mixes its position in the list into this seed, so two equal noise notes in one clip
  // sound different. Rests are not in the list and do not shift the seeds, but inserting a note
  // changes the noise of those after it.
  const uint32_t seed = Fnv1a(name);
  for (size_t i = 0; i < r.notes.size(); ++i)
    RenderNote(r.notes[i], seed ^ static_cast<uint32_t>((i + 1) * 0x9E3779B9u), r.channels, mix);
  clip.samples.resize(mix.size());
  double peak = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    const double v = mix[i] * r.volume;
    // Taken after the clip volume and before the clamp, so it can exceed 1 and show by how much
    // the clip was cut.
    peak = std::max(peak, std::abs(v));
    // Without the clamp a loud mix would not fit int16. Full scale is 32767 on both sides, and 0.5
    // becomes 16384.
    clip.samples[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
  }
  clip.peak = static_cast<float>(peak);
  return clip;
}

}  // namespace

ClipSet ClipSynth::Read(std::string_view text, std::string_view fileLabel) {
  ClipSet set;
  std::string error;
  std::optional<Json> doc = ParseJsonText(text, fileLabel, error);
  if (!doc) {
    set.errors.push_back(error);
    return set;
  }
  RecipeReader top(fileLabel);
  // Ends Read with one message for the whole file; it is used only before any clip has been
  // rendered.
  auto fail = [&](const std::string& at, const std::string& reason) {
    top.Fail(at, reason);
    set.errors.push_back(top.error);
    return set;
  };
  if (!doc->is_object()) return fail("", "expected a JSON object at the top, found " + DescribeJson(*doc));
  // Checked before "clips", so a file of another version is reported as such and not by whatever
  // differs in its layout.
  auto version = doc->find("version");
  if (version == doc->end()) return fail("/version", "missing \"version\"");
  if (!version->is_number_integer() || version->get<int64_t>() != kRecipeVersion)
    return fail("/version", "version " + version->dump() + " is not supported (this build reads version " +
                                std::to_string(kRecipeVersion) + ")");
  auto clips = doc->find("clips");
  if (clips == doc->end()) return fail("/clips", "missing \"clips\"");
  if (!clips->is_object())
    return fail("/clips", "expected an object of recipes by name, found " + DescribeJson(*clips));
  // Other members do not stop the clips from loading, but a typo should show.
  if (!top.Known(*doc, "", {"version", "clips"})) set.errors.push_back(top.error);

  for (auto it = clips->begin(); it != clips->end(); ++it) {
    // A fresh reader and recipe for each clip, so neither an old error nor the notes of a
    // half-read recipe carry over.
    RecipeReader reader(fileLabel);
    Recipe recipe;
    if (reader.ReadClip(it.value(), "/clips/" + Token(it.key()), recipe))
      set.clips.push_back(Render(it.key(), recipe));
    else
      set.errors.push_back(reader.error);
  }
  return set;
}

ClipSet ClipSynth::LoadAssets() {
  ClipSet set;
  std::optional<std::filesystem::path> file = Assets::Locate(kRecipeFile);
  std::optional<std::string> text;
  if (!file) {
    set.errors.push_back("sound clips: no " + std::string(kRecipeFile) + " in the asset folders");
  } else if (!(text = Assets::ReadFile(*file))) {
    set.errors.push_back(file->string() + ": cannot read the file");
  } else {
    set = Read(*text, file->string());
  }
  // Runs on every path, so a missing file, an unreadable one and bad recipes are all logged here.
  for (const std::string& e : set.errors) Log().error("{}", e);
  for (const SynthClip& c : set.clips) {
    if (c.peak > 1)
      Log().warn("sound clip \"{}\" peaks at {:.2f} of full scale and is clipped", LogQuote(c.name), c.peak);
    AudioClipRef::SetLength(c.name, c.seconds());
  }
  return set;
}

}  // namespace tp::desktop
