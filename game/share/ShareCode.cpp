/*
 * Turns a board, with or without a winning run, into a short text and back. `Encode` has the
 * loader accept the level, packs it through Writer, appends a CRC-32 and spells the bytes as
 * base64url; `Decode` undoes these steps in reverse and asks the loader again before giving the
 * board out. WritePiece and ReadPiece share the tables of kinds and properties, so the order of
 * those tables is part of the format. Failures are thrown inside and come out as rWhy or as a
 * `Fault` with its detail.
 */
#include "game/share/ShareCode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "engine/core/Time.h"
#include "game/play/LevelLoader.h"

using nlohmann::json;

namespace {

constexpr int kDamagedTextId = 120;  // "This code is damaged or incomplete."
constexpr int kNewerTextId = 121;    // "This code comes from a newer version of the game..."
constexpr int kRefusedTextId = 122;  // "This board cannot be played in this game."

// Bits of the second byte. kExactAims goes only with kHasProof: `Encode` leaves it out without
// shots and `Decode` refuses it alone.
constexpr uint8_t kHasName = 1, kHasProof = 2, kExactAims = 4;
constexpr size_t kCrcBytes = 4;
constexpr const char* kSharePath = "Share/Board";
// The low two bits of a number's first value: 0 for hundredths, 1 for thousandths, 2 for a raw
// float after it.
constexpr int64_t kFloatTag = 2;

// The kinds and properties of version 1, in a fixed order: their index is
// the code, so a new one only ever goes at the end.
constexpr std::array<const char*, 9> kKinds = {"pin",     "star",       "wall",     "slope", "drain",
                                               "stopper", "multiplier", "subtract", "portal"};
// Chooses how a property's value is laid out; WritePiece and ReadPiece each switch on it and have
// to agree.
enum class Type { Pair, Number, Int, Points, Choice };
// One row of the property table; its index is also its bit in a piece's mask.
struct Property {
  const char* Key;
  Type Kind;
  // An empty slot is null: IndexOf skips it and ReadPiece refuses its number, as with the third
  // choice of "contact".
  std::array<const char*, 3> Choices;  // for Type::Choice
};
constexpr std::array<Property, 12> kProperties = {{
    {"position", Type::Pair, {}},
    {"size", Type::Pair, {}},
    {"shape", Type::Choice, {"box", "polygon", "edge"}},
    {"rotation", Type::Number, {}},
    {"points", Type::Points, {}},
    {"behaviour", Type::Choice, {"plain", "destroy", "reset"}},
    {"contact", Type::Choice, {"plain", "speed-up", nullptr}},
    {"radius", Type::Number, {}},
    {"ID", Type::Int, {}},
    {"Multiple", Type::Int, {}},
    {"SubNumber", Type::Int, {}},
    {"exit", Type::Pair, {}},
}};

// A code that cannot be read; the reason is only for the log.
struct Damaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Builds the bytes of a code; each method has its counterpart in Reader, and the two must change
// together.
class Writer {
 public:
  std::vector<uint8_t> Bytes;

  void Byte(uint8_t n) { Bytes.push_back(n); }
  void Varint(uint64_t n) {
    while (n >= 0x80) {
      Byte(static_cast<uint8_t>(n | 0x80));
      n >>= 7;
    }
    Byte(static_cast<uint8_t>(n));
  }
  // Folds the sign into the lowest bit so that small negatives stay short: 0, -1, 1, -2 become 0,
  // 1, 2, 3. The shift by 63 gives all ones for a negative number and zero otherwise.
  void Signed(int64_t n) { Varint((static_cast<uint64_t>(n) << 1) ^ static_cast<uint64_t>(n >> 63)); }
  // Hundredths or thousandths when that gives the very same double (the
  // low two bits say which); otherwise the float the loader would read.
  void Number(double d) {
    for (int64_t tag = 0; tag < 2; ++tag) {
      const double scale = tag == 0 ? 100 : 1000;
      const double q = std::round(d * scale);
      // 12.5 gives q = 1250 and is written as 5000; 0.125 fails as hundredths and is written as
      // 125 * 4 + 1 = 501. The bound keeps q * 4 well inside 64 bits, and a value that is not a
      // number fails the test and goes on to the float.
      if (std::fabs(q) < 1e12 && q / scale == d) {
        Signed(static_cast<int64_t>(q) * 4 + tag);
        return;
      }
    }
    // The tag stands alone with nothing in its upper bits, and the float's four bytes follow, low
    // byte first.
    Signed(kFloatTag);
    const float f = static_cast<float>(d);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void Pair(const json& rValue) {
    Number(rValue[0].get<double>());
    Number(rValue[1].get<double>());
  }
  void Text(const std::string& rText) {
    // The length counts bytes, not characters, and comes first because the text has no end mark.
    Varint(rText.size());
    Bytes.insert(Bytes.end(), rText.begin(), rText.end());
  }
};

// Takes a code's bytes apart and throws Damaged rather than read past nEnd, where the checksum
// starts. It holds a reference, so the bytes must outlive it.
class Reader {
 public:
  Reader(const std::vector<uint8_t>& rBytes, size_t nEnd) : mBytes(rBytes), mEnd(nEnd) {}

