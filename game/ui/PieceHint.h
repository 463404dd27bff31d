#pragma once
// The first time a kind of piece appears on a board, the in-game panel's
// cover introduces it: a card with the piece's picture and one line on what
// it does, over the board while the player looks before pressing play. It
// never stops play (the play button stays free and the card takes no
// presses), and each kind is introduced once: the store remembers it.
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class PieceHint : public engine::Component {
 public:
  // The kinds, in the order the levels bring them in.
  enum class Kind {
    Star,
    DestroyPin,
    ResetPin,
    Multiplier,
    Subtract,
    SpeedUpPin,
    Portal,
    DestroySpeedUpPin,
    ResetSpeedUpPin,
    Stopper  // last: the store remembers the kinds by number
  };
  struct Row {
    Kind Piece;
    const char* Sprite;  // in the "Board" atlas
    int TextId;          // the language table's line on it
    // Written on the picture as the board writes it on the piece ("x2"), for
    // the pieces whose sprite is a plain box; empty for none.
    const char* Mark = "";
  };
  static const std::vector<Row>& Rows();

  engine::Image* ImgPiece = nullptr;
  engine::Text* TxHint = nullptr;
  engine::Text* TxMark = nullptr;  // over ImgPiece

  // The kinds of piece on a level's board.
  static std::vector<Kind> KindsOn(const engine::GameObject& rLevel);
  // Shows the card for the first kind on rLevel not yet introduced, and
  // records it as introduced; hides the card when there is none. Returns
  // whether it showed one.
  bool ShowFor(const engine::GameObject* pLevel);
  void Hide();
};
