// Monster composites (one model by character class, with the class's hue
// shift and size) and composites of a plain model file. Both carry linked
// items through the base object; the shifted skins are shared per class.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/Model.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Private/CpsComposite.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Composite/Private/CpsTexture.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

constexpr u32 CLASS_FLAG_COMPOSITE_GEOMETRY = 0x4;
constexpr u32 CLASS_FLAG_SPECIAL_MODEL = 0x8000;
constexpr u32 MODEL_FLAG_SPECIAL = 4;
constexpr u32 MONSTER_MODEL_LAYER = 1;
constexpr u32 SKIN_TEXTURE_FLAGS = 64;
// Must agree with the ids[8] parameter of CompositeCollectAgentGeometry(), which stops at this
// count.
constexpr u32 MAX_AGENT_GEOMETRY = 8;
// Scale bytes this small are damaged looks: a monster is never drawn at 5%.
constexpr u32 SCALE_PERCENT_MIN = 6;
constexpr u32 SCALE_PERCENT_FULL = 100;
// Multiplies the signed hue byte of a look: 50 gives 3.14 and -50 gives -3.14.
constexpr float HUE_PER_STEP = 0.0628f;

// Adds only a model to the base object. The handle is stored as given, not duplicated, and the
// creators below don't close it after handing it over.
class CCompositeSimple final : public CCompositeBase {
public:
    explicit CCompositeSimple(HModel model) { m_model = model; }
};

// On false the path is left untouched. Callers start with a zeroed buffer, so a bad id ends up as
// an empty file name.
bool MonsterPathOf(u32 fileId, wchar path[FILE_ID_PATH_CHARS]) {
    if (!fileId || fileId > FILE_ID_MAX)
        return false;
    FileIdToPath(fileId, path);
    return true;
}

// Agent 0 stands for no agent; its flags read as 0, which switches off everything that depends on
// a class flag.
u32 ClassFlags(u32 agent) {
    return agent ? CharCliAgentGetClassData(agent)[CHAR_CLASS_WORD_FLAGS] : 0;
}

// A handle of the composite, with its model and scale for the caller.
HandleRec* Finish(CCompositeBase* composite, HModel* model, float* scale, float value) {
    // The caller gets a handle of its own to close, separate from the one the composite keeps.
    if (model)
        *model = HandleDuplicate(composite->m_model);
    if (scale)
        *scale = value;
    return CompositeMakeHandle(composite, "HComposite");
}

}  // namespace

u32 CompositeCollectAgentGeometry(u32 agent, u32 ids[8]) {
    if (!(ClassFlags(agent) & CLASS_FLAG_COMPOSITE_GEOMETRY))
        return 0;
    u32 count = 0, cursor = 0, id = 0;
    while (CharCliAgentEnumModels(agent, &cursor, &id)) {
        // The test follows the store, so the eighth id is the last one written. A list of exactly
        // eight ends here too, which is why the message counts one less than the maximum.
        ids[count++] = id;
        if (count == MAX_AGENT_GEOMETRY) {
            LogMsgA(LOG_PERF,
                    "CharCliCharacterEnumCompositeData() returned more than %u composite ids and the model geometry "
                    "was truncated.",
                    MAX_AGENT_GEOMETRY - 1);
            break;
        }
    }
    return count;
}

