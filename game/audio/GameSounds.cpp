#include "game/audio/GameSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>

#include "engine/audio/Synth.h"

namespace {

using engine::Synth;
using Buffer = Synth::Buffer;
using Wave = Synth::Wave;

static_assert(GameSounds::kSampleRate == Synth::kSampleRate);

constexpr float kItemCeiling = 0.9f;
// Every item's loudness before its gain: -12 dBFS, which leaves the sharper
// sounds (clicks, knocks) their peaks under the ceiling.
constexpr float kItemLoudness = 0.25f;

int At(double dSeconds) { return Synth::SampleCount(dSeconds); }

double Hz(double dNote) { return Synth::NoteHz(dNote); }

// One sine partial of a struck note: frequency ratio, level, decay time constant.
struct Partial {
  double Ratio;
  float Gain;
  double TimeConstant;
};

// A struck note: upper partials die first, as on a bell or a marimba.
Buffer Strike(double dHz, double dSeconds, std::initializer_list<Partial> partials, double dAttack = 0.002) {
  Buffer out(At(dSeconds), 0.0f);
  for (const Partial& partial : partials) {
    // Seven time constants on, a partial is 60 dB down: not worth rendering.
    const double seconds = std::min(dSeconds, dAttack + 7.0 * partial.TimeConstant);
    Buffer tone = Synth::Tone(Wave::Sine, dHz * partial.Ratio, seconds);
    Synth::ApplyDecay(tone, dAttack, partial.TimeConstant);
    Synth::MixInto(out, tone, 0, partial.Gain);
  }
  return out;
}

// A soft plucked string: harmonics fading in turn.
Buffer Pluck(double dHz, double dSeconds, double dTimeConstant) {
  return Strike(dHz, dSeconds,
                {{1.0, 1.0f, dTimeConstant},
                 {2.0, 0.4f, dTimeConstant * 0.5},
                 {3.0, 0.18f, dTimeConstant * 0.3},
                 {4.0, 0.08f, dTimeConstant * 0.2}});
}

// A glassy chime: the slightly sharp upper partial gives it its sparkle.
Buffer Chime(double dHz, double dSeconds, double dTimeConstant) {
  return Strike(dHz, dSeconds,
                {{1.0, 1.0f, dTimeConstant}, {2.0, 0.3f, dTimeConstant * 0.4}, {2.76, 0.12f, dTimeConstant * 0.25}});
}

// Brassy lead for fanfares: a filtered saw with a touch of square, and a
// vibrato that eases in so short notes stay straight.
Buffer Brass(double dHz, double dSeconds, const Synth::Adsr& rAdsr) {
  Buffer hz = Synth::Tone(Wave::Sine, 5.5, dSeconds);
  const double easeIn = At(0.3);
  for (int i = 0; i < static_cast<int>(hz.size()); ++i) {
    hz[i] = static_cast<float>(dHz * (1.0 + 0.006 * std::min(i / easeIn, 1.0) * hz[i]));
  }
  Buffer out = Synth::Oscillate(Wave::Saw, hz);
  Synth::Scale(out, 0.75f);
  Synth::MixInto(out, Synth::Oscillate(Wave::Square, hz), 0, 0.25f);
  Synth::LowPassSweep(out, 4200.0, 1600.0);
  Synth::ApplyAdsr(out, rAdsr);
  return out;
}

// Random high pings from a pentatonic scale, thinning out over time: the
// glitter on the celebration sounds.
void AddSparkle(Buffer& rTarget, std::uint32_t nSeed, int nCount, double dFrom, double dTo, float fGain) {
  static constexpr int kNotes[] = {96, 98, 100, 103, 105};  // C7 D7 E7 G7 A7
  Synth::Random random(nSeed);
  for (int i = 0; i < nCount; ++i) {
    const float along = random.Unit();
    const double at = dFrom + (dTo - dFrom) * along;
    const double hz = Hz(kNotes[random.Next() % 5]);
    const float level = fGain * random.Range(0.5f, 1.0f) * (1.0f - 0.6f * along);
    Synth::MixInto(rTarget, Strike(hz, 0.2, {{1.0, 1.0f, 0.05}, {2.0, 0.15f, 0.02}}, 0.001), At(at), level);
  }
}

// Every item ends here: no DC, no click at either end, and the same
// loudness (its loudest 50 ms, as a mixing desk's meter reads it) under the
// ceiling, whatever its shape: a long held tone and a short click peaking
// alike do not sound alike. ItemGain then sets each item's place in the mix.
SoundClip Finish(Buffer samples, double dSeconds, double dFadeOut) {
  samples.resize(At(dSeconds), 0.0f);
  Synth::OnePoleHighPass(samples, 25.0);
  Synth::ApplyFades(samples, 0.001, dFadeOut);
  const float loudness = GameSounds::Loudness(samples);
  if (loudness > 0) Synth::Scale(samples, kItemLoudness / loudness);
  Synth::SoftLimit(samples, kItemCeiling);
  return {std::move(samples)};
}

std::vector<SoundClip> MakeShot() {
  // A rising "thup" under a puff of air opening up.
  Buffer out = Synth::Glide(Wave::Sine, 260.0, 560.0, 0.08, 0.15);
  Synth::ApplyDecay(out, 0.004, 0.035);
  Buffer air = Synth::Noise(0.15, 11);
  Synth::HighPass(air, 500.0);
  Synth::LowPassSweep(air, 1200.0, 6000.0);
  Synth::ApplyAdsr(air, {0.03, 0.03, 0.6f, 0.09});
  Synth::MixInto(out, air, 0, 0.35f);
  return {Finish(std::move(out), 0.15, 0.03)};
}

std::vector<SoundClip> MakeMultiple() {
  // An upward octave chirp into a bright bell and its fifth.
  std::vector<SoundClip> clips;
  for (int semitones : {0, 2, 4}) {
    const double hz = Hz(84 + semitones);  // C6, D6, E6
    Buffer out = Synth::Glide(Wave::Triangle, hz / 2.0, hz, 0.05, 0.07);
    Synth::ApplyAdsr(out, {0.003, 0.03, 0.6f, 0.025});
    Synth::Scale(out, 0.5f);
    Synth::MixInto(out, Strike(hz, 0.26, {{1.0, 1.0f, 0.12}, {2.0, 0.3f, 0.06}, {3.0, 0.12f, 0.04}}), At(0.04), 0.8f);
    Synth::MixInto(out, Strike(hz * 1.5, 0.23, {{1.0, 1.0f, 0.09}, {2.0, 0.25f, 0.04}}), At(0.07), 0.45f);
    clips.push_back(Finish(std::move(out), 0.3, 0.04));
  }
  return clips;
}

std::vector<SoundClip> MakeCoin() {
  // B5 then a ringing E6, on a square rounded off by a low-pass.
  Buffer out = Synth::Tone(Wave::Square, Hz(83), 0.085);
  Synth::ApplyAdsr(out, {0.002, 0.02, 0.8f, 0.01});
  Buffer second = Synth::Tone(Wave::Square, Hz(88), 0.275);
  Synth::ApplyDecay(second, 0.002, 0.1);
  Synth::MixInto(out, second, At(0.075));
  Synth::LowPass(out, 4000.0);
  return {Finish(std::move(out), 0.35, 0.04)};
}

std::vector<SoundClip> MakeWin() {
  // C major arpeggio up two octaves; the top notes ring on under sparkle.
  Buffer out(At(1.2), 0.0f);
  const int notes[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i) {
    const bool bLast = i == 4;
    Synth::MixInto(out, Pluck(Hz(notes[i]), bLast ? 0.9 : 0.6, bLast ? 0.4 : 0.2), At(0.075 * i), 0.55f);
  }
  Synth::MixInto(out, Pluck(Hz(84), 0.9, 0.4), At(0.3), 0.35f);
  AddSparkle(out, 21, 14, 0.32, 1.0, 0.22f);
  Synth::Reverb(0.7f, 0.4f).Apply(out, 0.3f, 0.0);
  return {Finish(std::move(out), 1.2, 0.2)};
}

// A mellow voice for the sad tones: triangle over a sine, filtered soft.
Buffer Mellow(double dStartHz, double dEndHz, double dSeconds, const Synth::Adsr& rAdsr) {
  Buffer out = Synth::Glide(Wave::Triangle, dStartHz, dEndHz, dSeconds, dSeconds);
  Synth::Scale(out, 0.7f);
  Synth::MixInto(out, Synth::Glide(Wave::Sine, dStartHz, dEndHz, dSeconds, dSeconds), 0, 0.3f);
  Synth::LowPass(out, 1800.0);
  Synth::ApplyAdsr(out, rAdsr);
  return out;
}

std::vector<SoundClip> MakeFail() {
  // G4, then a minor third down that sags a further semitone.
  Buffer out = Mellow(Hz(67), Hz(67), 0.34, {0.02, 0.1, 0.75f, 0.1});
  Synth::MixInto(out, Mellow(Hz(63), Hz(62), 0.6, {0.03, 0.2, 0.7f, 0.35}), At(0.3));
  Synth::Reverb(0.5f, 0.5f).Apply(out, 0.2f, 0.0);
  return {Finish(std::move(out), 0.9, 0.1)};
}

std::vector<SoundClip> MakeCollide() {
  // A short glassy plink; the pitch spread keeps a pin cascade from droning.
  std::vector<SoundClip> clips;
  for (double semitones : {-1.5, -0.9, -0.3, 0.3, 0.9, 1.5}) {
    const double hz = Hz(91 + semitones);  // around G6
    Buffer out = Strike(hz, 0.08, {{1.0, 1.0f, 0.018}, {2.0, 0.25f, 0.008}}, 0.0005);
    clips.push_back(Finish(std::move(out), 0.08, 0.015));
  }
  return clips;
}

std::vector<SoundClip> MakeDestroy() {
  // A falling thud with a crunchy burst and a few crackles on top.
  Buffer out = Synth::Glide(Wave::Sine, 240.0, 60.0, 0.09, 0.2);
  Synth::ApplyDecay(out, 0.002, 0.05);
  Buffer crunch = Synth::Noise(0.2, 41);
  Synth::LowPass(crunch, 2500.0);
  Synth::HighPass(crunch, 250.0);
  Synth::ApplyDecay(crunch, 0.001, 0.03);
  Synth::MixInto(out, crunch, 0, 0.5f);
  Synth::Random random(43);
  for (int i = 0; i < 5; ++i) {
    Buffer grain = Synth::Noise(0.006, random.Next());
    Synth::ApplyFades(grain, 0.001, 0.004);
    Synth::MixInto(out, grain, At(random.Range(0.008f, 0.07f)), random.Range(0.15f, 0.3f));
  }
  Synth::LowPass(out, 5000.0);
  return {Finish(std::move(out), 0.2, 0.04)};
}

std::vector<SoundClip> MakeTarget() {
  // A marimba-like plunk with a soft landing thump; the three pitches make a
  // chord when several balls land together.
  std::vector<SoundClip> clips;
  for (int semitones : {0, 3, 5}) {
    const double hz = Hz(76 + semitones);  // E5, G5, A5
    Buffer out = Synth::Glide(Wave::Sine, hz * 1.06, hz, 0.015, 0.3);
    Synth::ApplyDecay(out, 0.001, 0.11);
    Synth::MixInto(out, Strike(hz, 0.3, {{2.0, 0.35f, 0.05}, {3.0, 0.12f, 0.03}}, 0.001), 0);
    Buffer thump = Synth::Glide(Wave::Sine, 180.0, 90.0, 0.03, 0.08);
    Synth::ApplyDecay(thump, 0.001, 0.02);
    Synth::MixInto(out, thump, 0, 0.4f);
    clips.push_back(Finish(std::move(out), 0.3, 0.05));
  }
  return clips;
}

std::vector<SoundClip> MakeStar() {
  // A fast high arpeggio of chimes that shimmers as it fades.
  Buffer out(At(0.6), 0.0f);
  const int notes[] = {88, 91, 96, 100, 103};  // E6 G6 C7 E7 G7
  for (int i = 0; i < 5; ++i) {
    Synth::MixInto(out, Chime(Hz(notes[i]), 0.5, 0.14), At(0.035 * i), 0.5f);
  }
  AddSparkle(out, 51, 10, 0.12, 0.5, 0.3f);
  Synth::ApplyTremolo(out, 12.0, 0.35f);
  Synth::Reverb(0.75f, 0.3f).Apply(out, 0.35f, 0.0);
  return {Finish(std::move(out), 0.6, 0.15)};
}

std::vector<SoundClip> MakeConfetti() {
  // Popper: a low pop and a "pff" of closing noise, then falling glitter.
  Buffer out = Synth::Noise(0.45, 61);
  Synth::HighPass(out, 300.0);
  Synth::LowPassSweep(out, 9000.0, 1200.0);
  Synth::ApplyDecay(out, 0.004, 0.07);
  Synth::Scale(out, 0.5f);
  Buffer pop = Synth::Glide(Wave::Sine, 200.0, 90.0, 0.05, 0.12);
  Synth::ApplyDecay(pop, 0.001, 0.035);
  Synth::MixInto(out, pop, 0, 0.5f);
  AddSparkle(out, 63, 18, 0.04, 0.65, 0.35f);
  Synth::Reverb(0.7f, 0.4f).Apply(out, 0.3f, 0.0);
  return {Finish(std::move(out), 0.8, 0.15)};
}

std::vector<SoundClip> MakeBonus() {
  // "Da-da-da-daaa": three quick thirds, then a held major chord.
  Buffer out;
  const Synth::Adsr shortNote{0.008, 0.04, 0.6f, 0.03};
  for (int i = 0; i < 3; ++i) {
    Synth::MixInto(out, Brass(Hz(79), 0.085, shortNote), At(0.1 * i), 0.6f);
    Synth::MixInto(out, Brass(Hz(76), 0.085, shortNote), At(0.1 * i), 0.4f);
  }
  const Synth::Adsr longNote{0.015, 0.15, 0.7f, 0.25};
  for (int note : {84, 88, 79}) Synth::MixInto(out, Brass(Hz(note), 0.48, longNote), At(0.3), 0.4f);
  Synth::MixInto(out, Chime(Hz(96), 0.4, 0.12), At(0.3), 0.25f);
  Synth::Reverb(0.5f, 0.5f).Apply(out, 0.2f, 0.0);
  return {Finish(std::move(out), 0.8, 0.12)};
}

std::vector<SoundClip> MakeUnlock() {
  // An upward run of plinks ("ta"), a short G chord, then a chorused C
  // chord of chimes ("da").
  Buffer out(At(0.7), 0.0f);
  const int run[] = {79, 84, 88, 91};
  for (int i = 0; i < 4; ++i) {
    Synth::MixInto(out, Chime(Hz(run[i]), 0.15, 0.04), At(0.04 * i), 0.3f);
  }
  for (int note : {79, 83, 86}) Synth::MixInto(out, Pluck(Hz(note), 0.14, 0.05), At(0.17), 0.35f);
  for (int note : {84, 88, 91, 96}) {
    Synth::MixInto(out, Chime(Hz(note), 0.42, 0.3), At(0.28), 0.3f);
    Synth::MixInto(out, Chime(Hz(note + 0.08), 0.42, 0.3), At(0.28), 0.2f);
  }
  Synth::ApplyTremolo(out, 7.0, 0.2f);
  Synth::Reverb(0.7f, 0.4f).Apply(out, 0.35f, 0.0);
  return {Finish(std::move(out), 0.7, 0.15)};
}

std::vector<SoundClip> MakeButton() {
  // A soft falling blip with a hint of click.
  Buffer out = Synth::Glide(Wave::Sine, 1100.0, 800.0, 0.02, 0.06);
  Synth::ApplyDecay(out, 0.001, 0.014);
  Buffer click = Synth::Noise(0.004, 71);
  Synth::LowPass(click, 3000.0);
  Synth::MixInto(out, click, 0, 0.15f);
  return {Finish(std::move(out), 0.06, 0.012)};
}

struct Item {
  const char* Name;
  std::vector<SoundClip> (*Make)();
  float LoudnessDb;  // as heard, against the items' common loudness (0 dB)
  int VoiceLimit;
};

// The mix, in decibels: rewards on top (a win, a bonus, an unlock), the
// fail a step under the win so that losing never sounds bigger than
// winning, play sounds in between, and pin hits, which come in cascades,
// quietest with the most voices.
constexpr std::array<Item, 13> kItems = {{
    {"Shot", MakeShot, -5.0f, 2},
    {"Multiple", MakeMultiple, -3.0f, 2},
    {"Coin", MakeCoin, -4.0f, 3},
    {"Win", MakeWin, -1.0f, 2},
    {"Fail", MakeFail, -4.0f, 2},
    {"Collide", MakeCollide, -9.0f, 4},
    {"Destroy", MakeDestroy, -5.0f, 2},
    {"Target", MakeTarget, -4.0f, 2},
    {"Star", MakeStar, -3.0f, 2},
    {"Confetti", MakeConfetti, -5.0f, 2},
    {"Bonus", MakeBonus, -1.0f, 2},
    {"Unlock", MakeUnlock, -1.0f, 2},
    {"Button", MakeButton, -8.0f, 2},
}};

const Item* FindItem(const std::string& rName) {
  for (const Item& item : kItems) {
    if (rName == item.Name) return &item;
  }
  return nullptr;
}

// --- Music ------------------------------------------------------------------
// 105 beats a minute gives a whole number of samples per beat, so every note
// lands on an exact sample and the loop length is exact.
constexpr int kBeat = GameSounds::kSampleRate * 60 / 105;
static_assert(GameSounds::kSampleRate * 60 % 105 == 0);
constexpr int kStep = kBeat / 4;  // a sixteenth
constexpr int kBar = 4 * kBeat;

// A warm pad chord: two detuned saws a note under a low-pass, swelling in and out.
Buffer PadChord(const int (&rNotes)[3], double dSeconds) {
  Buffer out(At(dSeconds), 0.0f);
  for (int note : rNotes) {
    Synth::MixInto(out, Synth::Tone(Wave::Saw, Hz(note - 0.06), dSeconds), 0);
    Synth::MixInto(out, Synth::Tone(Wave::Saw, Hz(note + 0.06), dSeconds), 0);
  }
  Synth::LowPass(out, 1100.0);
  Synth::ApplyAdsr(out, {0.4, 0.6, 0.7f, 0.6});
  return out;
}

// Notes repeat a lot in the music; each is rendered once.
class NoteCache {
 public:
  explicit NoteCache(Buffer (*render)(int)) : mRender(render) {}
  const Buffer& Get(int nNote) {
    auto it = mNotes.find(nNote);
    if (it == mNotes.end()) it = mNotes.emplace(nNote, mRender(nNote)).first;
    return it->second;
  }

