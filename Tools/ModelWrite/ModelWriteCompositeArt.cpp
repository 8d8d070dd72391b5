// The composite set's bodies, clothes and hats as tapered blocks on the
// townsfolk's eleven bones, the pictures painted into the blit textures in
// the figure's style (woven cloth, oiled leather, bright steel), and the
// weapons and the troll that go with them.
//
// Units are 40 a metre, -z is up, a body stands on its origin and faces +y.
#include <algorithm>
#include <cmath>
#include <functional>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/ModelFile.h"
#include "ModelWriteCompositeArt.h"
#include "ModelWriteMesh.h"

namespace {

using Mesh = ModelWriteMesh;
using Part = ModelWritePartDesc::Geoset;
using Rect = ModelWriteCompositeRect;

// The order is a contract: the values index PARENT, go into the vertex groups as node numbers, and
// must match the node order of ModelWriteFigureSkeleton, since ModelWriteCompositeFigureSkeleton
// writes PARENT[i] into node i. A parent stands before its children. FOREARM_L, for one, is 4 and
// its PARENT entry is 1 + ARM_L = 4, which names node 3.
enum Bone : u32 { PELVIS, SPINE, HEAD, ARM_L, FOREARM_L, ARM_R, FOREARM_R, THIGH_L, SHIN_L, THIGH_R, SHIN_R, BONES };
// Each bone's parent, 1-based (0 for the root), as a composited skeleton names them.
constexpr u32 PARENT[BONES] = {0, 1 + PELVIS, 1 + SPINE, 1 + SPINE, 1 + ARM_L, 1 + SPINE, 1 + ARM_R,
                               1 + PELVIS, 1 + THIGH_L, 1 + PELVIS, 1 + THIGH_R};
// The head's link point: the character screens' busts and close-ups aim at it.
constexpr u32 KEY_HEAD_POINT = 36543;

// Where a block's faces take their texels: a rectangle of the compact
// image, 0 to 1 across.
struct Region {
    // v runs downwards: Quad puts v0 on a face's upper edge and v1 on its lower one. The values
    // are fractions of the part's rectangle, not of the whole texture; Body::U and Body::V do that
    // last step.
    float u0, v0, u1, v1;
};
constexpr Region ALL = {0, 0, 1, 1};

// Builds one part's geoset: blocks on bones, their texture coordinates in
// the component's rectangle of the blit texture.
struct Body {
    // Collects the vertices and triangles of the blocks until Done takes them out.
    Mesh mesh;
    // In order of first use, not in Bone order. The troll's hide adds the whole left side before
    // the right, so THIGH_L (7) becomes group 5 and ARM_R (5) becomes group 7.
    std::vector<u32> bones;  // vertex group -> bone
    // In texels of the blit texture. This, texW, texH and slim must be set before the first Block,
    // because coordinates and widths are worked out as vertices are added and are not revisited.
    Rect rect;
    float texW = 1, texH = 1;
    // Scales widths alone; depths, heights and the blocks' x positions stay, so a slim body's arms
    // hang where the others' do.
    float slim = 1;  // the women's bodies are narrower