// Builds the model with the class's skin. The first shifted model of a class colours its skin and
// puts it in the cache, and later ones of that class start from the cached skin.
HModel CompositeCacheGetMonsterModel(u32 agent, u32 classId, const Vec3* position) {
    const u32 look = agent ? CharCliAgentGetModelValue(agent) : 0;
    // Three signed bytes from the low end: 0xF6 in the lowest is a hue of -10. The top byte is the
    // scale, which CompositeCreateMonster() reads. Without an agent all are 0, so nothing is
    // shifted.
    const i8 hue = (i8)(look & 0xFF), saturation = (i8)(look >> 8 & 0xFF), lightness = (i8)(look >> 16 & 0xFF);
    const bool shifted = hue || saturation || lightness;
    const u32* files = CharCliClassFindRecord(classId);
    if (!files) {
        LogMsgA(LOG_ERROR, "CompositeCreateMonster: no class record for class 0x%08x", classId);
        return nullptr;
    }
    const u32 modelFile = files[CHAR_CLASS_WORD_MODEL_FILE], skinFile = files[CHAR_CLASS_WORD_SKIN_FILE];
    wchar path[FILE_ID_PATH_CHARS] = {};
    HGrTexture textures[MODEL_NUM_TEX_BLITIDS] = {};
    // Looked up by class alone. A skin found here already carries its shift, so the colour step
    // further down must be skipped or it would be applied twice.
    HGrTexture cached = CompositeCacheFindClassSkin(classId);
    if (cached) {
        textures[COMPOSITE_BLIT_SKIN] = cached;
    } else if (MonsterPathOf(skinFile, path)) {
        textures[COMPOSITE_BLIT_SKIN] = GrTextureCreateFromFile(path, SKIN_TEXTURE_FLAGS);
    }
    const u32 classFlags = ClassFlags(agent);
    const u32 modelFlags =
        (classFlags & CLASS_FLAG_SPECIAL_MODEL) && MissionCliGetMap() == 0 ? MODEL_FLAG_SPECIAL : 0;
    wchar modelPath[FILE_ID_PATH_CHARS] = {};
    // Only logged: creation goes on with the empty path, and a null model is dealt with below.
    if (!MonsterPathOf(modelFile, modelPath))
        LogMsgA(LOG_ERROR, "Monster class %u names model file 0x%x", classId, modelFile);
    HModel model = nullptr;
    u32 ids[MAX_AGENT_GEOMETRY];
    if (const u32 count = CompositeCollectAgentGeometry(agent, ids)) {
        model = ModelCreateFromSkeleton(modelPath, position, modelFlags, textures);
        if (model)
            ModelSetGeometryIds(model, count, ids, nullptr);
    }
    // Reached both when the agent has no geometry list and when the skeleton could not be made.
    if (!model) {
        ModelCreateParams params = {};
        params.fileName = modelPath;
        params.position = position;
        params.flags = modelFlags;
        for (u32 i = 0; i < MODEL_NUM_TEX_BLITIDS; ++i)
            params.textures[i] = textures[i];
        model = ModelCreate(&params);
    }
    // Drops the reference held here, from the cache or from the file; it may be null. It has to
    // come after both attempts, since the second uses the textures again.
    HandleCloseSafe(textures[COMPOSITE_BLIT_SKIN]);
    if (!model)
        return nullptr;
    ModelSetLayer(model, MONSTER_MODEL_LAYER);
    // Without a shift and without a skin file there is nothing to share. An unshifted class with a
    // skin file goes on, so that its skin gets cached as well.
    if (cached || (!shifted && !skinFile))
        return model;
    HGrTexture skin = nullptr;
    ModelGetTexture(model, COMPOSITE_BLIT_SKIN, &skin, nullptr);
    if (shifted) {
        // Hue is added, the other two are factors: a saturation of -20 gives 0.8 and a lightness
        // of 15 gives 1.15.
        if (skin)
            GrTextureAdjustColor(skin, 0, 1, hue * HUE_PER_STEP, 1 + saturation * 0.01f, 1 + lightness * 0.01f);
        else
            LogMsgA(LOG_ERROR,
                    "Monster class %u specifies a hue shift but model does not use MODEL_TEX_BLITID_SKIN.  FileId=%x.",
                    classId, modelFile);
    }
    // Stored after the colouring, so the cache holds the finished skin. The reference from
    // ModelGetTexture() is closed here.
    if (skin) {
        CompositeCacheAddClassSkin(classId, skin);
        HandleClose(skin);
    }
    return model;
}

// A geometry id asks for a skeleton showing just that geometry. With id 0, or when the skeleton
// fails, the file is loaded as an ordinary model.
HModel CompositeLoadPlainModel(u32 modelFileId, u32 geometryId, const Vec3* position) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    if (!MonsterPathOf(modelFileId, path))
        LogMsgA(LOG_ERROR, "CompositeCreateFromFile: model file 0x%x", modelFileId);
    if (geometryId) {
        if (HModel model = ModelCreateFromSkeleton(path, position, 0, nullptr)) {
            ModelSetGeometryIds(model, 1, &geometryId, nullptr);
            ModelSetLayer(model, MONSTER_MODEL_LAYER);
            return model;
        }
    }
    ModelCreateParams params = {};
    params.fileName = path;
    params.position = position;
    HModel model = ModelCreate(&params);
    if (model)
        ModelSetLayer(model, MONSTER_MODEL_LAYER);
    return model;
}

// The outputs are set before anything can fail, so a null result comes with a null model and a
// scale of 1.
HComposite CompositeCreateMonster(u32 agent, u32 classId, const Vec3* position, HModel* model, float* scale) {
    if (model)
        *model = nullptr;
    if (scale)
        *scale = 1.0f;
    HModel body = CompositeCacheGetMonsterModel(agent, classId, position);
    if (!body)
        return nullptr;
    // The top byte of the look is the size in percent: 0x50 is 80 and gives a scale of 0.8.
    u32 percent = agent ? CharCliAgentGetModelValue(agent) >> 24 : SCALE_PERCENT_FULL;
    if (percent < SCALE_PERCENT_MIN) {
        LogMsgA(LOG_ERROR, "CompositeCreateMonster: agent %u has scale %u%%; drawn at 100%%", agent, percent);
        percent = SCALE_PERCENT_FULL;
    }
    const float value = (float)percent * 0.01f;
    if (percent != SCALE_PERCENT_FULL)
        ModelSetScale(body, value);
    return Finish(new CCompositeSimple(body), model, scale, value);
}

// Plain files have no size of their own here, so the reported scale is 1.
HComposite CompositeCreateFromFile(u32 modelFileId, u32 geometryId, const Vec3* position, HModel* model,
                                   float* scale) {
    if (model)
        *model = nullptr;
    if (scale)
        *scale = 1.0f;
    HModel body = CompositeLoadPlainModel(modelFileId, geometryId, position);
    if (!body)
        return nullptr;
    return Finish(new CCompositeSimple(body), model, scale, 1.0f);
}
