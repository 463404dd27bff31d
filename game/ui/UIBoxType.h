#pragma once
// The screens, by the number UIManager knows them under. A new screen takes
// the next number and a row in UIScreens' table (game/ui/UIScreens.cpp).
enum class UIBoxType : int {
  Main = 0,
  Setting = 1,
  Store = 2,
  MessageBox = 3,
  Toast = 4,
  Mask = 5,
  Rate = 6,
  Game = 7,
  Level = 8,
  Result = 9,
  NewBall = 10,
};
inline constexpr int kUIBoxTypeCount = 11;
