/*
 * Keeps a recording scene behind the front end's calls for textures, materials, fonts, geometry,
 * models, transforms, effects and lights. Creation calls make small numbered objects behind keyed
 * handles, and later calls turn a handle back into its object through ObjectOf. What happens is
 * written to logs by topic in FakeGrScene() or stored in fields that tests read. Simple transforms
 * are really multiplied, and models copy the current matrices when asked to. Materials and models
 * hold duplicated handles and close them when destroyed. A model must be cached before it is
 * rendered and uncached before it goes away.
 */
#include "Fakes/FakeGrScene.h"

#include "Engine/Services/Services.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// The same key must be given when a handle is created and when it is looked up, so both sides
// share one constant per kind of object.
constexpr u32 KEY_TEXTURE = HANDLE_KEY('g', 'r', 't', 'x');
constexpr u32 KEY_MATERIAL = HANDLE_KEY('g', 'r', 'm', 't');
constexpr u32 KEY_GEOSET = HANDLE_KEY('g', 'r', 'g', 's');
constexpr u32 KEY_MODEL = HANDLE_KEY('g', 'r', 'm', 'd');
constexpr u32 KEY_FONT = HANDLE_KEY('g', 'r', 'f', 'o');
constexpr u32 KEY_LIGHT = HANDLE_KEY('g', 'r', 'l', 't');

// Two checks guard the lookup: the key handed to HandleGetObject, and the dynamic_cast, which
// gives null for an object of another class. Either a null handle or a wrong class stops at an
// assert, so callers use the result without testing it.
template <class T>
T* ObjectOf(HHandle handle, u32 key) {
    ASSERT(handle);
    auto* object = dynamic_cast<T*>(HandleGetObject(handle, key));
    ASSERT(object);
    return object;
}

// Stops at the length, at a terminating zero or at once for a null pointer. The default length is
// the largest possible, so then the zero ends the text. Each code unit outside ASCII becomes one
// '?', which keeps the log plain ASCII.
std::string Narrow(const wchar* text, std::size_t length = ~std::size_t(0)) {
    std::string out;
    for (std::size_t i = 0; text && i < length && text[i]; ++i)
        out += text[i] < 0x80 ? (char)text[i] : '?';
    return out;
}

// The attribute lets the compiler check the arguments against the format string: parameter 2 is
// the format and the values start at 3. It sits on a separate declaration because GCC does not
// accept it in this position on a definition.
void Log(std::vector<std::string>* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log(std::vector<std::string>* log, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a line that does not fit to 511 characters and still terminates it.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    log->push_back(line);
}

// Serial 0 stands for no texture in the logs.
u32 SerialOf(HGrTexture texture) {
    return texture ? FakeGrTextureOf(texture)->serial : 0;
}

}  // namespace

// Built on first use, which can be the constructor of the first fake object, since that draws its
// serial from here.
FakeGrSceneState& FakeGrScene() {
    static FakeGrSceneState s_state;
    return s_state;
}

// The live count is carried over because objects that outlive the reset still count themselves
// down. With two alive and the count set to 0, their destructors would wrap it to a huge number.
// Serials do start again, so a surviving object can share its number with a new one.
void FakeGrSceneReset() {
    const u32 live = FakeGrScene().liveObjects;
    FakeGrScene() = FakeGrSceneState();
    FakeGrScene().liveObjects = live;
}

// Empties the logs but keeps scripts, counters and matrices, so a test can set up a scene and then
// look at just the calls that follow. A log added to the state has to be added to this list too,
// or its lines survive.
void FakeGrSceneClearLogs() {
    FakeGrSceneState& scene = FakeGrScene();
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    for (std::vector<std::string>* log :
         {&scene.draws, &scene.transforms, &scene.textures, &scene.fonts, &scene.effects, &scene.lights})
        std::vector<std::string>().swap(*log);
    std::vector<std::u16string>().swap(scene.fileTextures);
}

// The serial is taken and then advanced, so objects are numbered in order of construction across
// all kinds: a texture and the material made right after it get neighbouring numbers.
FakeGrObject::FakeGrObject() : serial(FakeGrScene().nextSerial++) {
    ++FakeGrScene().liveObjects;
}

// Together with the constructor this keeps liveObjects at the number of existing objects, which
// lets a test find handles that were not closed.
FakeGrObject::~FakeGrObject() {
    --FakeGrScene().liveObjects;
}

// Closes the references that the creation calls duplicated. Layers without a texture hold null and
// are skipped.
FakeGrMaterial::~FakeGrMaterial() {
    for (HGrTexture texture : textures)
        if (texture)
            HandleClose(texture);
}

// Each GrModelCache must have been matched by a GrModelUncache by now; a model destroyed while
// still cached stops here. Text models never get a geoset or material of their own.
FakeGrModel::~FakeGrModel() {
    ASSERTMSG(!cachedCount, "m_cachedCount == 0");
    HandleCloseSafe(geoset);
    HandleCloseSafe(material);
}

// This and the following accessors tie a handle type to its key and class. They do not accept
// null: ObjectOf asserts on it.
FakeGrModel* FakeGrModelOf(HGrModel model) {
    return ObjectOf<FakeGrModel>(model, KEY_MODEL);
}

FakeGrMaterial* FakeGrMaterialOf(HGrMaterial material) {
    return ObjectOf<FakeGrMaterial>(material, KEY_MATERIAL);
}

FakeGrTexture* FakeGrTextureOf(HGrTexture texture) {
    return ObjectOf<FakeGrTexture>(texture, KEY_TEXTURE);
}

FakeGrGeoset* FakeGrGeosetOf(HGrGeoset geoset) {
    return ObjectOf<FakeGrGeoset>(geoset, KEY_GEOSET);
}

// The font check comes first so that a missing font is reported under its own message instead of
// ObjectOf's general one.
FakeGrFont* FakeGrFontOf(HGrFont font) {
    ASSERTMSG(font, "fontPtr");
    return ObjectOf<FakeGrFont>(font, KEY_FONT);
}

FakeGrLight* FakeGrLightOf(HGrLight light) {
    return ObjectOf<FakeGrLight>(light, KEY_LIGHT);
}

// ---------------------------------------------------------------------------
// Device
// ---------------------------------------------------------------------------
void GrDeviceRenderModels(HGrDevice, u32 count, const HGrModel models[], u32 flags) {
    ASSERT(flags <= 1);  // 0 draws into render targets as well
    // A whole batch makes one line, with the models in drawing order, such as "Render #4 #7". A
    // count of 0 leaves the bare word.
    std::string line = "Render";
    for (u32 i = 0; i < count; ++i) {
        const FakeGrModel* model = FakeGrModelOf(models[i]);
        // Drawing a model that is not cached is an error of the caller.
        ASSERTMSG(model->cachedCount, "m_cachedCount");
        line += " #" + std::to_string(model->serial);
    }
    FakeGrScene().draws.push_back(line);
}

// Goes to the same log as the rendering, so a test can see which viewport was set before which
// batch.
void GrDeviceSetViewport(HGrDevice, const float rect[4]) {
    char line[96];
    std::snprintf(line, sizeof(line), "Viewport %.3f %.3f %.3f %.3f", rect[0], rect[1], rect[2], rect[3]);
    FakeGrScene().draws.push_back(line);
}

// ---------------------------------------------------------------------------
// Textures and materials
// ---------------------------------------------------------------------------
HGrMaterial GrMaterialCreate(u32 layerCount, const HGrTexture textures[], const u32 texOps[],
                             const u32 layerFlags[], const int*, const int*, u32 renderFlags, u32 sortOrder) {
    auto* material = new FakeGrMaterial;
    // Each texture handle is duplicated, so the caller may close its own right after the call.
    // texOps is read for every layer, while a null layerFlags counts as 0 for each.
    for (u32 i = 0; i < layerCount; ++i) {
        // A stage of passes may have no texture.
        material->textures.push_back(textures[i] ? HandleDuplicate(textures[i]) : nullptr);
        material->texOps.push_back(texOps[i]);
        material->layerFlags.push_back(layerFlags ? layerFlags[i] : 0);
    }
    material->renderFlags = renderFlags;
    material->sortOrder = sortOrder;
    ++FakeGrScene().materialsCreated;
    return HandleCreate(material, "HGrMaterial", KEY_MATERIAL, nullptr, nullptr);
}

// The data is not parsed; its size is all that is kept. texOps and layerFlags stay empty, so a
// test must not index them for such a material.
HGrMaterial GrMaterialCreateFromData(u32 bytes, const void*, u32 textureCount, const HGrTexture texture[], u32,
                                     const int*, u32 flags) {
    auto* material = new FakeGrMaterial;
    for (u32 i = 0; i < textureCount; ++i)
        material->textures.push_back(texture[i] ? HandleDuplicate(texture[i]) : nullptr);
    material->renderFlags = flags;
    material->dataBytes = bytes;
    ++FakeGrScene().materialsCreated;
    return HandleCreate(material, "HGrMaterial", KEY_MATERIAL, nullptr, nullptr);
}