    // Returns the group of a bone, adding one at its first use. Blocks on the same bone share a
    // group even when other bones came between them, which is why Done has to sort.
    u32 Group(u32 bone) {
        for (u32 i = 0; i < bones.size(); ++i)
            if (bones[i] == bone)
                return i;
        bones.push_back(bone);
        return (u32)bones.size() - 1;
    }
    // Turns t, 0 to 1 across a region, into a texture coordinate. With a rectangle 128 wide at x0
    // = 128 in a 256 wide texture, the right edge of FACE (u1 = 0.5) gives (128 + 0.5 * 128) / 256
    // = 0.75.
    float U(const Region& r, float t) const {
        return ((float)rect.x0 + (r.u0 + (r.u1 - r.u0) * t) * (float)rect.Width()) / texW;
    }
    float V(const Region& r, float t) const {
        return ((float)rect.y0 + (r.v0 + (r.v1 - r.v0) * t) * (float)rect.Height()) / texH;
    }
    // Adds four vertices of its own for the face rather than sharing the block's corners, since
    // neighbouring faces need other normals and other texture coordinates at the same point.
    void Quad(const float* a, const float* b, const float* c, const float* d, const float n[3], const Region& r,
              u32 group) {
        // a, b along the top from left to right, d, c along the bottom.
        const u16 i0 = mesh.Vert(a[0], a[1], a[2], n, U(r, 0), V(r, 0), group);
        const u16 i1 = mesh.Vert(b[0], b[1], b[2], n, U(r, 1), V(r, 0), group);
        const u16 i2 = mesh.Vert(c[0], c[1], c[2], n, U(r, 1), V(r, 1), group);
        const u16 i3 = mesh.Vert(d[0], d[1], d[2], n, U(r, 0), V(r, 1), group);
        // The two triangles share the diagonal from a to c and wind the same way round, so the
        // caller's corner order alone decides which side the face shows.
        mesh.Tri(i0, i1, i2);
        mesh.Tri(i0, i2, i3);
    }
    // A tapered block from z0 (below) to z1 (above), w across and d deep at
    // each end, its top shifted by (lx, ly): the front face shows front,
    // the others side.
    void Block(u32 bone, float x, float y, float z0, float z1, float w0, float d0, float w1, float d1,
               const Region& front, const Region& side, float lx = 0, float ly = 0) {
        const u32 g = Group(bone);
        // Both ends are scaled by the same factor, so blocks that meet end to end with equal
        // widths still meet on a slim body.
        w0 *= slim, w1 *= slim;
        // The shift moves the top corners only. The lower half of the cape uses it: its base lies
        // at y = -7.6, and ly = 1.1 brings the top to -6.5, exactly where the upper half hangs.
        auto corner = [&](bool top, int sx, int sy, float out[3]) {
            const float w = (top ? w1 : w0) / 2, d = (top ? d1 : d0) / 2;
            out[0] = x + (float)sx * w + (top ? lx : 0);
            out[1] = y + (float)sy * d + (top ? ly : 0);
            out[2] = top ? z1 : z0;
        };
        // Both rings go round in the same order, so t[k] stands over b[k] and the quads below can
        // pair them by index.
        float t[4][3], b[4][3];  // -x-y, +x-y, +x+y, -x+y
        const int sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
        for (u32 k = 0; k < 4; ++k) {
            corner(true, sx[k], sy[k], t[k]);
            corner(false, sx[k], sy[k], b[k]);
        }
        // The normals stay along the axes even when a block tapers or leans, so it is lit as a
        // straight box.
        const float nFront[3] = {0, 1, 0}, nBack[3] = {0, -1, 0}, nLeft[3] = {-1, 0, 0}, nRight[3] = {1, 0, 0};
        const float nTop[3] = {0, 0, -1}, nBottom[3] = {0, 0, 1};
        // The four walls follow one another round the block: the front ends at the +x+y edge where
        // the right side starts, that one ends where the back starts, and so on. Changing the
        // corner order of a single call would mirror its picture and turn its winding.
        Quad(t[3], t[2], b[2], b[3], nFront, front, g);
        Quad(t[1], t[0], b[0], b[1], nBack, side, g);
        Quad(t[0], t[3], b[3], b[0], nLeft, side, g);
        Quad(t[2], t[1], b[1], b[2], nRight, side, g);
        // The top face has no picture of its own and takes the uppermost tenth of the side region;
        // the bottom face takes the lowest tenth. For TORSO, 0 to 0.6 in v, that is 0 to 0.06 and
        // 0.54 to 0.6, so a look's trim along those edges also covers the caps.
        const Region cap = {side.u0, side.v0, side.u1, side.v0 + (side.v1 - side.v0) * 0.1f};
        Quad(t[0], t[1], t[2], t[3], nTop, cap, g);
        const Region sole = {side.u0, side.v1 - (side.v1 - side.v0) * 0.1f, side.u1, side.v1};
        Quad(b[3], b[2], b[1], b[0], nBottom, sole, g);
    }
    void Block(u32 bone, float x, float y, float z0, float z1, float w0, float d0, float w1, float d1,
               const Region& r) {
        Block(bone, x, y, z0, z1, w0, d0, w1, d1, r, r);
    }
    // Both arms' or legs' blocks at once, mirrored across x.
    template <typename F>
    void Sides(F&& f) {
        // The first argument is the sign of x, the rest are the bones in the order upper arm,
        // forearm, thigh, shin. Shapes multiply their x offset by the sign and ignore the bones
        // they don't need.
        f(-1.0f, ARM_L, FOREARM_L, THIGH_L, SHIN_L);
        f(1.0f, ARM_R, FOREARM_R, THIGH_R, SHIN_R);
    }
    // Closes the mesh and hands back the part's geoset. Each vertex follows a single bone, as the
    // groups made here hold one node apiece. No anchors are set, so parts built this way bring no
    // seams to weld.
    Part Done(u32 material) {
        std::vector<std::vector<u32>> groups;
        for (u32 b : bones)
            groups.push_back({b});
        ModelWriteGeoset g = mesh.Done(material, groups);
        // A model takes its vertices in group order; blocks added to a bone
        // after another's come back to an earlier group.
        std::vector<u32> order(g.vertices.size()), at(g.vertices.size());
        // order maps new places to old ones and at maps old to new. In miniature, vertices with
        // groups 0, 1, 1, 0 give order 0, 3, 1, 2 and at 0, 2, 3, 1.
        for (u32 i = 0; i < order.size(); ++i)
            order[i] = i;
        // The stable sort keeps the vertices of a group in the order they were added, so the
        // output is the same on each run and with each standard library.
        std::stable_sort(order.begin(), order.end(),
                         [&](u32 a, u32 b) { return g.vertices[a].group < g.vertices[b].group; });
        std::vector<ModelWriteVertex> sorted;
        for (u32 i = 0; i < order.size(); ++i) {
            sorted.push_back(g.vertices[order[i]]);
            at[order[i]] = i;
        }
        g.vertices = std::move(sorted);
        // The triangles still name the old places and must be turned over to the new ones, or they
        // would join corners of different blocks.
        for (auto& level : g.levels)
            for (auto& index : level)
                index = (u16)at[index];
        Part p;
        p.vertices = std::move(g.vertices);
        // Only the first level is kept; PutGeoset writes its index count for all three levels of
        // detail.
        p.indices = std::move(g.levels[0]);
        p.groups = std::move(g.groups);
        p.material = material;
        return p;
    }
};

// Regions shared by a shape and its looks.
constexpr Region TORSO = {0, 0, 1, 0.6f}, SLEEVE = {0, 0.6f, 1, 1};
// The three bands share the picture's height without gaps. Looks test the same borders by number,
// so moving one here means moving it in the looks painted on that shape too.
constexpr Region HIPS = {0, 0, 1, 0.25f}, THIGH = {0, 0.25f, 1, 0.6f}, SHIN = {0, 0.6f, 1, 1};
constexpr Region FOREARM = {0, 0, 1, 0.6f}, HAND = {0, 0.6f, 1, 1};
// The skull's front takes the left half and its other walls the right half, the same split that
// Face makes at u = 0.5.
constexpr Region FACE = {0, 0, 0.5f, 1}, HEAD_SIDE = {0.5f, 0, 1, 1};
// The robe look draws its trim at v = 0.4 and 0.85, the borders where the torso ends and the hood
// begins.
constexpr Region ROBE_TORSO = {0, 0, 1, 0.4f}, ROBE_SLEEVE = {0, 0.4f, 1, 0.55f}, ROBE_SKIRT = {0, 0.55f, 1, 0.85f};
constexpr Region HOOD_FRONT = {0, 0.85f, 0.5f, 1}, HOOD_SIDE = {0.5f, 0.85f, 1, 1};

// The shapes: a function of the body builder and how much bigger the piece
// is than the body (clothes over it).
using Shape = std::function<void(Body&)>;

// over is added to full widths and depths, so a side moves out by half of it: the bare chest
// passes 0.4 and a jerkin 0.7, which puts the cloth 0.15 outside the chest before slim. Heights
// don't grow. The two torso blocks have equal measures at z = -58 and so join without a step.
void Chest(Body& b, float over) {
    b.Block(SPINE, 0, 0, -45, -58, 14.4f + over, 9 + over, 17 + over, 10 + over, TORSO);
    b.Block(SPINE, 0, 0, -58, -64, 17 + over, 10 + over, 15 + over, 8.5f + over, TORSO);
    b.Sides([&](float s, u32 arm, u32, u32, u32) {
        b.Block(arm, 10.2f * s, 0, -50.5f, -64, 4.4f + over, 4.8f + over, 5.2f + over, 5.4f + over, SLEEVE);
    });
}
// Neighbouring blocks overlap along z: the thighs reach up to -38 inside hips that start at -36,
// and the shins reach -21.5 where the thighs end at -21. That keeps the joints covered when the
// bones turn against each other.
void Hips(Body& b, float over, bool shins) {
    b.Block(PELVIS, 0, 0, -36, -46, 15 + over, 9 + over, 14.6f + over, 9 + over, HIPS);
    b.Sides([&](float s, u32, u32, u32 thigh, u32 shin) {
        b.Block(thigh, 4.1f * s, 0, -21, -38, 5.4f + over, 5.6f + over, 6.6f + over, 7 + over, THIGH);
        if (shins)
            b.Block(shin, 4.1f * s, 0, -3.5f, -21.5f, 4.2f + over, 4.4f + over, 5.2f + over, 5.4f + over, SHIN);
    });
}
// Forearm and hand both hang on the forearm bone, as the skeleton has no bone for the hand. The
// forearm's top at -51.5 reaches into the sleeve, which ends at -50.5.
void Hands(Body& b, float over) {
    b.Sides([&](float s, u32, u32 fore, u32, u32) {
        b.Block(fore, 10.5f * s, 0.3f, -43, -51.5f, 3.4f + over, 3.6f + over, 4 + over, 4.2f + over, FOREARM);
        b.Block(fore, 10.6f * s, 0.6f, -38, -43, 3.2f + over, 3.8f + over, 3.6f + over, 4 + over, HAND);
    });
}
// top is the z of the shaft's upper end and must lie above the ankle at -4, so be more negative:
// shoes pass -7 and boots -14. The second block is the foot itself, set forward with its sole on
// the ground at z = 0.
void Feet(Body& b, float top) {
    b.Sides([&](float s, u32, u32, u32, u32 shin) {
        b.Block(shin, 4.1f * s, 0, -4, top, 4.6f, 4.8f, 4.6f, 4.8f, ALL);
        b.Block(shin, 4.1f * s, 2.6f, 0, -3.5f, 4.6f, 8.6f, 4.2f, 6, ALL);
    });
}
void Head(Body& b) {
    // The neck starts at -62, inside the chest that ends at -64, and ends at -67, inside the skull
    // that starts at -66.
    b.Block(HEAD, 0, 0, -62, -67, 4.6f, 4.6f, 4.4f, 4.4f, HEAD_SIDE);
    b.Block(HEAD, 0, 0.3f, -66, -75, 7.4f, 8.2f, 7.8f, 8.6f, FACE, HEAD_SIDE);
    // The nose, half sunk into the face. Its region is the patch of the face picture that lies
    // behind it, u 0.2 to 0.3, so Face's shading falls on it as well.
    b.Block(HEAD, 0, 4.6f, -69, -72.5f, 1.4f, 1.4f, 1.2f, 1.8f, {0.2f, 0.55f, 0.3f, 0.7f});
}

// Built at the first call and kept for the program's run, so the pointers FindShape gives out stay
// good as long as the list is not changed.
const std::vector<std::pair<std::string, Shape>>& Shapes() {
    static const std::vector<std::pair<std::string, Shape>> shapes = {
        {"chest", [](Body& b) { Chest(b, 0.4f); }},
        {"hands", [](Body& b) { Hands(b, 0.2f); }},
        {"legs", [](Body& b) { Hips(b, 0.3f, true); }},
        {"feet", [](Body& b) { Feet(b, -7); }},
        {"face", Head},
        {"hair",
         [](Body& b) {
             b.Block(HEAD, 0, -0.4f, -72.5f, -77, 8.4f, 9.2f, 7, 7.6f, {0, 0, 1, 0.4f});
             b.Block(HEAD, 0, -3.8f, -66, -73, 8.2f, 2.4f, 8.6f, 2.8f, {0, 0.4f, 1, 1});
         }},
        {"longhair",
         [](Body& b) {
             b.Block(HEAD, 0, -0.4f, -72.5f, -77, 8.4f, 9.2f, 7, 7.6f, {0, 0, 1, 0.3f});
             // The fall of hair follows the head bone although it reaches down to -56, below the
             // shoulders, so it swings with the head and not with the back.
             b.Block(HEAD, 0, -4, -56, -73, 9.4f, 2.6f, 8.8f, 3, {0, 0.3f, 1, 1});  // down the back
             b.Sides([&](float s, u32, u32, u32, u32) {
                 b.Block(HEAD, 4.2f * s, -0.6f, -64, -72.5f, 1.4f, 6.6f, 1.2f, 8.4f, {0, 0.3f, 1, 1});
             });
         }},
        {"cape",
         [](Body& b) {
             // Hangs from the shoulders to the knees, flaring a little.
             b.Block(SPINE, 0, -6.5f, -42, -63, 16, 0.8f, 14, 0.8f, {0, 0, 1, 0.5f});
             // Meets the upper half at z = -42 with the same width of 16. It follows the pelvis
             // while the upper half follows the spine, so the cape can bend at that line.
             b.Block(PELVIS, 0, -7.6f, -22, -42, 18, 0.8f, 16, 0.8f, {0, 0.5f, 1, 1}, {0, 0.5f, 1, 1}, 0, 1.1f);
         }},
        {"belt",
         [](Body& b) {
             b.Block(PELVIS, 0, 0, -38.5f, -42, 16, 10, 16, 10, {0, 0, 1, 0.4f});
             b.Block(PELVIS, 6.5f, 2.5f, -34, -39, 4, 4, 4, 4, {0, 0.4f, 1, 1});  // the pouch
         }},
        {"mantle",
         [](Body& b) {
             b.Block(SPINE, 0, -0.3f, -55, -65, 22, 12, 15, 9.6f, {0, 0.3f, 1, 1});
             b.Block(SPINE, 0, 0, -63.5f, -66.5f, 12, 10, 10, 9, {0, 0, 1, 0.3f});  // the fur collar
         }},
        {"helm",
         [](Body& b) {
             b.Block(HEAD, 0, 0.3f, -72, -73.5f, 14, 14, 13, 13, {0, 0.55f, 1, 0.7f});  // brim
             // The crown takes v from 0 to 0.55, which puts the coloured band of the kettle look
             // (0.42 to 0.55) round its foot, just above the brim.
             b.Block(HEAD, 0, 0, -73.5f, -79.5f, 9.4f, 10, 6, 6.6f, {0, 0, 1, 0.55f});
         }},
        {"hat",
         [](Body& b) {
             b.Block(HEAD, 0, 0.3f, -73, -74, 20, 20, 19, 19, {0, 0.6f, 1, 1});  // the broad brim
             b.Block(HEAD, 0, 0, -74, -80, 9, 9.6f, 7, 7.6f, {0, 0, 1, 0.6f});
         }},
        {"greathelm",
         [](Body& b) {
             b.Block(HEAD, 0, 0.3f, -63, -78, 10, 10.6f, 9.6f, 10.2f, {0, 0, 0.5f, 1}, {0.5f, 0, 1, 1});
             b.Block(HEAD, 0, 0.3f, -78, -80, 9.6f, 10.2f, 6, 6, {0.5f, 0, 1, 0.2f});
         }},
        {"cone",
         [](Body& b) {
             b.Block(HEAD, 0, 0.3f, -73, -74, 17, 17, 16, 16, {0, 0.8f, 1, 1});
             b.Block(HEAD, 0, 0, -74, -84, 9, 9.6f, 5, 5.2f, {0, 0.35f, 1, 0.8f});
             // The tip is not drawn to a point but to 0.4, and leans back by 2.5. Its region ends
             // at v = 0.35, where that of the block below begins.
             b.Block(HEAD, 0, -1, -84, -93, 5, 5.2f, 0.4f, 0.4f, {0, 0, 1, 0.35f}, {0, 0, 1, 0.35f}, 0, -2.5f);
         }},
        {"cap",
         [](Body& b) {
             b.Block(HEAD, 0, 0.6f, -72.5f, -77.5f, 9, 9.8f, 8, 8.6f, {0, 0, 1, 0.6f});
             b.Block(HEAD, 4, -1, -74, -84, 0.6f, 2.2f, 0.3f, 1.2f, {0, 0.6f, 1, 1}, {0, 0.6f, 1, 1}, 1.5f, -4);
         }},
        {"circlet", [](Body& b) { b.Block(HEAD, 0, 0.3f, -72.5f, -74, 8.4f, 9.2f, 8.4f, 9.2f, ALL); }},
        {"robe",
         [](Body& b) {
             b.Block(SPINE, 0, 0, -45, -58, 15.4f, 10, 17.8f, 10.8f, ROBE_TORSO);
             b.Block(SPINE, 0, 0, -58, -64, 17.8f, 10.8f, 15.6f, 9.4f, ROBE_TORSO);
             b.Sides([&](float s, u32 arm, u32 fore, u32, u32) {
                 b.Block(arm, 10.4f * s, 0, -50.5f, -64, 5.4f, 5.8f, 5.8f, 6, ROBE_SLEEVE);
                 b.Block(fore, 10.6f * s, 0.3f, -42, -51.5f, 7, 7.4f, 5, 5.4f, ROBE_SLEEVE);  // wide cuffs
             });
             // One block on the pelvis covers both legs almost to the ground. It has no leg bones,
             // so a stride moves the legs inside it and leaves the skirt as it is.
             b.Block(PELVIS, 0, 0, -2, -46, 22, 14, 15.8f, 10, ROBE_SKIRT);
             b.Block(HEAD, 0, -0.6f, -63, -79, 10.6f, 11, 8.4f, 9.6f, HOOD_FRONT, HOOD_SIDE);
         }},
        {"jerkin",
         [](Body& b) {
             Chest(b, 0.7f);
             b.Block(PELVIS, 0, 0, -36, -45.5f, 16.2f, 10.2f, 15.6f, 10, TORSO);
         }},
        {"surcoat",
         [](Body& b) {
             Chest(b, 0.7f);
             // Takes the TORSO region a second time, so the skirt repeats the chest's picture, hem
             // included, and needs no room of its own in the rectangle.
             b.Block(PELVIS, 0, 0, -27, -45.5f, 18.6f, 11.4f, 15.8f, 10.2f, TORSO);
         }},
        {"mail", [](Body& b) { Hips(b, 0.6f, true); }},
        {"gauntlets", [](Body& b) { Hands(b, 0.7f); }},
        {"boots", [](Body& b) { Feet(b, -14); }},
    };
    return shapes;
}

// Exact, case-sensitive match; null for an unknown name.
const Shape* FindShape(const std::string& name) {
    for (const auto& [n, shape] : Shapes())
        if (n == name)
            return &shape;
    return nullptr;
}

// --- the looks ---

float Clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}
float Channel(u32 c, u32 shift) {
    return (float)(c >> shift & 0xFF);
}
// Scales the colour channels and ignores the alpha of rgb. k may be above 1: a rivet's 1.2 takes a
// channel of 200 to 240, and one of 240 to 288 on its way into ModelWriteArgb.
u32 Tone(u32 rgb, float k) {
    return ModelWriteArgb(Channel(rgb, 16) * k, Channel(rgb, 8) * k, Channel(rgb, 0) * k);
}
u32 Mix(u32 a, u32 b, float t) {
    t = Clamp01(t);
    return ModelWriteArgb(Channel(a, 16) + (Channel(b, 16) - Channel(a, 16)) * t,
                          Channel(a, 8) + (Channel(b, 8) - Channel(a, 8)) * t,
                          Channel(a, 0) + (Channel(b, 0) - Channel(a, 0)) * t);
}

