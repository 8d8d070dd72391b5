// Scene graphics as the engine modules use them: geosets, models and the
// transform stack. Handles are closed with HandleClose.
#pragma once

#include "Engine/Gr/Gr.h"

enum : u32 {
    GR_FVF_XYZ_TEX1 = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1),  // 20 bytes a vertex
};

// --- matrices (GrMatrix.cpp) ---
// Classification bits of GrMatrix::flags; a product carries both factors' bits.
enum : u32 {
    GR_MATRIX_ROTATION = 0x1,           // an off-diagonal linear term
    GR_MATRIX_SCALE = 0x2,              // a row of the linear part is not of unit length
    GR_MATRIX_NON_UNIFORM_SCALE = 0x4,  // the rows differ in length
    GR_MATRIX_SHEAR = 0x8,
    GR_MATRIX_ORTHO = 0x10,  // an orthographic projection
};
// Parts that GrMatrix::RemoveParts takes out.
enum : u32 {
    GR_MATRIX_REMOVE_TRANSLATION = 1,
    GR_MATRIX_REMOVE_ROTATION = 2,
    GR_MATRIX_REMOVE_SCALE = 4,
};

// A point p lies outside (on the culled side) when n.p + d > 0.
using GrPlane = MathPlane;

// An affine transform for column vectors: p'.x = m[0][0] x + m[0][1] y +
// m[0][2] z + m[0][3], and so on; the fourth row is (0, 0, 0, 1). A product
// A x B applies B first. None of the operations allocates.
struct GrMatrix {
    float m[3][4];
    u32 flags;

    void SetIdentity();
    // this = a x b; either may be this.
    void SetProduct(const GrMatrix& a, const GrMatrix& b);
    // this = src x R, R having the given rows; flags extraFlags | src.flags.
    void SetProductRows(const GrMatrix& src, const float row0[4], const float row1[4], const float row2[4],
                        u32 extraFlags);
    // this = R x src.
    void SetRowsProduct(const float row0[4], const float row1[4], const float row2[4], u32 extraFlags,
                        const GrMatrix& src);
    // this = src x translation(t).
    void SetTranslated(const GrMatrix& src, const Vec3* t);
    // this = translation(t) x src.
    void SetOffset(const Vec3* t, const GrMatrix& src);
    // Copies the rows and classifies them (never sets GR_MATRIX_SHEAR).
    void SetRows(const float row0[4], const float row1[4], const float row2[4]);
    // The 2-D affine transform with rows (a.x, a.y, a.z) and (b.x, b.y, b.z).
    void SetRows2d(const Vec3* a, const Vec3* b);
    // The largest row length (approximate), 1 without GR_MATRIX_SCALE.
    float GetMaxScale() const;
    // A matrix whose determinant is at most 1e-8 (mirrors too) becomes all zeros.
    void Invert();
    // Rotation with uniform scale only.
    void InvertUniform();
    void RemoveParts(u32 partFlags);
    // Rows normalize(up x dir), normalize(dir x row 0) and dir itself, so that pos maps to the origin.
    void SetLookDir(const Vec3* pos, const Vec3* dir, const Vec3* up);
    // The inverse applied without inverting: rotation with uniform scale only.
    void InverseTransformPoint(Vec3* out, float x, float y, float z) const;
    void InverseTransformVector(Vec3* out, float x, float y, float z) const;
};

// The plane through a, b and c, its normal (c - b) x (a - b) made unit length.
void GrPlaneFromPoints(GrPlane* out, const Vec3& a, const Vec3& b, const Vec3& c);

// --- bounding volumes (GrBound.cpp) ---
// A box and a sphere around one centre; all zeros is the empty bound.
struct GrBound {
    Vec3 m_center;
    Vec3 m_boxExtent;  // half sizes along x, y, z
    float m_sphereRadius;

