// Until the packed cloth encoder is built, packed files carry no cloth.
#include "Tools/ModelWrite/ModelWrite.h"

std::vector<u8> ModelWritePackedClothSection(ModelWriteKind) {
    return {};
}
