// The four chapter backdrops. Each starts empty: the frame runs over the
// clear colour until the scenes' models are drawn.
#include "PreEnvironment.h"

#include "Engine/Gr/Gr.h"

namespace {

// The sky's colour of each chapter, which its fog fades into.
constexpr u32 SKY_COLORS[5] = {0, 0xFF242A2A, 0xFF242A2A, 0xFF0E162B, 0xFF111523};

template <u32 CHAPTER>
class PreChapter final : public PreEnvironment {
public:
    HGrLightZone GetLightZone() const override { return nullptr; }
    u32 HasSceneCamera() const override { return CHAPTER == 1; }
    u32 GetTextureQuality() const override { return CHAPTER >= 3; }

protected:
    void OnLoad() override {}
    void OnUnload() override {}
    void OnApply() override {}
    void OnUpdate(float, const Vec3&, const Vec3&) override {
        GrDeviceClear(nullptr, GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &SKY_COLORS[CHAPTER]);
    }
};

}  // namespace

PreEnvironment* PreChapter1Create() {
    return new PreChapter<1>;
}

PreEnvironment* PreChapter2Create() {
    return new PreChapter<2>;
}

PreEnvironment* PreChapter3Create() {
    return new PreChapter<3>;
}

PreEnvironment* PreChapter4Create() {
    return new PreChapter<4>;
}