HGrTexture GrTextureCreate(const void* bits, GR_FORMAT format, const u32 dims[2], u32, u32 flags) {
    auto* texture = new FakeGrTexture;
    texture->flags = flags;
    texture->format = format;
    texture->dims[0] = dims[0];
    texture->dims[1] = dims[1];
    // Pixels are kept for this one format. A texture of another format, or one made without bits,
    // has an empty pixel list and samples as transparent.
    if (format == GR_FORMAT_ARGB8888 && bits) {
        // The widening happens before the multiplication, so large dimensions do not overflow 32
        // bits. A 4 x 2 texture holds 8 values, and 32 bytes are copied.
        texture->pixels.resize((std::size_t)dims[0] * dims[1]);
        // The argument is a table of level pointers, as GrImageAlloc builds it, so the first entry
        // has to be followed to reach the pixels of level 0.
        std::memcpy(texture->pixels.data(), *(const u8* const*)bits, texture->pixels.size() * sizeof(u32));
    }
    ++FakeGrScene().texturesCreated;
    return HandleCreate(texture, "HGrTexture", KEY_TEXTURE, nullptr, nullptr);
}

// The colour is stored but no pixel is made from it, so GrTextureSampleAlpha gives 0 even for an
// opaque colour.
HGrTexture GrTextureCreateColorEx(const u32* argbColor, u32 flags) {
    auto* texture = new FakeGrTexture;
    texture->color = *argbColor;
    texture->flags = flags;
    ++FakeGrScene().texturesCreated;
    return HandleCreate(texture, "HGrTexture", KEY_TEXTURE, nullptr, nullptr);
}

void LoadUiTextureFiles(const wchar* path, HGrTexture* colour, u32 colourFlags, HGrTexture* second,
                        u32 secondFlags) {
    // Both outputs are cleared before anything can fail, so a path that is refused leaves null in
    // each requested one.
    if (colour)
        *colour = nullptr;
    if (second)
        *second = nullptr;
    const std::vector<std::u16string>& files = FakeGrScene().uiImageFiles;
    const u32 fileId = ExtractArchiveFileId(path, nullptr);
    // A picture exists if its path yields a file id and the test has listed the path in
    // uiImageFiles; either one alone is not enough.
    if (!fileId || std::find(files.begin(), files.end(), path) == files.end())
        return;
    wchar stream[FILE_ID_PATH_CHARS];
    // Each requested texture is loaded from its own stream of the file, 1 for the colour and 12
    // for the second. The loads go through GrTextureCreateFromFile, so they are counted there and
    // obey failFileTextures.
    if (colour) {
        FileIdStreamToPath(fileId, 1, stream);
        *colour = GrTextureCreateFromFile(stream, colourFlags);
    }
    if (second) {
        FileIdStreamToPath(fileId, 12, stream);
        *second = GrTextureCreateFromFile(stream, secondFlags);
    }
}

HGrTexture GrTextureCreateFromFile(const wchar* fileName, u32 flags) {
    // The attempt is counted and its name noted before the scripted failure is checked, so failed
    // loads show up as well.
    ++FakeGrScene().filesLoaded;
    FakeGrScene().fileTextures.emplace_back(fileName);
    if (FakeGrScene().failFileTextures)
        return nullptr;
    auto* texture = new FakeGrTexture;
    // The narrow name is for reading in tests and has '?' outside ASCII; the wide one keeps the
    // exact text.
    texture->file = Narrow(fileName);
    texture->wideFile = fileName;
    texture->flags = flags;
    ++FakeGrScene().texturesCreated;
    return HandleCreate(texture, "HGrTexture", KEY_TEXTURE, nullptr, nullptr);
}

HGrMaterial GrMaterialCreateColor(const u32* argbColor, u32 materialFlags, u32 textureFlags) {
    HGrTexture texture = GrTextureCreateColorEx(argbColor, textureFlags);
    // An alpha of 0xFF picks texture op 0, any other alpha 7: 0x80FFFFFF shifted right by 24 is
    // 0x80, so it takes 7.
    const u32 texOp = (*argbColor >> 24) == 0xFF ? 0 : 7;
    HGrMaterial material = GrMaterialCreate(1, &texture, &texOp, nullptr, nullptr, nullptr, materialFlags, 0);
    // The material has duplicated the handle, so closing this one leaves the material as owner and
    // the texture goes away with it.
    HandleClose(texture);
    Log(&FakeGrScene().textures, "MaterialColor #%u %08x %x %x", FakeGrMaterialOf(material)->serial, *argbColor,
        materialFlags, textureFlags);
    return material;
}

// The alpha of an ARGB texture made from bits, at level 0; other textures
// read as transparent.
u32 GrTextureSampleAlpha(HGrTexture texture, const float uv[2], u32) {
    const FakeGrTexture* t = FakeGrTextureOf(texture);
    if (t->pixels.empty() || !t->dims[0] || !t->dims[1])
        return 0;
    // Maps a coordinate to a texel and clamps at both ends, so no coordinate wraps round. With 4
    // texels 0.6 becomes 2.4 and picks 2, 1.0 becomes 4 and is held at 3, and a negative value
    // picks 0.
    const auto at = [](float f, u32 n) {
        const float x = f * (float)n;
        return x <= 0 ? 0u : x >= (float)(n - 1) ? n - 1 : (u32)x;
    };
    // The rows lie one after another, so the row is multiplied by the width. The alpha is the top
    // byte of an ARGB value.
    return t->pixels[(size_t)at(uv[1], t->dims[1]) * t->dims[0] + at(uv[0], t->dims[0])] >> 24;
}

// The cube is an ordinary texture with the texture key, so FakeGrTextureOf accepts its handle and
// it counts in texturesCreated.
HGrTextureCube GrTextureCubeCreateColor(const u32* argbColor, u32 flags) {
    return GrTextureCreateColorEx(argbColor, flags);
}

HGrMaterial GrMaterialCreateColorDefault(const u32* argbColor) {
    return GrMaterialCreateColor(argbColor, 0, 0);
}

// The number of levels shows in the log but is not kept in the object.
HGrTexture GrTextureCreateEmpty(GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags) {
    auto* texture = new FakeGrTexture;
    texture->format = format;
    texture->dims[0] = dims[0];
    texture->dims[1] = dims[1];
    texture->flags = flags;
    ++FakeGrScene().texturesCreated;
    Log(&FakeGrScene().textures, "CreateEmpty #%u %u %ux%u %u %u", texture->serial, (u32)format, dims[0], dims[1],
        levels, flags);
    return HandleCreate(texture, "HGrTexture", KEY_TEXTURE, nullptr, nullptr);
}

// Logged as a CreateEmpty line with one level and no flags; the second parameter has no effect.
HGrTexture GrTextureCreateRenderTarget(const u32 dims[2], u32) {
    return GrTextureCreateEmpty(GR_FORMAT_XRGB8888, dims, 1, 0);
}

// The fields are copied one by one because the copy needs a serial of its own, and duplicateOf
// points back to the source. A field added to FakeGrTexture is lost in duplicates unless it is
// copied here too.
HGrTexture GrTextureDuplicate(HGrTexture source) {
    const FakeGrTexture* from = FakeGrTextureOf(source);
    auto* texture = new FakeGrTexture;
    texture->file = from->file;
    texture->wideFile = from->wideFile;
    texture->flags = from->flags;
    texture->color = from->color;
    texture->pixels = from->pixels;
    texture->format = from->format;
    texture->dims[0] = from->dims[0];
    texture->dims[1] = from->dims[1];
    texture->duplicateOf = from->serial;
    ++FakeGrScene().texturesCreated;
    Log(&FakeGrScene().textures, "Duplicate #%u -> #%u", from->serial, texture->serial);
    return HandleCreate(texture, "HGrTexture", KEY_TEXTURE, nullptr, nullptr);
}

// No pixels move, so sampling the destination afterwards gives what it gave before. Tests check
// the copy through the logged rectangle.
void GrTextureBlt(HGrTexture dest, const u32 destPos[2], HGrTexture source, const u32 sourceRect[4], u32 levelOffset,
                  u32 bltFlags) {
    ASSERTMSG(dest, "destPtr");
    ASSERTMSG(source, "sourcePtr");
    Log(&FakeGrScene().textures, "Blt #%u %u,%u <- #%u %u,%u,%u,%u %u %u", SerialOf(dest), destPos[0], destPos[1],
        SerialOf(source), sourceRect[0], sourceRect[1], sourceRect[2], sourceRect[3], levelOffset, bltFlags);
}

