// The maps description to its table source.
#include "Tools/ConstData/ConstData.h"

std::string ConstDataWriteMaps(const ConstDataDesc&) {
    return ConstDataPreamble("The maps tables.", {});
}