  bool AtEnd() const { return mAt == mEnd; }
  size_t Left() const { return mEnd - mAt; }
  uint8_t Byte() {
    if (mAt >= mEnd) throw Damaged("cut short");
    return mBytes[mAt++];
  }
  uint64_t Varint() {
    uint64_t n = 0;
    // Ten bytes are the most a 64-bit number takes at seven bits each; an eleventh is never read.
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = Byte();
      n |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return n;
    }
    throw Damaged("a number runs on");
  }
  // A count of things each at least nEach bytes long, no more than nMost.
  size_t Count(size_t nMost, size_t nEach) {
    const uint64_t n = Varint();
    // The limit is tested before multiplying, so the product stays small. Holding the count
    // against the bytes left stops a short code from asking for a long list: with 10 bytes left
    // and 2 for each, a count of 6 is refused.
    if (n > nMost || n * nEach > Left()) throw Damaged("a count past its limit or the code's end");
    return static_cast<size_t>(n);
  }
  int64_t Signed() {
    const uint64_t n = Varint();
    // Undoes the fold of `Writer::Signed`: 3 gives 1 ^ -1 = -2.
    return static_cast<int64_t>(n >> 1) ^ -static_cast<int64_t>(n & 1);
  }
  double Number() {
    const int64_t n = Signed();
    const int64_t tag = n & 3;
    // 5000 has tag 0 and gives 1250 / 100 = 12.5. This is the division the writer tried, so the
    // very same double comes back. Taking the tag off first keeps the division by 4 exact for
    // negatives too: -499 has tag 1 and gives -500 / 4 = -125.
    if (tag < 2) return static_cast<double>((n - tag) / 4) / (tag == 0 ? 100 : 1000);
    // Only the bare tag is accepted, so tag 3, or tag 2 with anything above it, is refused.
    if (n != kFloatTag) throw Damaged("a number of an unknown form");
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte()) << (8 * i);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) throw Damaged("a number that is not finite");
    return f;
  }
  json Pair() {
    // x is read in a statement of its own, so the two numbers are plainly taken in the order they
    // were written.
    const double x = Number();
    return json::array({x, Number()});
  }
  int Int(int nMin, int nMax) {
    const int64_t n = Signed();
    // Compared while still 64 bits wide, so the cast below cannot change the value.
    if (n < nMin || n > nMax) throw Damaged("a whole number out of range");
    return static_cast<int>(n);
  }
  std::string Text(size_t nMost) {
    // `Count` has made sure that n bytes are left, which the iterators below rely on.
    const size_t n = Count(nMost, 1);
    std::string text(mBytes.begin() + static_cast<std::ptrdiff_t>(mAt),
                     mBytes.begin() + static_cast<std::ptrdiff_t>(mAt + n));
    mAt += n;
    try {
      (void)json(text).dump();  // refuses bytes that are not UTF-8
    } catch (const json::exception&) {
      throw Damaged("a name that is not UTF-8");
    }
    return text;
  }

 private:
  const std::vector<uint8_t>& mBytes;
  size_t mEnd;
  size_t mAt = 0;
};

// The position of an exact match, or -1 when there is none; null entries are passed over.
int IndexOf(const char* const* pBegin, size_t nCount, const std::string& rName) {
  for (size_t i = 0; i < nCount; ++i) {
    if (pBegin[i] && rName == pBegin[i]) return static_cast<int>(i);
  }
  return -1;
}

