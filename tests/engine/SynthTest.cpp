/*
 * Renders short buffers through Synth's oscillators, filters, envelopes, mixers and reverb, then
 * measures the result instead of comparing it with stored samples. The helpers below turn a buffer
 * into one number, such as level, offset, pitch or the strength of one frequency, and the tests
 * bound that number. Filters, envelopes, mixers and reverb change the buffer they are given, so
 * tests that compare before and after keep a copy. At 44100 samples a second, the half second used
 * in several tests is 22050 samples. The tests share no state and can run in any order.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using engine::Synth;
using Buffer = Synth::Buffer;
using Wave = Synth::Wave;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Skipping the first nFrom samples leaves out a filter's settling time. nFrom must stay below the
// buffer's size: the divisor is unsigned, so it is zero at the size and wraps beyond it.
double Rms(const Buffer& rBuffer, size_t nFrom = 0) {
  double sum = 0.0;
  for (size_t i = nFrom; i < rBuffer.size(); ++i) sum += rBuffer[i] * rBuffer[i];
  return std::sqrt(sum / (rBuffer.size() - nFrom));
}

double Mean(const Buffer& rBuffer) {
  double sum = 0.0;
  for (float sample : rBuffer) sum += sample;
  return sum / rBuffer.size();
}

// Frequency from upward zero crossings.
double CrossingHz(const Buffer& rBuffer) {
  // -1 means no crossing has been seen yet; index 0 could not serve as that mark as clearly.
  int first = -1;
  int last = -1;
  int crossings = 0;
  for (int i = 1; i < static_cast<int>(rBuffer.size()); ++i) {
    // Strict on one side only, so a sample of exactly zero counts once. A tone that starts at zero
    // gets no crossing for its first sample.
    if (rBuffer[i - 1] < 0.0f && rBuffer[i] >= 0.0f) {
      if (first < 0) first = i;
      last = i;
      ++crossings;
    }
  }
  // N crossings enclose N - 1 periods. Half a second of 440 Hz crosses 219 times, from sample 101
  // to 21950: 218 * 44100 / 21849 is about 440.01. With fewer than two crossings there is no
  // period to measure, so the result is 0.
  return crossings > 1 ? (crossings - 1) * static_cast<double>(Synth::kSampleRate) / (last - first) : 0.0;
}

// Amplitude of the component at dHz (Goertzel-style correlation).
double AmplitudeAt(const Buffer& rBuffer, double dHz) {
  double re = 0.0;
  double im = 0.0;
  for (size_t i = 0; i < rBuffer.size(); ++i) {
    const double angle = 2.0 * kPi * dHz * i / Synth::kSampleRate;
    re += rBuffer[i] * std::cos(angle);
    im += rBuffer[i] * std::sin(angle);
  }
  // Correlating A * sin with a sine of the same frequency averages A / 2, hence the factor 2.
  // Combining both parts with hypot makes the result independent of the tone's phase.
  return 2.0 * std::hypot(re, im) / rBuffer.size();
}

TEST(SynthTest, WavesHaveTheirPitchFullLevelNoDcAndStartAtZero) {
  for (Wave wave : {Wave::Sine, Wave::Triangle, Wave::Square, Wave::Saw}) {
    // The loop runs the same checks for each wave, so the trace is what tells which one failed.
    SCOPED_TRACE(static_cast<int>(wave));
    const Buffer tone = Synth::Tone(wave, 440.0, 0.5);
    ASSERT_EQ(tone.size(), 22050u);
    EXPECT_NEAR(CrossingHz(tone), 440.0, 2.0);
    EXPECT_NEAR(Synth::Peak(tone), 1.0, 0.12);
    EXPECT_NEAR(Mean(tone), 0.0, 0.01);
    // Layered waves only reinforce each other if they all start in phase.
    EXPECT_NEAR(tone[0], 0.0f, 0.05f);
    // Sample 5 is 0.05 of a cycle in, well inside the first half. This rejects a wave that starts
    // at zero but goes down first, which the check before would let through.
    EXPECT_GT(tone[5], 0.0f);
  }
}

TEST(SynthTest, SineIsPure) {
  // The polynomial sine against the library one.
  const Buffer tone = Synth::Tone(Wave::Sine, 1000.0, 0.1);
  double worst = 0.0;
  for (size_t i = 0; i < tone.size(); ++i) {
    // The reference angle is computed afresh from i, so it gathers no rounding error. Drift in the
    // tone's own phase would therefore show up towards the end of the 4410 samples.
    const double expected = std::sin(2.0 * kPi * 1000.0 * i / Synth::kSampleRate);
    worst = std::max(worst, std::abs(tone[i] - expected));
  }
  EXPECT_LT(worst, 1e-4);
}

TEST(SynthTest, BandLimitedWavesBarelyAlias) {
  // At 4100 Hz the 11th harmonic (45100 Hz) folds back to 1000 Hz. A naive
  // saw or square puts 1/11 of the fundamental there; a naive triangle 1/121.
  for (Wave wave : {Wave::Saw, Wave::Square, Wave::Triangle}) {
    SCOPED_TRACE(static_cast<int>(wave));
    const Buffer tone = Synth::Tone(wave, 4100.0, 0.5);
    const double fundamental = AmplitudeAt(tone, 4100.0);
    // An ideal full-level saw has a fundamental of 2/pi = 0.64, a triangle 0.81 and a square 1.27,
    // so 0.5 lies below all three.
    EXPECT_GT(fundamental, 0.5);
    // The limit is under 1/121 = 0.0083 as well as 1/11 = 0.09, so even the naive triangle would
    // fail. Both frequencies fit a whole number of cycles into the half second (2050 and 500),
    // which keeps the fundamental from leaking into this reading.
    EXPECT_LT(AmplitudeAt(tone, 1000.0) / fundamental, 0.004);
  }
}

TEST(SynthTest, GlideMovesEvenlyInPitchThenHolds) {
  // The pitch moves for 0.4 s of the 0.6 s. Equal times give equal ratios: at 0.2 s it is 200 *
  // sqrt(800 / 200) = 400 Hz.
  const Buffer glide = Synth::Glide(Wave::Sine, 200.0, 800.0, 0.4, 0.6);
  auto segment = [&](double dFrom, double dTo) {
    return Buffer(glide.begin() + Synth::SampleCount(dFrom), glide.begin() + Synth::SampleCount(dTo));
  };
  // Halfway through the glide is halfway in pitch: 400 Hz, not 500.
  EXPECT_NEAR(CrossingHz(segment(0.18, 0.22)), 400.0, 12.0);
  // From 0.45 s on the glide is over, so the pitch is constant and the tolerance can be tighter
  // than in the moving segment.
  EXPECT_NEAR(CrossingHz(segment(0.45, 0.6)), 800.0, 4.0);
}

TEST(SynthTest, OscillateFollowsAPitchCurveWithoutJumps) {
  // One frequency per output sample: 300 Hz for the first quarter second, 600 Hz for the second.
  Buffer hz(22050, 300.0f);
  std::fill(hz.begin() + 11025, hz.end(), 600.0f);
  const Buffer out = Synth::Oscillate(Wave::Sine, hz);
  EXPECT_NEAR(CrossingHz(Buffer(out.begin(), out.begin() + 11025)), 300.0, 3.0);
  EXPECT_NEAR(CrossingHz(Buffer(out.begin() + 11025, out.end())), 600.0, 3.0);
  // The phase carries on through the change of pitch: no step bigger than
  // the faster sine's own.
  float biggestStep = 0.0f;
  for (size_t i = 1; i < out.size(); ++i) biggestStep = std::max(biggestStep, std::abs(out[i] - out[i - 1]));
  // A unit sine changes by at most 2 * pi * f / rate per sample, 0.0855 at 600 Hz. The extra 1%
  // covers rounding.
  EXPECT_LT(biggestStep, 2.0 * kPi * 600.0 / Synth::kSampleRate * 1.01);
}

TEST(SynthTest, FiltersPassAndStopTheRightTones) {
  struct Case {
    const char* Name;
    // A plain function pointer is enough because the lambdas capture nothing; each row carries its
    // own filter and cutoff.
    void (*Filter)(Buffer&);
    double ToneHz;
    double MinGain;
    double MaxGain;
  };
  // The bounds follow from the filter orders. Three octaves past its cutoff a second-order filter
  // passes about 1/64 = 0.016, a one-pole only falls to 1 / sqrt(65) = 0.124. The resonance of 4
  // shows as a gain of about 4 at the cutoff.
  const Case cases[] = {
      {"low-pass, low tone", [](Buffer& r) { Synth::LowPass(r, 1000.0); }, 100.0, 0.98, 1.02},
      {"low-pass, high tone", [](Buffer& r) { Synth::LowPass(r, 1000.0); }, 8000.0, 0.0, 0.02},
      {"high-pass, low tone", [](Buffer& r) { Synth::HighPass(r, 1000.0); }, 100.0, 0.0, 0.02},
      {"high-pass, high tone", [](Buffer& r) { Synth::HighPass(r, 1000.0); }, 8000.0, 0.98, 1.02},
      {"resonant low-pass at its cutoff", [](Buffer& r) { Synth::LowPass(r, 1000.0, 4.0); }, 1000.0, 3.5, 4.5},
      {"one-pole low-pass, low tone", [](Buffer& r) { Synth::OnePoleLowPass(r, 1000.0); }, 100.0, 0.97, 1.01},
      {"one-pole low-pass, high tone", [](Buffer& r) { Synth::OnePoleLowPass(r, 1000.0); }, 8000.0, 0.05, 0.2},
      {"one-pole high-pass, DC", [](Buffer& r) { Synth::OnePoleHighPass(r, 20.0); }, 0.0, 0.0, 0.001},
      {"one-pole high-pass, high tone", [](Buffer& r) { Synth::OnePoleHighPass(r, 20.0); }, 8000.0, 0.99, 1.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // DC as a constant; tones as sines. The first 0.1 s lets the filter settle.
    Buffer in = c.ToneHz > 0.0 ? Synth::Tone(Wave::Sine, c.ToneHz, 0.5) : Buffer(22050, 1.0f);
    Buffer out = in;
    c.Filter(out);
    // Both levels skip the same 4410 samples, so the input's own level cancels out and only the
    // filter's gain is left.
    const double gain = Rms(out, 4410) / Rms(in, 4410);
    EXPECT_GE(gain, c.MinGain);
    EXPECT_LE(gain, c.MaxGain);
  }
}

TEST(SynthTest, LowPassSweepOpensAcrossTheBuffer) {
  Buffer tone = Synth::Tone(Wave::Sine, 4000.0, 1.0);
  // The cutoff starts far below the 4000 Hz tone and ends far above it. The tone should be nearly
  // gone in the first 0.2 s and close to a full sine's level of 0.707 in the last.
  Synth::LowPassSweep(tone, 200.0, 20000.0);
  EXPECT_LT(Rms(Buffer(tone.begin(), tone.begin() + 8820)), 0.05);
  EXPECT_GT(Rms(Buffer(tone.end() - 8820, tone.end())), 0.6);
}

TEST(SynthTest, AdsrShapesANote) {
  Buffer note(44100, 1.0f);
  Synth::ApplyAdsr(note, {0.1, 0.1, 0.5f, 0.2});
  struct Point {
    double Seconds;
    float Level;
  };
  // The note is all ones, so its samples are the envelope itself. The segments are straight lines:
  // 0.15 s is halfway through the decay from 1 to 0.5, giving 0.75, and 0.9 s is halfway through
  // the release that fills the last 0.2 s, giving 0.25.
  const Point points[] = {{0.0, 0.0f}, {0.05, 0.5f}, {0.1, 1.0f}, {0.15, 0.75f}, {0.5, 0.5f}, {0.9, 0.25f}};
  for (const Point& point : points) {
    SCOPED_TRACE(point.Seconds);
    EXPECT_NEAR(note[Synth::SampleCount(point.Seconds)], point.Level, 0.001f);
  }
  EXPECT_EQ(note.back(), 0.0f);
}

TEST(SynthTest, AdsrReleasesFromWhereAShortNoteGotTo) {
  // The release starts halfway up the attack: it must fall from there, not
  // jump to the sustain level.
  Buffer note(4410, 1.0f);
  // The note lasts 0.1 s and the release 0.05 s, so the release begins at 0.05 s, when the attack
  // has reached 0.5.
  Synth::ApplyAdsr(note, {0.1, 0.1, 0.8f, 0.05});
  float biggestStep = 0.0f;
  for (size_t i = 1; i < note.size(); ++i) biggestStep = std::max(biggestStep, std::abs(note[i] - note[i - 1]));
  // Both slopes are about 1/4410 = 0.00023 per sample. A jump from 0.5 to the sustain level of 0.8
  // would be a step of 0.3.
  EXPECT_LT(biggestStep, 0.001f);
  EXPECT_NEAR(Synth::Peak(note), 0.5f, 0.01f);
}

TEST(SynthTest, DecayFallsByEAtEachTimeConstant) {
  Buffer note(44100, 1.0f);
  Synth::ApplyDecay(note, 0.01, 0.1);
  const int attack = Synth::SampleCount(0.01);
  EXPECT_EQ(note[0], 0.0f);
  EXPECT_NEAR(note[attack], 1.0f, 1e-6f);
  // Time constants count from the end of the attack, not from the start of the note: sample 441 +
  // 4410 = 4851 holds 1/e, about 0.368.
  EXPECT_NEAR(note[attack + Synth::SampleCount(0.1)], std::exp(-1.0f), 1e-4f);
  EXPECT_NEAR(note[attack + Synth::SampleCount(0.3)], std::exp(-3.0f), 1e-4f);
}

TEST(SynthTest, FadesSilenceBothEndsAndLeaveTheMiddle) {
  Buffer sound(1000, 1.0f);
  Synth::ApplyFades(sound, 0.001, 0.002);
  EXPECT_EQ(sound.front(), 0.0f);
  EXPECT_EQ(sound.back(), 0.0f);
  // The fade-in spans about 44 samples, so sample 20 is not yet halfway up. The fade-out covers
  // about the last 88, leaving sample 500 untouched.
  EXPECT_LT(sound[20], 0.5f);
  EXPECT_EQ(sound[500], 1.0f);
  EXPECT_TRUE(std::is_sorted(sound.begin(), sound.begin() + 45));
}

TEST(SynthTest, NoiseIsRepeatableAndEven) {
  const Buffer a = Synth::Noise(1.0, 7);
  EXPECT_EQ(a, Synth::Noise(1.0, 7));
  EXPECT_NE(a, Synth::Noise(1.0, 8));
  EXPECT_NEAR(Mean(a), 0.0, 0.01);
  EXPECT_NEAR(Rms(a), 1.0 / std::sqrt(3.0), 0.01);  // uniform in [-1, 1)
  EXPECT_LE(Synth::Peak(a), 1.0f);
  // White: neighbours are unrelated.
  double neighbours = 0.0;
  // Independent neighbours have products that average to zero; smoothed noise would give a clearly
  // positive mean.
  for (size_t i = 1; i < a.size(); ++i) neighbours += a[i] * a[i - 1];
  EXPECT_NEAR(neighbours / a.size(), 0.0, 0.01);
}

TEST(SynthTest, RandomStaysInRangeEvenFromSeedZero) {
  Synth::Random random(0);
  // Each starts at the opposite end of the range, so the first value drawn replaces it.
  float low = 1.0f;
  float high = 0.0f;
  for (int i = 0; i < 10000; ++i) {
    const float value = random.Unit();
    low = std::min(low, value);
    high = std::max(high, value);
    const float ranged = random.Range(2.0f, 3.0f);
    ASSERT_TRUE(ranged >= 2.0f && ranged < 3.0f);
  }
  EXPECT_GE(low, 0.0f);
  // With 10000 even draws, missing the lowest hundredth is practically impossible. A generator
  // stuck on one value fails here or at the upper bound.
  EXPECT_LT(low, 0.01f);
  EXPECT_LT(high, 1.0f);
  EXPECT_GT(high, 0.99f);
}

TEST(SynthTest, SoftLimitKeepsQuietSamplesAndBendsLoudOnes) {
  Buffer samples = {0.0f, 0.3f, -0.62f, 0.7f, 0.9f, 1.5f, -4.0f, 100.0f};
  const Buffer original = samples;
  Synth::SoftLimit(samples, 0.9f);
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(original[i]);
    // 0.63 is 70% of the 0.9 ceiling. Below it samples must come back bit for bit, so -0.62 is
    // unchanged while 0.7 is already bent.
    if (std::abs(original[i]) < 0.63f) {
      EXPECT_EQ(samples[i], original[i]);
    } else {
      EXPECT_LT(std::abs(samples[i]), std::abs(original[i]));
      EXPECT_LE(std::abs(samples[i]), 0.9f);
      EXPECT_EQ(std::signbit(samples[i]), std::signbit(original[i]));
    }
  }
  // Monotonic, so louder stays louder.
  EXPECT_LT(samples[3], samples[4]);
  EXPECT_LT(samples[4], samples[5]);
  // Index 6 is skipped because it holds the negative sample. Even 1.5 must stay short of where 100
  // ends up.
  EXPECT_LT(samples[5], samples[7]);
}

TEST(SynthTest, MixIntoGrowsAndClipsAtTheStart) {
  Buffer target = {1.0f, 1.0f};
  // Arguments are the source, its start index and its gain. Indices 1 to 3 gain 0.5, 1 and 1.5,
  // and the target grows from two samples to four.
  Synth::MixInto(target, {1.0f, 2.0f, 3.0f}, 1, 0.5f);
  EXPECT_EQ(target, (Buffer{1.0f, 1.5f, 1.0f, 1.5f}));
  // Starting at -2 drops the first two samples; the third lands on index 0 and makes 1 + 4 = 5.
  Synth::MixInto(target, {4.0f, 4.0f, 4.0f}, -2);
  EXPECT_EQ(target, (Buffer{5.0f, 1.5f, 1.0f, 1.5f}));
}

TEST(SynthTest, MixLoopedWrapsPastTheEnd) {
  Buffer loop(4, 0.0f);
  Synth::MixLooped(loop, {1.0f, 2.0f, 3.0f}, 2);
  EXPECT_EQ(loop, (Buffer{3.0f, 0.0f, 1.0f, 2.0f}));
  // Longer than the loop, and from before its start.
  Synth::MixLooped(loop, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, -1, 2.0f);
  EXPECT_EQ(loop, (Buffer{5.0f, 2.0f, 3.0f, 6.0f}));
}

TEST(SynthTest, ReverbTailRingsOnAndDies) {
  Buffer click(100, 0.0f);
  click[0] = 1.0f;
  Synth::Reverb(0.5f, 0.5f).Apply(click, 1.0f, 3.0);
  // Apply lengthens the buffer by the tail time, here 3 s.
  ASSERT_EQ(click.size(), 100u + 3 * 44100u);
  const auto window = [&](double dFrom) {
    const int from = Synth::SampleCount(dFrom);
    return Rms(Buffer(click.begin() + from, click.begin() + from + 4410));
  };
  EXPECT_GT(window(0.1), 1e-3);
  EXPECT_LT(window(0.6), window(0.1) / 10);
  EXPECT_LT(window(2.8), 1e-5);
}

TEST(SynthTest, LoopedReverbRingsFromTheEndIntoTheStart) {
  // A click just before the end of a loop: its tail belongs at the start.
  Buffer loop(44100, 0.0f);
  loop[44000] = 1.0f;
  Synth::Reverb(0.5f, 0.5f).ApplyLooped(loop, 1.0f);
  EXPECT_GT(Rms(Buffer(loop.begin(), loop.begin() + 4410)), 1e-3);
  // Rendering a long stretch of the repeating loop and cutting out one
  // period gives the same samples.
  Buffer repeated;
  // By the third copy the tails of two earlier clicks have built up, so that period is close to
  // the steady state of an endless loop.
  for (int i = 0; i < 3; ++i) {
    Buffer copy(44100, 0.0f);
    copy[44000] = 1.0f;
    Synth::MixInto(repeated, copy, i * 44100);
  }
  Synth::Reverb(0.5f, 0.5f).Apply(repeated, 1.0f, 0.0);
  // Every 441st sample gives 100 points spread over the period.
  for (int i = 0; i < 44100; i += 441) {
    ASSERT_NEAR(loop[i], repeated[2 * 44100 + i], 1e-5f) << i;
  }
}

}  // namespace
