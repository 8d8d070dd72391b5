// The card selection scene's path, camera, card models and text, and its
// drawing.
#include <algorithm>
#include <cmath>

#include "Base/Rtl/RtlFile.h"
#include "UiCardSelectLocal.h"

namespace {

// Builds the cards' geometry and puts it in the world. Layout sets the camera angle and the points
// of a curved path, SamplePath gives a place and a direction on it, and PlaceCard turns these into
// the transforms of a card's models. Picking, projection and drawing share the camera of
// PushCamera, so the mouse meets cards where they are seen. LayoutText works in the text units
// that OnFramePlace derives, and has to run again when the frame size or a card's enabled flag
// changes. OnFrameRender3d submits the cards that OnFramePrepare flagged as drawn.
constexpr float PI = 3.14159265f;
constexpr float WIDE_FOV = 1.308997f;  // 75 degrees
constexpr float BORDER_WIDTH = 0.0234375f;
// Face, text and border each get a depth of their own, apart from the frame at 0, so that the
// depth test can separate them.
constexpr float BORDER_DEPTH = -0.015f;
constexpr float FACE_DEPTH = -0.005f;
constexpr float TEXT_DEPTH = -0.01f;
constexpr float TEXT_DROP = 0.46875f;
constexpr u32 GLOW_SIZE = 32;
// The card frame: one L-shaped piece a corner, its arms reaching the middle
// of the edges, in card fractions measured inward from the corner.
constexpr float FRAME_ARM = 0.5f;
constexpr float FRAME_BAND = 0.075f;
constexpr u32 FRAME_GROUPS = 4;

// Material values of the scene's pieces.
constexpr u32 MATERIAL_FLAGS = 384;
constexpr u32 BORDER_SORT = 15, FRAME_SORT = 1;
constexpr u32 BORDER_TEXFLAGS = 0x300, BORDER_MOVING = 0x800;
constexpr u32 BORDER_TEXTURE_FLAGS = 32, GLOW_TEXTURE_FLAGS = 16;

// Goes to GrGeosetCreate as raw memory, so the field order must match GR_FVF_XYZ_TEX1.
struct Vertex {
    float x, y, z, u, v;
};
// The layout must match the position, group and texture coordinate flags passed to
// GrGeosetCreateGrouped.
struct GroupVertex {
    float x, y, z;
    u32 group;
    float u, v;
};

// Counts the built cards of all scenes together. The first one built creates s_frameModel and the
// last one deleted closes it.
u32 s_cardCount = 0;
HGrModel s_frameModel = nullptr;

// Owns the path buffer, so the string lasts as long as the object and outlives the texture load
// that reads it.
struct ArtName {
    explicit ArtName(u32 fileId) { FileIdToPath(fileId, name); }
    wchar name[FILE_ID_PATH_CHARS];
};

HGrTexture MakeGlowTexture() {
    const u32 dims[2] = {GLOW_SIZE, GLOW_SIZE};
    void* bits = GrImageAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    u32* pixels = ((u32**)bits)[0];
    for (u32 y = 0; y < GLOW_SIZE; ++y)
        for (u32 x = 0; x < GLOW_SIZE; ++x) {
            // Maps the pixel to -1..1 with the centre at 16. Pixel (8, 16) has dx = -0.5 and dy =
            // 0, so r is 0.5 and the value 200 * 0.25 = 50. From a distance of 1 outward r is 0
            // and the pixel black, which adds nothing in the additive stage of the frame material.
            const float dx = 2.0f * (float)x / GLOW_SIZE - 1, dy = 2.0f * (float)y / GLOW_SIZE - 1;
            const float r = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
            const u32 value = (u32)std::floor(200 * r * r);
            pixels[y * GLOW_SIZE + x] = 0xFF000000 | value << 16 | value << 8 | value;
        }
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GLOW_TEXTURE_FLAGS);
    GrImageFree(bits);
    return texture;
}