// Writes the kind's index, a mask of the properties present, then their values in table order,
// whatever order the JSON has. Throws on anything the tables do not list.
void WritePiece(Writer& rOut, const json& rPiece) {
  const int kind = IndexOf(kKinds.data(), kKinds.size(), rPiece["kind"].get<std::string>());
  if (kind < 0) throw std::runtime_error("a kind of piece codes cannot carry: " + rPiece["kind"].dump());
  uint64_t mask = 0;
  for (size_t i = 0; i < kProperties.size(); ++i) {
    // A piece with only a position and a radius gets bits 0 and 7, a mask of 129.
    if (rPiece.contains(kProperties[i].Key)) mask |= uint64_t{1} << i;
  }
  for (auto it = rPiece.begin(); it != rPiece.end(); ++it) {
    bool known = it.key() == "kind";
    for (const Property& p : kProperties) known = known || it.key() == p.Key;
    // An unlisted property is an error rather than left out, as the code would otherwise open as a
    // different piece.
    if (!known) throw std::runtime_error("a property codes cannot carry: " + it.key());
  }
  rOut.Varint(static_cast<uint64_t>(kind));
  rOut.Varint(mask);
  for (size_t i = 0; i < kProperties.size(); ++i) {
    if (!(mask & (uint64_t{1} << i))) continue;
    const Property& p = kProperties[i];
    const json& v = rPiece[p.Key];
    switch (p.Kind) {
      case Type::Pair:
        rOut.Pair(v);
        break;
      case Type::Number:
        rOut.Number(v.get<double>());
        break;
      case Type::Int:
        rOut.Signed(v.get<int64_t>());
        break;
      case Type::Points:
        rOut.Varint(v.size());
        for (const json& point : v) rOut.Pair(point);
        break;
      case Type::Choice: {
        const int choice = IndexOf(p.Choices.data(), p.Choices.size(), v.get<std::string>());
        if (choice < 0) throw std::runtime_error(std::string("a choice codes cannot carry: ") + p.Key);
        rOut.Varint(static_cast<uint64_t>(choice));
        break;
      }
    }
  }
}

// Mirrors WritePiece. Indexes are checked before they are used on the tables, and a mask bit past
// the last property is refused, since the length of its value could not be known.
json ReadPiece(Reader& rIn) {
  const uint64_t kind = rIn.Varint();
  if (kind >= kKinds.size()) throw Damaged("an unknown kind of piece");
  const uint64_t mask = rIn.Varint();
  if (mask >> kProperties.size()) throw Damaged("an unknown property");
  json piece = {{"kind", kKinds[kind]}};
  for (size_t i = 0; i < kProperties.size(); ++i) {
    if (!(mask & (uint64_t{1} << i))) continue;
    const Property& p = kProperties[i];
    // Creates the key in the piece, to be filled by the case that matches.
    json& v = piece[p.Key];
    switch (p.Kind) {
      case Type::Pair:
        v = rIn.Pair();
        break;
      case Type::Number:
        v = rIn.Number();
        break;
      case Type::Int:
        v = rIn.Int(-(1 << 30), 1 << 30);
        break;
      case Type::Points: {
        // The loader's limit for an edge's points; two bytes each at least.
        const size_t n = rIn.Count(LevelLoader::kMaxPieces, 2);
        v = json::array();
        for (size_t j = 0; j < n; ++j) v.push_back(rIn.Pair());
        break;
      }
      case Type::Choice: {
        const uint64_t choice = rIn.Varint();
        if (choice >= p.Choices.size() || !p.Choices[choice]) throw Damaged("an unknown choice");
        v = p.Choices[choice];
        break;
      }
    }
  }
  return piece;
}

// Low byte first, whatever the machine's own order; `Decode` puts the checksum together the same
// way.
void Append32(std::vector<uint8_t>& rBytes, uint32_t n) {
  for (int i = 0; i < 4; ++i) rBytes.push_back(static_cast<uint8_t>(n >> (8 * i)));
}

}  // namespace

// Empty when the level has no name or one that is not a string.
std::string ShareCode::Board::Name() const {
  return Level.contains("name") && Level["name"].is_string() ? Level["name"].get<std::string>() : std::string();
}