// One texel as a look sees it: u and v from 0 to 1 in the component's picture, the two colours of
// the piece, and the picture's size. X and Y bring u and v back to whole texels, for patterns that
// must keep their grain at any size.
struct Paint {
    float u, v;
    u32 c1, c2, w, h;
    u32 X() const { return (u32)(u * (float)w); }
    u32 Y() const { return (u32)(v * (float)h); }
    float Noise(u32 cells, u32 seed) const { return ModelWriteFbm(X(), Y(), w > h ? w : h, cells, seed); }
    // Woollen cloth: a fine weave over blotchy dye.
    u32 Weave(u32 c, u32 seed) const {
        // The sum X + Y makes diagonal stripes two texels wide, every second one darkened to 0.9,
        // over the slow change of the noise.
        const float k = (0.82f + 0.18f * Noise(4, seed)) * (((X() + Y()) % 4 < 2) ? 1.0f : 0.9f);
        return Tone(c, k);
    }
    u32 Leather(u32 c, u32 seed) const {
        // Dividing x by 3 and y by 9 stretches the noise, so creases run three times as long down
        // the picture as across it.
        const float crease = ModelWriteNoise((float)X() / 3, (float)Y() / 9, w / 3 + 1, seed + 1);
        return Tone(c, 0.75f + 0.18f * Noise(8, seed) + 0.1f * crease);
    }
    u32 Steel(u32 c, u32 seed) const {
        // Slanting bands of light, one about every 42 texels along X + Y (2 pi / 0.15).
        const float gleam = 0.5f + 0.5f * std::sin((float)(X() + Y()) * 0.15f);
        return Tone(c, 0.78f + 0.14f * gleam + 0.08f * Noise(8, seed));
    }
    // Rows of rings, each shaded from its top.
    u32 Mail(u32 c) const {
        // Rows are three texels high and rings four wide. Odd rows move by two texels, half a
        // ring, so that the rings interlock.
        const u32 row = Y() / 3, x = X() + (row & 1) * 2;
        const bool gap = x % 4 == 0 || Y() % 3 == 0;
        // Of a row's three lines the first is the dark gap, the second gets 0.75 + 0.25 * 1 / 2 =
        // 0.875 and the third 0.75.
        return gap ? Tone(c, 0.35f) : Tone(c, 0.75f + 0.25f * (float)(2 - Y() % 3) / 2);
    }
    // Takes neither of the two colours and uses a fixed seed, so skin has the same base tone in
    // all looks; a different skin comes from the dye, through the mask.
    u32 Skin() const { return Tone(0xE0B090, 0.93f + 0.07f * Noise(8, 321)); }
    u32 Hair(u32 c, u32 streak, u32 seed) const {
        const float strand = ModelWriteNoise((float)X() / 2, (float)Y() / 16, w / 2 + 1, seed);
        // The darker a strand, the more it takes of the streak colour: a quarter at strand 0, none
        // at strand 1.
        return Mix(Tone(c, 0.65f + 0.4f * strand), streak, 0.25f * (1 - strand));
    }
    // A stitched seam where t crosses the edge of a band.
    bool Stitch(float t, float at, float period) const {
        // The seam is less than a texel away from at on either side, and broken into dashes along
        // x: with a period of 3, texels 0 to 2 are thread and 3 to 5 are bare. The period is cut
        // to a whole number and must be at least 1.
        return std::fabs(t - at) * (float)h < 1.0f && (X() / (u32)period) % 2 == 0;
    }
};

