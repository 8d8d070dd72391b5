// The kit of the world's small models: the texture slots, a model built
// from meshes with its materials, and clips laid on a skeleton's tracks.
// ModelWriteGadgets.cpp makes the chest, the pouch, the beacon, the cursor,
// the dust and the flags with it and all the textures; ModelWriteItems.cpp
// the items on the ground and the water round a wading character.
//
// Units are 40 a metre, -z is up, a model stands on its origin and faces +y.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "ModelWrite.h"
#include "ModelWriteMesh.h"

namespace modelwritegadgets {

using Desc = ModelWriteSkeletonDesc;
using Mesh = ModelWriteMesh;
using Geoset = ModelWriteGeoset;

constexpr float PI = MODEL_WRITE_PI;
constexpr u32 SECOND = 100000;  // model time units
constexpr u32 KEYS_PER_SECOND = 30;
constexpr u32 GAP = 10000;
constexpr u32 TEX = 64;

enum GadgetTexture : u32 {
    T_OAK, T_IRON, T_BRASS, T_TEAM, T_COINS, T_BURLAP, T_LIGHT, T_BEAM, T_POLE, T_BANNER,
    // The items', the water's and the sand's own, after the four banners.
    T_STEEL = T_BANNER + 4, T_GLASS, T_PARCHMENT, T_FOAM, T_SAND, T_COUNT
};

// --- building a model ---

// Materials: a solid lit surface, the same in a blit slot, and light added
// to what is behind it, unlit and seen from both sides.
enum Look : u32 { SOLID, TEAM, GLOW };

struct Model {
    std::vector<ModelWriteMaterial> mtls;
    std::vector<u32> textures;  // file ids by the materials' texture index
    std::vector<Geoset> geosets;

    // The mesh, bound to a node, in a material of the texture and look.
    void Add(Mesh& m, u32 texture, u32 node, Look look = SOLID) {
        const u32 id = MODEL_WRITE_GADGET_TEXTURES + texture;
        auto at = std::find(textures.begin(), textures.end(), id);
        if (at == textures.end())
            at = textures.insert(textures.end(), id);
        const u8 index = (u8)(at - textures.begin());
        ModelWriteMaterial mtl = {0x0, 1, 0, index};
        if (look == TEAM)
            mtl.slot = (u8)(MODEL_WRITE_CHEST_TEAM_SLOT + 1);
        if (look == GLOW)
            mtl = {0x1 | 0x80, 8, 3, index, 0};
        const auto same = [&](const ModelWriteMaterial& o) {
            return o.flags == mtl.flags && o.sortClass == mtl.sortClass && o.blendOp == mtl.blendOp &&
                   o.texture == mtl.texture && o.stageFlags == mtl.stageFlags && o.slot == mtl.slot;
        };
        u32 material = 0;
        while (material < mtls.size() && !same(mtls[material]))
            ++material;
        if (material == mtls.size())
            mtls.push_back(mtl);
        geosets.push_back(m.Done(material, {{node}}));
        m = Mesh();
    }
};

// A node's place in a pose: a turn about its axis, a move and a scale.
struct NodePose {
    float angle = 0;
    float move[3] = {0, 0, 0};
    float scale = 1;
};
struct Clip {
    u32 id;
    float seconds;
    std::vector<std::pair<float, u8>> events;  // {second, key}
    std::function<void(float t, std::vector<NodePose>& nodes)> pose;  // t from 0 to 1
};

// Lays the clips one after another on every node's tracks (each node turns
// about its own axis), sorted by id as the model searches them.
void Animate(Desc& d, const std::vector<std::array<float, 3>>& axes, std::vector<Clip> clips);

// Eases 0..1 in and out.
inline float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Corners with their own texture coordinates, a face seen from the side its
// normal points to.
inline void Quad(Mesh& m, const float p[4][3], const float uv[4][2], const float n[3]) {
    u16 v[4];
    for (u32 i = 0; i < 4; ++i)
        v[i] = m.Vert(p[i][0], p[i][1], p[i][2], n, uv[i][0], uv[i][1]);
    m.Tri(v[0], v[1], v[2]);
    m.Tri(v[0], v[2], v[3]);
}

// The water's pieces, which the gadgets' files list.
Model SplashGeometry();
Desc SplashSkeleton();
Model WakeGeometry();
Desc WakeSkeleton();

}  // namespace modelwritegadgets
