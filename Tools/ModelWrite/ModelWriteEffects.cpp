// Placeholder of the model effects file's writer (built in its own change).
#include "Tools/ModelWrite/ModelWrite.h"

std::vector<u8> ModelWriteEffects() {
    return {};
}
