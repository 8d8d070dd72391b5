// A character model's sequence and skeleton ids, as a model file may carry
// them, become animation data: every slot, direct lookup, special sequence
// and skeleton id query answers without fault, and the cache ends empty.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Fakes/FakeModel.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/AgentView/Private/AvAnimData.h"
#include "Ov/AgentView/Private/AvSeq.h"

namespace {

u32 Word(const uint8_t* data)
{
    return (u32)data[0] | (u32)data[1] << 8 | (u32)data[2] << 16 | (u32)data[3] << 24;
}

}  // namespace

// Each 5-byte record: a flag byte (bit 0 a skeleton id, bit 1 an id of the
// scheme for the byte's animation number, bits 4-6 extra sequences), then a
// word. The first byte picks the special flag.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!size)
        return 0;
    FakeModelGet() = {};
    FakeModelFile& file = FakeModelGet().files[u"Fuzz.mdl"];
    const u32 special = data[0] & 1;
    for (size_t at = 1; at + 5 <= size; at += 5) {
        const u8 flags = data[at];
        const u32 word = Word(data + at + 1);
        if (flags & 1) {
            file.skeletonIds.push_back(word);
            continue;
        }
        const u32 id = flags & 2 ? AvCharAnimSequenceId(word >> 8, (word & 0xFF) % 23) : word;
        file.sequences[id].resize(file.sequences[id].size() + 1 + (flags >> 4 & 7), 1.0f);
    }
    const ModelCreateParams params = {u"Fuzz.mdl", nullptr, 0, {}};
    HModel model = ModelCreate(&params);
    CharAnimData* data1 = AvCharAnimGet(model, special);
    CharAnimData* data2 = AvCharAnimGet(model, special);
    if (data1 != data2)
        __builtin_trap();
    const u32 runs = AvCharAnimGetRunCount(data1);
    for (u32 pass = 0; pass < 2; ++pass) {
        for (u32 set = 0; set < CHAR_ANIM_SETS; ++set) {
            for (u32 animation = 0; animation < CHAR_ANIMATIONS; ++animation) {
                u32 id = 0, index = 0;
                const u32 found = AvCharAnimLookupSlot(data1, set, animation, &id, &index);
                const u32 slot = AvCharAnimGetSlotValue(data1, set, animation);
                if (slot == CHAR_ANIM_SLOT_UNRESOLVED || (found && slot >= runs) ||
                    found != (slot != CHAR_ANIM_SLOT_NOTHING) || (!found && (id != AV_SEQ_NONE || index)))
                    __builtin_trap();
            }
        }
    }
    for (size_t at = 1; at + 4 <= size && at < 64; at += 4) {
        u32 first = 0;
        AvCharAnimFindSequence(data1, data[at] % CHAR_ANIM_SETS, Word(data + at) >> 8, &first);
        AvCharAnimHasSkeletonId(data1, Word(data + at));
    }
    AvCharAnimGetSpecialSequence(data1);
    AvCharAnimRelease(data1);
    AvCharAnimRelease(data2);
    AvCharAnimShutdown();
    if (AvCharAnimCacheCount())
        __builtin_trap();
    HandleClose(model);
    return 0;
}