    void Clear() { *this = {}; }
    // The box between two corners, in either order.
    void SetBox(const Vec3& a, const Vec3& b);
    // Points stride bytes apart; count 0 gives the empty bound.
    void SetPoints(u32 count, const Vec3* first, u32 stride);
    // Spheres of four floats {x, y, z, r}; count must not be 0.
    void SetSpheres(u32 count, const float* spheres);
    float PlaneDistance(const GrPlane* plane) const;
    // Touching boxes do not overlap.
    bool IntersectsBox(const Vec3& min, const Vec3& max) const;
    // The sphere widened by slope units for each unit along the unit direction.
    bool IntersectRay(const Vec3& origin, const Vec3& dir, float slope) const;
    // Distance along the unit direction to the sphere, 0 from inside, +infinity on a miss.
    float RayEntryDistance(const Vec3& origin, const Vec3& dir) const;
    // planes: four sides (0 faces 2, 1 faces 3) and the far plane, normals
    // outward; depthRange: near-plane centre to far-rectangle centre;
    // occluders in groups of five. When visible, outDepth is the nearest
    // point's depth mapped like the projection's into [1/1024, 1].
    bool TestView(const GrPlane planes[5], float depthRange, u32 occluderPlaneCount, const GrPlane* occluderPlanes,
                  float* outDepth) const;
};

// --- geometry sets (GrGeoset.cpp) ---
// Flags of the geometry-set calls: the set takes over the caller's MemAlloc
// block and frees it when it goes; without them the data is copied.
enum : u32 {
    GR_GEOSET_ADOPT_INDICES = 0x1,
    GR_GEOSET_ADOPT_VERTICES = 0x2,
};
// Triangles; interactive context only. Null when the data is refused (an
// index past the vertices, a byte size past the limits, an adopted block
// smaller than its count), with a log line.
HGrGeoset GrGeosetCreate(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount, const u16* indices,
                         u32 flags);
// Each vertex carries its group number behind the position (GR_FVF_GROUP),
// vertices in increasing group order; group g follows groupTransformCounts[g]
// (1 to 4; null: 1 each) entries of transformIndices (null: zeros), taken
// group after group. Also null for a group number, count or transform index
// out of range.
HGrGeoset GrGeosetCreateGrouped(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount, const u16* indices,
                                u32 groupCount, const u32* groupTransformCounts, u32 transformIndexCount,
                                const u32* transformIndices, u32 flags);
// A new set with the source's vertices and groups and these indices.
HGrGeoset GrGeosetCreateWithIndices(HGrGeoset source, u32 indexCount, const u16* indices, u32 flags);
// Replaces the indices and the count of vertices in use (a prefix); refused
// data leaves the set as it was.
void GrGeosetSetIndices(HGrGeoset geoset, u32 indexCount, const u16* indices, u32 vertexCountInUse, u32 flags);
// Picking against a set placed by the current world matrix. dir should be of
// unit length; *dist is the farthest distance of interest on entry and is
// lowered to the nearest front face touched. 1 when it was lowered. Slope
// (the cone's widening per unit of distance) or radius 0: a thin ray.
int GrGeosetIntersectCone(HGrGeoset geoset, const Vec3* origin, const Vec3* dir, float slope, float* dist);
int GrGeosetIntersectCylinder(HGrGeoset geoset, const Vec3* origin, const Vec3* dir, float radius, float* dist);
// Appends the full vertex records (the set's stride each, three a triangle)
// of every front face that the ray or cylinder touches.
void GrGeosetGatherTriangles(HGrGeoset geoset, const Vec3* origin, const Vec3* dir, float radius,
                             TGrowArray<u8>* out);
// --- models (GrModel.cpp, GrModelSet.cpp) ---
// Handles: models 'grmd', light zones 'grlz'. Every misuse is fatal.
using HGrLightZone = HandleRec*;
// One submodel per entry, holding its own references on the geometry (a
// geoset or a dynaset handle) and the material; enabled and colors may be
// null (1 and opaque white). Interactive context only.
HGrModel GrModelCreate(u32 count, const HGrGeoset geometry[], const HGrMaterial materials[], const u32 enabled[],
                       const u32 colors[]);