// The position is signed here, unlike in GrTextureBlt, and a negative one is logged with its sign.
void GrTextureCopy(HGrTexture dest, const i32 destPos[2], HGrTexture source, u32 bltFlags) {
    ASSERTMSG(dest, "destPtr");
    ASSERTMSG(source, "sourcePtr");
    Log(&FakeGrScene().textures, "Copy #%u %d,%d <- #%u %u", SerialOf(dest), destPos[0], destPos[1],
        SerialOf(source), bltFlags);
}

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------
u32 FakeGrGlyphAdvance(wchar ch, u32 cellHeight) {
    // Both ends of a range belong to it. A character inside one takes a full cell, the others half
    // a cell.
    static const struct {
        wchar first, last;
    } WIDE[] = {{0x1100, 0x115F}, {0x2E80, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
                {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}};
    // Control characters such as tab and line feed take no room.
    if (ch < 0x20)
        return 0;
    for (const auto& range : WIDE) {
        if (ch >= range.first && ch <= range.last)
            return cellHeight;
    }
    // Integer division rounds down: with a cell height of 21 the letter A advances 10, while
    // 0x4E00 advances the full 21.
    return cellHeight / 2;
}

HGrFont GrFontCreate(bool, const u32 metrics[2]) {
    // Tests have to make the process property interactive before they create fonts, text models or
    // geometry.
    ASSERTMSG(PropIsInteractive(), "PropIsInteractive()");
    auto* font = new FakeGrFont;
    font->metrics[0] = metrics[0];
    font->metrics[1] = metrics[1];
    Log(&FakeGrScene().fonts, "FontCreate #%u %ux%u", font->serial, metrics[0], metrics[1]);
    return HandleCreate(font, "HGrFont", KEY_FONT, nullptr, nullptr);
}

HGrFont GrFontCreateDefault() {
    ASSERTMSG(PropIsInteractive(), "PropIsInteractive()");
    auto* font = new FakeGrFont;
    // Fixed metrics make text measured with the default font come out the same in every test.
    font->metrics[0] = 18;
    font->metrics[1] = 21;
    font->isDefault = true;
    Log(&FakeGrScene().fonts, "FontCreateDefault #%u", font->serial);
    return HandleCreate(font, "HGrFont", KEY_FONT, nullptr, nullptr);
}

// Ranges are added in call order and not checked against each other, so overlapping ones are kept
// side by side.
void GrFontAddRange(HGrFont font, u16 firstChar, u16 termChar, const wchar* fileName) {
    FakeGrFont* object = FakeGrFontOf(font);
    object->ranges.push_back({firstChar, termChar, Narrow(fileName)});
    Log(&FakeGrScene().fonts, "AddRange #%u %04x-%04x %s", object->serial, firstChar, termChar,
        object->ranges.back().file.c_str());
}

// Returns its own output argument, so the call can be used inside an expression.
u32* GrFontGetMetrics(u32 out[2], HGrFont font) {
    const FakeGrFont* object = FakeGrFontOf(font);
    out[0] = object->metrics[0];
    out[1] = object->metrics[1];
    return out;
}

void GrFontMeasureText(HGrFont font, const wchar* text, u32 length, float maxWidth, float height, u32,
                       u32* chars, float* width) {
    const FakeGrFont* object = FakeGrFontOf(font);
    ASSERTMSG(text, "text");
    ASSERTMSG(height > 0, "height > 0");
    ASSERTMSG(chars || width, "chars || width");
    ++FakeGrScene().measureCalls;
    const u32 cell = object->metrics[1];
    // Turns the width limit into font pixels. Since half the height is added before dividing, the
    // result is rounded to the nearest pixel. A cell of 20, height 2 and limit 5 give (100 + 1) /
    // 2 = 50.5, so 50 pixels.
    const double limitExact = ((double)cell * maxWidth + height / 2) / height;
    // The value is held between 0 and the 32-bit maximum before the conversion, because converting
    // a double that the integer type cannot hold is undefined.
    const u64 limit = limitExact <= 0 ? 0 : limitExact >= 4294967295.0 ? 0xFFFFFFFFull : (u64)limitExact;
    u64 pixels = 0;
    u32 fit = 0;
    for (; fit < length; ++fit) {
        const u32 advance = FakeGrGlyphAdvance(text[fit], cell);
        // A character that ends exactly at the limit still fits. With 50 pixels and letters of 10,
        // five fit. With a limit of 0, control characters still pass because they advance nothing.
        if (pixels + advance > limit)
            break;
        pixels += advance;
    }
    if (chars)
        *chars = fit;
    // Converts back to the caller's units: 50 pixels at height 2 and cell 20 are 5.0. The width
    // covers just the characters that fitted.
    if (width)
        *width = (float)((double)pixels * height / cell);
}

HGrModel GrFontBuildModel(HGrFont font, const wchar* text, u32 length, float height, const float origin[3],
                          const float clip[4], const u32* argbColor, u32 flags) {
    ASSERTMSG(PropIsInteractive(), "PropIsInteractive()");
    const FakeGrFont* object = FakeGrFontOf(font);
    ASSERTMSG(text, "text");
    ASSERTMSG(height > 0, "height > 0");
    auto* model = new FakeGrModel;
    // The model keeps exactly the given number of characters, whereas the log line ends at the
    // first zero among them. The text is not cut to the clip rectangle.
    model->text.assign(text, length);
    // failModels is not consulted here, so text models are made even while other models are
    // scripted to fail.
    ++FakeGrScene().modelsCreated;
    Log(&FakeGrScene().fonts, "TextModel #%u #%u '%s' h=%.2f at %.2f,%.2f,%.2f clip %.2f,%.2f,%.2f,%.2f %08x flags %x",
        model->serial, object->serial, Narrow(text, length).c_str(), height, origin[0], origin[1], origin[2], clip[0],
        clip[1], clip[2], clip[3], argbColor ? *argbColor : 0, flags);
    return HandleCreate(model, "HGrModel", KEY_MODEL, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Geosets and models
// ---------------------------------------------------------------------------
HGrGeoset GrGeosetCreate(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount, const u16* indices, u32) {
    // The vertex data is copied, so the caller's buffers may go away after the call.
    ASSERTMSG(PropIsInteractive(), "PropIsInteractive()");
    // The model fake's bare models carry normals; the sky's vertices and surf strips a colour.
    ASSERT((fvf & GR_FVF_POSITION) &&
           !(fvf & ~(GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS_MASK)));
    auto* geoset = new FakeGrGeoset;
    geoset->fvf = fvf;
    // Vertices are treated as a row of 4-byte floats. A diffuse colour is 4 bytes too and travels
    // as the bit pattern of one float, not as a number to compute with.
    const auto* floats = (const float*)vertices;
    const u32 normal = (fvf & GR_FVF_NORMAL) ? 3 : 0, diffuse = (fvf & GR_FVF_DIFFUSE) ? 1 : 0;
    // Position takes 3 floats, a normal 3, a colour 1 and each set of texture coordinates 2.
    // Position, colour and one set make 6, so four vertices give 24 floats.
    geoset->vertices.assign(floats, floats + vertexCount * (3 + normal + diffuse + 2 * GR_FVF_TEXCOORD_COUNT(fvf)));
    geoset->indices.assign(indices, indices + indexCount);
    ++FakeGrScene().geosetsCreated;
    return HandleCreate(geoset, "HGrGeoset", KEY_GEOSET, nullptr, nullptr);
}

// Replaces the indices and leaves the vertices alone. They are not checked against the vertex
// count.
void GrGeosetSetIndices(HGrGeoset geoset, u32 indexCount, const u16* indices, u32, u32) {
    FakeGrGeosetOf(geoset)->indices.assign(indices, indices + indexCount);
}

// The group word behind each position is dropped: the fake keeps positions
// and texture coordinates only.
HGrGeoset GrGeosetCreateGrouped(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount, const u16* indices,
                                u32, const u32*, u32, const u32*, u32 flags) {
    // Normals and colours are refused, because the copy below knows just the layout of position,
    // group word and texture coordinates.
    ASSERT((fvf & GR_FVF_GROUP) && !(fvf & ~(GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_TEXCOORDS_MASK)));
    const u32 texFloats = 2 * GR_FVF_TEXCOORD_COUNT(fvf);
    const auto* words = (const float*)vertices;
    std::vector<float> plain;
    // Each source vertex is 4 floats plus its texture coordinates, and the fourth word is the one
    // left out. With one set of coordinates a vertex shrinks from 6 floats to 5.
    for (u32 v = 0; v < vertexCount; ++v, words += 4 + texFloats) {
        plain.insert(plain.end(), words, words + 3);
        plain.insert(plain.end(), words + 4, words + 4 + texFloats);
    }
    // The group bit has to be cleared, since GrGeosetCreate asserts on it and would count the
    // floats of a vertex for the reduced layout.
    return GrGeosetCreate(vertexCount, fvf & ~GR_FVF_GROUP, plain.data(), indexCount, indices, flags);
}

HGrModel GrModelCreate(u32 count, const HGrGeoset geosets[], const HGrMaterial materials[], const u32*,
                       const u32*) {
    // There must be at least one geoset, as the first one is duplicated without a null check; the
    // first material may be null.
    ASSERT(count >= 1);
    // Lets a test play a front end that cannot make models. Nothing has been created yet, so there
    // is nothing to give back.
    if (FakeGrScene().failModels)
        return nullptr;
    auto* model = new FakeGrModel;
    model->submodels = count;
    // The first geoset and material stand for the whole model. The others are represented by the
    // submodel count, which later calls check their index against.
    model->geoset = HandleDuplicate(geosets[0]);
    model->material = materials[0] ? HandleDuplicate(materials[0]) : nullptr;
    ++FakeGrScene().modelsCreated;
    return HandleCreate(model, "HGrModel", KEY_MODEL, nullptr, nullptr);
}

// Dynasets: the vertex and index bytes of the last locks.
namespace {
constexpr u32 KEY_DYNASET = HANDLE_KEY('g', 'r', 'd', 'y');
}  // namespace

// Gives a test the buffers that the code under test has filled.
FakeGrDynaset* FakeGrDynasetOf(HGrDynaset dynaset) {
    return ObjectOf<FakeGrDynaset>(dynaset, KEY_DYNASET);
}

// The buffers start empty; the vertex layout is remembered because the lock computes its sizes
// from it.
HGrDynaset GrDynasetCreate(u32 fvf, u32) {
    ASSERTMSG(PropIsInteractive(), "PropIsInteractive()");
    auto* dynaset = new FakeGrDynaset;
    dynaset->fvf = fvf;
    return HandleCreate(dynaset, "HGrDynaset", KEY_DYNASET, nullptr, nullptr);
}
void* GrDynasetLockVertices(HGrDynaset dynaset, u32 count) {
    FakeGrDynaset* d = ObjectOf<FakeGrDynaset>(dynaset, KEY_DYNASET);
    // The bytes of one vertex: 12 for the position, 12 for each of normal, tangent and bitangent,
    // 4 for a colour and 8 for each set of texture coordinates. Position, colour and two sets make
    // 32, so ten vertices need 320 bytes.
    const u32 size = 12 + ((d->fvf & GR_FVF_NORMAL) ? 12 : 0) + ((d->fvf & GR_FVF_DIFFUSE) ? 4 : 0) +
                     ((d->fvf & GR_FVF_TANGENT) ? 12 : 0) + ((d->fvf & GR_FVF_BITANGENT) ? 12 : 0) +
                     8 * GR_FVF_TEXCOORD_COUNT(d->fvf);
    // As the real dynaset: what was written stays until it is overwritten.
    d->vertices.resize((size_t)count * size, 0);
    // The pointer holds until the next vertex lock, because growing the buffer may move it.
    return d->vertices.data();
}
void GrDynasetUnlockVertices(HGrDynaset, const float[3], const float[3]) {}
u16* GrDynasetLockIndices(HGrDynaset dynaset, u32 count) {
    FakeGrDynaset* d = ObjectOf<FakeGrDynaset>(dynaset, KEY_DYNASET);
    // Unlike the vertices, the indices are zeroed on each lock, so nothing remains from the one
    // before.
    d->indices.assign(count, 0);
    return d->indices.data();
}
void GrDynasetUnlockIndices(HGrDynaset) {}
// Sets the indices without a lock; a pointer from an earlier index lock must not be used
// afterwards.
void GrDynasetSetIndices(HGrDynaset dynaset, u32 count, const u16 indices[]) {
    FakeGrDynaset* d = ObjectOf<FakeGrDynaset>(dynaset, KEY_DYNASET);
    d->indices.assign(indices, indices + count);
}

HGrModel GrBuildQuad(const float rect[4], float z, int, HGrMaterial material) {
    // Five floats a corner: position, then texture coordinates. The corners go round from
    // (rect[0], rect[1]), and v is 1 at rect[1] and 0 at rect[3].
    const float vertices[] = {rect[0], rect[1], z, 0, 1, rect[2], rect[1], z, 1, 1,
                              rect[2], rect[3], z, 1, 0, rect[0], rect[3], z, 0, 0};
    // Two triangles share the diagonal from corner 0 to corner 2.
    const u16 indices[] = {0, 1, 2, 0, 2, 3};
    HGrGeoset geoset = GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), vertices, 6, indices, 0);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    // The model holds its own reference, so the geoset lives on with it. When failModels is set,
    // no model exists and this close ends the geoset.
    HandleClose(geoset);
    return model;
}

// The rims and sides of a cylinder as one geoset of positions (no caps).
HGrGeoset GrBuildCylinder(const Vec2* centre, float radius, const float zRange[2], u32 rings) {
    // Three is the fewest sides that enclose an area. Each ring step adds two vertices, so 16382
    // steps make 32764 and the indices fit in 16 bits.
    ASSERT(rings >= 3 && rings <= 16382);
    std::vector<float> vertices;
    std::vector<u16> indices;
    for (u32 i = 0; i < rings; ++i) {
        const float angle = 6.2831853f * (float)i / (float)rings;
        const float x = centre->x + radius * std::cos(angle), y = centre->y + radius * std::sin(angle);
        // Even vertices lie at zRange[1] and the odd ones straight across at zRange[0].
        vertices.insert(vertices.end(), {x, y, zRange[1], x, y, zRange[0]});
        // The remainder joins the last side to the first. With 4 rings and i = 3, a is 6 and b is
        // 0, giving the triangles 6, 7, 1 and 6, 1, 0.
        const u16 a = (u16)(2 * i), b = (u16)(2 * ((i + 1) % rings));
        indices.insert(indices.end(), {a, (u16)(a + 1), (u16)(b + 1), a, (u16)(b + 1), b});
    }
    return GrGeosetCreate(rings * 2, GR_FVF_POSITION, vertices.data(), (u32)indices.size(), indices.data(), 0);
}

// The count nests: a model cached twice needs two uncache calls before it may be destroyed.
void GrModelCache(u32 count, const HGrModel models[]) {
    for (u32 i = 0; i < count; ++i)
        ++FakeGrModelOf(models[i])->cachedCount;
}

void GrModelUncache(u32 count, const HGrModel models[]) {
    for (u32 i = 0; i < count; ++i) {
        FakeGrModel* model = FakeGrModelOf(models[i]);
        // Catches an uncache without a matching cache, which would otherwise wrap the count.
        ASSERTMSG(model->cachedCount, "m_cachedCount");
        --model->cachedCount;
    }
}

// Copies the matrices as they are now; later changes to the projection or view do not reach the
// model. The counter shows how often this was done.
void GrModelAttachViewState(HGrModel model) {
    FakeGrModel* object = FakeGrModelOf(model);
    ++object->viewStates;
    object->projection = FakeGrScene().matrices[GR_TRANS_PROJECTION];
    object->view = FakeGrScene().matrices[GR_TRANS_VIEW];
}

GrViewState* GrModelAttachViewStateArray(u32 count, const HGrModel models[]) {
    for (u32 i = 0; i < count; ++i)
        GrModelAttachViewState(models[i]);
    // There is no view state object to hand out, so callers must not read through the result.
    return nullptr;
}

void GrModelSetAlpha(HGrModel model, u8 alpha) {
    FakeGrModelOf(model)->alpha = alpha;
}

void GrModelSetDebugId(HGrModel model, u32 id) {
    FakeGrModelOf(model)->debugId = id;
}

// Layers run from 0 to 31.
void GrModelSetLayer(HGrModel model, u32 layer) {
    ASSERT(layer < 32);
    FakeGrModelOf(model)->layer = layer;
}

void GrModelSetMaterial(HGrModel model, u32 submodel, HGrMaterial material) {
    // One material is kept per model, so other submodels cannot be set here.
    ASSERT(submodel == 0);
    FakeGrModel* object = FakeGrModelOf(model);
    // The new handle is duplicated before the old one is closed. If both name the same material
    // and the model holds its last reference, closing first would destroy it before it could be
    // taken again.
    HGrMaterial old = object->material;
    object->material = material ? HandleDuplicate(material) : nullptr;
    HandleCloseSafe(old);
}

void GrModelSetTransform(HGrModel model, u32) {
    FakeGrModel* object = FakeGrModelOf(model);
    ++object->transforms;
    // A copy of the current world matrix, so the transform calls have to come before this one. The
    // index parameter is not used.
    object->world = FakeGrScene().matrices[GR_TRANS_WORLD];
}

// Bone matrices come from the model module, which draws on the real front end.
void GrModelSetTransforms(HGrModel model, u32, u32 count, const GrMatrix*) {
    // The matrices themselves are dropped: the counter grows by their number and the stored world
    // matrix stays as it was.
    FakeGrModelOf(model)->transforms += count;
}

void GrModelSetVisible(HGrModel model, u32 enabled) {
    FakeGrModelOf(model)->visible = enabled != 0;
}

void GrModelSetColor(HGrModel model, const u32* argb) {
    FakeGrModelOf(model)->color = *argb;
}

void GrModelSetSubmodelColor(HGrModel model, u32 index, const u32* argb) {
    FakeGrModel* object = FakeGrModelOf(model);
    // Any submodel of the model is accepted, but the colour is stored for index 0 alone, in the
    // same field that GrModelSetColor writes.
    ASSERT(index < object->submodels);
    if (index == 0)
        object->color = *argb;
}

HGrModel GrModelCreateWithTransforms(u32 count, const HGrGeoset sets[], HGrMaterial material,
                                     const float xWorld[][4], const float yWorld[][4], const float zWorld[][4],
                                     const Vec3[], const Vec3[], u32 texCoordModes) {
    ASSERT(count >= 1);
    if (FakeGrScene().failModels)
        return nullptr;
    auto* model = new FakeGrModel;
    model->geoset = HandleDuplicate(sets[0]);
    model->material = material ? HandleDuplicate(material) : nullptr;
    // The number of sets goes into mergedSets and not into submodels, because the sets become one
    // model.
    model->mergedSets = count;
    model->texCoordModes = texCoordModes;
    // The fourth value in each row is the offset on that axis. Rows ending in 5, 6 and 7 give the
    // placement {5, 6, 7}; the rotation is not kept.
    for (u32 i = 0; i < count; ++i)
        model->placements.push_back({xWorld[i][3], yWorld[i][3], zWorld[i][3]});
    ++FakeGrScene().modelsCreated;
    return HandleCreate(model, "HGrModel", KEY_MODEL, nullptr, nullptr);
}

// Each call adds an entry, with a copy of the current texture matrix, so setting the same index
// twice leaves two entries in order.
void GrModelSetTexTransform(HGrModel model, u32 index) {
    FakeGrModelOf(model)->texTransforms.push_back({index, FakeGrScene().matrices[GR_TRANSFORM_TEXTURE]});
}

// ---------------------------------------------------------------------------
// Transforms
// ---------------------------------------------------------------------------
namespace {

// The format is the first parameter here, since the destination is fixed: the transform log.
void LogTransform(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogTransform(const char* format, ...) {
    char line[160];
    va_list args;
    va_start(args, format);
    // Lines are cut at 159 characters.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    FakeGrScene().transforms.push_back(line);
}

// The single place where a transform index is checked before it picks a matrix. The result refers
// to the scene's own matrix, so assigning to it changes the scene.
FakeGrMatrix& Current(u32 transform) {
    ASSERT(transform < arrsize(FakeGrScene().matrices));
    return FakeGrScene().matrices[transform];
}

}  // namespace

// Matrices are stored row by row and points are row vectors, so the product a times b applies a
// first and b second. The result is built in its own matrix, so a caller may assign it back over
// one of the inputs.
FakeGrMatrix FakeGrMultiply(const FakeGrMatrix& a, const FakeGrMatrix& b) {
    FakeGrMatrix out;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row * 4 + k] * b.m[k * 4 + col];
            out.m[row * 4 + col] = sum;
        }
    }
    return out;
}

