#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPhaseUnit = 4294967296.0;  // one cycle of the 32-bit phase

// sin(pi u) = u (1 - u^2) f(u^2): with its zeros at 0 and +-1 taken out, what
// is left is smooth enough for a short polynomial over the whole cycle, with
// no folding and no branches. f's Taylor coefficients are running sums of
// those of sin(pi u) / u; seven of them are exact to about 1e-7.
constexpr std::array<double, 7> SineCoefficients() {
  std::array<double, 7> out{};
  double term = kPi;  // (-1)^k pi^(2k+1) / (2k+1)!
  double sum = 0.0;
  for (int k = 0; k < 7; ++k) {
    sum += term;
    out[k] = sum;
    term *= -kPi * kPi / ((2 * k + 2) * (2 * k + 3));
  }
  return out;
}

// sin(2 pi p) for the phase p = nPhase / 2^32. Read as signed, the phase is
// u = 2p (mod 2) in [-1, 1), and sin(2 pi p) = sin(pi u).
[[gnu::always_inline]] inline float SineOfPhase(std::uint32_t nPhase) {
  static constexpr std::array<double, 7> c = SineCoefficients();
  const float u = static_cast<float>(static_cast<std::int32_t>(nPhase)) * (1.0f / 2147483648.0f);
  const float v = u * u;
  const float f =
      static_cast<float>(c[0]) +
      v * (static_cast<float>(c[1]) +
           v * (static_cast<float>(c[2]) +
                v * (static_cast<float>(c[3]) +
                     v * (static_cast<float>(c[4]) + v * (static_cast<float>(c[5]) + v * static_cast<float>(c[6]))))));
  return u * (1.0f - v) * f;
}

// The phase advance per sample for dHz, kept above zero and below half a
// cycle (the Nyquist limit). A 32-bit phase wraps by itself and resolves
// frequency to 1e-5 Hz.
std::uint32_t StepOf(double dHz) {
  const double step = std::clamp(std::abs(dHz) * (kPhaseUnit / Synth::kSampleRate), 1.0, 0.499 * kPhaseUnit);
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(step));
}

// A phase step, also as a fraction of a cycle and its inverse.
struct PhaseStep {
  std::uint32_t Phase;
  float Dt;
  float InvDt;
};

[[gnu::always_inline]] inline PhaseStep MakeStep(std::uint32_t nStep) {
  const float dt = static_cast<float>(static_cast<std::int32_t>(nStep)) * static_cast<float>(1.0 / kPhaseUnit);
  return {nStep, dt, 1.0f / dt};
}

// The phase as a fraction of a cycle; 24 bits convert to float exactly.
[[gnu::always_inline]] inline float Fraction(std::uint32_t nPhase) {
  return static_cast<float>(static_cast<std::int32_t>(nPhase >> 8)) * (1.0f / 16777216.0f);
}

// The corrections below evaluate every arm and pick with bit masks from
// integer compares. A float select would be turned back into a branch, and
// branches around floating-point maths stop the compiler from vectorising a
// whole tone at one pitch. nPhase is the phase since the jump or corner.

// fValue where bKeep holds, else 0.
[[gnu::always_inline]] inline float Keep(float fValue, bool bKeep) {
  std::uint32_t bits;
  std::memcpy(&bits, &fValue, sizeof bits);
  bits &= 0u - static_cast<std::uint32_t>(bKeep);
  std::memcpy(&fValue, &bits, sizeof bits);
  return fValue;
}

// PolyBLEP correction for an upward jump of 2 at phase 0 (subtract it for a
// downward one).
[[gnu::always_inline]] inline float PolyBlep(std::uint32_t nPhase, const PhaseStep& rStep) {
  const float t = Fraction(nPhase);
  const float a = t * rStep.InvDt;
  const float b = (t - 1.0f) * rStep.InvDt;
  const float after = a + a - a * a - 1.0f;
  const float before = b * b + b + b + 1.0f;
  return Keep(after, nPhase < rStep.Phase) + Keep(before, nPhase > 0u - rStep.Phase);
}