using Look = ModelWriteCompositeTexel (*)(const Paint& p);

// The mask says how far the dye takes at this texel: 1 fully, 0 (the default) not at all.
ModelWriteCompositeTexel Texel(u32 argb, float mask = 0) {
    return {argb, mask};
}

// A face in the front half of the picture, skin and an ear round the side.
ModelWriteCompositeTexel Face(const Paint& p, float beard, float freckles) {
    if (p.u >= 0.5f) {
        // The ear is an ellipse round u = 0.75, v = 0.5, an eighth wide and a sixth high to each
        // side of its centre.
        const float eu = (p.u - 0.75f) * 8, ev = (p.v - 0.5f) * 6;
        const bool ear = eu * eu + ev * ev < 1;
        u32 c = ear ? Tone(p.Skin(), 0.88f) : p.Skin();
        if (beard > 0 && p.v > 0.62f && p.u < 0.62f)
            return Texel(p.Hair(p.c2, p.c2, 360), 0);
        if (p.v < 0.22f)
            c = p.Hair(p.c2, p.c2, 361);  // the hairline under hair or hat
        // Hair painted on the head keeps mask 0, or the skin's dye would colour it too.
        return Texel(c, p.v < 0.22f ? 0 : 1);
    }
    // From here on fu runs 0 to 1 over the front half alone. Later steps paint over earlier ones,
    // so their order matters.
    const float fu = p.u * 2, fv = p.v;
    u32 c = p.Skin();
    float mask = 1;
    c = Tone(c, 1.0f - 0.12f * std::fabs(fu - 0.5f));  // rounder towards the sides
    if (fv < 0.2f)
        return Texel(p.Hair(p.c2, p.c2, 362), 0);
    for (float ex : {0.3f, 0.7f}) {
        const float dx = (fu - ex) * 10, dy = (fv - 0.46f) * 18;
        if (dx * dx + dy * dy < 1) {
            // The iris is a circle of 1/22 in the scaled face, inside an eye white 1/10 wide and
            // 1/18 high to each side; the pupil is half the iris across, as 0.25 is 0.5 squared.
            const float ix = (fu - ex) * 22, iy = (fv - 0.46f) * 22;
            c = ix * ix + iy * iy < 1 ? 0xFF3A5A78 : 0xFFF0ECE4;
            if (ix * ix + iy * iy < 0.25f)
                c = 0xFF141414;
            // Eyes and brows keep their own colours under any skin dye; the mouth below takes 0.3
            // of it, so lips follow the skin a little.
            mask = 0;
        }
        if (std::fabs(fu - ex) < 0.12f && std::fabs(fv - 0.38f) < 0.02f) {
            c = Tone(p.c2, 0.9f);  // brows
            mask = 0;
        }
    }
    if (std::fabs(fu - 0.5f) < 0.12f && std::fabs(fv - 0.76f) < 0.018f) {
        c = 0xFF9A4A44;
        mask = 0.3f;
    }
    if (std::fabs(fu - 0.5f) < 0.06f && fv > 0.5f && fv < 0.66f)
        c = Tone(c, 0.9f);  // the nose's shadow
    // The gap left for the mouth (0.14 by 0.03) is wider than the mouth itself (0.12 by 0.018), so
    // a rim of skin shows round the lips.
    if (beard > 0 && fv > 0.66f && !(std::fabs(fu - 0.5f) < 0.14f && std::fabs(fv - 0.76f) < 0.03f))
        return Texel(p.Hair(p.c2, p.c2, 363), 0);
    // Specks of two by two texels, about one in 23, on the cheeks beside the nose. The hash
    // depends on the place alone, so the same picture comes out each time.
    if (freckles > 0 && fv > 0.5f && fv < 0.66f && std::fabs(fu - 0.5f) > 0.1f &&
        ModelWriteHash(p.X() / 2, p.Y() / 2, 17) % 23 == 0)
        c = Tone(c, 0.78f);
    return Texel(c, mask);
}

