#include "game/util/GM.h"

#include "game/model/Model.h"

// A credit like any other: the store keeps it within the int range.
void GM::AddItem() { Model::Instance().Player().AddPlayerCoin(AddItemCount); }