 private:
  Buffer (*mRender)(int);
  std::map<int, Buffer> mNotes;
};

// Four bars of a section: pad, bass, kick, shaker and a soft snap.
struct Section {
  int Roots[4];
  int Chords[4][3];
  std::pair<int, float> Bass[5];  // step in the bar, level; level 0: none
  bool Straight;                  // shaker on the eighths only
};

// Verse: I-V-vi-IV in C, the bass on the beat. Chorus: vi-IV-I-V, the bass
// pushed ahead of the beat and the shaker plainer, so the loop's second
// half answers the first instead of repeating it.
constexpr Section kVerse = {{48, 43, 45, 41},
                            {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}},
                            {{0, 1.0f}, {6, 0.6f}, {8, 0.85f}, {14, 0.5f}, {0, 0.0f}},
                            false};
constexpr Section kChorus = {{45, 41, 48, 43},
                             {{60, 64, 69}, {60, 65, 69}, {60, 64, 67}, {59, 62, 67}},
                             {{0, 1.0f}, {3, 0.55f}, {8, 0.85f}, {11, 0.6f}, {14, 0.5f}},
                             true};

// Mixed into the whole loop from bar nFirstBar on, so that ringing notes
// carry into the next section and the last section's wrap onto the first.
void RenderGroove(const Section& rSection, Buffer& groove, int nFirstBar) {
  const auto& roots = rSection.Roots;
  const auto& chords = rSection.Chords;
  const double barSeconds = static_cast<double>(kBar) / GameSounds::kSampleRate;

  NoteCache bass([](int nNote) {
    return Strike(Hz(nNote), 0.55, {{1.0, 1.0f, 0.3}, {2.0, 0.35f, 0.12}, {3.0, 0.1f, 0.06}}, 0.004);
  });
  Buffer kick = Synth::Glide(Wave::Sine, 120.0, 48.0, 0.07, 0.3);
  Synth::ApplyDecay(kick, 0.002, 0.1);
  Buffer shakers[2];
  for (int i = 0; i < 2; ++i) {
    shakers[i] = Synth::Noise(0.06, 81 + i);
    Synth::HighPass(shakers[i], 5000.0);
    Synth::ApplyDecay(shakers[i], 0.004, 0.018);
  }
  Buffer snap = Synth::Noise(0.12, 91);
  Synth::HighPass(snap, 1200.0);
  Synth::LowPass(snap, 4000.0);
  Synth::ApplyDecay(snap, 0.001, 0.04);

  for (int bar = 0; bar < 4; ++bar) {
    const int start = (nFirstBar + bar) * kBar;
    // Pads ring past the bar; in the loop the last bar's release wraps onto
    // the first.
    Synth::MixLooped(groove, PadChord(chords[bar], barSeconds + 0.6), start, 0.07f);
    const int bassNotes[] = {roots[bar], roots[bar], roots[bar] + 7, roots[bar] + 12, roots[bar] + 7};
    for (int i = 0; i < 5; ++i) {
      const auto& [step, level] = rSection.Bass[i];
      if (level > 0) Synth::MixLooped(groove, bass.Get(bassNotes[i]), start + step * kStep, 0.3f * level);
    }
    for (int beat : {0, 2}) Synth::MixLooped(groove, kick, start + beat * kBeat, 0.45f);
    for (int beat : {1, 3}) Synth::MixLooped(groove, snap, start + beat * kBeat, 0.1f);
    for (int step = 0; step < 16; ++step) {
      // Off-beat eighths lead, the sixteenths between them are ghosts; the
      // downbeat is left to the kick.
      if (step % 4 == 0 || (rSection.Straight && step % 2 == 1)) continue;
      const float level = step % 2 == 0 ? 0.12f : 0.05f;
      Synth::MixLooped(groove, shakers[step % 4 == 2 ? 0 : 1], start + step * kStep, level);
    }
  }
}