// One submodel whose geometry merges the sets, each placed by its world rows
// and texture rows. Nibble k of texCoordModes: 1 sets texture set k of a set
// that lacks it to the placement's (x, y), 2 clears it to (0, 0).
HGrModel GrModelCreateWithTransforms(u32 count, const HGrGeoset sets[], HGrMaterial material,
                                     const float xWorld[][4], const float yWorld[][4], const float zWorld[][4],
                                     const Vec3 xTexture[], const Vec3 yTexture[], u32 texCoordModes);
// The same geometry, materials, transforms and zones; debug id and layer 0.
HGrModel GrModelDuplicate(HGrModel model);
// Geometry and material changes require that no render queue holds the model.
void GrModelSetGeoset(HGrModel model, u32 index, HGrGeoset geometry);
void GrModelSetGeosets(HGrModel model, u32 count, const HGrGeoset sets[]);
void GrModelSetMaterial(HGrModel model, u32 index, HGrMaterial material);
void GrModelSetMaterialAll(HGrModel model, HGrMaterial material);
void GrModelSetColor(HGrModel model, const u32* argb);
void GrModelSetSubmodelColor(HGrModel model, u32 index, const u32* argb);
// Replaces the top byte of every submodel's colour.
void GrModelSetAlpha(HGrModel model, u8 alpha);
void GrModelSetVisible(HGrModel model, u32 enabled);
void GrModelSetSubmodelVisible(HGrModel model, u32 index, u32 enabled);
// Sets or adds the shader constant (GrMatConstGetId) of one submodel.
void GrModelSetSubmodelConstant(HGrModel model, u32 index, u32 constantId, const float value[4]);
void GrModelSetDebugId(HGrModel model, u32 id);
void GrModelSetLayer(HGrModel model, u32 layer);  // 0..31
// Stores the current world matrix as the model's world transform index.
void GrModelSetTransform(HGrModel model, u32 index);
// Stores count matrices as world transforms first.. on, as GrModelSetTransform
// would one by one; the world matrix is left as it is.
void GrModelSetTransforms(HGrModel model, u32 first, u32 count, const GrMatrix* matrices);
// Loads world transform index into the world matrix stack.
void GrModelLoadTransform(HGrModel model, u32 index);
// Store the current texture (second texture) matrix at index, growing the array.
void GrModelSetTexTransform(HGrModel model, u32 index);
void GrModelSetTexTransform2(HGrModel model, u32 index);
// Binds the current view state (projection and view) to the model.
void GrModelAttachViewState(HGrModel model);
// The same for several models; answers the view state bound.
struct GrViewState;
GrViewState* GrModelAttachViewStateArray(u32 count, const HGrModel models[]);
// zone 0 clears the zone.
void GrModelSetLightZone(u32 count, const HGrModel models[], HGrLightZone zone);
void GrModelSetLightZoneCurrent(u32 count, const HGrModel models[]);
// How many frame render caches hold each model; a model is never closed while cached.
void GrModelCache(u32 count, const HGrModel models[]);
void GrModelUncache(u32 count, const HGrModel models[]);
// --- picking models (GrGeoRay.cpp) ---
// Flags of GrModelIntersectRay.
enum : u32 {
    GR_MODEL_PICK_SKIP_TRANSLUCENT = 0x1,  // leave out submodels with translucent materials
};
// The nearest hit over the model's enabled geometry-set submodels, each
// placed by its combined group transforms; dir must be of unit length (its
// squared length within 0.02 of 1). tolerance: the cone's slope, 0 for a
// thin ray. Nonzero when *dist was lowered.
int GrModelIntersectRay(HGrModel model, const Vec3* origin, const Vec3* dir, float tolerance, float* dist,
                        u32 flags);

