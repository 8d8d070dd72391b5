#include "Tools/ModelView/ModelViewComposite.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Composite/Api/Composite.h"

namespace {

// Rounds of pending work a composite may take: its parts load a few at a
// time, and a composite that never finishes is shown as it stands.
constexpr u32 POLL_ROUNDS_MAX = 256;

// Frames after the model is whole: its parts' textures load and paint.
constexpr u32 SETTLE_FRAMES = 240;

bool s_dataLoaded = false;

bool ParseWord(const std::string& text, u32* value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    if (errno || *end || parsed > 0xFFFFFFFFull)
        return false;
    *value = (u32)parsed;
    return true;
}

}  // namespace

HandleRec* ModelViewCompositeMake(const ModelViewCompositeOrder& order, HModel* model) {
    *model = nullptr;
    if (!s_dataLoaded) {
        CompositeDataLoad();
        s_dataLoaded = true;
    }
    const Vec3 origin = {0, 0, 0};
    HandleRec* composite = nullptr;
    if (order.monster) {
        composite = CompositeCreateMonster(order.agent, order.classId, &origin, model, nullptr);
    } else {
        composite = CompositeCreatePlayer(0, COMPOSITE_RESOLUTION_FULL, order.appearance, &origin, model, nullptr);
        for (const ModelViewCompositeItem& item : order.items)
            if (composite)
                CompositeSetItem(composite, item.id, item.dyeWord, item.dyeByte);
    }
    // The paint waits for the frames' texture work: frames end here, the
    // texture work unlimited, until the model is whole and its paint done.
    GrTextureLimitModifications(0);
    u32 round = 0;
    for (; round < POLL_ROUNDS_MAX && *model && !ModelIsLoaded(*model); ++round) {
        CompositePollPending();
        GrDeviceEndFrame(nullptr);
    }
    for (u32 settle = 0; settle < SETTLE_FRAMES; ++settle) {
        CompositePollPending();
        GrDeviceEndFrame(nullptr);
    }
    GrTextureLimitModifications(1);
    return composite;
}

bool ModelViewCompositeParseItems(const char* text, std::vector<ModelViewCompositeItem>* items) {
    const std::string list = text;
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        const std::string entry = list.substr(at, comma - at);
        at = comma + 1;
        if (entry.empty())
            continue;
        // Without a dye byte the word names a dye (0: none, the item's own colours),
        // as the character screens pass it; byte 0 takes the word as a packed colour shift.
        ModelViewCompositeItem item = {0, 0, 1};
        const size_t first = entry.find(':');
        const size_t second = first == std::string::npos ? first : entry.find(':', first + 1);
        if (!ParseWord(entry.substr(0, first), &item.id))
            return false;
        if (first != std::string::npos &&
            !ParseWord(entry.substr(first + 1, second == std::string::npos ? second : second - first - 1),
                       &item.dyeWord))
            return false;
        if (second != std::string::npos && !ParseWord(entry.substr(second + 1), &item.dyeByte))
            return false;
        items->push_back(item);
    }
    return true;
}