// PolyBLAMP correction for a change of slope of 1 per sample at phase 0.
[[gnu::always_inline]] inline float PolyBlamp(std::uint32_t nPhase, const PhaseStep& rStep) {
  const float t = Fraction(nPhase);
  const float a = 1.0f - t * rStep.InvDt;
  const float b = 1.0f - (1.0f - t) * rStep.InvDt;
  const float after = a * a * a * (1.0f / 6.0f);
  const float before = b * b * b * (1.0f / 6.0f);
  return Keep(after, nPhase < rStep.Phase) + Keep(before, nPhase > 0u - rStep.Phase);
}

constexpr std::uint32_t kQuarterTurn = 1u << 30;
constexpr std::uint32_t kHalfTurn = 1u << 31;

// One sample of a wave at phase nPhase. Every wave starts at zero and rises.
template <Synth::Wave W>
[[gnu::always_inline]] inline float WaveAt(std::uint32_t nPhase, const PhaseStep& rStep) {
  if constexpr (W == Synth::Wave::Sine) {
    return SineOfPhase(nPhase);
  } else if constexpr (W == Synth::Wave::Triangle) {
    // A quarter cycle on, the trough sits at q = 0 and the peak at q = 0.5;
    // each corner changes the slope by 8 per cycle.
    const std::uint32_t q = nPhase + kQuarterTurn;
    const float naive = 1.0f - 4.0f * std::abs(Fraction(q) - 0.5f);
    return naive + 8.0f * rStep.Dt * (PolyBlamp(q, rStep) - PolyBlamp(q + kHalfTurn, rStep));
  } else if constexpr (W == Synth::Wave::Square) {
    const float naive = Keep(2.0f, nPhase < kHalfTurn) - 1.0f;
    return naive + PolyBlep(nPhase, rStep) - PolyBlep(nPhase + kHalfTurn, rStep);
  } else {
    const std::uint32_t q = nPhase + kHalfTurn;  // the drop sits mid-cycle
    return 2.0f * Fraction(q) - 1.0f - PolyBlep(q, rStep);
  }
}

// Calls rRender with the wave as a compile-time constant, so each wave gets
// its own branch-free loop.
template <typename F>
void ForWave(Synth::Wave wave, F&& rRender) {
  using Wave = Synth::Wave;
  switch (wave) {
    case Wave::Sine:
      rRender(std::integral_constant<Wave, Wave::Sine>{});
      break;
    case Wave::Triangle:
      rRender(std::integral_constant<Wave, Wave::Triangle>{});
      break;
    case Wave::Square:
      rRender(std::integral_constant<Wave, Wave::Square>{});
      break;
    case Wave::Saw:
      rRender(std::integral_constant<Wave, Wave::Saw>{});
      break;
  }
}

}  // namespace

int Synth::SampleCount(double dSeconds) {
  return dSeconds <= 0.0 ? 0 : static_cast<int>(std::lround(dSeconds * kSampleRate));
}

double Synth::NoteHz(double dNote) { return 440.0 * std::exp2((dNote - 69.0) / 12.0); }

// ---------------------------------------------------------------------------

Synth::Random::Random(std::uint32_t nSeed) : mState(nSeed != 0 ? nSeed : 0x9E3779B9u) {}

std::uint32_t Synth::Random::Next() {
  mState ^= mState << 13;
  mState ^= mState >> 17;
  mState ^= mState << 5;
  return mState;
}

// The top 24 bits fill a float mantissa exactly.
float Synth::Random::Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

float Synth::Random::Bipolar() { return Unit() * 2.0f - 1.0f; }

float Synth::Random::Range(float fLow, float fHigh) { return fLow + (fHigh - fLow) * Unit(); }

// ---------------------------------------------------------------------------

