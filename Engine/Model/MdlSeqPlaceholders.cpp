// Stand-ins for the instance code's handle look-up and record teardown, so
// that the sequence code links and runs on its own; the instance code
// replaces this file.
#include "Base/Os/OsErr.h"
#include "Engine/Model/Private/MdlModel.h"

CModel::~CModel() = default;

CModel* MdlGetModel(HModel model) {
    CModel* instance = static_cast<CModel*>(HandleGetObject(model, MODEL_ACCESS_KEY));
    ASSERTMSG(instance, "iModel");
    return instance;
}