HGrModel MakeFrameModel() {
    std::vector<GroupVertex> vertices;
    std::vector<u16> indices;
    // Texture coordinates are the card fractions themselves, with v flipped because it runs
    // against y.
    auto quad = [&](u32 group, float x0, float y0, float x1, float y1) {
        const u16 first = (u16)vertices.size();
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
            vertices.push_back({x, y, 0, group, x, 1 - y});
        for (u16 i : {0, 1, 2, 0, 2, 3})
            indices.push_back((u16)(first + i));
    };
    for (u32 g = 0; g < FRAME_GROUPS; ++g) {
        // The upright arm starts where the flat one ends, so the corner square is not covered
        // twice. All four groups hold the same shape and differ only in their group number;
        // PlaceCard mirrors each into its own corner.
        quad(g, 0, 0, FRAME_ARM, FRAME_BAND);
        quad(g, 0, FRAME_BAND, FRAME_BAND, FRAME_ARM);
    }
    const u32 transforms[FRAME_GROUPS] = {0, 1, 2, 3};
    HGrGeoset geoset = GrGeosetCreateGrouped((u32)vertices.size(), GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_TEXCOORDS(1),
                                             vertices.data(), (u32)indices.size(), indices.data(), FRAME_GROUPS,
                                             nullptr, FRAME_GROUPS, transforms, 0);
    const ArtName art(UI_CARD_ART_FRAME);
    HGrTexture textures[2] = {GrTextureCreateFromFile(art.name, 0), MakeGlowTexture()};
    const u32 ops[2] = {GR_TEXOP_LOAD, GR_TEXOP_ADD};
    HGrMaterial material = GrMaterialCreate(2, textures, ops, nullptr, nullptr, nullptr, MATERIAL_FLAGS, FRAME_SORT);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    // The local handles are closed once the model is made, and the model is the one handle that
    // goes back to the caller.
    HandleClose(material);
    HandleClose(textures[0]);
    HandleClose(textures[1]);
    HandleClose(geoset);
    return model;
}