// Which extent a field of view spans (GrTransPerspective, GrTransConvertFov).
enum EGrPerspectiveType : int {
    GR_PERSPECTIVE_DIAGONAL = 0,  // the aspect is clamped to 16:9 when a frustum is built
    GR_PERSPECTIVE_HORIZONTAL = 1,
    GR_PERSPECTIVE_VERTICAL = 2,
    GR_PERSPECTIVE_TYPES = 3,
};

// --- transform stacks (GrTrans.cpp); render thread only ---
enum : u32 {
    GR_TRANSFORM_PROJECTION = 0,  // its inverse is kept beside it
    GR_TRANSFORM_VIEW = 1,        // world to view space
    GR_TRANSFORM_WORLD = 2,       // model to world space
    GR_TRANSFORM_TEXTURE = 3,
    GR_TRANSFORM_TEXTURE2 = 4,
    GR_TRANSFORMS = 5,
    // Older names the engine's frame code uses.
    GR_TRANS_PROJECTION = GR_TRANSFORM_PROJECTION,
    GR_TRANS_VIEW = GR_TRANSFORM_VIEW,
    GR_TRANS_WORLD = GR_TRANSFORM_WORLD,
};

// Each transform is a stack of cumulative matrices with 29 usable push
// levels and 96 slots. Operations that compose append the result to a new
// slot, so that a pop restores a level by moving an index; a translation or
// strip on top of a composed (not pushed) matrix changes it in place.
void GrTransIdentity(u32 transform);
void GrTransLoad(u32 transform, const GrMatrix* matrix);
void GrTransPush(u32 transform);
void GrTransPop(u32 transform, u32 popCount);
// A push, then popCount levels up: 0 descends to a child, 1 goes to a sibling.
void GrTransPushPop(u32 transform, u32 popCount);
// Pops a level, leaving inverse(old current) x the matrix saved by its push.
void GrTransPopRelative(u32 transform);
// Valid until the stack changes.
const GrMatrix* GrTransGetMatrix(u32 transform);
// current x R, R being rigid (rotation and translation).
void GrTransMultiply(u32 transform, const float row0[4], const float row1[4], const float row2[4]);
void GrTransMultiplyInverseView(u32 transform);
void GrTransTranslate(u32 transform, const float offset[3]);
void GrTransScale(u32 transform, float scale);
void GrTransScaleVec(u32 transform, const Vec3* scale);
// Scale first, then offset.
void GrTransScaleTranslate(u32 transform, const float scale[3], const float offset[3]);
// angle in radians about a unit axis; a positive angle about +z turns +x toward -y.
void GrTransRotate(u32 transform, float angle, const Vec3* axis);
// up must be of unit length; view space has z forward and y up.
void GrTransLookAt(u32 transform, const Vec3* eye, const Vec3* target, const Vec3* up);
// GrMatrix::RemoveParts on the current matrix.
void GrTransStrip(u32 transform, u32 partFlags);
// In place, by the current matrix or its inverse.
void GrTransTransformPoints(u32 transform, bool inverse, u32 count, Vec3* points);
void GrTransTransformVectors(u32 transform, bool inverse, u32 count, Vec3* vectors);

// --- projections and picking (GrProj.cpp) ---
// A projection's rows give clip x, clip y and w = view z / depth; with
// GR_MATRIX_ORTHO they give normalised device x, y and depth = view z / depth.
// depth is the far plane, the near plane lies at depth / 1024. Rects are
// {left, top, right, bottom}: left and top map to -1, right and bottom to +1.
// The appending calls compose onto the current matrix in a new slot.
void GrTransFrustum(u32 transform, const float rect[4], float depth);
// fov in radians along the extent that type names.
void GrTransPerspective(u32 transform, float fov, float depth, float aspect, int type);
// The aspect of the default device's current mode, 1 while it is unknown.
void GrTransPerspectiveDevice(u32 transform, float fov, float depth, int type);
// The same view's field of view along another extent.
float GrTransConvertFov(float fov, float aspect, int fromType, int toType);
void GrTransOrtho(u32 transform, const float rect[4], float depth);
// Maps the rect from onto the rect to, scaled about its centre and offset;
// projective keeps the offset constant after a perspective divide.
void GrTransRemapRect(u32 transform, const float from[4], const float to[4], const Vec2* offset, const Vec2* scale,
                      bool projective);