// Looks are plain function pointers, so the lambdas can't capture: whatever a look needs must come
// in through Paint. The numbers handed to the materials are noise seeds, which keep two cloths
// from showing the same blotches.
const std::vector<std::pair<std::string, Look>>& Looks() {
    static const std::vector<std::pair<std::string, Look>> looks = {
        // --- skin textures of the base parts: the skin is dyed, not the clothes ---
        {"shirt",
         [](const Paint& p) {
             // The band of the SLEEVE region: this shirt leaves the arms bare, and as skin they
             // take the dye.
             if (p.v >= 0.6f)
                 return Texel(p.Skin(), 1);
             const bool lace = std::fabs(p.u - 0.5f) < 0.03f && p.v < 0.15f;
             const bool hem = p.v > 0.55f || p.Stitch(p.v, 0.05f, 3);
             return Texel(lace ? Tone(p.c2, 0.8f) : hem ? Tone(p.Weave(p.c1, 401), 0.85f) : p.Weave(p.c1, 401));
         }},
        {"bare",
         [](const Paint& p) {
             const bool knuckle = p.v > 0.85f && (p.X() / 3) % 3 == 0;
             return Texel(knuckle ? Tone(p.Skin(), 0.9f) : p.Skin(), 1);
         }},
        {"breeches",
         [](const Paint& p) {
             if (p.v < 0.08f) {
                 const bool buckle = std::fabs(p.u - 0.5f) < 0.05f;
                 return Texel(buckle ? p.Steel(0xC8A040, 411) : p.Leather(p.c2, 412));
             }
             // The darker knee runs across v = 0.6, where the thigh's region ends and the shin's
             // begins, so it shows on both blocks.
             const bool patch = p.v > 0.5f && p.v < 0.62f;
             const u32 c = p.Weave(p.c1, 413);
             return Texel(patch ? Tone(c, 0.85f) : c);
         }},
        {"shoes",
         [](const Paint& p) { return Texel(p.v > 0.86f ? p.Leather(p.c2, 421) : p.Leather(p.c1, 422)); }},
        {"plain", [](const Paint& p) { return Face(p, 0, 0); }},
        {"bearded", [](const Paint& p) { return Face(p, 1, 0); }},
        {"freckled", [](const Paint& p) { return Face(p, 0, 1); }},
        // --- hair, on the armour blit: the hair colour dyes all of it ---
        {"short", [](const Paint& p) { return Texel(p.Hair(p.c1, p.c2, 431), 1); }},
        {"cropped",
         [](const Paint& p) { return Texel(Tone(p.Hair(p.c1, p.c2, 432), 0.8f + 0.2f * (float)(p.Y() % 2)), 1); }},
        {"long", [](const Paint& p) { return Texel(p.Hair(p.c1, p.c2, 433), 1); }},
        {"braid",
         [](const Paint& p) {
             // Plaited strands down the back.
             const float t = std::fabs(std::sin((p.u * 6 + p.v * 10) * MODEL_WRITE_PI));
             // Lines of equal 6u + 10v slant across the picture; the absolute sine gives a ridge
             // for each whole step, six across and ten down.
             return Texel(Tone(p.Hair(p.c1, p.c2, 434), 0.7f + 0.3f * t), 1);
         }},
        // The cape on the back: cloth with a hem and a round device on the
        // emblem's place, where a guild's cape paints over it.
        {"tabard",
         [](const Paint& p) {
             const float x = p.u * 256, y = p.v * 128;
             const float dx = (x - 168) / 40, dy = (y - 56) / 40;
             // The squared distance from the centre at (168, 56) in units of the radius, 40 texels
             // of a 256 by 128 picture. The inner disc ends at 0.55, about 30 texels out, and the
             // ring fills the rest. The whole device lies clear of the hem.
             const float r = dx * dx + dy * dy;
             if (r < 1)
                 return Texel(r < 0.55f ? p.Weave(p.c2, 441) : p.Weave(0xE8D8A0, 442), 0);
             const bool hem = x < 6 || x > 250 || y > 118;
             return Texel(hem ? p.Weave(0xC8A040, 443) : p.Weave(p.c1, 444), 1);
         }},
        // --- armour textures: the mask marks the dyed cloth ---
        {"surcoat",
         [](const Paint& p) {
             // Mail on the sleeves, and on the first tenth of the torso region, which the chest's
             // top faces take, so the shoulders show mail as well.
             if (p.v >= 0.6f || p.v < 0.06f)
                 return Texel(p.Mail(p.c2));
             const bool hem = p.v > 0.54f || p.Stitch(p.v, 0.1f, 3);
             const bool cross = std::fabs(p.u - 0.25f) < 0.04f || (std::fabs(p.v - 0.24f) < 0.03f && p.u < 0.5f);
             const u32 cloth = p.Weave(p.c1, 451);
             // The cross is tested before the hem, so its upright runs through the hem to the
             // bottom, and it stays undyed while the cloth takes the colour.
             return Texel(cross ? p.Weave(0xE8E0C8, 452) : hem ? Tone(cloth, 0.8f) : cloth, cross ? 0 : 1);
         }},
        {"mail",
         [](const Paint& p) {
             const bool strap = p.v > 0.6f && (std::fabs(p.v - 0.72f) < 0.03f || std::fabs(p.v - 0.9f) < 0.03f);
             return strap ? Texel(p.Leather(p.c2, 461), 1) : Texel(p.Mail(p.c1));
         }},
        {"gauntlets",
         [](const Paint& p) {
             if (p.v < 0.6f) {
                 const bool rivet = (p.X() % 16 == 8) && std::fabs(p.v - 0.1f) < 0.02f;
                 return Texel(rivet ? p.Steel(p.c1, 471) : p.Leather(p.c2, 472), rivet ? 0 : 1);
             }
             const bool plate = (p.Y() % 6) == 0;
             return Texel(plate ? Tone(p.Steel(p.c1, 473), 0.6f) : p.Steel(p.c1, 473));
         }},
        {"boots",
         [](const Paint& p) {
             if (p.v < 0.22f)
                 return Texel(p.Weave(p.c2, 481), 1);
             return Texel(p.v > 0.9f ? Tone(p.Leather(p.c1, 482), 0.5f) : p.Leather(p.c1, 483));
         }},
        {"kettle",
         [](const Paint& p) {
             if (p.v > 0.42f && p.v < 0.55f)
                 return Texel(p.Weave(p.c2, 491), 1);
             const bool rivet = p.X() % 12 == 6 && std::fabs(p.v - 0.6f) < 0.03f;
             return Texel(rivet ? Tone(p.Steel(p.c1, 492), 1.2f) : p.Steel(p.c1, 492));
         }},
        {"fur",
         [](const Paint& p) {
             // The border at 0.3 is the one between the mantle shape's collar and its shoulder
             // piece; the fur above it is left undyed.
             if (p.v < 0.3f) {
                 const float tuft = ModelWriteNoise((float)p.X() / 2, (float)p.Y() / 3, p.w / 2 + 1, 501);
                 return Texel(Tone(p.c2, 0.7f + 0.35f * tuft));
             }
             const bool hem = p.v > 0.94f;
             return Texel(hem ? Tone(p.Weave(p.c1, 502), 0.75f) : p.Weave(p.c1, 502), 1);
         }},
        {"belt",
         [](const Paint& p) {
             if (p.v < 0.4f) {
                 const bool buckle = std::fabs(p.u - 0.5f) < 0.05f;
                 return Texel(buckle ? p.Steel(p.c2, 511) : p.Leather(p.c1, 512), buckle ? 0 : 1);
             }
             const bool flap = p.v < 0.6f;
             return Texel(flap ? Tone(p.Leather(p.c1, 513), 0.8f) : p.Leather(p.c1, 514), 1);
         }},
        {"jerkin",
         [](const Paint& p) {
             if (p.v >= 0.6f)
                 return Texel(p.Weave(0xD8D0B8, 521));  // linen sleeves under it
             const bool lacing = std::fabs(p.u - 0.5f) < 0.02f && p.v < 0.35f && p.Y() % 4 < 2;
             const bool seam = p.Stitch(p.v, 0.3f, 3) || p.Stitch(p.u, 0.25f, 3) || p.Stitch(p.u, 0.75f, 3);
             const u32 c = p.Leather(p.c1, 522);
             return Texel(lacing ? Tone(p.c2, 0.8f) : seam ? Tone(p.c2, 1.1f) : c, lacing || seam ? 0 : 1);
         }},
        {"robe",
         [](const Paint& p) {
             if (p.v >= 0.85f && p.u < 0.5f) {
                 // The hood's opening: deep shadow with a rim of cloth.
                 const float du = (p.u - 0.25f) * 4, dv = (p.v - 0.93f) * 16;
                 // An ellipse round u = 0.25, v = 0.93, a quarter wide and a sixteenth high to
                 // each side, so it ends just inside the hood's region. Its middle is the lighter
                 // part, and cloth is left standing as the rim.
                 if (du * du + dv * dv < 1)
                     return Texel(Tone(p.c1, 0.12f + 0.1f * (1 - du * du)));
             }
             const float edge = std::fmin(std::fabs(p.v - 0.4f), std::fabs(p.v - 0.85f));
             // Widths are measured in texels, three along the two borders and two beside the
             // centre line, so the trim keeps its thickness at other picture sizes.
             const bool trim = edge * (float)p.h < 3 || std::fabs(p.u - 0.5f) * (float)p.w < 2;
             return Texel(trim ? p.Weave(p.c2, 531) : p.Weave(p.c1, 532), trim ? 0 : 1);
         }},
        {"straw",
         [](const Paint& p) {
             if (p.v > 0.45f && p.v < 0.6f)
                 return Texel(p.Weave(p.c2, 541), 1);
             // Each band of three rows is moved by 1.6 against the next, about half the period of
             // the absolute sine, so bright straws lie beside dark ones.
             const float plait = std::fabs(std::sin(((float)p.X() * 0.5f + (float)(p.Y() / 3 % 2) * 1.6f)));
             return Texel(Tone(p.c1, 0.75f + 0.25f * plait));
         }},
        {"visor",
         [](const Paint& p) {
             if (p.u < 0.5f) {
                 const bool slit = std::fabs(p.v - 0.42f) < 0.03f && std::fabs(p.u - 0.25f) < 0.2f;
                 const bool holes = p.v > 0.6f && p.v < 0.8f && p.u > 0.3f && p.u < 0.45f && p.X() % 4 == 0 &&
                                    p.Y() % 4 == 0;
                 // The slit is taken out of the crossbar, which is twice as high, so bright metal
                 // frames it above and below. Openings are returned first, and a hole on the cross
                 // stays black.
                 const bool cross = std::fabs(p.u - 0.25f) < 0.02f || (std::fabs(p.v - 0.42f) < 0.06f && !slit);
                 if (slit || holes)
                     return Texel(0xFF101010);
                 if (cross && p.v > 0.1f)
                     return Texel(p.Steel(p.c2, 551), 1);
             }
             return Texel(p.Steel(p.c1, 552));
         }},
        {"wizard",
         [](const Paint& p) {
             // The picture is cut into cells of six texels and about one in 29 holds a star. In
             // it, column 3 and row 3 are drawn from 2 to 5, which makes a small plus sign clear
             // of the cell's top and left edges.
             const bool star = ModelWriteHash(p.X() / 6, p.Y() / 6, 561) % 29 == 0 && p.X() % 6 > 1 && p.Y() % 6 > 1 &&
                               (p.X() % 6 == 3 || p.Y() % 6 == 3);
             if (p.v > 0.72f && p.v < 0.8f)
                 return Texel(p.Weave(p.c2, 562));
             return Texel(star ? Tone(p.c2, 1.1f) : p.Weave(p.c1, 563), star ? 0 : 1);
         }},
        {"feather",
         [](const Paint& p) {
             if (p.v >= 0.6f) {
                 const bool quill = std::fabs(p.u - 0.5f) < 0.04f;
                 const float vane = 0.85f + 0.15f * std::sin((float)p.Y() * 1.3f + p.u * 8);
                 return Texel(quill ? Tone(p.c2, 0.7f) : Tone(p.c2, vane));
             }
             return Texel(p.Stitch(p.v, 0.5f, 3) ? Tone(p.c1, 0.6f) : p.Weave(p.c1, 571), 1);
         }},
        {"gold",
         [](const Paint& p) {
             const float du = (p.u - 0.5f) * 30, dv = (p.v - 0.5f) * 3;
             // The stone is brightest along its middle, 1.2 times the second colour, and falls to
             // 0.8 at its sides.
             if (du * du + dv * dv < 1)
                 return Texel(Tone(p.c2, 0.8f + 0.4f * (1 - du * du)));
             return Texel(p.Steel(p.c1, 581));
         }},
    };
    return looks;
}