// Multiplies the row (x, y, z, 1) by the matrix. With an offset of 5 in element 12 the point (1,
// 2, 3) becomes (6, 2, 3).
void FakeGrTransformPoint(const FakeGrMatrix& matrix, float x, float y, float z, float out[3]) {
    const float in[4] = {x, y, z, 1};
    float r[4] = {};
    for (int col = 0; col < 4; ++col) {
        for (int k = 0; k < 4; ++k)
            r[col] += in[k] * matrix.m[k * 4 + col];
    }
    // The division by the fourth component matters for projections; scales and translations leave
    // it at 1. A matrix that makes it 0 has no usable result.
    for (int i = 0; i < 3; ++i)
        out[i] = r[i] / r[3];
}

void GrTransLoad(u32 transform, const GrMatrix* matrix) {
    // Rows of column vectors into a matrix of row vectors.
    FakeGrMatrix m;
    // The 3 x 3 part is transposed and the fourth column moves to elements 12 to 14, so an offset
    // in m[0][3] ends up in element 12. The last column keeps its identity values.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m.m[c * 4 + r] = matrix->m[r][c];
        m.m[12 + r] = matrix->m[r][3];
    }
    // Replaces the current matrix, unlike the calls that multiply onto it.
    Current(transform) = m;
    LogTransform("Load %u", transform);
}

