// Internals of the constant tables that their tests reach.
#pragma once

#include "Ov/Const/Const.h"

// The built-in text column that a system with this code page can show for
// the user's default language (OS_LANGUAGE_*).
u32 ConstTxtEmbGetColumn(u32 codePage, u32 language);
