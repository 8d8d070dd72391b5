// The chars description to its table source.
#include "Tools/ConstData/ConstData.h"

std::string ConstDataWriteChars(const ConstDataDesc&) {
    return ConstDataPreamble("The chars tables.", {});
}