void GrTransIdentity(u32 transform) {
    Current(transform) = FakeGrMatrix();
    LogTransform("Identity %u", transform);
}

void GrTransScaleTranslate(u32 transform, const float scale[3], const float offset[3]) {
    FakeGrMatrix m;
    // Elements 0, 5 and 10 are the diagonal, and 12 to 14 hold the offset. One matrix therefore
    // scales first and then moves.
    for (int i = 0; i < 3; ++i) {
        m.m[i * 5] = scale[i];
        m.m[12 + i] = offset[i];
    }
    // The new step is the right factor, so it acts after the steps already in the matrix. From the
    // identity, a scale of 2 and then a translation of 3 take x = 1 to 2 and then to 5.
    Current(transform) = FakeGrMultiply(Current(transform), m);
    LogTransform("ScaleTranslate %u %.4f %.4f %.4f %.4f %.4f %.4f", transform, scale[0], scale[1], scale[2],
                 offset[0], offset[1], offset[2]);
}

void GrTransMultiply(u32 transform, const float row0[4], const float row1[4], const float row2[4]) {
    FakeGrMatrix m;
    const float* rows[3] = {row0, row1, row2};
    // Three rows are given; the fourth keeps its identity values.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            m.m[r * 4 + c] = rows[r][c];
    }
    Current(transform) = FakeGrMultiply(Current(transform), m);
    LogTransform("Multiply %u %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f", transform, row0[0], row0[1],
                 row0[2], row0[3], row1[0], row1[1], row1[2], row1[3], row2[0], row2[1], row2[2], row2[3]);
}

void GrTransScale(u32 transform, float scale) {
    FakeGrMatrix m;
    // The fourth diagonal element stays 1, as scaling it too would cancel the scale in the
    // division of FakeGrTransformPoint.
    for (int i = 0; i < 3; ++i)
        m.m[i * 5] = scale;
    Current(transform) = FakeGrMultiply(Current(transform), m);
    LogTransform("Scale %u %.4f", transform, scale);
}

void GrTransTranslate(u32 transform, const float offset[3]) {
    FakeGrMatrix m;
    for (int i = 0; i < 3; ++i)
        m.m[12 + i] = offset[i];
    Current(transform) = FakeGrMultiply(Current(transform), m);
    LogTransform("Translate %u %.4f %.4f %.4f", transform, offset[0], offset[1], offset[2]);
}

// Checks the type and the index and logs the call, but the matrix stays as it was. A test that
// needs a projection loads one itself.
void GrTransPerspective(u32 transform, float fov, float nearDist, float aspect, int type) {
    ASSERT(type >= 0 && type < GR_PERSPECTIVE_TYPES);
    (void)Current(transform);
    LogTransform("Perspective %u %.4f %.4f %.4f %d", transform, fov, nearDist, aspect, type);
}

float GrTransConvertFov(float fov, float aspect, int fromType, int toType) {
    ASSERT(fromType >= 0 && fromType < GR_PERSPECTIVE_TYPES && toType >= 0 && toType < GR_PERSPECTIVE_TYPES);
    LogTransform("ConvertFov %.4f %.4f %d %d", fov, aspect, fromType, toType);
    return fov * 2;
}

// The ray points along +y for every screen position.
Vec3* GrTransGetPickRay(Vec3* out, float, float) {
    *out = {0, 1, 0};
    return out;
}

float* GrTransUnproject(float out[3], float, float, bool farPlane) {
    // With unprojectRay set, the answer is one of two scripted points: entry 0 for the near plane
    // and 1 for the far one. Otherwise both planes give (0, 0, unprojectZ). The screen position
    // plays no part in either case.
    if (FakeGrScene().unprojectRay) {
        for (int i = 0; i < 3; ++i)
            out[i] = FakeGrScene().unprojectPlanes[farPlane ? 1 : 0][i];
        return out;
    }
    out[0] = out[1] = 0;
    out[2] = FakeGrScene().unprojectZ;
    return out;
}

void GrTransTransformPoints(u32 transform, bool inverse, u32 count, Vec3* points) {
    // The fake does not invert matrices, so a request for the inverse stops here instead of giving
    // a wrong answer.
    ASSERT(!inverse);
    for (u32 i = 0; i < count; ++i) {
        float out[3];
        FakeGrTransformPoint(Current(transform), points[i].x, points[i].y, points[i].z, out);
        // The points are overwritten in place.
        points[i] = {out[0], out[1], out[2]};
    }
}

// Applies the projection and leaves the fourth component in the result; dividing by it is up to
// the caller.
void GrTransProjectPoints4(u32 count, float points[][4]) {
    const FakeGrMatrix& m = Current(GR_TRANS_PROJECTION);
    for (u32 i = 0; i < count; ++i) {
        // The whole result is gathered first, because each output component needs all four inputs
        // of the point.
        float r[4] = {};
        for (int col = 0; col < 4; ++col) {
            for (int k = 0; k < 4; ++k)
                r[col] += points[i][k] * m.m[k * 4 + col];
        }
        for (int col = 0; col < 4; ++col)
            points[i][col] = r[col];
    }
}

// --- pushed transforms ---
void GrTransPush(u32 transform) {
    // Saves a copy for this transform alone; the current matrix stays in force and further steps
    // build on it.
    FakeGrScene().pushed[transform].push_back(Current(transform));
    LogTransform("Push %u", transform);
}

void GrTransPop(u32 transform, u32 popCount) {
    std::vector<FakeGrMatrix>& pushed = FakeGrScene().pushed[transform];
    // Popping more than was pushed is an error of the caller.
    ASSERT(popCount <= pushed.size());
    // Each step restores the newest saved matrix. After pushing A and then B, a pop of 2 ends with
    // A, and a pop of 0 changes nothing but is logged.
    for (u32 i = 0; i < popCount; ++i) {
        Current(transform) = pushed.back();
        pushed.pop_back();
    }
    LogTransform("Pop %u %u", transform, popCount);
}

// ---------------------------------------------------------------------------
// Pass materials, image scaling, colour adjustment, model copies
// ---------------------------------------------------------------------------
// One layer a stage, each with its pass's buffer op as its texture op.
HGrMaterial GrMaterialCreatePasses(u32 passCount, const int bufferOp[], const unsigned stageCount[],
                                   u32 stageTotalCount, const unsigned[], const HGrTexture texture[], const int[],
                                   const int[], const unsigned texFlags[], const int[], const int[], u32 flags,
                                   u32 sortOrder) {
    ASSERT(passCount >= 1 && stageTotalCount >= 1);
    std::vector<u32> ops, layerFlags;
    // Spreads the op of each pass over its stages: ops {3, 5} with stage counts {2, 1} become {3,
    // 3, 5}.
    for (u32 pass = 0; pass < passCount; ++pass)
        for (u32 stage = 0; stage < stageCount[pass]; ++stage) {
            ops.push_back((u32)bufferOp[pass]);
            // The flags are numbered through all passes. The op was added just above, so the size
            // less one is the index of this stage; the order of the two lines matters.
            layerFlags.push_back(texFlags ? texFlags[ops.size() - 1] : 0);
        }
    // The counts per pass must add up to the total, since GrMaterialCreate reads that many ops,
    // flags and textures.
    ASSERT(ops.size() == stageTotalCount);
    HGrMaterial material =
        GrMaterialCreate(stageTotalCount, texture, ops.data(), layerFlags.data(), nullptr, nullptr, flags, sortOrder);
    Log(&FakeGrScene().textures, "MaterialPasses #%u %u %x", FakeGrMaterialOf(material)->serial, passCount, flags);
    return material;
}

