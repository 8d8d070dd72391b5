/*
 * Stands in for the model and light calls of a draw pass: a test registers models with ready-made
 * draw items, and GrModelAddVisibleParts sorts pointers to those items into the caller's lists.
 * The engine calls write their arguments to one shared log, which FakeGrSceneDrawTakeLog hands
 * over and empties. All state is file-wide, so FakeGrSceneDrawReset has to run between tests that
 * must not see each other's models, chooser or lines.
 */
#include <memory>

#include "Fakes/FakeGrSceneFrame.h"

namespace {

constexpr u32 KEY_MODEL = HANDLE_KEY('g', 'r', 'm', 'd');

struct FakeModel {
    HGrModel handle;
    std::vector<GrDrawItem> items;
};

// Held by pointer so that a record keeps its address when the vector grows.
std::vector<std::unique_ptr<FakeModel>> s_models;
u32 s_ambient;
FakeGrLightChooser s_chooser;
u32 s_chooseCalls;
std::string s_log;

void AppendLine(const char* line) {
    s_log += line;
    s_log += '\n';
}

// The model and its number, from 1; null for a handle the fake did not make.
FakeModel* Find(HGrModel model, u32* number) {
    for (u32 i = 0; i < s_models.size(); ++i) {
        if (s_models[i]->handle == model) {
            *number = i + 1;
            return s_models[i].get();
        }
    }
    return nullptr;
}

}  // namespace

HGrModel FakeGrSceneDrawAddModel(const std::vector<GrDrawItem>& items) {
    auto model = std::make_unique<FakeModel>();
    model->handle = HandleCreate(new CHandleObject, "HGrModel", KEY_MODEL, nullptr, nullptr);
    model->items = items;
    s_models.push_back(std::move(model));
    return s_models.back()->handle;
}

const std::vector<GrDrawItem>& FakeGrSceneDrawItems(HGrModel model) {
    u32 number;
    FakeModel* found = Find(model, &number);
    ASSERT(found);
    return found->items;
}

void FakeGrSceneDrawSetAmbient(u32 argb) {
    s_ambient = argb;
}

void FakeGrSceneDrawSetChooser(FakeGrLightChooser chooser) {
    s_chooser = std::move(chooser);
}

void FakeGrSceneDrawReset() {
    for (const auto& model : s_models)
        HandleClose(model->handle);
    s_models.clear();
    s_ambient = 0;
    s_chooser = nullptr;
    s_chooseCalls = 0;
    s_log.clear();
}

std::string FakeGrSceneDrawTakeLog() {
    std::string log;
    log.swap(s_log);
    return log;
}

void GrModelAddVisibleParts(u32 deviceId, HGrModel model, float*, u32 categoryMask, u32 renderFlags,
                            TGrowArray<GrDrawItem*> lists[]) {
    // Stays 0 when the handle is unknown, so such a call is still logged, as model0, before the
    // early return.
    u32 number = 0;
    FakeModel* found = Find(model, &number);
    char line[100];
    StrPrintfA(line, sizeof line, "AddVisibleParts dev%u model%u categories=0x%x flags=0x%x", deviceId, number,
               categoryMask, renderFlags);
    AppendLine(line);
    if (!found)
        return;
    for (GrDrawItem& item : found->items) {
        ASSERT(item.sortGroup < GR_SORTS);
        // The list gets the stored item itself, not a copy; it is valid until the reset.
        lists[item.sortGroup].Add(&item);
    }
}

u32 GrLightGetAmbient() {
    AppendLine("LightGetAmbient");
    return s_ambient;
}

u32 GrLightChoose(u32 deviceId, u32 lightInput1, u32 lightInput2, const GrBound* bound, u32 one, u32* lightMask,
                  u32* batchUsage, u32* scratch) {
    ASSERT(bound && one == 1 && lightMask && batchUsage && scratch);
    // Read first because either branch may change it. Without a chooser, input 3 and usage 4 log
    // usage=0x4 and mask=0x3, and leave the usage at 7.
    const u32 usage = *batchUsage;
    const u32 input[2] = {lightInput1, lightInput2};
    u32 answer = 1;
    if (s_chooser) {
        answer = s_chooser(++s_chooseCalls, input, lightMask, batchUsage);
    } else {
        ++s_chooseCalls;
        *lightMask = lightInput1;
        *batchUsage |= lightInput1;
    }
    char line[100];
    StrPrintfA(line, sizeof line, "LightChoose dev%u in=%u,%u usage=0x%x -> %u mask=0x%x", deviceId, lightInput1,
               lightInput2, usage, answer, *lightMask);
    AppendLine(line);
    return answer;
}
