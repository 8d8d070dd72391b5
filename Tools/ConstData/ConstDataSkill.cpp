// The skills description to its table source.
#include "Tools/ConstData/ConstData.h"

std::string ConstDataWriteSkills(const ConstDataDesc&) {
    return ConstDataPreamble("The skills tables.", {});
}
