// The model file as it is stored: streams, chunk ids, versions and the record
// layouts that the model writer and the loader share. Every integer is
// little-endian; floats are IEEE single precision.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// --- streams and chunks ---

// --- geometry chunk records ---

// --- skeleton chunk records ---

// --- model effects file ---
