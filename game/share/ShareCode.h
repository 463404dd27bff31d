#pragma once
// A board as a short code a player can paste or put in a link: the level's
// values in a compact binary form (not its JSON text), with the maker's
// winning shots as its proof, a CRC-32 and URL-safe base64 (A-Z a-z 0-9 - _).
//
// The bytes: a version, flags, the name, the ball budget, the target, the
// pieces (a kind, a mask of the properties it has, their values), the proof,
// and last the CRC-32 of all that precedes it, which every version keeps
// there. Numbers on a grid of 1/1000 (all the shipped boards' are) are
// varints of hundredths or thousandths, so they decode to the very double the JSON text
// gives; any other number is kept as the float the loader reads. A board of
// forty pieces comes to a few hundred characters, so no general compressor
// is needed, and with none a code cannot expand into more than its own
// counts allow (each bounded by the bytes left and the loader's limits).
//
// A code is only made of a board the loader takes, and a decoded board is
// checked by the loader before it is offered.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class ShareCode {
 public:
  static constexpr int kVersion = 1;
  // Longer is refused before it is read: a board at the loader's limit of
  // pieces is far shorter than this.
  static constexpr size_t kMaxCodeChars = 64 * 1024;
  static constexpr size_t kMaxNameBytes = 200;
  static constexpr size_t kMaxProofShots = 32;
  // A minute between two shots; a longer wait would only slow the replay.
  static constexpr uint32_t kMaxWaitFrames = 3600;

  // One shot of a proof: the aim in degrees from straight down (positive
  // towards +x, on a grid of 1/100) and the frames since the previous aim.
  // The first shot is taken as the board starts (after its wait). A later
  // shot's wait of 0 means levelsolve's timing: once the next ball is in
  // hand and kSettleFrames more, so the solver's winning aims are a proof
  // as they stand.
  static constexpr uint32_t kSettleFrames = 15;
  struct Shot {
    double Angle = 0;
    uint32_t WaitFrames = 0;
    bool operator==(const Shot& rOther) const = default;
  };

  // Why a code was refused; each is one message in the player's language.
  enum class Fault {
    None,
    Damaged,  // bad characters, cut short, a wrong checksum, or bytes that make no board
    Newer,    // made by a newer version of the game
    Refused,  // a board the game cannot play (over the loader's limits)
  };

  struct Board {
    nlohmann::json Level;  // the level file's object, as LevelLoader reads it
    std::vector<Shot> Proof;
    // The proof's shots fly at their aims exactly (DropGame::ExactAims): a
    // player's run, recorded as it was played. Otherwise each aim is a drag
    // towards it, as a script's "aim" is.
    bool ExactAims = false;
    std::string Name() const;
  };

  struct Decoded {
    Fault Why = Fault::None;
    std::string Detail;  // for the log: what exactly was wrong
    Board Value;
  };

  // The code of rLevel with rProof (bExactAims: a player's recorded run);
  // empty, with rWhy set, when the loader refuses the board or the proof is
  // out of range.
  static std::string Encode(const nlohmann::json& rLevel, const std::vector<Shot>& rProof, std::string& rWhy,
                            bool bExactAims = false);
  static Decoded Decode(const std::string& rCode);

  // The language row of a fault's message.
  static int MessageId(Fault eWhy);

  // The shots of a script's "aim" and "wait" lines after its board starts
  // (a levelsolve or recorded winning script); other lines are skipped.
  static std::vector<Shot> ProofFromScript(const std::string& rScript);

  // Base64url without padding, and CRC-32 (IEEE), for the backup code too.
  static std::string ToText(const std::vector<uint8_t>& rBytes);
  static bool FromText(const std::string& rText, std::vector<uint8_t>& rBytes);
  static uint32_t Crc32(const uint8_t* pData, size_t nSize);
};
