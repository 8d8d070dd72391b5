// Effects files from any bytes. A file the check takes is read whole through
// every reader, on a copy of exactly its size, so that a reader that leaves
// the file faults; what the check promises of indices is held to.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Model/Qmet/Qmet.h"
#include "Fuzz/FuzzInit.h"

namespace {

// Stops early when the entry has no material or, in a file without ids, an empty material name;
// the textures and constants of such an entry are not read.
void ReadEntry(const u8* data, const u8* entry) {
    const bool ids = QmetFlags(data) & QMET_FLAG_FILE_IDS;
    if (!QmetEntryMaterial(entry))
        return;
    if (!ids) {
        wchar name[QMET_NAME_MAX_CHARS + 1];
        QmetEntryMaterialName(entry, name, arrsize(name));
        if (!name[0])
            return;
    }
    for (u32 t = 0; t < QmetEntryTexCount(entry); ++t) {
        const QmetEntryTex tex = QmetEntryTexture(entry, t);
        // An effect texture's index must lie inside the file's texture table. The one other type
        // let through is the model's, whose index is not held to any bound here.
        if (tex.type == QMET_ENTRY_TEX_EFFECT ? tex.index >= QmetTexCount(data) : tex.type != QMET_ENTRY_TEX_MODEL)
            __builtin_trap();
    }
    for (u32 c = 0; c < QmetEntryConstCount(entry); ++c) {
        const QmetEntryConst constant = QmetEntryConstant(data, entry, c);
        // The volatile result keeps the compiler from dropping the scan, which must meet a
        // terminator before the copy ends.
        volatile size_t length = std::strlen(constant.name);
        (void)length;
        // A constant may come without a value, so its name is read first and the value only when
        // present.
        if (constant.value) {
            float value[4];
            QmetConstValue(constant.value, value);
        }
    }
}

void ReadAll(const u8* data) {
    wchar name[QMET_NAME_MAX_CHARS + 1];
    const bool ids = QmetFlags(data) & QMET_FLAG_FILE_IDS;
    for (u32 t = 0; t < QmetTexCount(data); ++t) {
        if (ids)
            (void)QmetTexId(data, t);
        else
            QmetTexName(data, t, name, arrsize(name));
    }
    for (u32 c = 0; c < QmetColorCount(data); ++c)
        (void)QmetColor(data, c);
    const u32 keyCount = QmetBinaryKeyCount(data);
    for (u32 e = 0; e < QmetEffectCount(data); ++e) {
        u32 found = 0;
        (void)QmetFindEffect(data, QmetEffectKey(data, e), &found);
        const u8* record = QmetLayerRecord(data, e);
        for (u32 l = 0; l < QmetRecordLayerCount(record); ++l) {
            const QmetLayer layer = QmetRecordLayer(record, l);
            // The bound depends on the type: with 2 colours and 5 textures, index 3 traps for a
            // colour layer but passes for a texture layer. A layer of type none has no index
            // check.
            if ((layer.texType == QMET_TEX_TYPE_COLOR && layer.texIndex >= QmetColorCount(data)) ||
                (layer.texType == QMET_TEX_TYPE_TEXTURE && layer.texIndex >= QmetTexCount(data)) ||
                layer.texType > QMET_TEX_TYPE_NONE || layer.texArray < QMET_TEX_ARRAY_MIN)
                __builtin_trap();
        }
        for (u32 k = 0; k < keyCount; ++k)
            ReadEntry(data, QmetBinaryEntry(data, e, k));
    }
    u32 index = 0;
    // The flag picks the lookup by id or by name; a hit and a miss are both fine.
    if (ids)
        (void)QmetFindBinaryId(data, 0x325B2, &index);
    else
        (void)QmetFindBinaryName(data, u"./models/hero/cape.qmat", &index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    const std::vector<u8> file(data, data + size);
    // Zero means the file was accepted. The readers get no size, so they may only run after that.
    if (!QmetCheck(file.data(), (u32)file.size()))
        ReadAll(file.data());
    return 0;
}