// --- weapons and the troll ---

// A tapered block along a line: a limb, a blade, a haft.
void Limb(Mesh& m, const float a[3], const float b[3], float w0, float d0, float w1, float d1) {
    // a and b must differ, as the direction is divided by their distance. Each end has its own
    // width and depth; a width of 0 would fold that end's cap into a line, so the sword's tip
    // stops at 0.1.
    float dir[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float len = ModelWriteLength(dir);
    for (float& v : dir)
        v /= len;
    // Any axis not nearly parallel to the line will do to build the cross-section from: x in
    // general, y when the line itself runs along x, as the shield's boss does.
    const float ref[3] = {std::fabs(dir[0]) < 0.9f ? 1.0f : 0.0f, std::fabs(dir[0]) < 0.9f ? 0.0f : 1.0f, 0};
    // Width runs along s, depth along t. For a line without an x part, such as the sword's, s lies
    // in the y-z plane and t along x, so the guard's 8 spreads in the plane of the swing and the
    // blade's 0.7 is its thickness sideways.
    float s[3] = {dir[1] * ref[2] - dir[2] * ref[1], dir[2] * ref[0] - dir[0] * ref[2], dir[0] * ref[1] - dir[1] * ref[0]};
    const float sl = ModelWriteLength(s);
    for (float& v : s)
        v /= sl;
    // Needs no scaling: dir and s are both of length 1 and at right angles.
    const float t[3] = {dir[1] * s[2] - dir[2] * s[1], dir[2] * s[0] - dir[0] * s[2], dir[0] * s[1] - dir[1] * s[0]};
    float c[8][3];
    // The bits of i name the corner: bit 0 the side along s, bit 1 the side along t, bit 2 the
    // end. Corner 5, for one, is at b, on the plus side of s and the minus side of t.
    for (u32 i = 0; i < 8; ++i) {
        const bool end = i >= 4;
        const float w = (end ? w1 : w0) / 2 * ((i & 1) ? 1 : -1), d = (end ? d1 : d0) / 2 * ((i & 2) ? 1 : -1);
        const float* o = end ? b : a;
        for (u32 k = 0; k < 3; ++k)
            c[i][k] = o[k] + s[k] * w + t[k] * d;
    }
    const float mid[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    const float uv = 1.0f / 16;
    // Opposite faces list their corners the same way round, so their order alone doesn't say which
    // way is out; the block's centre goes along with each for that.
    m.Face({c[0], c[1], c[5], c[4]}, mid, uv);
    m.Face({c[2], c[3], c[7], c[6]}, mid, uv);
    m.Face({c[0], c[2], c[6], c[4]}, mid, uv);
    m.Face({c[1], c[3], c[7], c[5]}, mid, uv);
    m.Face({c[0], c[1], c[3], c[2]}, mid, uv);
    m.Face({c[4], c[5], c[7], c[6]}, mid, uv);
}

// The figure's textures the weapons borrow (their order in the figure's set).
constexpr u32 FIGURE_TUNIC = 0, FIGURE_LEATHER = 3, FIGURE_STEEL = 4, FIGURE_TRIM = 8;

std::vector<u8> CollisionFile(float radius, float height) {
    ModelWriteBytes cylinders;
    cylinders.U32(MODEL_CYLINDER_VERSION);
    cylinders.U32(1);
    cylinders.U32(0);
    cylinders.F3(radius, height, 0);
    return ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_COLLISION_POINTS, ModelWriteDwords({MODEL_COLLISION_POINT_VERSION, 0})},
                                            {MODEL_CHUNK_CYLINDERS, cylinders.out},
                                            {MODEL_CHUNK_CLASS_FLAGS, ModelWriteDwords({MODEL_CLASS_FLAGS_VERSION, 1, 1})}});
}