// The back ends' 4x4 form: sixteen floats for row vectors, out[4 c + r]
// holding row r, column c of the column-vector matrix.
void GrTransMatrixTo4x4(const GrMatrix* matrix, float out[16]);
// A perspective projection with its depth row: 0 on the near plane, 1 on the far one.
void GrTransProjectionTo4x4(const GrMatrix* matrix, float out[16]);
// The live view and projection in the 4x4 form.
void GrTransGetViewProjection(float view[16], float proj[16]);
// In place: view-space homogeneous points to clip space by the live projection.
void GrTransProjectPoints4(u32 count, float points[][4]);
// Normalised device x and y of a world point.
Vec2* GrTransProjectPoint(Vec2* out, const Vec3* world);
// The world point under the normalised device point (x, y) on the far or the near plane.
float* GrTransUnproject(float out[3], float x, float y, bool farPlane);
// Unit world direction from the eye through the normalised device point (x, y).
Vec3* GrTransGetPickRay(Vec3* out, float x, float y);
// For a centred frustum the tangents of half the horizontal and vertical fields of view.
Vec2* GrTransGetFovTangents(Vec2* out);

// --- view states (GrViewState.cpp) ---
// Five planes for each quad of four corners, added to the current view
// state: what lies behind a quad as seen from the eye is culled.
void GrTransSetOccluders(u32 count, const Vec3 quads[][4]);

// --- ground-grid culling (GrCull.cpp) ---
// The cell columns of one grid row that the view reaches, x0 to x1 - 1:
// x0 = floor(left / step), x1 = ceil(right / step); {0, 0} for none.
struct GrCullSpan {
    int x0, x1;
};
// A boundary of the view's footprint on the ground: (x, y) lies outside when
// a x + b y + c > 0; (a, b) is of unit length.
struct GrCullLine {
    float a, b, c;
};
// The current view state's frustum projected onto the x-y plane, over a grid
// of cells of gridStep: one span for each row from horzLineRange[0] up to
// (not including) horzLineRange[1], each covering what the footprint
// reaches anywhere in its row; overallBounds (may be null) receives the
// cell rectangle {x0, y0, x1, y1} of the whole footprint. horzLineData may
// be null only for an empty row range. A device must exist.
void GrCullGrid(const Vec2* gridStep, const int horzLineRange[2], GrCullSpan* horzLineData, int overallBounds[4]);


// --- procedural geometry and colour blocks (GrBuild.cpp) ---
// Vertices of position, normal and one texture pair (32 bytes), triangles
// facing along their normals. Rects are {x0, y0, x1, y1}. The model builders
// make one submodel with the material (which must resolve) and keep no handle
// to the set.
// A quad at height z facing -z. texMode 1: (u, v) from (0, 1) at (x0, y0) to
// (1, 0) at (x1, y1); otherwise -1 to 1 along x and y.
HGrGeoset GrBuildQuadGeoset(const float rect[4], float z, int texMode);
HGrModel GrBuildQuad(const float rect[4], float z, int texMode, HGrMaterial material);
// 26 vertices, 16 triangles: capped by fans from the caps' centres, the
// texture wrapped around the sides in quarters of u. Corners may coincide.
HGrGeoset GrBuildBox(const Vec3* minPoint, const Vec3* maxPoint);
// A fan of rings (at least 3) triangles in the plane z = centre.z, facing -z.
// texMode 1: the disc fills the unit square of (u, v); otherwise (cos, sin).
HGrModel GrBuildDisc(const Vec3* centre, float radius, u32 rings, int texMode, HGrMaterial material);
// A capped upright cylinder between zRange {bottom, top} with rings (3 to
// 16382, what 16-bit indices reach) sides; u runs once around, v with the
// elevation seen from the centre.
HGrGeoset GrBuildCylinder(const Vec2* centre, float radius, const float zRange[2], u32 rings);
HGrModel GrBuildCylinderModel(const Vec2* centre, float radius, const float zRange[2], u32 rings,
                              HGrMaterial material);