// No pixel is computed and the destination memory stays as it was.
void GrImageScale(void*, void*, GR_FORMAT destFormat, const u32 destDims[2], const void*, const void*,
                  GR_FORMAT sourceFormat, const u32 sourceDims[2], float) {
    Log(&FakeGrScene().textures, "ImageScale %u %ux%u -> %u %ux%u", (u32)sourceFormat, sourceDims[0], sourceDims[1],
        (u32)destFormat, destDims[0], destDims[1]);
}

// The adjustment is logged, not carried out, so the stored pixels keep their values.
void GrTextureAdjustColor(HGrTexture texture, float brightness, float contrast, float hue, float saturation,
                          float value) {
    Log(&FakeGrScene().textures, "AdjustColor #%u %.3f %.3f %.3f %.3f %.3f", FakeGrTextureOf(texture)->serial,
        brightness, contrast, hue, saturation, value);
}

void GrTextureRemoveLevel(HGrTexture texture, u32 notify) {
    Log(&FakeGrScene().textures, "RemoveLevel #%u %u", FakeGrTextureOf(texture)->serial, notify);
}

void GrTextureUnpack(HGrTexture texture, u32 variant) {
    Log(&FakeGrScene().textures, "Unpack #%u %u", FakeGrTextureOf(texture)->serial, variant);
}

// A setting of the whole front end, so the line carries no texture serial.
void GrTextureLimitModifications(u32 limited) {
    Log(&FakeGrScene().textures, "LimitModifications %u", limited);
}

HGrTexture GrTextureCreateColor(const u32* argbColor) {
    return GrTextureCreateColorEx(argbColor, 0);
}

int GrModelIntersectRay(HGrModel model, const Vec3* origin, const Vec3* dir, float, float* dist, u32) {
    ASSERT(origin && dir && dist);
    const float along = FakeGrModelOf(model)->pickDistance;
    // The distance is a limit on entry, and a negative pickDistance means a miss. A hit must be
    // strictly nearer: with a limit of 10, a model at 5 hits and lowers it to 5, and one at 7 then
    // misses. A loop over models thus ends with the nearest.
    if (along < 0 || along >= *dist)
        return 0;
    *dist = along;
    return 1;
}

// Takes over appearance and geometry but not the cache count, transforms, view states or text. The
// copy must be cached on its own before it is rendered.
HGrModel GrModelDuplicate(HGrModel source) {
    const FakeGrModel* from = FakeGrModelOf(source);
    auto* model = new FakeGrModel;
    model->submodels = from->submodels;
    model->geoset = from->geoset ? HandleDuplicate(from->geoset) : nullptr;
    model->material = from->material ? HandleDuplicate(from->material) : nullptr;
    model->alpha = from->alpha;
    model->color = from->color;
    ++FakeGrScene().modelsCreated;
    return HandleCreate(model, "HGrModel", KEY_MODEL, nullptr, nullptr);
}

void GrModelSetGeoset(HGrModel model, u32 index, HGrGeoset geometry) {
    ASSERT(index == 0);
    FakeGrModel* object = FakeGrModelOf(model);
    // As with the material, the new reference is taken before the old one is given up, so setting
    // the same geoset again does not destroy it.
    HGrGeoset old = object->geoset;
    object->geoset = geometry ? HandleDuplicate(geometry) : nullptr;
    HandleCloseSafe(old);
}

// Like the perspective, the frustum, orthographic and look-at calls are logged without changing
// the matrix.
void GrTransFrustum(u32 transform, const float rect[4], float depth) {
    LogTransform("Frustum %u %.4f %.4f %.4f %.4f %.4f", transform, rect[0], rect[1], rect[2], rect[3], depth);
}

void GrTransOrtho(u32 transform, const float rect[4], float depth) {
    LogTransform("Ortho %u %.4f %.4f %.4f %.4f %.4f", transform, rect[0], rect[1], rect[2], rect[3], depth);
}

void GrTransLookAt(u32 transform, const Vec3* eye, const Vec3* target, const Vec3* up) {
    LogTransform("LookAt %u %.1f,%.1f,%.1f -> %.1f,%.1f,%.1f up %.1f,%.1f,%.1f", transform, eye->x, eye->y, eye->z,
                 target->x, target->y, target->z, up->x, up->y, up->z);
}

// --- streaks and lightning ---
namespace {

constexpr u32 KEY_EFFECT = HANDLE_KEY('g', 'r', 'e', 'f');

// One class serves streaks, lightning, cloths and clouds. They share a key as well, so the lookup
// does not tell a cloud handle from a streak handle.
struct FakeGrEffect : FakeGrObject {
    u32 count[2] = {};  // emitters or sources, targets
};

u32 EffectSerial(HHandle handle) {
    return ObjectOf<FakeGrEffect>(handle, KEY_EFFECT)->serial;
}

// The kinds differ just in the type name given to the handle.
HHandle CreateEffect(const char* typeName) {
    auto* effect = new FakeGrEffect;
    return HandleCreate(effect, typeName, KEY_EFFECT, nullptr, nullptr);
}

// Returns the index before counting up, so the first addition gets 0 and the next 1. Nothing is
// ever taken out, so an index is not used twice within an effect.
u32 AddTo(HHandle handle, u32 which) {
    return ObjectOf<FakeGrEffect>(handle, KEY_EFFECT)->count[which]++;
}

}  // namespace

HGrStreak GrStreakCreate(u32 matrixIndex) {
    HGrStreak streak = CreateEffect("HGrStreak");
    Log(&FakeGrScene().effects, "StreakCreate #%u %u", EffectSerial(streak), matrixIndex);
    return streak;
}

u32 GrStreakAddEmitter(HGrStreak streak, float lifeTime, float period, float textureScale, u32 flags) {
    // The index is taken before logging so that the line can show it.
    const u32 index = AddTo(streak, 0);
    Log(&FakeGrScene().effects, "StreakAddEmitter #%u %.3f %.3f %.3f %x -> %u", EffectSerial(streak), lifeTime,
        period, textureScale, flags, index);
    return index;
}

// The emitter index is logged as given and not compared with the number of emitters added.
void GrStreakSetColor(HGrStreak streak, u32 emitter, const u32* color) {
    Log(&FakeGrScene().effects, "StreakSetColor #%u %u %08x", EffectSerial(streak), emitter, *color);
}

// Both points are read for the log and must not be null; the two vectors between them are ignored.
void GrStreakUpdateEmitter(HGrStreak streak, u32 emitter, float dt, const Vec3* pointA, const Vec3*,
                           const Vec3* pointB, const Vec3*) {
    Log(&FakeGrScene().effects, "StreakUpdateEmitter #%u %u %.3f A %.3f,%.3f,%.3f B %.3f,%.3f,%.3f",
        EffectSerial(streak), emitter, dt, pointA->x, pointA->y, pointA->z, pointB->x, pointB->y, pointB->z);
}

void GrStreakUpdateBound(HGrStreak streak) {
    Log(&FakeGrScene().effects, "StreakUpdateBound #%u", EffectSerial(streak));
}

// The four unnamed numbers do not appear in the log, so a test cannot check them here.
HGrLightning GrLightningCreate(u32 matrixIndex, const float lifetime[2], float flickerRate, u32 numSegments, float,
                               float, float, float, u32 flags) {
    HGrLightning lightning = CreateEffect("HGrLightning");
    Log(&FakeGrScene().effects, "LightningCreate #%u %u %.3f-%.3f %.3f %u %x", EffectSerial(lightning), matrixIndex,
        lifetime[0], lifetime[1], flickerRate, numSegments, flags);
    return lightning;
}

u32 GrLightningAddSource(HGrLightning lightning, u32 shape, float period, const float*, const Vec3* position,
                         u32 targetMask) {
    const u32 index = AddTo(lightning, 0);
    Log(&FakeGrScene().effects, "LightningAddSource #%u %u %.3f %.3f,%.3f,%.3f %x -> %u", EffectSerial(lightning),
        shape, period, position->x, position->y, position->z, targetMask, index);
    return index;
}

u32 GrLightningAddTarget(HGrLightning lightning, u32 shape, const float*, const Vec3* position) {
    // Targets are counted apart from sources, so the first target has index 0 even after several
    // sources.
    const u32 index = AddTo(lightning, 1);
    Log(&FakeGrScene().effects, "LightningAddTarget #%u %u %.3f,%.3f,%.3f -> %u", EffectSerial(lightning), shape,
        position->x, position->y, position->z, index);
    return index;
}

void GrLightningSetSource(HGrLightning lightning, u32 index, u32, float, const float*, const Vec3* position,
                          u32 targetMask) {
    Log(&FakeGrScene().effects, "LightningSetSource #%u %u %.3f,%.3f,%.3f %x", EffectSerial(lightning), index,
        position->x, position->y, position->z, targetMask);
}

void GrLightningSetTarget(HGrLightning lightning, u32 index, u32, const float*, const Vec3* position) {
    Log(&FakeGrScene().effects, "LightningSetTarget #%u %u %.3f,%.3f,%.3f", EffectSerial(lightning), index,
        position->x, position->y, position->z);
}

void GrLightningSetColorRamp(HGrLightning lightning, u32 keyCount, const float*, const u32*) {
    Log(&FakeGrScene().effects, "LightningSetColorRamp #%u %u", EffectSerial(lightning), keyCount);
}