// Gives each geoset a material with its own index, so textures must hold one entry per geoset in
// the same order. The packed file is made from the expanded one, which fixes the order of the
// calls.
ModelWriteCompositeModel Finish(std::vector<ModelWriteGeoset> geosets, const std::vector<u32>& textures,
                                ModelWriteSkeletonDesc skeleton, float radius, float height) {
    std::vector<ModelWriteMaterial> mtls;
    for (size_t i = 0; i < geosets.size(); ++i)
        mtls.push_back({0x0, 1, 0, (u8)i});
    const std::vector<u8> geometry = ModelWriteSceneGeometry(mtls, geosets);
    ModelWriteCompositeModel out;
    const ModelWriteSceneModel scene = ModelWriteSceneFile(geometry, skeleton, textures);
    out.expanded = ModelWriteSceneExpanded(scene);
    out.packed = ModelWritePack(out.expanded, CollisionFile(radius, height), skeleton, {});
    out.textures = textures;
    return out;
}

}  // namespace

bool ModelWriteCompositeShapeKnown(const std::string& shape) {
    return FindShape(shape) != nullptr;
}

bool ModelWriteCompositeShape(const std::string& shape, u32 sex, u32 blit, const ModelWriteCompositeRect& rect,
                              ModelWritePartDesc* out) {
    const Shape* f = FindShape(shape);
    // Both checks come before MODEL_WRITE_BLIT_DIMS is indexed, and out is left untouched on
    // failure.
    if (!f || blit >= MODEL_WRITE_BLITS)
        return false;
    Body b;
    // The rectangle, texture size and width factor have to be in place before the shape runs,
    // since it writes finished coordinates into the vertices.
    b.rect = rect;
    b.texW = (float)MODEL_WRITE_BLIT_DIMS[blit][0];
    b.texH = (float)MODEL_WRITE_BLIT_DIMS[blit][1];
    b.slim = sex ? 0.9f : 1.0f;
    (*f)(b);
    *out = ModelWritePartDesc{};
    // The part's one material takes its blit slot (1 to 3 for blits 0 to 2)
    // from the three names.
    out->materials = {{blit, 0, blit + 1}};
    out->geosets = {b.Done(0)};
    return true;
}

bool ModelWriteCompositeLookKnown(const std::string& look) {
    for (const auto& [n, l] : Looks())
        if (n == look)
            return true;
    return false;
}

ModelWriteCompositeTexel ModelWriteCompositePaint(const std::string& look, float u, float v, u32 c1, u32 c2,
                                                  u32 width, u32 height) {
    // Searches the list by name for each texel asked for. An unknown name gives a flat, undyed
    // grey instead of an error, so a caller that must know asks ModelWriteCompositeLookKnown
    // first.
    for (const auto& [n, l] : Looks())
        if (n == look)
            return l(Paint{u, v, c1, c2, width, height});
    return {0xFF808080, 0};
}

ModelWriteSkeletonDesc ModelWriteCompositeFigureSkeleton(float scale) {
    ModelWriteSkeletonDesc d = ModelWriteFigureSkeleton();
    d.flags = MODEL_SKEL_HEADER_FLAG_PROPERTY;  // composited; no impostor
    // Replaces the whole flag word, so other flags a figure's node may have had are gone. Nodes
    // past the eleven keep theirs.
    for (u32 i = 0; i < BONES && i < d.nodes.size(); ++i)
        d.nodes[i].flags = PARENT[i];
    // The figure marks a spot over its head there; on a character the point
    // is the head itself, where it sits on the neck.
    for (ModelWriteSkeletonDesc::ActionPoint& p : d.actionPoints)
        if (p.key == KEY_HEAD_POINT && p.node == HEAD)
            p.x = p.y = p.z = 0;
    d.finalPop = 0;
    // The size goes into the skeleton and not into the vertices, so the same parts serve figures
    // of different scale.
    d.scale = scale;
    d.soundEffects.clear();
    d.soundFiles.clear();
    return d;
}