// Returns the code, or an empty text with the reason in rWhy; exceptions derived from
// std::exception do not leave it.
std::string ShareCode::Encode(const json& rLevel, const std::vector<Shot>& rProof, std::string& rWhy, bool bExactAims) {
  rWhy.clear();
  try {
    LevelLoader::FromJson(rLevel, kSharePath);  // never a code of a board the game refuses
    if (rProof.size() > kMaxProofShots) throw std::runtime_error("more shots than a proof may hold");
    const std::string name = rLevel.contains("name") ? rLevel["name"].get<std::string>() : std::string();
    if (name.size() > kMaxNameBytes) throw std::runtime_error("a name longer than a code may carry");
    Writer out;
    out.Byte(kVersion);
    // A named board with an exact proof gets 1 + 2 + 4 = 7. An empty name still sets its bit, so
    // it comes back as an empty name and not as none.
    out.Byte(static_cast<uint8_t>((rLevel.contains("name") ? kHasName : 0) | (rProof.empty() ? 0 : kHasProof) |
                                  (bExactAims && !rProof.empty() ? kExactAims : 0)));
    if (rLevel.contains("name")) out.Text(name);
    out.Signed(rLevel["BallCount"].get<int64_t>());
    const json& target = rLevel["Target"];
    out.Pair(target["position"]);
    out.Pair(target["size"]);
    out.Signed(target["TargetNumber"].get<int64_t>());
    const json& pieces = rLevel["pieces"];
    out.Varint(pieces.size());
    for (const json& piece : pieces) WritePiece(out, piece);
    if (!rProof.empty()) {
      out.Varint(rProof.size());
      for (const Shot& shot : rProof) {
        const double q = std::round(shot.Angle * 100);
        // Angles are kept in hundredths of a degree, so 45.678 is stored as 4568 and comes back as
        // 45.68. The comparison is written as a negation so that an angle that is not a number is
        // refused too.
        if (!(std::fabs(q) <= 18000) || shot.WaitFrames > kMaxWaitFrames) {
          throw std::runtime_error("a shot out of range");
        }
        out.Signed(static_cast<int64_t>(q));
        out.Varint(shot.WaitFrames);
      }
    }
    // The checksum is worked out before its own bytes are appended, and covers all that stands
    // before them.
    Append32(out.Bytes, Crc32(out.Bytes.data(), out.Bytes.size()));
    return ToText(out.Bytes);
  } catch (const std::exception& e) {
    rWhy = e.what();
    return {};
  }
}

// Never returns half a board: Value is filled only after the last check, and otherwise Why and
// Detail tell what went wrong.
ShareCode::Decoded ShareCode::Decode(const std::string& rCode) {
  Decoded result;
  std::vector<uint8_t> bytes;
  // The least is a version byte, a flags byte and the checksum. The length is tested first, so an
  // overlong text is not decoded.
  if (rCode.size() > kMaxCodeChars || !FromText(rCode, bytes) || bytes.size() < 2 + kCrcBytes) {
    result.Why = Fault::Damaged;
    result.Detail = rCode.size() > kMaxCodeChars ? "too long" : "not a code";
    return result;
  }
  const size_t end = bytes.size() - kCrcBytes;
  uint32_t crc = 0;
  for (size_t i = 0; i < kCrcBytes; ++i) crc |= static_cast<uint32_t>(bytes[end + i]) << (8 * i);
  if (crc != Crc32(bytes.data(), end)) {
    result.Why = Fault::Damaged;
    result.Detail = "wrong checksum";
    return result;
  }
  // Comes after the checksum, so a garbled version byte is told as damage, and before any parsing,
  // as a later version may be laid out differently.
  if (bytes[0] > kVersion) {
    result.Why = Fault::Newer;
    result.Detail = "version " + std::to_string(bytes[0]);
    return result;
  }
  try {
    Reader in(bytes, end);
    if (in.Byte() != kVersion) throw Damaged("no such version");
    const uint8_t flags = in.Byte();
    // An unknown flag may announce fields this reader cannot skip, so the code is refused.
    if (flags & ~(kHasName | kHasProof | kExactAims)) throw Damaged("unknown flags");
    if ((flags & kExactAims) && !(flags & kHasProof)) throw Damaged("exact aims without a proof");
    json level = json::object();
    if (flags & kHasName) level["name"] = in.Text(kMaxNameBytes);
    level["BallCount"] = in.Int(0, 1 << 20);
    json target = json::object();
    target["position"] = in.Pair();
    target["size"] = in.Pair();
    target["TargetNumber"] = in.Int(0, 1 << 20);
    level["Target"] = std::move(target);
    // A piece takes two bytes at least; more than the loader's limit is a
    // board the game would refuse, whatever the bytes say after.
    const uint64_t count = in.Varint();
    if (count > LevelLoader::kMaxPieces) {
      result.Why = Fault::Refused;
      result.Detail = std::to_string(count) + " pieces";
      return result;
    }
    if (count * 2 > in.Left()) throw Damaged("cut short");
    json pieces = json::array();
    for (uint64_t i = 0; i < count; ++i) pieces.push_back(ReadPiece(in));
    level["pieces"] = std::move(pieces);
    std::vector<Shot> proof;
    if (flags & kHasProof) {
      const size_t shots = in.Count(kMaxProofShots, 2);
      // `Encode` sets the proof bit only when there are shots.
      if (shots == 0) throw Damaged("an empty proof");
      for (size_t i = 0; i < shots; ++i) {
        Shot shot;
        shot.Angle = static_cast<double>(in.Int(-18000, 18000)) / 100;
        const uint64_t wait = in.Varint();
        if (wait > kMaxWaitFrames) throw Damaged("a wait out of range");
        shot.WaitFrames = static_cast<uint32_t>(wait);
        proof.push_back(shot);
      }
    }
    // Bytes left over mean the fields were not read as they were written.
    if (!in.AtEnd()) throw Damaged("bytes after the board");
    // A try of its own, so that a well-formed code of a board the loader turns down is Refused;
    // the outer catch would call it Damaged.
    try {
      LevelLoader::FromJson(level, kSharePath);
    } catch (const std::exception& e) {
      result.Why = Fault::Refused;
      result.Detail = e.what();
      return result;
    }
    result.Value.Level = std::move(level);
    result.Value.Proof = std::move(proof);
    result.Value.ExactAims = (flags & kExactAims) != 0;
  } catch (const std::exception& e) {
    result.Why = Fault::Damaged;
    result.Detail = e.what();
  }
  return result;
}

