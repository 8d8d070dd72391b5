// Stand-in for the fonts until the font module is built: every character is
// half a cell wide, so that text still breaks into lines; nothing is drawn.
#include "Engine/Gr/Gr.h"

namespace {

// Serves font handles that hold nothing but two metrics and measures text from its height and
// length alone. Each call that takes a font resolves the handle through FontOf, even where the
// font has no effect on the result, so a bad handle asserts here too.
constexpr u32 KEY_FONT = HANDLE_KEY('g', 'r', 'f', 'o');
constexpr u32 DEFAULT_METRICS[2] = {18, 21};

struct StandInFont : CHandleObject {
    u32 metrics[2];
};

StandInFont* FontOf(HGrFont font) {
    auto* object = static_cast<StandInFont*>(HandleGetObject(font, KEY_FONT));
    ASSERTMSG(object, "fontPtr");
    return object;
}

}  // namespace

HGrFont GrFontCreate(bool, const u32 metrics[2]) {
    auto* font = new StandInFont;
    font->metrics[0] = metrics[0];
    font->metrics[1] = metrics[1];
    return HandleCreate(font, "HGrFont", KEY_FONT, nullptr, nullptr);
}

HGrFont GrFontCreateDefault() {
    return GrFontCreate(false, DEFAULT_METRICS);
}

void GrFontAddRange(HGrFont font, u16, u16, const wchar*) {
    (void)FontOf(font);
}

u32* GrFontGetMetrics(u32 out[2], HGrFont font) {
    const StandInFont* object = FontOf(font);
    out[0] = object->metrics[0];
    out[1] = object->metrics[1];
    return out;
}

void GrFontMeasureText(HGrFont font, const wchar* text, u32 length, float maxWidth, float height, u32,
                       u32* chars, float* width) {
    ASSERTMSG(text, "text");
    ASSERTMSG(height > 0, "height > 0");
    // Either output may be null, but not both.
    ASSERTMSG(chars || width, "chars || width");
    const float advance = height / 2;
    u32 fit = 0;
    // The limit is inclusive and the characters are never read, so a line break counts like a
    // letter. With height 20 and maxWidth 35 the advance is 10: 10, 20 and 30 fit, 40 does not,
    // giving 3 characters and width 30.
    while (fit < length && (float)(fit + 1) * advance <= maxWidth)
        ++fit;
    (void)FontOf(font);
    if (chars)
        *chars = fit;
    if (width)
        *width = (float)fit * advance;
}

HGrModel GrFontBuildModel(HGrFont font, const wchar* text, u32, float height, const float*, const float*,
                          const u32*, u32) {
    ASSERTMSG(text, "text");
    ASSERTMSG(height > 0, "height > 0");
    (void)FontOf(font);
    // Same type name and key as the handles from GrModelCreate.
    return HandleCreate(new CHandleObject, "HGrModel", HANDLE_KEY('g', 'r', 'm', 'd'), nullptr, nullptr);
}
