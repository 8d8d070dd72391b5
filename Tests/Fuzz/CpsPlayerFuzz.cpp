// Player composites from any bytes: an appearance word makes the composite,
// then item blocks put into slots, appearance changes and tabard records
// drawn and worn as emblems, each followed by a frame's poll. Nothing from
// the server reaches an assertion, and every model is let go at the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeModel.h"
#include "Fuzz/FuzzArchive.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Composite/Private/CpsData.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Composite/Private/CpsTabard.h"
#include "Ov/Composite/Private/CpsTexture.h"
#include "Ov/Guild/Cli/GuildCli.h"

namespace {

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}
    bool More() const { return m_left > 0; }
    u32 U8() {
        if (!m_left)
            return 0;
        --m_left;
        return *m_data++;
    }
    u32 U16() { return U8() | U8() << 8; }
    u32 U32() { return U16() | U16() << 16; }

private:
    const uint8_t* m_data;
    size_t m_left;
};

// A body of every race, sex and profession 1 and 2 (ids below 16), and items
// of every type: type t of profession p at id 16 + 20 p + t.
std::string DataFile() {
    std::string out;
    auto u8_ = [&](u32 v) { out.push_back((char)v); };
    auto u16_ = [&](u32 v) { u8_(v & 0xFF); u8_(v >> 8); };
    auto u32_ = [&](u32 v) { u16_(v & 0xFFFF); u16_(v >> 16); };
    u8_(1);
    for (u32 profession = 0; profession < COMPOSITE_PROFESSIONS; ++profession) {
        for (u32 type = 0; type < COMPOSITE_TYPES; ++type) {
            const bool body = (profession == 1 || profession == 2) && type >= 1 && type <= 13;
            u16_(body ? 1 : 0);
            if (body)
                u16_(type);
        }
    }
    u32_(0);
    for (u32 type = 1; type < 16; ++type) {
        // Geometry and an armour texture of both sexes; bodies are shared by the two professions.
        u32_(type << COMPOSITE_WORD_TYPE_SHIFT | 1u << 0 | 1u << 1 | 1u << 5 | 1u << 6);
        for (u32 file : {100 + type, 200 + 2 * type, 300 + type, 400 + 2 * type})
            u32_(file);
    }
    for (u32 profession = 0; profession < 3; ++profession) {
        for (u32 type = 0; type < 20; ++type) {
            const u32 word = type << COMPOSITE_WORD_TYPE_SHIFT | profession << COMPOSITE_WORD_PROFESSION_SHIFT |
                             (type % 3 ? 0 : COMPOSITE_WORD_OVERLAY) | 1u << 0 | 1u << 2 | 1u << 10;
            u32_(word);
            for (u32 file : {500 + type, 600 + type, type % 2 ? 700 + type : 0u})
                u32_(file);
        }
    }
    return out;
}

void Setup() {
    static bool s_done;
    if (s_done)
        return;
    s_done = true;
    const std::string data = DataFile();
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(COMPOSITE_DATA_FILE_ID, (const uint8_t*)data.data(), data.size(), name);
    CompositeDataLoad();
    // Some linked models are in the archive, so that links are made too.
    for (u32 file = 500; file < 520; file += 3)
        FuzzArchivePut(file, (const uint8_t*)"model", 5, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    Reader in(data, size);
    const u32 flags = in.U8() & 7;
    const u32 resolution = in.U8() & 1;
    std::vector<HandleRec*> handles;
    HModel model = nullptr;
    HCompositePlayer player = CompositeCreatePlayer(flags, resolution, in.U32(), nullptr, &model, nullptr);
    handles.push_back(model);
    if (in.U8() & 1)
        CompositeSetControlledPlayer(player);
    for (u32 itemId = 1; in.More() && itemId < 64; ++itemId) {
        switch (in.U8() % 6) {
        case 0:
        case 1: {
            ItemData item = {};
            item.fileId = in.U16();
            item.type = (u8)in.U8();
            item.dyeVariant = (u8)in.U8();
            item.dyeColor = (u16)in.U16();
            item.flags = in.U32();
            FakeItemCliItems()[itemId] = item;
            const u32 slot = in.U8() % 9;
            // Item ids the client does not know come in too.
            const u32 id = in.U8() & 0x80 ? 0 : (in.U8() & 0x40 ? itemId + 1000 : itemId);
            CompositeSetSlotItem(player, slot, id, in.U16());
            break;
        }
        case 2:
            CompositeSetAppearance(player, in.U32(), nullptr);
            break;
        case 3: {
            GuildCape cape = {};
            for (u32& value : cape.values)
                value = in.U32();
            const u32 teamColorId = in.U8();
            // The drawing's callers always give a colour or a record.
            HGrTexture target = CompositeCreateTabardTexture(resolution);
            CompositeDrawTabard(target, resolution, teamColorId, (in.U8() & 1) || !teamColorId ? &cape : nullptr);
            HandleClose(target);
            CompositeSetEmblem(player, teamColorId, in.U8() & 1 ? &cape : nullptr);
            break;
        }
        case 4:
            CompositeSetItem(player, in.U16(), in.U16(), in.U8());
            break;
        case 5:
            if (itemId > 1)
                CompositeRefreshItem(itemId - 1);
            CompositeGetSlotClassFlags(player, in.U8() % 9);
            break;
        }
        CompositePollPending();
    }
    CompositeSummary summary;
    CompositeGetSummary(player, &summary);
    HandleClose(player);
    for (HandleRec* handle : handles)
        HandleCloseSafe(handle);
    CompositeDestroy();
    FakeItemCliItems().clear();
    FakeGrSceneClearLogs();
    if (FakeModelLiveCount())
        __builtin_trap();
    return 0;
}