// Builds two meshes, steel as geoset 0 and grip as geoset 1; each branch lists its textures in
// that order and sets the collision size if the default doesn't fit. The origin is the point where
// the hand holds the weapon.
ModelWriteCompositeModel ModelWriteCompositeWeapon(const std::string& name) {
    const auto figure = [](u32 t) { return MODEL_WRITE_FIGURE_TEXTURES + t; };
    Mesh steel, grip;
    float radius = 10, height = 40;
    std::vector<u32> textures;
    if (name == "sword") {
        // Held at the grip, the blade forward and down as the figure holds its own.
        const float drop = 0.85f, dir[3] = {0, std::cos(drop), std::sin(drop)};
        // A point l units along the blade's line from the fist. As +z is down, the angle of 0.85,
        // about 49 degrees, tilts the blade forward and down.
        auto at = [&](float l, float out[3]) {
            for (u32 k = 0; k < 3; ++k)
                out[k] = l * dir[k];
        };
        float a[3], b[3];
        // The pieces lie end to end on that line: pommel -5.2 to -4, grip to 3, guard to 4.2,
        // blade to 32 and tip to 36. a and b are used again for each, after Limb has read them.
        at(-4, a), at(3, b);
        Limb(grip, a, b, 1.4f, 1.4f, 1.4f, 1.4f);
        at(-5.2f, a), at(-4, b);
        Limb(steel, a, b, 2.2f, 2.2f, 2.2f, 2.2f);  // the pommel
        at(3, a), at(4.2f, b);
        Limb(steel, a, b, 8, 1.6f, 8, 1.6f);
        at(4.2f, a), at(32, b);
        Limb(steel, a, b, 2.4f, 0.7f, 1.9f, 0.5f);
        at(32, a), at(36, b);
        Limb(steel, a, b, 1.9f, 0.5f, 0.1f, 0.1f);
        textures = {figure(FIGURE_STEEL), figure(FIGURE_LEATHER)};
    } else if (name == "bow") {
        // Upright in the fist, the limbs curving back to the string.
        const float pts[5][3] = {{0, -3, 26}, {0, 0, 13}, {0, 1, 0}, {0, 0, -13}, {0, -3, -26}};
        for (u32 i = 0; i < 4; ++i)
            Limb(grip, pts[i], pts[i + 1], 1.6f, 1.8f, 1.6f, 1.8f);
        const float s0[3] = {0, -3.2f, 26}, s1[3] = {0, -3.2f, -26};
        Limb(steel, s0, s1, 0.25f, 0.25f, 0.25f, 0.25f);
        // The string is the bow's only piece in the steel mesh, so entry 0 names the trim texture
        // here.
        textures = {figure(FIGURE_TRIM), figure(FIGURE_LEATHER)};
        radius = 6, height = 52;
    } else if (name == "shield") {
        // A round board on the forearm, facing out, with a boss and a rim.
        const float a[3] = {-2.5f, 0, 0}, b[3] = {-3.5f, 0, 0};
        // A slat crosses the board through its centre, 24 units from rim to rim, so eight of them
        // over half a turn, 22.5 degrees apart, go all the way round.
        for (u32 k = 0; k < 8; ++k) {
            const float t = MODEL_WRITE_PI * (float)k / 8;
            const float e0[3] = {-3, std::cos(t) * 12, std::sin(t) * 12}, e1[3] = {-3, -std::cos(t) * 12, -std::sin(t) * 12};
            Limb(grip, e0, e1, 1.2f, 9.6f, 1.2f, 9.6f);
        }
        Limb(steel, a, b, 1, 1, 1, 1);
        const float boss0[3] = {-3.6f, 0, 0}, boss1[3] = {-6, 0, 0};
        Limb(steel, boss0, boss1, 5, 5, 2.5f, 2.5f);
        textures = {figure(FIGURE_STEEL), figure(FIGURE_TUNIC)};
        radius = 12, height = 24;
    } else {
        // An unknown name gives an empty model, with no files and no textures.
        return {};
    }
    std::vector<ModelWriteGeoset> geosets = {steel.Done(0), grip.Done(1)};
    return Finish(std::move(geosets), textures, ModelWriteStill(0x5C3E0001, 1, radius, height), radius, height);
}

namespace {

// The troll: hunched and heavy, long arms, a loincloth; one skin texture
// (the blit slot 0) painted as one picture: hide above, cloth below.
void Troll(Body& b, bool gear) {
    // The bands lie below each other in one picture, so hide and gear can share a texture. The
    // gear is built apart from the hide so that it can be a part file of its own.
    const Region hide = {0, 0, 1, 0.7f}, cloth = {0, 0.7f, 1, 0.85f}, bone = {0, 0.85f, 1, 1};
    if (gear) {
        b.Block(PELVIS, 0, 0, -30, -44, 24, 16, 21, 14, cloth);
        b.Block(SPINE, 0, 1, -58, -62, 26, 16, 22, 14, bone);  // a collar of bones
        return;
    }
    b.Block(PELVIS, 0, 0, -34, -46, 22, 14, 20, 13, hide);
    // The top is pushed 3 forward, from y = 1 to 4, and the head sits at 6: that makes the stoop.
    b.Block(SPINE, 0, 1, -44, -62, 20, 14, 26, 16, hide, hide, 0, 3);
    b.Block(HEAD, 0, 6, -60, -70, 11, 12, 10, 11, hide);
    b.Sides([&](float s, u32 arm, u32 fore, u32 thigh, u32 shin) {
        b.Block(arm, 13 * s, 1, -46, -63, 7, 7, 8, 8, hide);
        b.Block(fore, 14 * s, 2, -30, -47, 8, 8, 7, 7, hide);
        b.Block(thigh, 6 * s, 0, -20, -38, 8, 8, 9, 9, hide);
        // There is no foot block; the shins widen to a depth of 9 and stand on z = 0 themselves.
        b.Block(shin, 6 * s, 0, 0, -21, 7, 9, 7, 7, hide);
    });
}

}  // namespace

ModelWriteCompositeModel ModelWriteCompositeMonster(u32 skinTexture) {
    Body b;
    b.rect = {0, 0, 256, 256};
    b.texW = b.texH = 256;
    Troll(b, false);
    // The gear adds blocks to the pelvis and spine after the limbs were built, so its vertices
    // belong to groups 0 and 1 again. This is the case Body::Done sorts for.
    Troll(b, true);
    // The skin stage names blit slot 0, which a class's hue shift adjusts.
    ModelWritePartDesc d;
    d.classFlags = 0;  // a whole model, not a part to combine
    d.materials = {{0, 0, 1}};
    d.geosets = {b.Done(0)};
    const std::vector<u8> geometry = ModelWritePartGeometry(d);
    ModelWriteCompositeModel out;
    // Takes the figure's skeleton as it is, without the parent words of the composited one, since
    // this model is complete and nothing is combined onto it.
    ModelWriteSkeletonDesc skeleton = ModelWriteFigureSkeleton();
    skeleton.soundEffects.clear();
    skeleton.soundFiles.clear();
    const ModelWriteSceneModel scene = ModelWriteSceneFile(geometry, skeleton, {skinTexture});
    out.expanded = ModelWriteSceneExpanded(scene);
    out.packed = ModelWritePack(out.expanded, CollisionFile(26, 90), skeleton, {});
    out.textures = {skinTexture};
    return out;
}

// The hide or the gear alone, as a part file to combine. Both use the whole 256 by 256 rectangle,
// so they sample the same picture, and the class flags keep the description's default where the
// whole troll sets 0. The texture goes in by name, made from its file id.
std::vector<u8> ModelWriteCompositeMonsterPart(bool gear, u32 skinTexture) {
    Body b;
    b.rect = {0, 0, 256, 256};
    b.texW = b.texH = 256;
    Troll(b, gear);
    ModelWritePartDesc d;
    d.materials = {{0, 0, 1}};
    d.geosets = {b.Done(0)};
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(skinTexture, name);
    return ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_GEOMETRY, ModelWritePartGeometry(d)},
                                            {MODEL_CHUNK_TEXTURE_NAMES, ModelWriteStringList({name})}});
}