u32 GrLightningUpdate(HGrLightning lightning, float dt, u32 sourceMask, u32 targetMask) {
    Log(&FakeGrScene().effects, "LightningUpdate #%u %.3f %x %x", EffectSerial(lightning), dt, sourceMask,
        targetMask);
    // The test decides through lightningLive what the effect reports; the time step does not
    // change it.
    return FakeGrScene().lightningLive;
}

// Sizes are logged and the geometry itself is not kept, so the arrays may be freed after the call.
HGrCloth GrClothCreate(u32 texCoordCount, u32 vertexCount, const void*, u32 indexCount, const u16*, u32 lockedCount,
                       const u32*, u32 groupCount, const u32*, u32, const u32*, u32 flags) {
    HGrCloth cloth = CreateEffect("HGrCloth");
    Log(&FakeGrScene().effects, "ClothCreate #%u %u %u %u %u %u %x", EffectSerial(cloth), texCoordCount, vertexCount,
        indexCount, lockedCount, groupCount, flags);
    return cloth;
}

void GrClothUpdate(HGrCloth cloth, float dt, u32 iterations, HGrModel model, u32 submodel, const Vec3* acceleration,
                   float weight) {
    // A missing cloth or model is accepted here and leaves no line, in contrast to the other cloth
    // calls, which assert on a null cloth.
    if (!cloth || !model)
        return;
    Log(&FakeGrScene().effects, "ClothUpdate #%u %.3f %u #%u %u %.3f,%.3f,%.3f %.3f", EffectSerial(cloth), dt,
        iterations, FakeGrModelOf(model)->serial, submodel, acceleration->x, acceleration->y, acceleration->z,
        weight);
}

void GrClothSetConstraints(HGrCloth cloth, u32 level, u32 count, const u16 (*)[2], const float*) {
    Log(&FakeGrScene().effects, "ClothSetConstraints #%u %u %u", EffectSerial(cloth), level, count);
}

void GrClothSetLodGeometry(HGrCloth cloth, u32 vertexCount, u32 indexCount, const u16*, const float (*)[3],
                           const u16 (*)[3]) {
    Log(&FakeGrScene().effects, "ClothSetLodGeometry #%u %u %u", EffectSerial(cloth), vertexCount, indexCount);
}

void GrClothSetLod(HGrCloth cloth, u32 level) {
    Log(&FakeGrScene().effects, "ClothSetLod #%u %u", EffectSerial(cloth), level);
}

void GrClothSetSoftLock(HGrCloth cloth, u32 count, const float*) {
    Log(&FakeGrScene().effects, "ClothSetSoftLock #%u %u", EffectSerial(cloth), count);
}

void GrClothAddCollider(HGrCloth cloth, u32 type, u32 bone, const Vec3* position, const Vec3*, float radius) {
    // Colliders are counted in the first counter. Their index shows in the log, as the call
    // returns nothing.
    const u32 index = AddTo(cloth, 0);
    Log(&FakeGrScene().effects, "ClothAddCollider #%u %u %u %.3f,%.3f,%.3f %.3f -> %u", EffectSerial(cloth), type,
        bone, position->x, position->y, position->z, radius, index);
}

void GrClothEnable(u32 on) {
    Log(&FakeGrScene().effects, "ClothEnable %u", on);
}

// --- particle clouds ---
HGrCloud GrCloudCreate(u32 matrixIndex, float size, const Vec3*, const Vec3*, float drag, const float lifetime[2],
                       float, HGrCloud, u32 flags) {
    // The other cloud that may be passed is not referenced, so it can be closed independently.
    HGrCloud cloud = CreateEffect("HGrCloud");
    Log(&FakeGrScene().effects, "CloudCreate #%u %u %.3f %.3f %.3f-%.3f %x", EffectSerial(cloud), matrixIndex, size,
        drag, lifetime[0], lifetime[1], flags);
    return cloud;
}

u32 GrCloudAddEmitter(HGrCloud cloud, u32 shape, float period, const float size[2], const Vec3*, const float*,
                      const float*, const float*, const float*) {
    const u32 index = AddTo(cloud, 0);
    Log(&FakeGrScene().effects, "CloudAddEmitter #%u %u %.3f %.3f-%.3f -> %u", EffectSerial(cloud), shape, period,
        size[0], size[1], index);
    return index;
}

// The current matrices are not copied; the call leaves just its line.
void GrCloudSetEmitterTransform(HGrCloud cloud, u32 emitter) {
    Log(&FakeGrScene().effects, "CloudSetEmitterTransform #%u %u", EffectSerial(cloud), emitter);
}

// The log says whether a model was given but not which one.
void GrCloudSetEmitterModel(HGrCloud cloud, u32 emitter, HGrModel model, u32 submodelCount, const u32*) {
    Log(&FakeGrScene().effects, "CloudSetEmitterModel #%u %u %s %u", EffectSerial(cloud), emitter,
        model ? "model" : "none", submodelCount);
}

void GrCloudSetColorRamp(HGrCloud cloud, u32 keyCount, const float*, const u32*) {
    Log(&FakeGrScene().effects, "CloudSetColorRamp #%u %u", EffectSerial(cloud), keyCount);
}

void GrCloudSetScaleRamp(HGrCloud cloud, u32 keyCount, const float*, const float*) {
    Log(&FakeGrScene().effects, "CloudSetScaleRamp #%u %u", EffectSerial(cloud), keyCount);
}

void GrCloudSetFlipbook(HGrCloud cloud, u32 cellsX, u32 cellsY, u32 start, u32 count, float framesPerSecond) {
    Log(&FakeGrScene().effects, "CloudSetFlipbook #%u %ux%u %u %u %.3f", EffectSerial(cloud), cellsX, cellsY, start,
        count, framesPerSecond);
}

void GrCloudSetObstacles(HGrCloud cloud, u32 count, const float (*)[4], const u32*, const float*) {
    Log(&FakeGrScene().effects, "CloudSetObstacles #%u %u", EffectSerial(cloud), count);
}

u32 GrCloudUpdate(HGrCloud cloud, float dt, const Vec3*, u32 emitterCount, const u32* emitterEnabled) {
    std::string flags;
    // One digit an emitter, so enabled values {1, 0, 1} read as 101. With no emitters the field is
    // empty.
    for (u32 i = 0; i < emitterCount; ++i)
        flags += emitterEnabled[i] ? '1' : '0';
    Log(&FakeGrScene().effects, "CloudUpdate #%u %.3f %s", EffectSerial(cloud), dt, flags.c_str());
    // The scripted cloudLive is returned however much time has passed.
    return FakeGrScene().cloudLive;
}

// The cloud object remains until its handle is closed. The life it answers is the same scripted
// value that GrCloudGetLife gives.
float GrCloudStop(HGrCloud cloud) {
    Log(&FakeGrScene().effects, "CloudStop #%u", EffectSerial(cloud));
    return FakeGrScene().cloudLife;
}

float GrCloudGetLife(HGrCloud cloud) {
    Log(&FakeGrScene().effects, "CloudGetLife #%u", EffectSerial(cloud));
    return FakeGrScene().cloudLife;
}

// ---------------------------------------------------------------------------
// Lights
// ---------------------------------------------------------------------------
namespace {

// Shared by creation and GrLightSetDiffuse, so both write the same fields.
void SetColour(FakeGrLight* light, const u8 rgb[3], float intensity) {
    for (int i = 0; i < 3; ++i)
        light->rgb[i] = rgb[i];
    light->intensity = intensity;
}

}  // namespace

HGrLight GrLightCreate(u32 type, const u8 rgb[3], float intensity) {
    ASSERT(type < GR_LIGHTTYPES);
    FakeGrLight* light = new FakeGrLight;
    light->type = type;
    SetColour(light, rgb, intensity);
    Log(&FakeGrScene().lights, "LightCreate #%u %u %u,%u,%u %.3f", light->serial, type, rgb[0], rgb[1], rgb[2],
        intensity);
    return HandleCreate(light, "HGrLight", KEY_LIGHT, nullptr, nullptr);
}

namespace {

constexpr u32 KEY_LIGHT_ZONE = HANDLE_KEY('g', 'r', 'l', 'z');

// Adds nothing to the base; a class of its own lets the lookup tell a zone from other objects.
struct FakeGrLightZone : FakeGrObject {};

// Zone 0 stands for the default zone, which has no handle.
u32 ZoneSerial(HGrLightZone zone) {
    return zone ? ObjectOf<FakeGrLightZone>(zone, KEY_LIGHT_ZONE)->serial : 0;
}

}  // namespace

HGrLightZone GrLightZoneCreate(u32 mode) {
    FakeGrLightZone* zone = new FakeGrLightZone;
    Log(&FakeGrScene().lights, "LightZoneCreate #%u %u", zone->serial, mode);
    return HandleCreate(zone, "HGrLightZone", KEY_LIGHT_ZONE, nullptr, nullptr);
}

// A null zone means the default one and is logged by that word, since it has no serial. The area
// is read in both cases and must not be null.
void GrLightZoneCreatePartition(HGrLightZone zone, const PartitionRect* area, u32 chunkTiles) {
    const PartitionRect& r = *area;
    if (zone)
        Log(&FakeGrScene().lights, "LightZonePartition #%u %.3f,%.3f,%.3f,%.3f %u", ZoneSerial(zone), r.x0, r.y0,
            r.x1, r.y1, chunkTiles);
    else
        Log(&FakeGrScene().lights, "LightZonePartition default %.3f,%.3f,%.3f,%.3f %u", r.x0, r.y0, r.x1, r.y1,
            chunkTiles);
}

