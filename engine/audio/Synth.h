#pragma once
// Building blocks for sounds made in code: oscillators, noise, envelopes,
// filters, reverb and mixing on mono float buffers at 44100 Hz.
// Everything is deterministic (no clock, no std:: distributions), so the same
// calls give the same samples on every run and sounds can be generated at
// start-up instead of being shipped as files.
#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Synth {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr double kButterworthQ = 0.7071067811865476;
  using Buffer = std::vector<float>;

  enum class Wave { Sine, Triangle, Square, Saw };

  // Seconds to a whole number of samples, rounded, never negative.
  static int SampleCount(double dSeconds);
  // Equal-tempered pitch: note 69 is A4 = 440 Hz; fractions detune.
  static double NoteHz(double dNote);

  // xorshift32: tiny, fast and the same on every platform.
  class Random {
   public:
    explicit Random(std::uint32_t nSeed);
    std::uint32_t Next();
    float Unit();     // [0, 1)
    float Bipolar();  // [-1, 1)
    float Range(float fLow, float fHigh);

   private:
    std::uint32_t mState;
  };

  // Every wave starts at zero and rises, so layered waves stay in phase.
  // Square and saw are corrected with PolyBLEP and triangle with PolyBLAMP,
  // which keeps high notes from folding back as inharmonic whistles.
  static Buffer Tone(Wave wave, double dHz, double dSeconds);
  // A wave whose frequency is given for every sample, in Hz: for vibrato
  // and other free pitch curves.
  static Buffer Oscillate(Wave wave, const Buffer& rHz);
  // Glides exponentially (evenly in pitch) from dStartHz to dEndHz over
  // dGlideSeconds, then holds dEndHz.
  static Buffer Glide(Wave wave, double dStartHz, double dEndHz, double dGlideSeconds, double dSeconds);
  static Buffer Noise(double dSeconds, std::uint32_t nSeed);

  struct Adsr {
    double Attack;
    double Decay;
    float Sustain;
    double Release;
  };
  // Shapes the buffer as a note held until Release seconds before its end.
  static void ApplyAdsr(Buffer& rBuffer, const Adsr& rAdsr);
  // Linear attack, then exponential decay with the given time constant (to 1/e).
  static void ApplyDecay(Buffer& rBuffer, double dAttackSeconds, double dTimeConstant);
  // Amplitude wobble: the gain dips by up to fDepth dHz times a second,
  // starting from full level.
  static void ApplyTremolo(Buffer& rBuffer, double dHz, float fDepth);
  // Raised-cosine fades; the first and last samples become exactly zero.
  static void ApplyFades(Buffer& rBuffer, double dInSeconds, double dOutSeconds);

  // Second-order filter from the well-known audio EQ cookbook.
  class Biquad {
   public:
    void SetLowPass(double dHz, double dQ);
    void SetHighPass(double dHz, double dQ);
    float Process(float fIn);

   private:
    void SetCoefficients(double dB0, double dB1, double dB2, double dA0, double dA1, double dA2);
    double mB0 = 1, mB1 = 0, mB2 = 0, mA1 = 0, mA2 = 0;
    double mZ1 = 0, mZ2 = 0;
  };
  // Filters in place (12 dB per octave; higher Q adds resonance at the cutoff).
  static void LowPass(Buffer& rBuffer, double dHz, double dQ = kButterworthQ);
  static void HighPass(Buffer& rBuffer, double dHz, double dQ = kButterworthQ);
  // The cutoff moves evenly in pitch from dStartHz to dEndHz across the buffer.
  static void LowPassSweep(Buffer& rBuffer, double dStartHz, double dEndHz, double dQ = kButterworthQ);
  // Gentle 6 dB per octave filters; a high-pass at ~20 Hz removes DC.
  static void OnePoleLowPass(Buffer& rBuffer, double dHz);
  static void OnePoleHighPass(Buffer& rBuffer, double dHz);

  // Small Schroeder reverb: four damped combs into two allpasses.
  class Reverb {
   public:
    Reverb(float fRoom, float fDamp);  // both in [0, 1]; more room rings longer
    float Process(float fIn);          // the wet signal only
    // Adds the wet signal in place, growing the buffer by dTailSeconds so the
    // tail is not cut off.
    void Apply(Buffer& rBuffer, float fWet, double dTailSeconds);
    // For a buffer played as a loop: the tail of its end rings on into its
    // start, as it will when the loop repeats.
    void ApplyLooped(Buffer& rLoop, float fWet);

   private:
    void Run(const float* pIn, float* pWet, int nCount);
    void AddWet(float* pSamples, int nCount, float fWet);
    struct Line {
      std::vector<float> Samples;
      int Index = 0;
      float Store = 0;
    };
    std::array<Line, 4> mCombs;
    std::array<Line, 2> mAllpasses;
    float mFeedback;
    float mDamp;
  };

  // Adds rSource times fGain into rTarget from sample nOffset, growing rTarget.
  static void MixInto(Buffer& rTarget, const Buffer& rSource, int nOffset, float fGain = 1.0f);
  // Adds rSource into a loop, wrapping past its end back to its start.
  static void MixLooped(Buffer& rLoop, const Buffer& rSource, int nOffset, float fGain = 1.0f);
  static void Scale(Buffer& rBuffer, float fGain);
  static float Peak(const Buffer& rBuffer);
  // Scales so the peak is fPeak; a silent buffer stays silent.
  static void Normalize(Buffer& rBuffer, float fPeak);
  // Leaves samples below 70% of the ceiling alone and bends louder ones
  // smoothly towards the ceiling, which they never pass.
  static void SoftLimit(Buffer& rBuffer, float fCeiling);
};

}  // namespace engine