struct MelodyNote {
  int Bar;
  int Step;
  int Note;
};

// Eight bars: a phrase and its answer, ending on D to lead back into E.
constexpr MelodyNote kMelody[] = {
    {0, 0, 76}, {0, 4, 79}, {0, 6, 76}, {0, 8, 74},  {0, 12, 72},  // C
    {1, 0, 74}, {1, 6, 71}, {1, 8, 74}, {1, 12, 79},               // G
    {2, 0, 72}, {2, 4, 76}, {2, 8, 81}, {2, 14, 79},               // Am
    {3, 0, 77}, {3, 4, 76}, {3, 8, 72},                            // F
    {4, 0, 79}, {4, 4, 76}, {4, 6, 79}, {4, 8, 84},  {4, 12, 79},  // C
    {5, 0, 83}, {5, 4, 81}, {5, 6, 79}, {5, 8, 74},  {5, 12, 79},  // G
    {6, 0, 81}, {6, 4, 79}, {6, 6, 76}, {6, 8, 72},  {6, 12, 76},  // Am
    {7, 0, 77}, {7, 4, 81}, {7, 8, 79}, {7, 12, 74},               // F
};

// The chorus's eight bars: higher and wider, ending on D to lead back into
// the verse's first E.
constexpr MelodyNote kChorusMelody[] = {
    {8, 0, 81},  {8, 6, 79},  {8, 8, 76},  {8, 12, 72},                 // Am
    {9, 0, 77},  {9, 4, 76},  {9, 8, 74},  {9, 12, 72},                 // F
    {10, 0, 76}, {10, 4, 79}, {10, 8, 84}, {10, 14, 83},                // C
    {11, 0, 83}, {11, 4, 79}, {11, 8, 74},                              // G
    {12, 0, 72}, {12, 4, 76}, {12, 6, 81}, {12, 8, 84},  {12, 12, 81},  // Am
    {13, 0, 81}, {13, 4, 77}, {13, 8, 72}, {13, 12, 77},                // F
    {14, 0, 79}, {14, 4, 76}, {14, 8, 72}, {14, 12, 67},                // C
    {15, 0, 71}, {15, 4, 74}, {15, 8, 79}, {15, 12, 74},                // G
};

