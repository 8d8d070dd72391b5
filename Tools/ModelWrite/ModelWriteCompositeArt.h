// The composite set's shapes and looks: part geometry whose texture
// coordinates fall in its component's rectangle of a blit texture, and the
// painters of the compact images that fill those rectangles.
#pragma once

#include <string>
#include <vector>

#include "ModelWrite.h"

enum ModelWriteCompositeBlit : u32 { MODEL_WRITE_BLIT_SKIN, MODEL_WRITE_BLIT_ARMOUR, MODEL_WRITE_BLIT_EMBLEM, MODEL_WRITE_BLITS };

struct ModelWriteCompositeRect {
    u32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    u32 Width() const { return x1 - x0; }
    u32 Height() const { return y1 - y0; }
};

// Full-size blit textures: skin 512 x 256, armour 512 x 512, emblem 256 x 128.
constexpr u32 MODEL_WRITE_BLIT_DIMS[MODEL_WRITE_BLITS][2] = {{512, 256}, {512, 512}, {256, 128}};

// The part's geometry on the composite skeleton (the figure's bones) for a
// sex, textured from rect of blit (its material's blit slot); false for an
// unknown shape.
bool ModelWriteCompositeShape(const std::string& shape, u32 sex, u32 blit, const ModelWriteCompositeRect& rect,
                              ModelWritePartDesc* out);
bool ModelWriteCompositeShapeKnown(const std::string& shape);

// A texel of a look at (u, v) of its compact image (0 to 1 across), with
// the look's two colours; *mask is where the dye takes (0 to 1).
struct ModelWriteCompositeTexel {
    u32 argb;
    float mask;
};
bool ModelWriteCompositeLookKnown(const std::string& look);
ModelWriteCompositeTexel ModelWriteCompositePaint(const std::string& look, float u, float v, u32 c1, u32 c2,
                                                  u32 width, u32 height);

// The weapons and the monster: whole models on their own skeletons.
struct ModelWriteCompositeModel {
    std::vector<u8> expanded, packed;
    std::vector<u32> textures;
};
ModelWriteCompositeModel ModelWriteCompositeWeapon(const std::string& name);
// The troll: a model whose skin is blit slot 0 (texture file skin), and the
// same body split into part files for a class built from geometry ids.
ModelWriteCompositeModel ModelWriteCompositeMonster(u32 skinTexture);
ModelWriteSkeletonDesc ModelWriteCompositeFigureSkeleton(float scale);
std::vector<u8> ModelWriteCompositeMonsterPart(bool gear, u32 skinTexture);