// One DXT block of the colour: DXT1 (two words; alpha 0 gives the transparent
// block) when alpha is 0 or 255, else DXT5 (four words).
void GrBuildColorBlock(const u32* argb, GR_FORMAT* outFormat, u32 block[4]);

// --- user-interface picture textures (GrUiTex.cpp) ---
// The textures of a picture: for an archive id name, its file's streams 1
// (colour) and 12 (second); for any other path, the image in chunk 4003 of a
// chunk file on disk (colour only; an image that cannot be decoded gives the
// models' placeholder). Outputs may be null; each is null unless found.
void LoadUiTextureFiles(const wchar* path, HGrTexture* colour, u32 colourFlags, HGrTexture* second,
                        u32 secondFlags);
// What the pictures take from the model module, which supplies them through
// its service slot (the models sit above the front end): the placeholder
// texture, and the unpacking of a model file's UI impostor into the default
// archive (non-zero when done; stream 1 of the file exists from then on).
HGrTexture MdlTexCreateWhiteTexture(u32 flags);
u32 IMdlDecompUnpackUiImpostor(u32 fileId);

// --- lights and light zones (GrLight.cpp); render thread only ---
using HGrLight = HandleRec*;
using HGrLightZone = HandleRec*;
class CIGrLightZone;
struct PartitionRect;  // Engine/Services/Services.h

enum : u32 {
    GR_LIGHT_DIRECTIONAL = 0,
    GR_LIGHT_OMNI = 1,
    GR_LIGHTTYPES = 2,
};
// Mode word of a zone: its models see no light of the default zone.
enum : u32 { GR_LIGHT_ZONE_EXCLUSIVE = 1 };
// A near distance of +infinity: unattenuated, touches everything.
constexpr float UNATTENUATING_NEAR_DIST = __builtin_inff();

// Colours are rgb x intensity / 255 per component. A new light is enabled,
// with no second colour, vector 0 and both distances +infinity. Lights in
// the default zone, made on first use (and made current when none is).
HGrLight GrLightCreate(u32 type, const u8 rgb[3], float intensity);
HGrLight GrLightCreateInZone(HGrLightZone zone, u32 type, const u8 rgb[3], float intensity);
void GrLightSetDiffuse(HGrLight light, const u8 rgb[3], float intensity);
void GrLightSetAmbient(HGrLight light, const u8 rgb[3], float intensity);
// useWorld: through the current world matrix (a direction by its linear part).
void GrLightSetDirection(HGrLight light, const Vec3* dir, u32 useWorld);
void GrLightSetPosition(HGrLight light, const Vec3* pos, u32 useWorld);
void GrLightSetRange(HGrLight light, float nearDist, float farDist);
void GrLightEnable(HGrLight light);
void GrLightDisable(HGrLight light);

// mode: GR_LIGHT_ZONE_* bits.
HGrLightZone GrLightZoneCreate(u32 mode);
// Keeps the zone's (0: the default zone's) omni lights of finite range in a
// partition over area with cells of chunkTiles map tiles.
void GrLightZoneCreatePartition(HGrLightZone zone, const PartitionRect* area, u32 chunkTiles);
// The current zone lights the models that name none.
void GrLightZoneSelect(HGrLightZone zone);
void GrLightZoneSelectDefault();
CIGrLightZone* GrLightZoneGetCurrent();