// Sixteen bars: the verse twice (its melody a phrase and its answer), then
// the chorus twice under its own melody.
SoundClip RenderMusic() {
  Buffer music(16 * kBar, 0.0f);
  RenderGroove(kVerse, music, 0);
  RenderGroove(kVerse, music, 4);
  RenderGroove(kChorus, music, 8);
  RenderGroove(kChorus, music, 12);

  NoteCache pluck([](int nNote) { return Pluck(Hz(nNote), 0.5, 0.16); });
  // Dotted-eighth echoes, rendered as quieter repeats so they wrap with the loop.
  const std::pair<int, float> echoes[] = {{0, 0.25f}, {3 * kStep, 0.08f}, {6 * kStep, 0.03f}};
  auto play = [&](const MelodyNote& rNote) {
    const float accent = rNote.Step % 8 == 0 ? 1.0f : 0.8f;
    for (const auto& echo : echoes) {
      Synth::MixLooped(music, pluck.Get(rNote.Note), rNote.Bar * kBar + rNote.Step * kStep + echo.first,
                       accent * echo.second);
    }
  };
  for (const MelodyNote& note : kMelody) play(note);
  for (const MelodyNote& note : kChorusMelody) play(note);

  Synth::Reverb(0.65f, 0.5f).ApplyLooped(music, 0.25f);
  // A constant offset is the only DC a loop can have; removing it keeps the seam.
  double sum = 0.0;
  for (float sample : music) sum += sample;
  const float mean = static_cast<float>(sum / music.size());
  for (float& sample : music) sample -= mean;
  Synth::Normalize(music, 1.0f);
  Synth::SoftLimit(music, 0.9f);
  // Quiet, so the effects sit on top.
  Synth::Normalize(music, 0.5f);
  return {std::move(music)};
}

}  // namespace