HGrModel MakeBorderModel(const float rect[4]) {
    const ArtName art(UI_CARD_ART_BORDER);
    HGrTexture texture = GrTextureCreateFromFile(art.name, BORDER_TEXTURE_FLAGS);
    HGrGeoset sets[2];
    HGrMaterial materials[2];
    const float perimeter = 2 * ((rect[2] - rect[0]) + (rect[3] - rect[1]));
    for (u32 s = 0; s < 2; ++s) {
        // The outer band glows outward, the inner one inward; the loop's
        // first pair repeats at its end so that u runs once around.
        const float grow = s == 0 ? BORDER_WIDTH : -BORDER_WIDTH;
        // Both bands meet at v = 0.5 on the card's edge and run to opposite ends of the texture.
        const float vEdge = 0.5f, vFar = s == 0 ? 1.0f : 0.0f;
        const float corners[5][2] = {{rect[0], rect[1]}, {rect[2], rect[1]}, {rect[2], rect[3]}, {rect[0], rect[3]},
                                     {rect[0], rect[1]}};
        const float signs[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
        Vertex vertices[10];
        float u = 0;
        for (u32 i = 0; i < 5; ++i) {
            // u is the share of the perimeter walked so far. A card of 2 by 3 has a perimeter of
            // 10, and its five pairs get u = 0, 0.2, 0.5, 0.7 and 1.
            if (i)
                u += (std::fabs(corners[i][0] - corners[i - 1][0]) + std::fabs(corners[i][1] - corners[i - 1][1])) /
                     perimeter;
            vertices[2 * i] = {corners[i][0], corners[i][1], BORDER_DEPTH, u, vEdge};
            vertices[2 * i + 1] = {corners[i][0] + signs[i][0] * grow, corners[i][1] + signs[i][1] * grow,
                                   BORDER_DEPTH, u, vFar};
        }
        u16 indices[24];
        for (u16 i = 0; i < 4; ++i) {
            const u16 a = (u16)(2 * i);
            // Two triangles join each pair to the next. The fifth pair makes the last side
            // possible without wrapping the indices, which would run u backwards from 0.7 to 0.
            const u16 tri[6] = {a, (u16)(a + 1), (u16)(a + 3), a, (u16)(a + 3), (u16)(a + 2)};
            std::copy(tri, tri + 6, indices + 6 * i);
        }
        sets[s] = GrGeosetCreate(10, GR_FVF_XYZ_TEX1, vertices, 24, indices, 0);
        // Blended by the band's alpha, so that the light runs round the card
        // rather than washing its frame out.
        const u32 op = GR_TEXOP_BLEND;
        // Only the inner band takes a texture transform, the one PlaceCard sets from borderPhase,
        // so its light moves while the outer band stands still.
        const u32 flags = s == 0 ? BORDER_TEXFLAGS : BORDER_TEXFLAGS | BORDER_MOVING;
        const int transform = 0;
        materials[s] = GrMaterialCreate(1, &texture, &op, &flags, nullptr, s == 0 ? nullptr : &transform,
                                        MATERIAL_FLAGS, BORDER_SORT);
    }
    HGrModel model = GrModelCreate(2, sets, materials, nullptr, nullptr);
    for (u32 s = 0; s < 2; ++s) {
        HandleClose(sets[s]);
        HandleClose(materials[s]);
    }
    HandleClose(texture);
    return model;
}

// The material stays the caller's and is not closed here; uv holds left, top, right, bottom.
HGrModel MakeFaceModel(const float rect[4], const float uv[4], HGrMaterial material) {
    // A quad's top edge takes the smaller v.
    const Vertex vertices[4] = {{rect[0], rect[1], FACE_DEPTH, uv[0], uv[3]},
                                {rect[2], rect[1], FACE_DEPTH, uv[2], uv[3]},
                                {rect[2], rect[3], FACE_DEPTH, uv[2], uv[1]},
                                {rect[0], rect[3], FACE_DEPTH, uv[0], uv[1]}};
    // Both sides: the caller's material may cull, and a card swings in from
    // edge-on, so either side may face the camera or the pick ray.
    const u16 indices[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    HGrGeoset geoset = GrGeosetCreate(4, GR_FVF_XYZ_TEX1, vertices, 12, indices, 0);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    HandleClose(geoset);
    return model;
}

// The vectors become the matrix columns, with the position in the last one, where ProjectCentre
// reads it back.
void SetRows(GrMatrix* m, const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& at) {
    const float r0[4] = {x.x, y.x, z.x, at.x}, r1[4] = {x.y, y.y, z.y, at.y}, r2[4] = {x.z, y.z, z.z, at.z};
    m->SetRows(r0, r1, r2);
}

// Local x' = scale (x, y) then offset: world x this.
GrMatrix Local(const GrMatrix& world, float sx, float sy, float ox, float oy, float oz) {
    GrMatrix local;
    SetRows(&local, {sx, 0, 0}, {0, sy, 0}, {0, 0, 1}, {ox, oy, oz});
    GrMatrix out;
    // With column vectors the right-hand factor acts first: a point is scaled and offset in card
    // space, then carried into the world.
    out.SetProduct(world, local);
    return out;
}

}  // namespace

// Returns the factor, at most 1, that lets the widest unbreakable piece fit the width. With a
// width of 100 and a widest word of 125 it is 0.8; text with no pieces gives 1.
float UiCardCaptionFit(const wchar* text, u32 chars, float width,
                       const std::function<float(const wchar* piece, u32 chars)>& measure) {
    float widest = 0;
    for (u32 start = 0; start < chars;) {
        if (text[start] <= u' ') {
            ++start;
            continue;
        }
        u32 end = start + 1;
        // A CJK character counts as a piece by itself, since a line may break on either side of
        // it; other characters collect up to the next space, control character or CJK character.
        if (!FrameIsCjkChar(text[start]))
            while (end < chars && text[end] > u' ' && !FrameIsCjkChar(text[end]))
                ++end;
        widest = std::max(widest, measure(text + start, end - start));
        start = end;
    }
    return widest > width && widest > 0 ? std::max(width, 0.0f) / widest : 1.0f;
}

void UiCardSelect::Layout(float width, float height) {
    const float aspect = width > 0 && height > 0 ? width / height : 1;
    const float b = 1.2f * m_params.cardHeight;
    // b is the height the view must show, a card and a fifth. If a view 2 wide shows more than
    // that, it keeps the wide angle; otherwise the view widens until its height is exactly b. With
    // an aspect of 2 and a card height of 1, 2 / 2 is below 1.2, so the width becomes 2.4.
    if (2 / aspect > b) {
        m_viewWidth = 2;
        m_fov = WIDE_FOV;
    } else {
        m_viewWidth = aspect * b;
        // 0.3836635 is half the tangent of 37.5 degrees, so a width of 2 gives 75 degrees and the
        // two cases meet without a jump. A width of 2.4 gives about 85 degrees.
        m_fov = 2 * std::atan(0.3836635f * aspect * b);
    }
    const u32 n = m_params.visibleCards - 1;
    // The path ends lie half a card beyond the edges of the view width, so that cards enter and
    // leave from outside.
    const float r = 0.5f * (m_params.cardWidth + m_viewWidth);
    const float d = (m_params.arcDepthMid - m_params.arcDepthEnd) * r;
    m_arcPoints.resize(n);
    for (u32 i = 0; i < n; ++i) {
        // With one point the path is that point.
        const float angle = n > 1 ? PI * (float)i / (float)(n - 1) : 0;
        // The angle runs from 0 to PI, left to right. With 5 visible cards there are 4 points, at
        // x = -r, -r/2, r/2 and r, and the two end points lie at arcDepthEnd.
        m_arcPoints[i] = {-r * std::cos(angle), 0, d * std::sin(angle) + m_params.arcDepthEnd};
    }
}

// Catmull-Rom interpolation between path points i0 and i1. The outer neighbours are clamped to the
// list, so the ends need no extra points. The tangent is not normalized and can be zero, as at t =
// 0, where the first three points coincide.
void UiCardSelect::SamplePath(float t, Vec3* pos, Vec3* tangent) const {
    ASSERTMSG(t >= 0.0f && t <= 1.0f, "t >= 0.0f && t <= 1.0f");
    const u32 count = (u32)m_arcPoints.size();
    const float s = t * (float)(count - 1);
    const u32 i0 = (u32)std::floor(s), i1 = (u32)std::ceil(s);
    ASSERTMSG(i0 < count, "i0 < count");
    ASSERTMSG(i1 < count, "i1 < count");
    const Vec3& p0 = m_arcPoints[i0 ? i0 - 1 : i0];
    const Vec3& p1 = m_arcPoints[i0];
    const Vec3& p2 = m_arcPoints[i1];
    const Vec3& p3 = m_arcPoints[i1 + 1 < count ? i1 + 1 : i1];
    const float u = s - (float)i0;
    // Evaluates the cubic and its derivative for one coordinate; at u = 0 the position is exactly
    // p1.
    auto axis = [&](float Vec3::*c, float* position, float* slope) {
        const float a = 0.5f * (3 * (p1.*c) - (p0.*c) + (p3.*c) - 3 * (p2.*c));
        const float b = 0.5f * (2 * (p0.*c) - 5 * (p1.*c) + 4 * (p2.*c) - (p3.*c));
        const float c1 = 0.5f * ((p2.*c) - (p0.*c));
        *position = ((a * u + b) * u + c1) * u + (p1.*c);
        *slope = (3 * a * u + 2 * b) * u + c1;
    };
    axis(&Vec3::x, &pos->x, &tangent->x);
    axis(&Vec3::y, &pos->y, &tangent->y);
    axis(&Vec3::z, &pos->z, &tangent->z);
}

// Each call needs a matching PopCamera, or the projection and view stacks keep the scene's
// matrices for whatever is drawn next.
void UiCardSelect::PushCamera() const {
    GrTransPush(GR_TRANS_PROJECTION);
    GrTransPush(GR_TRANS_VIEW);
    GrTransIdentity(GR_TRANS_PROJECTION);
    GrTransIdentity(GR_TRANS_VIEW);
    const float aspect = m_frameSize[0] > 0 && m_frameSize[1] > 0 ? m_frameSize[0] / m_frameSize[1] : 1;
    // m_fov is the horizontal angle, and the height follows from the aspect. The rectangle is
    // measured at the UI_CARD_FAR distance, the same one given to GrTransFrustum.
    const float halfWidth = UI_CARD_FAR * std::tan(m_fov / 2);
    const float halfHeight = halfWidth / aspect;
    const float rect[4] = {-halfWidth, -halfHeight, halfWidth, halfHeight};
    GrTransFrustum(GR_TRANS_PROJECTION, rect, UI_CARD_FAR);
    const Vec3 eye{0, 0, UI_CARD_CAMERA_Z}, target{0, 0, 0}, up{0, 1, 0};
    GrTransLookAt(GR_TRANS_VIEW, &eye, &target, &up);
}

void UiCardSelect::PopCamera() const {
    GrTransPop(GR_TRANS_VIEW, 1);
    GrTransPop(GR_TRANS_PROJECTION, 1);
}

void UiCardSelect::BuildCard(UiCard* card, u32 enabled, HGrMaterial material, const float uvRect[4]) {
    std::copy(m_innerRect, m_innerRect + 4, card->rect);
    card->borderModel = MakeBorderModel(card->rect);
    card->faceModel = MakeFaceModel(card->rect, uvRect, material);
    // The shared model must exist before it is duplicated below. Each card needs its own copy
    // because PlaceCard sets the corner transforms per card.
    if (!s_cardCount++)
        s_frameModel = MakeFrameModel();
    card->frameModel = GrModelDuplicate(s_frameModel);
    card->scale = {0.1f, 1, 1, 0};
    card->flags = enabled ? (u32)UI_CARD_ENABLED : 0u;
    // Gives ProjectCentre a defined matrix even before the first PlaceCard.
    card->world.SetIdentity();
}

// Must run exactly once for each BuildCard, since a second call would lower the shared count again
// and close the frame model while other cards still count on it.
void UiCardSelect::DeleteCard(UiCard* card) {
    for (u32 i = 0; i < card->glyphModels.Count(); ++i)
        HandleClose(card->glyphModels[i]);
    card->glyphModels.SetCount(0);
    HandleCloseSafe(card->faceModel);
    HandleCloseSafe(card->borderModel);
    HandleCloseSafe(card->frameModel);
    card->faceModel = card->borderModel = card->frameModel = nullptr;
    ASSERTMSG(s_cardCount, "s_cardCount");
    if (!--s_cardCount) {
        HandleClose(s_frameModel);
        s_frameModel = nullptr;
    }
}

void UiCardSelect::PlaceCard(UiCard* card, const Vec3& pos, const Vec3& tangent, float fade) {
    Vec3 x = tangent;
    const float length = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
    // A zero tangent, as on a path of one point or at t = 0, falls back to the x axis, so the card
    // faces straight ahead.
    x = length < 1e-8f ? Vec3{1, 0, 0} : Vec3{x.x / length, x.y / length, x.z / length};
    const float upDot = x.y;
    // World up with its part along x removed, so that y is square to x; z is then their cross
    // product.
    Vec3 y{-upDot * x.x, 1 - upDot * x.y, -upDot * x.z};
    MathNormalizeInPlace(&y);
    Vec3 z{x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
    // Edge-on while hidden, facing once faded in.
    const float angle = fade * PI / 2 - PI / 2;
    // Turns y and z about the card's own x axis: a fade of 0 gives -90 degrees, 0.5 gives -45 and
    // 1 gives 0.
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec3 y2{y.x * c + z.x * s, y.y * c + z.y * s, y.z * c + z.z * s};
    const Vec3 z2{z.x * c - y.x * s, z.y * c - y.y * s, z.z * c - y.z * s};
    const float k = card->scale.value;
    SetRows(&card->world, {x.x * k, x.y * k, x.z * k}, {y2.x * k, y2.y * k, y2.z * k}, {z2.x * k, z2.y * k, z2.z * k},
            pos);
    GrModelSetTransforms(card->faceModel, 0, 1, &card->world);
    GrModelSetTransforms(card->borderModel, 0, 1, &card->world);

    // The texture stack serves as scratch space for the border's offset and is popped straight
    // after. u runs once around the card, so the wrap of borderPhase from 1 to 0 is a whole lap
    // and does not show.
    GrTransPush(GR_TRANSFORM_TEXTURE);
    GrTransIdentity(GR_TRANSFORM_TEXTURE);
    const float offset[3] = {-card->borderPhase, 0, 0};
    GrTransTranslate(GR_TRANSFORM_TEXTURE, offset);
    GrModelSetTexTransform(card->borderModel, 0);
    GrTransPop(GR_TRANSFORM_TEXTURE, 1);

    const float w = m_outerRect[2] - m_outerRect[0], h = m_outerRect[3] - m_outerRect[1];
    // Origin and signed size for each frame corner, in the order of the group numbers. A negative
    // size mirrors the piece inward: for group 1 a fraction of 0.5 lands at the right edge minus w
    // / 2, where it meets the arm of group 0.
    const float corners[FRAME_GROUPS][4] = {{m_outerRect[0], m_outerRect[1], w, h},
                                            {m_outerRect[2], m_outerRect[1], -w, h},
                                            {m_outerRect[2], m_outerRect[3], -w, -h},
                                            {m_outerRect[0], m_outerRect[3], w, -h}};
    GrMatrix pieces[FRAME_GROUPS];
    for (u32 g = 0; g < FRAME_GROUPS; ++g)
        pieces[g] = Local(card->world, corners[g][2], corners[g][3], corners[g][0], corners[g][1], 0);
    GrModelSetTransforms(card->frameModel, 0, FRAME_GROUPS, pieces);

    const bool vertical = (card->flags & UI_CARD_VERTICAL) != 0;
    // Text units become world units through m_textUnit, and textFit shrinks both axes alike.
    GrMatrix glyphs =
        Local(card->world, m_textUnit.x * card->textFit, m_textUnit.y * card->textFit, 0, 0, TEXT_DEPTH);
    if (vertical) {
        // A quarter turn clockwise about the card's normal.
        GrMatrix turn;
        // The text's rightward axis becomes the card's downward one, and the text's up becomes the
        // card's right.
        SetRows(&turn, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0});
        glyphs.SetProduct(glyphs, turn);
    }
    // Multiplied last, so it acts on the glyphs first, in caption units and before the turn.
    glyphs = Local(glyphs, 1, 1, card->textOffset.x, card->textOffset.y, 0);
    for (u32 i = 0; i < card->glyphModels.Count(); ++i)
        GrModelSetTransforms(card->glyphModels[i], 0, 1, &glyphs);
}

void UiCardSelect::LayoutText(u32 index) {
    UiCard* card = m_cards[index].get();
    // The old glyphs go before the early return, so a card without decoded text or a frame without
    // size ends up with no caption.
    for (u32 i = 0; i < card->glyphModels.Count(); ++i)
        HandleClose(card->glyphModels[i]);
    card->glyphModels.SetCount(0);
    if (!card->hasDecoded || card->decoded.empty() || m_frameSize[0] <= 0 || m_frameSize[1] <= 0)
        return;
    const bool vertical = (card->flags & UI_CARD_VERTICAL) != 0;
    // A vertical caption runs along the card's height, so the box sides change places.
    const float boxX = vertical ? m_textScale[1] : m_textScale[0];
    const float boxY = vertical ? m_textScale[0] : m_textScale[1];
    const wchar* text = card->decoded.c_str();
    const u32 chars = (u32)card->decoded.size();
    // A word wider than the card shrinks the caption rather than being cut.
    const float open[4] = {0, 0, 1e6f, 1e6f};
    const float fit = UiCardCaptionFit(text, chars, boxX, [&](const wchar* piece, u32 count) {
        return FrameMeasureText(m_frameId, piece, count, open, FRAME_TEXT_SINGLE_LINE, FRAME_TEXT_STYLE_DEFAULT, 0,
                                nullptr)
            .x;
    });
    card->textFit = fit > 0 ? fit : 1;
    // The box grows by as much as the drawing shrinks: with a boxX of 100 and a fit of 0.8 the
    // layout gets 125, and 125 * 0.8 is 100 again.
    const float rect[4] = {0, 0, boxX / card->textFit, boxY / card->textFit};
    float bounds[4] = {0, 0, 0, 0};
    TextLayoutParams params{};
    params.flags = FRAME_TEXT_PARAM_BOUNDS;
    params.bounds = bounds;
    const u32 colour = (card->flags & UI_CARD_ENABLED) ? 0xFFFFFFFFu : (u32)UI_TEXT_DIM_COLOR;
    FrameLayoutTextInStyle(m_frameId, text, chars, rect, FRAME_TEXT_CENTER, FRAME_TEXT_STYLE_DEFAULT, 0, colour,
                           &params, &card->glyphModels);
    // The offsets are in the caption's own units, which the fit shrinks.
    const float left = bounds[0], right = bounds[2], top = bounds[3];
    // Dividing by the fit cancels the factor PlaceCard applies, so the drop stays 0.46875 of the
    // picture's size whatever the fit. A horizontal caption has its top there below the centre,
    // close to the lower edge at 0.5. A vertical one starts as far above the centre, with its top
    // the same share to the left.
    const float dropX = TEXT_DROP * m_textScale[0] / card->textFit, dropY = TEXT_DROP * m_textScale[1] / card->textFit;
    if (!vertical)
        card->textOffset = {-(left + right) / 2, -top - dropY, 0};
    else
        card->textOffset = {-left - dropY, -top - dropX, 0};
}

// Reads the position of the last PlaceCard, so the result is current only for cards on the path.
Vec2 UiCardSelect::ProjectCentre(u32 index) const {
    const GrMatrix& m = m_cards[index]->world;
    const Vec3 centre{m.m[0][3], m.m[1][3], m.m[2][3]};
    PushCamera();
    Vec2 out;
    GrTransProjectPoint(&out, &centre);
    PopCamera();
    return out;
}

void UiCardSelect::OnFrameRender3d(const FrameMsgRender3d*) {
    m_renderModels.SetCount(0);
    for (u32 i = 0; i < m_cards.size(); ++i) {
        const UiCard* card = m_cards[i].get();
        if (!(card->flags & UI_CARD_DRAWN))
            continue;
        m_renderModels.Add(card->faceModel);
        for (u32 g = 0; g < card->glyphModels.Count(); ++g)
            m_renderModels.Add(card->glyphModels[g]);
        // Follows m_selected rather than the selected flag, so the running light marks a single
        // card at most.
        if ((i32)i == m_selected)
            m_renderModels.Add(card->borderModel);
        m_renderModels.Add(card->frameModel);
    }
    if (!m_renderModels.Count())
        return;
    PushCamera();
    // Done while the scene's camera is on the stacks, so the models are drawn with its view.
    GrModelAttachViewStateArray(m_renderModels.Count(), m_renderModels.Ptr());
    // Clears depth alone: the cards are tested against each other and drawn over the colours
    // already there.
    GrDeviceClear(nullptr, GR_CLEAR_DEPTH, nullptr);
    GrDeviceRenderModels(nullptr, m_renderModels.Count(), m_renderModels.Ptr(), 0);
    PopCamera();
}
