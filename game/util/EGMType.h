#pragma once
// The debug actions of GM.
enum class EGMType : int {
  AddItem = 0,
};
