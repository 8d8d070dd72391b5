// Stand-in until the interaction windows are built: skill types have no names.
#include "Ov/Ui/Game/Controls/GmInteract.h"

TextId GmSkGetTypeName(u32) {
    return 1;
}
