// Placeholder until the effect programs land: every record is empty.
#include "Engine/Services/PostProc/Private/PostProcFx.h"

PostProcFxRecord PostProcFxGet(PostProcFx) {
    return {nullptr, 0};
}