void GrLightZoneSelect(HGrLightZone zone) {
    if (zone)
        Log(&FakeGrScene().lights, "LightZoneSelect #%u", ZoneSerial(zone));
    else
        Log(&FakeGrScene().lights, "LightZoneSelect default");
}

// Writes the same line as GrLightZoneSelect with a null zone, so a test need not care which of the
// two was called.
void GrLightZoneSelectDefault() {
    Log(&FakeGrScene().lights, "LightZoneSelect default");
}

HGrLight GrLightCreateInZone(HGrLightZone zone, u32 type, const u8 rgb[3], float intensity) {
    HGrLight light = GrLightCreate(type, rgb, intensity);
    // The zone's serial is stored, not a reference, so the light does not keep the zone alive. The
    // log has just the LightCreate line; the zone is read from the light.
    FakeGrLightOf(light)->zone = ZoneSerial(zone);
    return light;
}

// Ambient colour and intensity have fields of their own and leave the diffuse ones unchanged.
void GrLightSetAmbient(HGrLight light, const u8 rgb[3], float intensity) {
    FakeGrLight* ptr = FakeGrLightOf(light);
    for (int i = 0; i < 3; ++i)
        ptr->ambient[i] = rgb[i];
    ptr->ambientIntensity = intensity;
    Log(&FakeGrScene().lights, "LightSetAmbient #%u %u,%u,%u %.3f", ptr->serial, rgb[0], rgb[1], rgb[2], intensity);
}

// Accepted for each type of light, and the vector is stored without being normalised.
void GrLightSetDirection(HGrLight light, const Vec3* dir, u32 useWorld) {
    FakeGrLight* ptr = FakeGrLightOf(light);
    ptr->direction = *dir;
    Log(&FakeGrScene().lights, "LightSetDirection #%u %.3f,%.3f,%.3f %u", ptr->serial, dir->x, dir->y, dir->z,
        useWorld);
}

void GrLightSetDiffuse(HGrLight light, const u8 rgb[3], float intensity) {
    FakeGrLight* ptr = FakeGrLightOf(light);
    SetColour(ptr, rgb, intensity);
    Log(&FakeGrScene().lights, "LightSetDiffuse #%u %u,%u,%u %.3f", ptr->serial, rgb[0], rgb[1], rgb[2], intensity);
}

void GrLightSetPosition(HGrLight light, const Vec3* pos, u32 useWorld) {
    FakeGrLight* ptr = FakeGrLightOf(light);
    // A directional light has no place, so giving it one is an error of the caller; the same holds
    // for a range.
    ASSERTMSG(ptr->type != GR_LIGHT_DIRECTIONAL, "m_type != GR_LIGHT_DIRECTIONAL");
    ptr->position = *pos;
    Log(&FakeGrScene().lights, "LightSetPosition #%u %.3f,%.3f,%.3f %u", ptr->serial, pos->x, pos->y, pos->z,
        useWorld);
}

void GrLightSetRange(HGrLight light, float nearDist, float farDist) {
    FakeGrLight* ptr = FakeGrLightOf(light);
    ASSERTMSG(ptr->type != GR_LIGHT_DIRECTIONAL, "m_type != GR_LIGHT_DIRECTIONAL");
    // The distances are stored as given; their order is not checked.
    ptr->nearDist = nearDist;
    ptr->farDist = farDist;
    Log(&FakeGrScene().lights, "LightSetRange #%u %.3f %.3f", ptr->serial, nearDist, farDist);
}

// Enabling twice is allowed: the flag stays set and each call logs a line.
void GrLightEnable(HGrLight light) {
    FakeGrLight* ptr = FakeGrLightOf(light);
    ptr->enabled = true;
    Log(&FakeGrScene().lights, "LightEnable #%u", ptr->serial);
}

void GrLightDisable(HGrLight light) {
    FakeGrLight* ptr = FakeGrLightOf(light);
    ptr->enabled = false;
    Log(&FakeGrScene().lights, "LightDisable #%u", ptr->serial);
}

// The fake's view reaches every cell of the grid.
void GrCullGrid(const Vec2*, const int horzLineRange[2], GrCullSpan* horzLineData, int overallBounds[4]) {
    constexpr int WIDE = 1 << 20;
    // The range is half open and may start below zero, so entries are addressed from its start:
    // {-2, 3} fills entries 0 to 4.
    for (int row = horzLineRange[0]; row < horzLineRange[1]; ++row)
        horzLineData[row - horzLineRange[0]] = {-WIDE, WIDE};
    // The bounds are optional. The first two values are the lower limits and the last two the
    // upper ones, 1048576 cells either way.
    if (overallBounds) {
        overallBounds[0] = overallBounds[1] = -WIDE;
        overallBounds[2] = overallBounds[3] = WIDE;
    }
}

// ---------------------------------------------------------------------------
// What the map's water calls, so that binaries of the whole map core link:
// materials and programs are plain objects, the rest is logged or answered
// neutrally.
// ---------------------------------------------------------------------------
HGrMaterial GrMaterialCreateWithProgram(u32 passCount, const HGrMaterialProgram[], const HGrMaterialProgram[],
                                        const unsigned textureCount[], const HGrTexture texture[],
                                        const unsigned texFlags[], const int[], const int[], const int[], u32 flags,
                                        u32 sortOrder) {
    auto* material = new FakeGrMaterial;
    u32 total = 0;
    // The textures of all passes lie in one list, so its length is the sum of the counts: {2, 1}
    // means three textures.
    for (u32 pass = 0; pass < passCount; ++pass)
        total += textureCount[pass];
    for (u32 i = 0; i < total; ++i) {
        material->textures.push_back(texture[i] ? HandleDuplicate(texture[i]) : nullptr);
        // Flags follow the same flat numbering. texOps stays empty, because this call is given
        // none.
        material->layerFlags.push_back(texFlags ? texFlags[i] : 0);
    }
    material->renderFlags = flags;
    material->sortOrder = sortOrder;
    ++FakeGrScene().materialsCreated;
    return HandleCreate(material, "HGrMaterial", KEY_MATERIAL, nullptr, nullptr);
}

HGrMaterialProgram GrMaterialProgramCreate(u32, u32, const void*, u32, const char* const[]) {
    // A bare object, so programs take part in serials and in the live count.
    return HandleCreate(new FakeGrObject, "HGrMaterialProgram", HANDLE_KEY('g', 'r', 'm', 'p'), nullptr, nullptr);
}

// Ids in order of first use, from 1.
u32 GrMatConstGetId(const char* name) {
    // The names outlive FakeGrSceneReset, so an id that code has remembered stays valid for the
    // whole process. The number itself depends on which names earlier tests used.
    static std::vector<std::string> s_names;
    for (u32 i = 0; i < s_names.size(); ++i)
        if (s_names[i] == name)
            return i + 1;
    s_names.push_back(name);
    return (u32)s_names.size();
}

u32 GrImageCalcLevelCount(const u32 dims[2]) {
    u32 levels = 1;
    // Counts how often the longer side can be halved before it reaches 1: 256 x 64 gives 9 levels,
    // 5 x 3 gives 3 (5, 2, 1). Sides of 0 or 1 give 1.
    for (u32 size = std::max(dims[0], dims[1]); size > 1; size >>= 1)
        ++levels;
    return levels;
}

void GrModelSetTexTransform2(HGrModel model, u32) {
    // The lookup is there for its asserts: a null or foreign handle still fails although nothing
    // is stored.
    FakeGrModelOf(model);
}

void GrModelSetSubmodelConstant(HGrModel model, u32 index, u32, const float[4]) {
    // The constant is dropped, but the index has to name an existing submodel.
    ASSERT(index < FakeGrModelOf(model)->submodels);
}

void GrTransScaleVec(u32 transform, const Vec3* scale) {
    // Like GrTransScale but with a factor for each axis, placed on the diagonal.
    FakeGrMatrix m;
    m.m[0] = scale->x;
    m.m[5] = scale->y;
    m.m[10] = scale->z;
    Current(transform) = FakeGrMultiply(Current(transform), m);
    LogTransform("ScaleVec %u %.4f %.4f %.4f", transform, scale->x, scale->y, scale->z);
}

void GrTransMultiplyInverseView(u32 transform) {
    // The matrix is not touched, so later multiplications carry on from the earlier value.
    LogTransform("MultiplyInverseView %u", transform);
}

void GrTransRemapRect(u32 transform, const float[4], const float[4], const Vec2*, const Vec2*, bool) {
    LogTransform("RemapRect %u", transform);
}

// Every point lands on the origin, whatever the current matrices are.
Vec2* GrTransProjectPoint(Vec2* out, const Vec3*) {
    *out = {0, 0};
    return out;
}

// Fixed tangents, independent of the logged perspective.
Vec2* GrTransGetFovTangents(Vec2* out) {
    *out = {1, 1};
    return out;
}

// The map's light zones and occluders: taken, not logged.
void GrModelSetLightZoneCurrent(u32, const HGrModel[]) {}
// The handles are not looked up, so even null ones pass, and a test finds no trace of the call.
void GrModelSetLightZone(u32, const HGrModel[], HGrLightZone) {}
void GrTransSetOccluders(u32, const Vec3 (*)[4]) {}
