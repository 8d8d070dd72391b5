// The items description to its table source.
#include "Tools/ConstData/ConstData.h"

std::string ConstDataWriteItems(const ConstDataDesc&) {
    return ConstDataPreamble("The items tables.", {});
}