int ShareCode::MessageId(Fault eWhy) {
  switch (eWhy) {
    case Fault::None:
      return 0;
    case Fault::Damaged:
      return kDamagedTextId;
    case Fault::Newer:
      return kNewerTextId;
    case Fault::Refused:
      return kRefusedTextId;
  }
  // Reached only by a value outside the enum.
  return kDamagedTextId;
}

// Gathers the shots of a script: waits add up until an "aim" line takes the sum as its own and
// starts again from zero. Lines without a number after their first word are passed over.
std::vector<ShareCode::Shot> ShareCode::ProofFromScript(const std::string& rScript) {
  std::vector<Shot> shots;
  std::istringstream lines(rScript);
  uint64_t waited = 0;
  bool started = false;  // the board takes aims from "call DropGame.StartGame" on
  for (std::string line; std::getline(lines, line);) {
    if (line.find("DropGame.StartGame") != std::string::npos) started = true;
    std::istringstream words(line);
    std::string word;
    double value = 0;
    if (!(words >> word >> value)) continue;
    if (word == "wait" && started) {
      waited += value > 0 ? engine::Time::FramesFor(value) : 0;
    } else if (word == "aim") {
      // Rounded to the hundredths a code keeps. The wait is capped to fit its 32 bits and not to
      // the proof's limit, which `Encode` checks.
      shots.push_back({std::round(value * 100) / 100, static_cast<uint32_t>(std::min<uint64_t>(waited, ~0u))});
      waited = 0;
    }
  }
  return shots;
}

// Six bits a character, highest first, with no "=" at the end. The byte 4D gives 19 and, filled up
// with four zero bits, 16: "TQ".
std::string ShareCode::ToText(const std::vector<uint8_t>& rBytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  uint32_t bits = 0;
  int count = 0;
  for (uint8_t b : rBytes) {
    // Older bits drop off the top; only the lowest `count` bits are still to be written.
    bits = (bits << 8) | b;
    count += 8;
    while (count >= 6) {
      count -= 6;
      text += kDigits[(bits >> count) & 63];
    }
  }
  if (count > 0) text += kDigits[(bits << (6 - count)) & 63];
  return text;
}

// Accepts just the 64 digits, so spaces, line ends and "=" fail. "TQ" gives 4D; "TR" leaves a set
// bit in the padding and fails, so two spellings never give the same bytes. rBytes may be partly
// filled when it returns false.
bool ShareCode::FromText(const std::string& rText, std::vector<uint8_t>& rBytes) {
  rBytes.clear();
  uint32_t bits = 0;
  int count = 0;
  for (char c : rText) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '-'             ? 62
            : c == '_'             ? 63
                                   : -1;
    if (v < 0) return false;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      rBytes.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  // What is left over must be the zero padding of the last byte's bits.
  return count < 6 && (bits & ((1u << count) - 1)) == 0;
}

// The common CRC-32, reflected, with all ones at the start and inverted at the end; no bytes at
// all give 0. Codes already handed out depend on it staying as it is.
uint32_t ShareCode::Crc32(const uint8_t* pData, size_t nSize) {
  // Built once, on the first call: each entry is the effect of one byte's eight bit steps, so the
  // loop below takes a whole byte at a time.
  static const std::array<uint32_t, 256> kTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    return table;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < nSize; ++i) crc = kTable[(crc ^ pData[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}