Synth::Buffer Synth::Tone(Wave wave, double dHz, double dSeconds) {
  Buffer out(SampleCount(dSeconds));
  const PhaseStep step = MakeStep(StepOf(dHz));
  ForWave(wave, [&](auto w) {
    // Each phase comes from the index (wrapping as an accumulator would), so
    // the samples are independent and the loop vectorises.
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
      out[i] = WaveAt<decltype(w)::value>(static_cast<std::uint32_t>(i) * step.Phase, step);
    }
  });
  return out;
}

Synth::Buffer Synth::Oscillate(Wave wave, const Buffer& rHz) {
  const int size = static_cast<int>(rHz.size());
  std::vector<std::uint32_t> steps(size);
  std::vector<std::uint32_t> phases(size);
  for (int i = 0; i < size; ++i) steps[i] = StepOf(rHz[i]);
  // Only the running phase is serial; the waves then vectorise.
  std::uint32_t phase = 0;
  for (int i = 0; i < size; ++i) {
    phases[i] = phase;
    phase += steps[i];
  }
  Buffer out(size);
  ForWave(wave, [&](auto w) {
    for (int i = 0; i < size; ++i) out[i] = WaveAt<decltype(w)::value>(phases[i], MakeStep(steps[i]));
  });
  return out;
}

Synth::Buffer Synth::Glide(Wave wave, double dStartHz, double dEndHz, double dGlideSeconds, double dSeconds) {
  Buffer hz(SampleCount(dSeconds), static_cast<float>(dEndHz));
  const int glide = std::min(SampleCount(dGlideSeconds), static_cast<int>(hz.size()));
  // A constant ratio per sample moves evenly in pitch.
  const double ratio = std::pow(dEndHz / dStartHz, 1.0 / std::max(glide, 1));
  double current = dStartHz;
  for (int i = 0; i < glide; ++i, current *= ratio) hz[i] = static_cast<float>(current);
  return Oscillate(wave, hz);
}

Synth::Buffer Synth::Noise(double dSeconds, std::uint32_t nSeed) {
  Buffer out(SampleCount(dSeconds));
  Random random(nSeed);
  for (float& sample : out) sample = random.Bipolar();
  return out;
}

// ---------------------------------------------------------------------------

void Synth::ApplyAdsr(Buffer& rBuffer, const Adsr& rAdsr) {
  const int size = static_cast<int>(rBuffer.size());
  const int attack = SampleCount(rAdsr.Attack);
  const int decay = SampleCount(rAdsr.Decay);
  const int releaseStart = std::max(size - SampleCount(rAdsr.Release), 0);
  float level = 0.0f;
  for (int i = 0; i < releaseStart; ++i) {
    if (i < attack) {
      level = static_cast<float>(i) / attack;
    } else if (i < attack + decay) {
      level = 1.0f - (1.0f - rAdsr.Sustain) * static_cast<float>(i - attack) / decay;
    } else {
      level = rAdsr.Sustain;
    }
    rBuffer[i] *= level;
  }
  // The release falls from wherever the note got to, so a short note ends
  // without a jump.
  const int release = size - releaseStart;
  for (int i = releaseStart; i < size; ++i) {
    rBuffer[i] *= level * static_cast<float>(size - 1 - i) / std::max(release - 1, 1);
  }
}

void Synth::ApplyDecay(Buffer& rBuffer, double dAttackSeconds, double dTimeConstant) {
  const int size = static_cast<int>(rBuffer.size());
  const int attack = std::min(SampleCount(dAttackSeconds), size);
  for (int i = 0; i < attack; ++i) rBuffer[i] *= static_cast<float>(i) / attack;
  // Eight interleaved gains each step by factor^8, so the loop has no chain
  // of dependent multiplies and vectorises.
  constexpr int kLanes = 8;
  const double factor = std::exp(-1.0 / (dTimeConstant * kSampleRate));
  float lanes[kLanes];
  for (int j = 0; j < kLanes; ++j) lanes[j] = static_cast<float>(std::pow(factor, j));
  const float stride = static_cast<float>(std::pow(factor, kLanes));
  int i = attack;
  for (; i + kLanes <= size; i += kLanes) {
    for (int j = 0; j < kLanes; ++j) {
      rBuffer[i + j] *= lanes[j];
      lanes[j] *= stride;
    }
  }
  for (int j = 0; i < size; ++i, ++j) rBuffer[i] *= lanes[j];
}

