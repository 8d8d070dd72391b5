// Stand-in for the item client until it is built: the item table is empty.
#include "Ov/Item/ItemMsg.h"

bool ItemCliValidate(u32) {
    return false;
}

const ItemData* ItemCliGetData(u32) {
    return nullptr;
}
