// Scriptable item table of the item client (Ov/Item/ItemMsg.h): the items a
// test puts in it are known, every other id is not.
#pragma once

#include <map>

#include "Ov/Item/ItemMsg.h"

std::map<u32, ItemData>& FakeItemCliItems();
