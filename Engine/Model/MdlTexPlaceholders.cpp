// Placeholder for a call of the build code, which installs a set's materials
// on the instance's graphics model. Deleted when the build code lands.
#include "Engine/Model/Private/MdlModel.h"

void MdlBuildApplyMaterials(CModel*) {}

// Placeholder for the instance code's destructor, which releases the
// instance's sets and handles. Deleted with this file when that code lands.
CModel::~CModel() = default;
