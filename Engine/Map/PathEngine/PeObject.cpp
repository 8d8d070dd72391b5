// The link's life: opening the library, loading a mesh, closing.
#include "Engine/Map/PathEngine/Private/PeObject.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"

namespace {

i32 HandleError(PathEngineErrorHandler*, const char* type, const char* description, const char* const*) {
    LogMsg(LOG_ERROR, u"Path error (%S): %S", type ? type : "", description ? description : "");
    return 0;
}

// Needs a live engine; runs again after PathEngineDeleteAll, which leaves pe->shape stale.
void MakeShape(PeObject* pe) {
    pe->shape = PathEngineNewShape(pe->engine, PE_SHAPE_VERTICES, PE_SHAPE_COORDS);
}

}  // namespace

// Gives an object even when the library or its entry is missing; engine then stays null and
// PeLoadMesh succeeds without a mesh.
PeObject* PeCreate() {
    PeObject* pe = new PeObject{};
    pe->module = PathEngineLoadLibrary(PATH_ENGINE_LIBRARY);
    if (!pe->module)
        return pe;
    pe->entry = PathEngineGetEntry(pe->module, PATH_ENGINE_ENTRY_ORDINAL);
    if (!pe->entry) {
        PathEngineFreeLibrary(pe->module);
        // Cleared so that PeDestroy does not free the library a second time.
        pe->module = nullptr;
        return pe;
    }
    pe->errorHandler = new PeErrorHandler{{HandleError}};
    pe->engine = pe->entry(&pe->errorHandler->base);
    if (pe->engine)
        MakeShape(pe);
    return pe;
}

bool PeLoadMesh(PeObject* pe, u32 bytes, const void* data) {
    ASSERT(pe);
    // A mesh is only ever set with an engine present, so this branch needs no engine check. The
    // old mesh goes first and is lost even when the new bytes fail to load.
    if (pe->mesh) {
        // The release takes the shape with it; the next mesh needs its own.
        PathEngineDeleteAll(pe->engine);
        pe->mesh = nullptr;
        MakeShape(pe);
    }
    if (!bytes || !pe->engine)
        return true;
    if (!data)
        return false;
    pe->mesh = PathEngineLoadMesh(pe->engine, PATH_ENGINE_MESH_FORMAT, (const char*)data, bytes, nullptr);
    if (pe->mesh) {
        // Prepared for the same shape that the queries in PeApi.cpp pass.
        PathEngineMeshPrepareCollision(pe->mesh, pe->shape, nullptr);
        PathEngineMeshPreparePathfinding(pe->mesh, pe->shape, nullptr);
    }
    return pe->mesh != nullptr;
}

PeObject* PeCreateFromData(u32 bytes, const void* data) {
    PeObject* pe = PeCreate();
    // Only refused data gives null; zero bytes or a missing engine still give an object, for which
    // PeHasMesh is false.
    if (!PeLoadMesh(pe, bytes, data)) {
        PeDestroy(pe);
        return nullptr;
    }
    return pe;
}

void PeDestroy(PeObject* pe) {
    ASSERT(pe);
    // The engine's objects go first, while its code is still loaded and the error handler it was
    // given still exists.
    if (pe->engine)
        PathEngineDeleteAll(pe->engine);
    delete pe->errorHandler;
    if (pe->module)
        PathEngineFreeLibrary(pe->module);
    delete pe;
}

bool PeHasMesh(const PeObject* pe) {
    return pe && pe->mesh;
}