const std::vector<std::string>& GameSounds::ItemNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Item& item : kItems) out.emplace_back(item.Name);
    return out;
  }();
  return names;
}

std::vector<SoundClip> GameSounds::MakeItem(const std::string& rName) {
  const Item* item = FindItem(rName);
  return item ? item->Make() : std::vector<SoundClip>{};
}

SoundClip GameSounds::MakeMusic() { return RenderMusic(); }

float GameSounds::ItemGain(const std::string& rName) {
  const Item* item = FindItem(rName);
  return item ? std::pow(10.0f, item->LoudnessDb / 20.0f) : 0.0f;
}

float GameSounds::Loudness(const std::vector<float>& rSamples) {
  constexpr size_t kWindow = kSampleRate / 20;  // 50 ms
  if (rSamples.empty()) return 0.0f;
  // Running sum of squares over the window, then the loudest window.
  double sum = 0.0, loudest = 0.0;
  for (size_t i = 0; i < rSamples.size(); ++i) {
    sum += static_cast<double>(rSamples[i]) * rSamples[i];
    if (i >= kWindow) sum -= static_cast<double>(rSamples[i - kWindow]) * rSamples[i - kWindow];
    const size_t n = std::min(i + 1, kWindow);
    loudest = std::max(loudest, sum / static_cast<double>(n < kWindow ? kWindow : n));
  }
  return static_cast<float>(std::sqrt(std::max(loudest, 0.0)));
}

int GameSounds::ItemVoiceLimit(const std::string& rName) {
  const Item* item = FindItem(rName);
  return item ? item->VoiceLimit : 0;
}
