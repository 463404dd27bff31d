/*
 * Turns a level's text into ordered JSON, writes it back in a fixed layout and asks the level
 * loader whether the board is valid. Parse refuses only text that is not JSON or has no object at
 * its root; finer faults come from Fault, which runs the loader through Template and returns the
 * message it throws. FaultPiece then reads the piece's index out of that message.
 */
#include "game/editor/LevelDocument.h"

#include <cstdlib>

#include "game/play/LevelLoader.h"

using Json = LevelDocument::Json;

namespace {

// One value on one line: {"a": 1, "b": [2, 3]}.
void WriteCompact(const Json& rValue, std::string& rOut) {
  if (rValue.is_object()) {
    rOut += '{';
    bool first = true;
    for (auto it = rValue.begin(); it != rValue.end(); ++it) {
      if (!first) rOut += ", ";
      first = false;
      // Wrapping the key in a Json value makes dump quote and escape it.
      rOut += Json(it.key()).dump();
      rOut += ": ";
      WriteCompact(it.value(), rOut);
    }
    rOut += '}';
  } else if (rValue.is_array()) {
    rOut += '[';
    for (size_t i = 0; i < rValue.size(); ++i) {
      if (i) rOut += ", ";
      WriteCompact(rValue[i], rOut);
    }
    rOut += ']';
  } else {
    rOut += rValue.dump();
  }
}

const Json& EmptyArray() {
  // Static, so that the const Pieces can return a reference that outlives the call.
  static const Json empty = Json::array();
  return empty;
}

}  // namespace

LevelDocument LevelDocument::Empty() {
  LevelDocument document;
  // The side walls are centred at 5.25 and 0.3 wide, so their inner faces stand at 5.1 and the
  // 10.2 wide drain exactly fills the floor between them.
  document.mRoot = Json::parse(R"({
    "$schema": "../../docs/level.schema.json",
    "name": "New Board",
    "BallCount": 3,
    "Target": {"position": [0, -8], "size": [2.2, 1.2], "TargetNumber": 3},
    "pieces": [
      {"kind": "wall", "shape": "box", "position": [-5.25, 0], "size": [0.3, 20.4]},
      {"kind": "wall", "shape": "box", "position": [5.25, 0], "size": [0.3, 20.4]},
      {"kind": "wall", "shape": "box", "position": [0, 10.05], "size": [10.8, 0.3]},
      {"kind": "wall", "shape": "box", "position": [0, -10.05], "size": [10.8, 0.3]},
      {"kind": "drain", "position": [0, -9.6], "size": [10.2, 0.6]}
    ]
  })");
  return document;
}

std::optional<LevelDocument> LevelDocument::Parse(const std::string& rText, const std::string& rPath,
                                                  std::string& rError) {
  LevelDocument document;
  try {
    document.mRoot = Json::parse(rText);
  } catch (const Json::parse_error& e) {
    // Line and column of the byte the parser stopped at.
    size_t line = 1, column = 1;
    for (size_t i = 0; i < e.byte - 1 && i < rText.size(); ++i) {
      column = rText[i] == '\n' ? 1 : column + 1;
      line += rText[i] == '\n';
    }
    rError = rPath + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": not JSON";
    return std::nullopt;
  }
  if (!document.mRoot.is_object()) {
    rError = rPath + ": /: expected an object";
    return std::nullopt;
  }
  return document;
}

std::string LevelDocument::Text() const {
  std::string text = "{\n";
  bool first = true;
  for (auto it = mRoot.begin(); it != mRoot.end(); ++it) {
    if (!first) text += ",\n";
    first = false;
    text += "  " + Json(it.key()).dump() + ": ";
    // An empty or malformed "pieces" goes through WriteCompact like the other keys.
    if (it.key() == "pieces" && it.value().is_array() && !it.value().empty()) {
      text += "[\n";
      for (size_t i = 0; i < it.value().size(); ++i) {
        text += "    ";
        WriteCompact(it.value()[i], text);
        text += i + 1 < it.value().size() ? ",\n" : "\n";
      }
      text += "  ]";
    } else {
      WriteCompact(it.value(), text);
    }
  }
  return text + "\n}\n";
}

Json& LevelDocument::Pieces() {
  // Indexing adds a missing key as null, so the test below covers both a missing and a wrong
  // value.
  Json& pieces = mRoot["pieces"];
  if (!pieces.is_array()) pieces = Json::array();
  return pieces;
}

const Json& LevelDocument::Pieces() const {
  auto it = mRoot.find("pieces");
  return it != mRoot.end() && it->is_array() ? *it : EmptyArray();
}

std::string LevelDocument::Fault(const std::string& rPath) const {
  try {
    Template(rPath);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

int LevelDocument::FaultPiece(const std::string& rFault) {
  const std::string mark = ": /pieces/";
  size_t at = rFault.find(mark);
  if (at == std::string::npos) return -1;
  // In "Level/Level3: /pieces/2/position: ..." the digits start at "2/position" and strtol stops
  // at the slash, giving 2. With no digit there, end stays at the start and the answer is -1.
  const char* digits = rFault.c_str() + at + mark.size();
  char* end = nullptr;
  long index = std::strtol(digits, &end, 10);
  return end == digits ? -1 : static_cast<int>(index);
}

engine::Template LevelDocument::Template(const std::string& rPath) const {
  return LevelLoader::FromJson(nlohmann::json(mRoot), rPath);
}
