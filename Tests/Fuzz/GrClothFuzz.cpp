// Cloth built from any bytes, as a model file would hand it over: a header
// of counts and flags, the packed vertices, indices, vertex groups and group
// transforms, the model's root matrix, then a run of calls (constraints,
// level 1, level changes, soft lock, colliders, the switch, updates) with the
// vertices drawn as a back end would after each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Gr/GrScene.h"
#include "Fuzz/FuzzEffect.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "Fuzz/FuzzReader.h"

#include "Engine/Gr/Private/GrCloth.h"
#include "Engine/Gr/Private/GrModel.h"

namespace {

// Turns one libFuzzer input into one cloth and drives it through its public calls. The entry point
// reads the header and arrays, creates the cloth, wraps it in a one-submodel model, then hands the
// same reader to Call until 64 calls are made or the input is used up. A call takes its arguments
// from that reader, so adding, dropping or moving a read changes what the bytes after it mean.
// Draw runs when a call picks it and once more after the last call.
constexpr u32 kMaxCalls = 64;

// A pointer to exactly count elements, or null when the input ran short
// (the caller's buffer always holds what it says).
template <class T>
const T* Exactly(const std::vector<T>& v, u32 count) {
    // An empty vector with a count of 0 matches as well. Five elements for a count of 6 give null,
    // so the pointer passed on never has less storage behind it than the count claims.
    return v.size() == count ? v.data() : nullptr;
}

void Draw(HGrCloth cloth, HGrModel model) {
    u32 count = 0;
    // Null until the model fills it in, so the pull below gets a defined value either way.
    const GrMatrix* palette = nullptr;
    IGrModelGetSubmodelTransforms(IGrModelResolve(model), 0, &count, &palette);
    FuzzEffectPull(static_cast<CIGrCloth*>(HandleGetObject(cloth, GR_KEY_DYNASET)), palette, nullptr, 0);
}

void Call(FuzzReader& in, HGrCloth cloth, HGrModel model) {
    auto* object = static_cast<CIGrCloth*>(HandleGetObject(cloth, GR_KEY_DYNASET));
    switch (in.Read(1) % 8) {
        case 0: {
            const u32 level = in.Read(1) % 3, count = in.Read(1);
            const std::vector<u16> pairs = in.Take<u16>(2 * count);
            const std::vector<float> rest = in.Take<float>(count);
            GrClothSetConstraints(cloth, level, count, reinterpret_cast<const u16(*)[2]>(Exactly(pairs, 2 * count)),
                                  Exactly(rest, count));
            break;
        }
        case 1: {
            const u32 vertexCount = in.Read(2), indexCount = in.Read(1);
            const std::vector<u16> indices = in.Take<u16>(indexCount);
            const u32 full = object->Particles(0).count;
            // Vertices of level 0 that the smaller level leaves out, each needing 3 weights and 3
            // references. With 10 particles and a vertexCount of 6, 4 are derived and 12 of each
            // are read. The comparison keeps the unsigned subtraction from wrapping when
            // vertexCount is larger.
            const u32 derived = vertexCount < full ? full - vertexCount : 0;
            const std::vector<float> weights = in.Take<float>(3 * derived);
            const std::vector<u16> refs = in.Take<u16>(3 * derived);
            GrClothSetLodGeometry(cloth, vertexCount, indexCount, Exactly(indices, indexCount),
                                  reinterpret_cast<const float(*)[3]>(Exactly(weights, 3 * derived)),
                                  reinterpret_cast<const u16(*)[3]>(Exactly(refs, 3 * derived)));
            break;
        }
        case 2:
            GrClothSetLod(cloth, in.Read(1) % 3);
            break;
        case 3: {
            // The count passed on is what was really taken, not what was asked for, so count and
            // array agree even at the end of the input.
            const std::vector<float> weights = in.Take<float>(in.Read(2));
            GrClothSetSoftLock(cloth, (u32)weights.size(), weights.data());
            break;
        }
        case 4: {
            const u32 type = in.Read(1) % 4, bone = in.Read(1) % 4;
            const Vec3 position = FuzzEffectRawVec(in), axis = FuzzEffectRawVec(in);
            GrClothAddCollider(cloth, type, bone, &position, &axis, FuzzEffectRawFloat(in));
            break;
        }
        case 5: {
            const float dt = FuzzEffectRawFloat(in);
            // The model is made with one submodel, so a submodel of 1 lies past its end.
            const u32 iterations = in.Read(1) % 8, submodel = in.Read(1) % 2;
            const Vec3 acceleration = FuzzEffectRawVec(in);
            GrClothUpdate(cloth, dt, iterations, model, submodel, &acceleration, FuzzEffectRawFloat(in));
            break;
        }
        case 6:
            GrClothEnable(in.Read(1) & 1);
            break;
        default:
            Draw(cloth, model);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x100000)
        return 0;
    FuzzLogBudget logBudget;
    FuzzReader in{data, size};
    const u32 texCoordCount = in.Read(1) % 6;
    u32 vertexCount = in.Read(2);
    const u32 indexCount = in.Read(2);
    const u32 lockedCount = in.Read(2);
    const u32 groupCount = in.Read(1);
    const u32 groupMatrixCount = in.Read(1);
    const u32 flags = in.Read(1) & 7;
    const u32 mode = in.Read(1);
    // Past the limit the count is refused before any vertex is read.
    const u32 stride = 12 + 8 * texCoordCount;
    // The high bit of mode asks for 65536 or 65537 vertices and supplies no bytes for them.
    // Otherwise the count is cut to what the input can fill: with 2 texture coordinate sets the
    // stride is 28, so 100 bytes left give at most 3 vertices.
    if (mode & 0x80)
        vertexCount = 65536 + (vertexCount & 1);
    else
        vertexCount = (u32)std::min<size_t>(vertexCount, in.Left() / stride);
    const std::vector<u8> vertices = in.Take<u8>((mode & 0x80) ? 0 : vertexCount * stride);
    const std::vector<u16> indices = in.Take<u16>(indexCount);
    // Soft lock takes one entry per vertex, the other form one per locked vertex. This must follow
    // the clamp above, which settles vertexCount.
    const u32 groupEntries = (flags & GR_CLOTH_SOFT_LOCK) ? vertexCount : lockedCount;
    // With the mode bit clear the vector stays empty, and Exactly then passes null unless the
    // count is 0 too.
    const std::vector<u32> vertGroups = in.Take<u32>((mode & 1) ? groupEntries : 0);
    const std::vector<u32> transformCounts = in.Take<u32>((mode & 2) ? groupCount : 0);
    const std::vector<u32> matrices = in.Take<u32>((mode & 4) ? groupMatrixCount : 0);
    float rows[3][4];
    for (auto& row : rows)
        for (float& value : row)
            value = (mode & 8) ? FuzzEffectRawFloat(in) : 0.0f;
    GrMatrix root;
    root.SetIdentity();
    if (mode & 8)
        root.SetRows(rows[0], rows[1], rows[2]);

    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    GrClothEnable(1);
    HGrCloth cloth =
        GrClothCreate(texCoordCount, vertexCount, vertices.data(), (u32)indices.size(), indices.data(), lockedCount,
                      Exactly(vertGroups, groupEntries), groupCount, Exactly(transformCounts, groupCount),
                      (u32)matrices.size(), matrices.empty() ? nullptr : matrices.data(), flags);
    if (cloth) {
        const u32 white = 0xFFFFFFFF;
        HGrMaterial material = GrMaterialCreateColor(&white, 0, 0);
        HGrModel model = GrModelCreate(1, &cloth, &material, nullptr, nullptr);
        // The root goes in as the world transform first, because GrModelSetTransform is given no
        // matrix of its own.
        GrTransLoad(GR_TRANSFORM_WORLD, &root);
        GrModelSetTransform(model, 0);
        // Left is tested only between calls, so the last call may start with too few bytes for its
        // arguments.
        for (u32 call = 0; call < kMaxCalls && in.Left(); ++call)
            Call(in, cloth, model);
        Draw(cloth, model);
        // Closed in the reverse order of creation, while the context is still set.
        HandleClose(model);
        HandleClose(material);
        HandleClose(cloth);
    }
    // The switch takes no cloth, and a call may have left it off; it is turned on again before the
    // next input.
    GrClothEnable(1);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}