void Synth::ApplyTremolo(Buffer& rBuffer, double dHz, float fDepth) {
  // sin^2 at half the rate is (1 - cos) / 2 at the full rate: 0 at the start.
  const Buffer wobble = Tone(Wave::Sine, dHz / 2.0, static_cast<double>(rBuffer.size()) / kSampleRate);
  for (size_t i = 0; i < rBuffer.size() && i < wobble.size(); ++i) rBuffer[i] *= 1.0f - fDepth * wobble[i] * wobble[i];
}

void Synth::ApplyFades(Buffer& rBuffer, double dInSeconds, double dOutSeconds) {
  const int size = static_cast<int>(rBuffer.size());
  if (size == 0) return;
  const int in = std::clamp(SampleCount(dInSeconds), 1, size);
  const int out = std::clamp(SampleCount(dOutSeconds), 1, size);
  for (int i = 0; i < in; ++i) {
    const double s = std::sin(0.5 * kPi * i / in);
    rBuffer[i] *= static_cast<float>(s * s);
  }
  for (int i = 0; i < out; ++i) {
    const double s = std::sin(0.5 * kPi * i / out);
    rBuffer[size - 1 - i] *= static_cast<float>(s * s);
  }
}

// ---------------------------------------------------------------------------

void Synth::Biquad::SetCoefficients(double dB0, double dB1, double dB2, double dA0, double dA1, double dA2) {
  mB0 = dB0 / dA0;
  mB1 = dB1 / dA0;
  mB2 = dB2 / dA0;
  mA1 = dA1 / dA0;
  mA2 = dA2 / dA0;
}

