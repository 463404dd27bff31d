// soundgen <folder>: writes every game sound as a 16-bit mono WAV, for
// listening to and inspecting them outside the game. Effects are written at
// their playback gain, as the mix plays them, so that a meter (sox stats)
// compares them as heard.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/audio/GameSounds.h"

namespace {

void PutLittleEndian(std::ofstream& rOut, std::uint32_t nValue, int nBytes) {
  for (int i = 0; i < nBytes; ++i) rOut.put(static_cast<char>((nValue >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& rPath, const std::vector<float>& rSamples) {
  std::ofstream out(rPath, std::ios::binary);
  if (!out) return false;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(rSamples.size() * 2);
  out.write("RIFF", 4);
  PutLittleEndian(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLittleEndian(out, 16, 4);  // format chunk size
  PutLittleEndian(out, 1, 2);   // PCM
  PutLittleEndian(out, 1, 2);   // mono
  PutLittleEndian(out, GameSounds::kSampleRate, 4);
  PutLittleEndian(out, GameSounds::kSampleRate * 2, 4);  // bytes per second
  PutLittleEndian(out, 2, 2);                            // bytes per frame
  PutLittleEndian(out, 16, 2);                           // bits per sample
  out.write("data", 4);
  PutLittleEndian(out, dataBytes, 4);
  for (float sample : rSamples) {
    const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
    PutLittleEndian(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(value)) & 0xFFFF, 2);
  }
  return static_cast<bool>(out);
}

bool Write(const std::filesystem::path& rPath, const std::vector<float>& rSamples) {
  if (!WriteWav(rPath, rSamples)) {
    std::fprintf(stderr, "soundgen: cannot write %s\n", rPath.string().c_str());
    return false;
  }
  std::printf("%-22s %6.3f s\n", rPath.filename().string().c_str(),
              static_cast<double>(rSamples.size()) / GameSounds::kSampleRate);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* const usage = "usage: soundgen OUTPUT-FOLDER\n";
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("soundgen: writes the game's sounds and music as WAV files\n%s", usage);
    return 0;
  }
  // An option is never taken for a folder: "soundgen --help" once wrote the
  // sounds into a folder named "--help".
  if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
    std::fprintf(stderr, "soundgen: %s; see soundgen --help\n",
                 argc != 2    ? "takes one output folder"
                 : argv[1][0] ? "unknown option"
                              : "the folder is empty");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "soundgen: cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
    return 1;
  }
  bool bOk = true;
  for (const std::string& name : GameSounds::ItemNames()) {
    std::vector<SoundClip> clips = GameSounds::MakeItem(name);
    for (SoundClip& clip : clips) {
      for (float& sample : clip.Samples) sample *= GameSounds::ItemGain(name);
    }
    for (size_t i = 0; i < clips.size(); ++i) {
      // Single-variant items keep the plain name; variants are numbered from 1.
      const std::string file = clips.size() == 1 ? name + ".wav" : name + "_" + std::to_string(i + 1) + ".wav";
      bOk = Write(folder / file, clips[i].Samples) && bOk;
    }
  }
  bOk = Write(folder / "Music.wav", GameSounds::MakeMusic().Samples) && bOk;
  return bOk ? 0 : 1;
}
