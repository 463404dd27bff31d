#pragma once
// A text label. In the world its size is in world units; under a canvas
// (an object with a RectTransform) it is in the canvas's reference pixels.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
 public:
  Text() = default;
  explicit Text(std::string rText, float rSize = 0.5f) : mText(std::move(rText)), mSize(rSize) {}

  const std::string& GetText() const { return mText; }
  void SetText(std::string rText) { mText = std::move(rText); }
  float FontSize() const { return mSize; }
  void SetFontSize(float rSize) { mSize = rSize; }
  Color GetColor() const { return mColor; }
  void SetColor(Color rColor) { mColor = rColor; }
  TextAlign Align() const { return mAlign; }
  void SetAlign(TextAlign eAlign) { mAlign = eAlign; }
  bool Bold() const { return mBold; }
  void SetBold(bool bValue) { mBold = bValue; }
  Color OutlineColor() const { return mOutline; }  // alpha 0: no outline
  void SetOutlineColor(Color rColor) { mOutline = rColor; }
  int SortingOrder() const { return mSortingOrder; }
  void SetSortingOrder(int nOrder) { mSortingOrder = nOrder; }
  // Under a canvas: never wrapped, shrunk to its rectangle's width instead,
  // for a line over the board that must not grow down onto the pieces.
  bool SingleLine() const { return mSingleLine; }
  void SetSingleLine(bool bValue) { mSingleLine = bValue; }
  // Under a canvas, centred: where along its rectangle (0 left, 1 right) a
  // line would have its middle; it moves from there only as far as staying
  // inside the rectangle needs. A caption that shares its button with an
  // icon asks for the button's middle, and a long one still keeps clear.
  float CentreAt() const { return mCentreAt; }
  void SetCentreAt(float rFraction) { mCentreAt = rFraction; }

 private:
  std::string mText;
  float mSize = 0.5f;
  Color mColor{};
  Color mOutline{0, 0, 0, 0};
  TextAlign mAlign = TextAlign::Center;
  bool mBold = false;
  bool mSingleLine = false;
  float mCentreAt = 0.5f;
  int mSortingOrder = 0;
};

}  // namespace engine