void Synth::Biquad::SetLowPass(double dHz, double dQ) {
  const double w = 2.0 * kPi * std::clamp(dHz, 1.0, 0.49 * kSampleRate) / kSampleRate;
  const double c = std::cos(w);
  const double alpha = std::sin(w) / (2.0 * dQ);
  SetCoefficients((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void Synth::Biquad::SetHighPass(double dHz, double dQ) {
  const double w = 2.0 * kPi * std::clamp(dHz, 1.0, 0.49 * kSampleRate) / kSampleRate;
  const double c = std::cos(w);
  const double alpha = std::sin(w) / (2.0 * dQ);
  SetCoefficients((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

float Synth::Biquad::Process(float fIn) {
  // Transposed direct form II.
  const double y = mB0 * fIn + mZ1;
  mZ1 = mB1 * fIn - mA1 * y + mZ2;
  mZ2 = mB2 * fIn - mA2 * y;
  return static_cast<float>(y);
}

void Synth::LowPass(Buffer& rBuffer, double dHz, double dQ) {
  Biquad filter;
  filter.SetLowPass(dHz, dQ);
  for (float& sample : rBuffer) sample = filter.Process(sample);
}

void Synth::HighPass(Buffer& rBuffer, double dHz, double dQ) {
  Biquad filter;
  filter.SetHighPass(dHz, dQ);
  for (float& sample : rBuffer) sample = filter.Process(sample);
}

void Synth::LowPassSweep(Buffer& rBuffer, double dStartHz, double dEndHz, double dQ) {
  // New coefficients every block: smooth to the ear, far cheaper than per sample.
  constexpr int kBlock = 32;
  const int size = static_cast<int>(rBuffer.size());
  const double ratio = std::pow(dEndHz / dStartHz, 1.0 / std::max(size - 1, 1));
  Biquad filter;
  for (int start = 0; start < size; start += kBlock) {
    filter.SetLowPass(dStartHz * std::pow(ratio, start), dQ);
    const int end = std::min(start + kBlock, size);
    for (int i = start; i < end; ++i) rBuffer[i] = filter.Process(rBuffer[i]);
  }
}

void Synth::OnePoleLowPass(Buffer& rBuffer, double dHz) {
  const double a = std::exp(-2.0 * kPi * dHz / kSampleRate);
  double state = 0.0;
  for (float& sample : rBuffer) {
    state = (1.0 - a) * sample + a * state;
    sample = static_cast<float>(state);
  }
}

void Synth::OnePoleHighPass(Buffer& rBuffer, double dHz) {
  const double a = std::exp(-2.0 * kPi * dHz / kSampleRate);
  double state = 0.0;
  for (float& sample : rBuffer) {
    state = (1.0 - a) * sample + a * state;
    sample = static_cast<float>(sample - state);
  }
}

// ---------------------------------------------------------------------------

Synth::Reverb::Reverb(float fRoom, float fDamp)
    : mFeedback(0.7f + 0.28f * std::clamp(fRoom, 0.0f, 1.0f)), mDamp(0.4f * std::clamp(fDamp, 0.0f, 1.0f)) {
  // Mutually prime lengths (in samples at 44100 Hz) keep the echoes from
  // lining up into a metallic ring.
  const int combLengths[] = {1116, 1188, 1277, 1356};
  const int allpassLengths[] = {556, 441};
  for (int i = 0; i < 4; ++i) mCombs[i].Samples.resize(combLengths[i]);
  for (int i = 0; i < 2; ++i) mAllpasses[i].Samples.resize(allpassLengths[i]);
}

void Synth::Reverb::Run(const float* pIn, float* pWet, int nCount) {
  // Works in stretches in which no delay line wraps, with the state in
  // locals: the inner loop then has no index checks, and stores through the
  // lines cannot force members to be reloaded.
  float* comb[4];
  float store[4];
  float* allpass[2];
  const float feedback = mFeedback;
  const float damp = mDamp;
  for (int done = 0; done < nCount;) {
    int count = nCount - done;
    for (int j = 0; j < 4; ++j) {
      Line& line = mCombs[j];
      comb[j] = line.Samples.data() + line.Index;
      store[j] = line.Store;
      count = std::min(count, static_cast<int>(line.Samples.size()) - line.Index);
    }
    for (int j = 0; j < 2; ++j) {
      Line& line = mAllpasses[j];
      allpass[j] = line.Samples.data() + line.Index;
      count = std::min(count, static_cast<int>(line.Samples.size()) - line.Index);
    }
    for (int i = 0; i < count; ++i) {
      // Scaled so noise leaves the wet path at roughly the level it went in.
      const float in = pIn[done + i] * 0.2f;
      float out = 0.0f;
      for (int j = 0; j < 4; ++j) {
        const float delayed = comb[j][i];
        store[j] = delayed * (1.0f - damp) + store[j] * damp;
        comb[j][i] = in + store[j] * feedback;
        out += delayed;
      }
      for (int j = 0; j < 2; ++j) {
        const float delayed = allpass[j][i];
        allpass[j][i] = out + delayed * 0.5f;
        out = delayed - out;
      }
      pWet[done + i] = out;
    }
    for (int j = 0; j < 4; ++j) {
      Line& line = mCombs[j];
      line.Store = store[j];
      line.Index += count;
      if (line.Index == static_cast<int>(line.Samples.size())) line.Index = 0;
    }
    for (int j = 0; j < 2; ++j) {
      Line& line = mAllpasses[j];
      line.Index += count;
      if (line.Index == static_cast<int>(line.Samples.size())) line.Index = 0;
    }
    done += count;
  }
}

float Synth::Reverb::Process(float fIn) {
  float wet;
  Run(&fIn, &wet, 1);
  return wet;
}

void Synth::Reverb::AddWet(float* pSamples, int nCount, float fWet) {
  constexpr int kBlock = 256;
  float wet[kBlock];
  for (int start = 0; start < nCount; start += kBlock) {
    const int count = std::min(kBlock, nCount - start);
    Run(pSamples + start, wet, count);
    for (int i = 0; i < count; ++i) pSamples[start + i] += fWet * wet[i];
  }
}

void Synth::Reverb::Apply(Buffer& rBuffer, float fWet, double dTailSeconds) {
  rBuffer.resize(rBuffer.size() + SampleCount(dTailSeconds), 0.0f);
  AddWet(rBuffer.data(), static_cast<int>(rBuffer.size()), fWet);
}

void Synth::Reverb::ApplyLooped(Buffer& rLoop, float fWet) {
  // Running through the loop's end first leaves the reverb ringing as it
  // will be when playback wraps round to the start. Only the stretch that can
  // still be heard is needed: until the combs have fallen by 90 dB. A loop
  // shorter than that is run through more than once.
  const int size = static_cast<int>(rLoop.size());
  if (size == 0) return;
  const double trips = std::log(3.2e-5) / std::log(static_cast<double>(mFeedback));
  const int warmUp = static_cast<int>(trips * mCombs.back().Samples.size());
  Buffer scratch(std::min(warmUp, size));
  int index = (size - warmUp % size) % size;
  for (int left = warmUp; left > 0; index = 0) {
    const int count = std::min(size - index, left);
    Run(rLoop.data() + index, scratch.data(), count);
    left -= count;
  }
  AddWet(rLoop.data(), size, fWet);
}

// ---------------------------------------------------------------------------

void Synth::MixInto(Buffer& rTarget, const Buffer& rSource, int nOffset, float fGain) {
  const int start = std::max(nOffset, 0);
  const int skip = start - nOffset;  // source samples that would land before the start
  const int count = static_cast<int>(rSource.size()) - skip;
  if (count <= 0) return;
  if (static_cast<int>(rTarget.size()) < start + count) rTarget.resize(start + count, 0.0f);
  for (int i = 0; i < count; ++i) rTarget[start + i] += fGain * rSource[skip + i];
}

void Synth::MixLooped(Buffer& rLoop, const Buffer& rSource, int nOffset, float fGain) {
  const int size = static_cast<int>(rLoop.size());
  if (size == 0) return;
  int index = ((nOffset % size) + size) % size;
  // In straight runs up to the loop's end, which vectorise.
  for (int done = 0; done < static_cast<int>(rSource.size());) {
    const int count = std::min(size - index, static_cast<int>(rSource.size()) - done);
    for (int i = 0; i < count; ++i) rLoop[index + i] += fGain * rSource[done + i];
    done += count;
    index = 0;
  }
}

void Synth::Scale(Buffer& rBuffer, float fGain) {
  for (float& sample : rBuffer) sample *= fGain;
}

float Synth::Peak(const Buffer& rBuffer) {
  float peak = 0.0f;
  for (float sample : rBuffer) peak = std::max(peak, std::abs(sample));
  return peak;
}

void Synth::Normalize(Buffer& rBuffer, float fPeak) {
  const float peak = Peak(rBuffer);
  if (peak > 0.0f) Scale(rBuffer, fPeak / peak);
}

void Synth::SoftLimit(Buffer& rBuffer, float fCeiling) {
  const float knee = 0.7f * fCeiling;
  const float room = fCeiling - knee;
  for (float& sample : rBuffer) {
    const float magnitude = std::abs(sample);
    if (magnitude <= knee) continue;
    // tanh has slope 1 at zero, so the curve joins the straight part smoothly.
    const float limited = knee + room * std::tanh((magnitude - knee) / room);
    sample = std::copysign(limited, sample);
  }
}

}  // namespace engine
