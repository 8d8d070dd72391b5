// The composite set from its description: records and id lists into the
// composite data file, and every model and texture they name.
#include "ModelWriteCompositeSet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <sstream>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlFile.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/ImgFile.h"
#include "Engine/Model/ModelFile.h"
#include "ModelWrite.h"
#include "ModelWriteCompositeArt.h"

namespace {

// Turns the text description into a set of files in memory, which a separate step writes to an
// archive. Parse fills a Desc and rejects bad input before any file is made, then one Builder
// carries the state: the next free file id, the id lists, the records and the preview images. The
// order matters: preview texture ids are reserved first because part files name them, pieces are
// then painted and pasted into the previews, and only afterwards are the previews encoded. The
// data file is serialised near the end from the collected lists and records, and it is added last
// because it depends on the files made before it.
constexpr u32 COMPONENT_OF_TYPE[MODEL_WRITE_COMPOSITE_TYPES] = {8, 8, 8, 3, 6, 4, 5, 7, 7, 7,
                                                                0, 0, 2, 2, 6, 3, 4, 2, 5, 1};
// Real components are 0 to 7, so an 8 in the table above means the type has none; that holds for
// types 0 to 2, which Parse refuses for parts and items. Types may share a component: 7, 8 and 9
// all map to 7, but 9 paints on the emblem blit and so uses other rectangles.
constexpr u32 COMPONENTS = 8;
constexpr u32 RACES_MAX = 16;
constexpr u32 TYPE_SKELETON = 1, TYPE_SKELETON_ALT = 2, TYPE_EMBLEM = 9, TYPE_ITEM = 14;
constexpr u32 TYPE_HAIR_SEX1 = 12, TYPE_HAIR_SEX0 = 13;
// Files of a record: geometry, armour texture and mask, skin texture and mask; +5 for sex 1.
constexpr u32 FILE_GEOMETRY = 0, FILE_ARMOUR = 1, FILE_ARMOUR_MASK = 2, FILE_SKIN = 3, FILE_SKIN_MASK = 4;
// Added to a FILE_ index to reach the same file for sex 1: the skin texture is slot 3 for sex 0
// and slot 8 for sex 1.
constexpr u32 SEX_FILES = 5;

// One part or item line of the description. Monster lines reuse it with only shape, line and the
// two colours filled in, and there shape serves as the name of the output models.
struct Piece {
    u32 id, type;
    std::string shape, look;
    u32 c1, c2;
    bool overlay;
    u32 profession;  // who may wear an item; 0 none named
    u32 line;
};
// Parse keeps race equal to the entry's position in Desc::races, so it can index the id lists
// directly. The scales are indexed by sex, while id is the composite record that holds both
// skeletons.
struct Race {
    u32 race, id;
    float scale[2];
};

// nextFile is the first free file id and moves on as files are made; last is the highest composite
// id and fixes how many records the data file holds.
struct Desc {
    u32 nextFile = 0, last = 0;
    std::vector<ModelWriteCompositeRect> rects[MODEL_WRITE_BLITS][COMPONENTS];
    std::vector<Race> races;
    std::vector<Piece> pieces;
    std::vector<std::string> models;
    std::vector<Piece> monsters;
};

// Returns false so that a caller can set the message and leave in one statement.
bool Fail(std::string* error, u32 line, const std::string& what) {
    *error = "Composite.txt:" + std::to_string(line) + ": " + what;
    return false;
}

// Demands exactly six hex digits, so stoul cannot throw or overflow and the top byte of the result
// is 0.
bool Colour(const std::string& s, u32* out) {
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    *out = (u32)std::stoul(s, nullptr, 16);
    return true;
}

// Reads one statement per line and checks each as it goes; checks that span lines, such as
// duplicate ids, wait until the end. On failure *d may be partly filled.
bool Parse(const std::string& text, Desc* d, std::string* error) {
    std::istringstream lines(text);
    std::string raw;
    u32 n = 0;
    while (std::getline(lines, raw)) {
        ++n;
        // Everything from # on is dropped before splitting, so a line holding only a comment has
        // no words and is skipped.
        const size_t hash = raw.find('#');
        std::istringstream in(hash == std::string::npos ? raw : raw.substr(0, hash));
        std::vector<std::string> w;
        for (std::string t; in >> t;)
            w.push_back(t);
        if (w.empty())
            continue;
        // False for a missing word as well as a bad one, so callers may ask for an index past the
        // end. Nine digits at most keeps the value below 2^32 and stoul from throwing.
        auto num = [&](size_t i, u32* out) {
            if (i >= w.size() || w[i].find_first_not_of("0123456789") != std::string::npos || w[i].size() > 9)
                return false;
            *out = (u32)std::stoul(w[i]);
            return true;
        };
        const std::string& k = w[0];
        if ((k == "files" || k == "last") && w.size() == 2) {
            if (!num(1, k == "files" ? &d->nextFile : &d->last))
                return Fail(error, n, "a number is wanted");
        } else if (k == "rect" && w.size() == 7) {
            const char* blits[] = {"skin", "armour", "emblem"};
            u32 blit = MODEL_WRITE_BLITS, c = 0, v[4];
            for (u32 b = 0; b < MODEL_WRITE_BLITS; ++b)
                if (w[1] == blits[b])
                    blit = b;
            if (blit == MODEL_WRITE_BLITS || !num(2, &c) || c >= COMPONENTS)
                return Fail(error, n, "rect <skin|armour|emblem> <component 0 to 7> x0 y0 x1 y1");
            // Corners on multiples of 4 line up with the 4 x 4 texel blocks of the DXT formats.
            for (u32 i = 0; i < 4; ++i)
                if (!num(3 + i, &v[i]) || v[i] % 4)
                    return Fail(error, n, "rectangle corners are multiples of 4");
            // x1 and y1 are exclusive, so they may equal the texture's size, while an empty or
            // reversed rectangle fails. The first two tests also keep Width and Height from
            // wrapping below zero.
            if (v[0] >= v[2] || v[1] >= v[3] || v[2] > MODEL_WRITE_BLIT_DIMS[blit][0] ||
                v[3] > MODEL_WRITE_BLIT_DIMS[blit][1])
                return Fail(error, n, "the rectangle lies outside its blit texture");
            // A component may have several rectangles on one blit; they add up rather than replace
            // each other.
            d->rects[blit][c].push_back({v[0], v[1], v[2], v[3]});
        } else if (k == "race" && w.size() == 5) {
            Race r{};
            // Races must come in order from 0, since the number has to match the count read so
            // far. The lists are sized by that count and indexed by race.
            if (!num(1, &r.race) || r.race >= RACES_MAX || !num(2, &r.id) || r.race != d->races.size())
                return Fail(error, n, "race <next race> <id> <scale> <scale>");
            r.scale[0] = std::stof(w[3]);
            r.scale[1] = std::stof(w[4]);
            d->races.push_back(r);
        } else if ((k == "part" || k == "item") && w.size() >= 7) {
            Piece p{};
            p.line = n;
            // After the colours: "overlay", then "profession <n>" of an item.
            size_t at = 7;
            p.overlay = at < w.size() && w[at] == "overlay";
            at += p.overlay ? 1 : 0;
            if (at < w.size() && w[at] == "profession") {
                // A missing number after "profession" fails here too, because num rejects an index
                // past the last word.
                if (k != "item" || !num(at + 1, &p.profession) || !p.profession ||
                    p.profession >= MODEL_WRITE_COMPOSITE_PROFESSIONS)
                    return Fail(error, n, "an item's profession is 1 to 10");
                at += 2;
            }
            // The optional words must use up the line exactly. With "overlay profession 3" at goes
            // from 7 to 8 to 10, which must be the word count; options in the other order stop
            // short and fail.
            if (at != w.size())
                return Fail(error, n, "cannot read \"" + raw + "\"");
            if (!num(1, &p.id) || !num(2, &p.type) || p.type >= MODEL_WRITE_COMPOSITE_TYPES)
                return Fail(error, n, k + " <id> <type 0 to 19> <shape> <look> <colour> <colour>");
            // The type was checked against the table's size just above, so the lookup stays in
            // range. The component test is what shuts out types 0 to 2, as the first test alone
            // would let a part have them.
            if ((k == "item") != (p.type >= TYPE_ITEM) || COMPONENT_OF_TYPE[p.type] >= COMPONENTS)
                return Fail(error, n, "parts have types 3 to 13, items 14 to 19");
            p.shape = w[3], p.look = w[4];
            if (!ModelWriteCompositeShapeKnown(p.shape))
                return Fail(error, n, "no shape \"" + p.shape + "\"");
            if (!ModelWriteCompositeLookKnown(p.look))
                return Fail(error, n, "no look \"" + p.look + "\"");
            if (!Colour(w[5], &p.c1) || !Colour(w[6], &p.c2))
                return Fail(error, n, "colours are six hex digits");
            d->pieces.push_back(p);
        } else if (k == "model" && w.size() == 2) {
            d->models.push_back(w[1]);
        } else if (k == "monster" && w.size() == 4) {
            Piece p{};
            p.shape = w[1], p.line = n;
            if (!Colour(w[2], &p.c1) || !Colour(w[3], &p.c2))
                return Fail(error, n, "colours are six hex digits");
            d->monsters.push_back(p);
        } else {
            return Fail(error, n, "cannot read \"" + raw + "\"");
        }
    }
    if (!d->nextFile || d->races.empty())
        return Fail(error, n, "files and at least one race are wanted");
    // Races and pieces share one id space because both are stored in the same record map, where a
    // second use of an id would overwrite the first.
    std::vector<u32> ids;
    for (const Race& r : d->races)
        ids.push_back(r.id);
    for (const Piece& p : d->pieces)
        ids.push_back(p.id);
    std::sort(ids.begin(), ids.end());
    // At least one race exists by now, so front and back are valid. The 65535 limit comes from the
    // lists, which hold ids as 16-bit values.
    if (ids.front() == 0 || std::adjacent_find(ids.begin(), ids.end()) != ids.end() || ids.back() > d->last ||
        d->last > 0xFFFF)
        return Fail(error, n, "composite ids are 1 to last (at most 65535), each once");
    return true;
}

// A picture as one level of DDS: DXT1 for the skin, DXT5 for the rest.
std::vector<u8> Dds(GR_FORMAT format, u32 w, u32 h, const std::vector<u32>& argb) {
    ImgStaticInit();
    const ImgDims dims = {w, h};
    ImgBits src = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    // argb must hold exactly w * h texels, as the copy is bounded by the vector and not by the
    // image.
    std::copy(argb.begin(), argb.end(), (u32*)src[0]);
    ImgBits dxt = ImgMemAlloc(format, dims, 1, nullptr);
    ImgBlt(dxt, nullptr, format, nullptr, src, nullptr, GR_FORMAT_ARGB8888, nullptr, dims, 1, 0, nullptr);
    ImgFileData out;
    const bool ok = ImgDdsEncode(dxt, nullptr, format, dims, 1, &out) != 0;
    MemFree(dxt);
    MemFree(src);
    // An empty result means the encoder failed.
    return ok ? std::vector<u8>(out.Ptr(), out.Ptr() + out.Count()) : std::vector<u8>{};
}

// Half the size, each texel the mean of four.
std::vector<u32> Half(const std::vector<u32>& argb, u32 w, u32 h) {
    std::vector<u32> out((w / 2) * (h / 2));
    for (u32 y = 0; y < h / 2; ++y)
        for (u32 x = 0; x < w / 2; ++x) {
            // Channels are summed apart, since adding packed values would carry from one byte into
            // the next. The mean rounds down: 255, 255, 255 and 254 add up to 1019 and give 254.
            u32 sum[4] = {};
            for (u32 k = 0; k < 4; ++k) {
                // k walks the 2 x 2 block: k / 2 picks the row and k % 2 the column.
                const u32 c = argb[(2 * y + k / 2) * w + 2 * x + k % 2];
                for (u32 ch = 0; ch < 4; ++ch)
                    sum[ch] += c >> (8 * ch) & 0xFF;
            }
            u32 c = 0;
            for (u32 ch = 0; ch < 4; ++ch)
                c |= (sum[ch] / 4) << (8 * ch);
            out[y * (w / 2) + x] = c;
        }
    return out;
}

// The smallest rectangle holding all of a component's rectangles: its
// textures are a compact image of it.
ModelWriteCompositeRect Bounds(const std::vector<ModelWriteCompositeRect>& rects) {
    // The list must not be empty; Builder::Piece checks that first. Gaps between rectangles count
    // as part of the image: (0,0)-(64,32) and (64,32)-(128,64) give 128 x 64, of which only half
    // is ever pasted.
    ModelWriteCompositeRect b = rects.front();
    for (const ModelWriteCompositeRect& r : rects) {
        b.x0 = std::min(b.x0, r.x0), b.y0 = std::min(b.y0, r.y0);
        b.x1 = std::max(b.x1, r.x1), b.y1 = std::max(b.y1, r.y1);
    }
    return b;
}

struct Picture {
    std::vector<u32> colour, mask;  // mask: white with the dye in alpha
    bool anyMask = false;
};

// Samples the look at texel centres, so a width of 4 gives u = 0.125, 0.375, 0.625 and 0.875 and
// never touches 0 or 1.
Picture PaintPicture(const Piece& p, u32 w, u32 h) {
    Picture pic;
    pic.colour.resize(w * h);
    pic.mask.resize(w * h);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) {
            const ModelWriteCompositeTexel t = ModelWriteCompositePaint(
                p.look, ((float)x + 0.5f) / (float)w, ((float)y + 0.5f) / (float)h, p.c1, p.c2, w, h);
            // Rounds to the nearest byte, so 0.5 becomes 128. A mask too faint to reach 1 rounds
            // to 0 and does not count towards anyMask.
            const u32 a = (u32)std::clamp(t.mask * 255.0f + 0.5f, 0.0f, 255.0f);
            // Any alpha from the look is overwritten, so the colour image is opaque throughout.
            pic.colour[y * w + x] = t.argb | 0xFF000000u;
            pic.mask[y * w + x] = a << 24 | 0xFFFFFF;
            pic.anyMask |= a != 0;
        }
    return pic;
}

struct Builder {
    Desc d;
    ModelWriteCompositeSet* out;
    std::vector<u32> pool;
    std::vector<std::vector<u16>> lists;  // [race][profession][type]
    // Keyed by composite id, as is words; the two are filled together, and a bit set in the word
    // means the matching file slot here is in use.
    std::map<u32, std::array<u32, MODEL_WRITE_COMPOSITE_FILES>> records;
    std::map<u32, u32> words;
    u32 previewIds[MODEL_WRITE_BLITS] = {};
    std::vector<u32> preview[MODEL_WRITE_BLITS];
    // Files the data file brings with it (see the set's end).
    std::vector<u32> withData;

    // Ids are handed out in call order, so moving a call that takes ids renumbers the files made
    // after it.
    u32 Take(u32 count) {
        const u32 id = d.nextFile;
        d.nextFile += count;
        return id;
    }
    // A non-empty expanded marks the file as a model: the archive writer then stores a second
    // stream, and the data file lists it as a dependency.
    void Add(u32 id, std::vector<u8> bytes, std::vector<u8> expanded = {}, std::vector<u32> depends = {}) {
        out->files.push_back({id, std::move(bytes), std::move(expanded), std::move(depends)});
    }
    // A texture and its half-size twin at id + 1.
    u32 Texture(GR_FORMAT format, u32 w, u32 h, const std::vector<u32>& argb) {
        const u32 id = Take(2);
        Add(id, Dds(format, w, h, argb));
        Add(id + 1, Dds(format, w / 2, h / 2, Half(argb, w, h)));
        return id;
    }
    // The order is that of the blit slots, which part geometry uses to choose its texture, so it
    // must follow ModelWriteCompositeBlit.
    std::vector<u32> PartTextures() const {
        return {previewIds[0], previewIds[1], previewIds[2]};
    }
    // A part file: expanded in its own chunks and packed for the file servers.
    u32 PartFile(const ModelWritePartDesc& desc) {
        std::vector<std::u16string> names;
        for (u32 id : PartTextures()) {
            wchar name[FILE_ID_PATH_CHARS];
            FileIdToPath(id, name);
            names.push_back(name);
        }
        const std::vector<u8> expanded =
            ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_GEOMETRY, ModelWritePartGeometry(desc)},
                                             {MODEL_CHUNK_TEXTURE_NAMES, ModelWriteStringList(names)}});
        const u32 id = Take(1);
        // The part brings no bones of its own, hence the empty skeleton description; its geometry
        // relies on the figure's.
        Add(id, ModelWritePack(expanded, {}, ModelWriteSkeletonDesc{}, {}), expanded, PartTextures());
        return id;
    }
    // Each rectangle's piece of the compact image back to its place, as the
    // client's blits copy it.
    void Paste(u32 blit, const std::vector<ModelWriteCompositeRect>& rects, const std::vector<u32>& argb) {
        const u32 W = MODEL_WRITE_BLIT_DIMS[blit][0];
        const ModelWriteCompositeRect b = Bounds(rects);
        for (const ModelWriteCompositeRect& r : rects)
            for (u32 y = r.y0; y < r.y1; ++y)
                for (u32 x = r.x0; x < r.x1; ++x)
                    preview[blit][y * W + x] = argb[(y - b.y0) * b.Width() + x - b.x0];
    }
    // Puts the id in the list of each profession, so lists of one race and type are alike across
    // professions. Order of calls is the order in the file.
    void List(u32 race, u32 type, u32 id) {
        for (u32 p = 0; p < MODEL_WRITE_COMPOSITE_PROFESSIONS; ++p)
            lists[(race * MODEL_WRITE_COMPOSITE_PROFESSIONS + p) * MODEL_WRITE_COMPOSITE_TYPES + type].push_back(
                (u16)id);
    }
    bool Piece(const ::Piece& p, bool previewFirst[MODEL_WRITE_BLITS][COMPONENTS], std::string* error);
    void Data();
};

// Makes the files for one piece and its record. Both sexes share the textures, while geometry is
// built for each sex the piece fits.
bool Builder::Piece(const ::Piece& p, bool previewFirst[MODEL_WRITE_BLITS][COMPONENTS], std::string* error) {
    const u32 component = COMPONENT_OF_TYPE[p.type];
    const bool item = p.type >= TYPE_ITEM;
    // The client dyes a hair part with the hair colour through its armour
    // texture where its mask says, as it dyes a hat; so hair paints on the
    // armour blit, its mask over all of it.
    const bool hair = p.type == TYPE_HAIR_SEX1 || p.type == TYPE_HAIR_SEX0;
    const u32 blit = item || hair             ? MODEL_WRITE_BLIT_ARMOUR
                     : p.type == TYPE_EMBLEM ? MODEL_WRITE_BLIT_EMBLEM
                                             : MODEL_WRITE_BLIT_SKIN;
    const bool armour = blit == MODEL_WRITE_BLIT_ARMOUR;
    // Has to come before Bounds, which reads the first rectangle.
    if (d.rects[blit][component].empty())
        return Fail(error, p.line, "no rect for its component");
    const ModelWriteCompositeRect rect = Bounds(d.rects[blit][component]);
    // Faces and hair come in lists by sex; the rest fit both.
    bool sexes[2] = {true, true};
    // Types 11 and 13 are for sex 0 only, 10 and 12 for sex 1 only. The slots of the other sex
    // stay 0 and so get no bit in the record word.
    if (p.type == 11 || p.type == TYPE_HAIR_SEX0)
        sexes[1] = false;
    if (p.type == 10 || p.type == TYPE_HAIR_SEX1)
        sexes[0] = false;
    std::array<u32, MODEL_WRITE_COMPOSITE_FILES> files = {};
    const Picture pic = PaintPicture(p, rect.Width(), rect.Height());
    u32 texture = 0, mask = 0;
    // An emblem piece gets geometry but no texture of its own; its look is painted only for the
    // preview.
    if (blit != MODEL_WRITE_BLIT_EMBLEM) {
        texture = Texture(armour ? GR_FORMAT_DXT5 : GR_FORMAT_DXT1, rect.Width(), rect.Height(), pic.colour);
        // Without any dye the mask id stays 0, which leaves the mask bit clear in the record.
        if (pic.anyMask)
            mask = Texture(GR_FORMAT_DXT5, rect.Width(), rect.Height(), pic.mask);
    }
    // The first piece in the description for a blit and component is the one shown in the preview,
    // so the order of lines decides how it looks.
    if (!previewFirst[blit][component]) {
        previewFirst[blit][component] = true;
        Paste(blit, d.rects[blit][component], pic.colour);
    }
    for (u32 sex = 0; sex < 2; ++sex) {
        if (!sexes[sex])
            continue;
        ModelWritePartDesc desc;
        if (!ModelWriteCompositeShape(p.shape, sex, blit, rect, &desc))
            return Fail(error, p.line, "no shape");
        const u32 at = sex * SEX_FILES;
        files[at + FILE_GEOMETRY] = PartFile(desc);
        files[at + (armour ? FILE_ARMOUR : FILE_SKIN)] = texture;
        files[at + (armour ? FILE_ARMOUR_MASK : FILE_SKIN_MASK)] = mask;
        withData.push_back(files[at + FILE_GEOMETRY]);
    }
    // id + 1 is the half-size twin made by Texture. An item lists only that twin, while other
    // pieces list both sizes.
    for (u32 id : {texture, mask})
        if (id) {
            if (!item)
                withData.push_back(id);
            withData.push_back(id + 1);
        }
    u32 word = p.type << MODEL_WRITE_COMPOSITE_TYPE_SHIFT | (p.overlay ? MODEL_WRITE_COMPOSITE_OVERLAY : 0) |
               p.profession << MODEL_WRITE_COMPOSITE_PROFESSION_SHIFT;
    // One bit for each file slot in use. A dyed item that fits both sexes fills slots 0, 1, 2, 5,
    // 6 and 7, giving 0xE7 in the low bits.
    for (u32 f = 0; f < MODEL_WRITE_COMPOSITE_FILES; ++f)
        if (files[f])
            word |= 1u << f;
    records[p.id] = files;
    words[p.id] = word;
    // Items have records but appear in no list; parts are offered to all races.
    if (!item)
        for (u32 r = 0; r < d.races.size(); ++r)
            List(r, p.type, p.id);
    return true;
}

// Writes the race count, then the lists in race, profession, type order, each with its length in
// front, then the records. Records carry no id of their own, so a reader finds them by counting.
void Builder::Data() {
    ModelWriteBytes b;
    b.U8((u32)d.races.size());
    for (const auto& list : lists) {
        b.U16((u32)list.size());
        for (u16 id : list)
            b.U16(id);
    }
    // Record 0 is a placeholder; ids no line names are empty records.
    for (u32 id = 0; id <= d.last; ++id) {
        const auto word = words.find(id);
        if (word == words.end()) {
            b.U32(0);
            continue;
        }
        b.U32(word->second);
        // Only the ids whose bits are set are written, lowest slot first. A word with four file
        // bits takes 4 + 16 bytes, so word and ids must agree or the records after it shift.
        for (u32 f = 0; f < MODEL_WRITE_COMPOSITE_FILES; ++f)
            if (word->second & (1u << f))
                b.U32(records[id][f]);
    }
    out->data = std::move(b.out);
}

}  // namespace

// Returns false with *error set at the first problem; *out may then hold some of the files and
// should not be used.
bool ModelWriteCompositeSetBuild(const std::string& text, ModelWriteCompositeSet* out, std::string* error) {
    *out = ModelWriteCompositeSet{};
    Builder k;
    k.out = out;
    if (!Parse(text, &k.d, error))
        return false;
    // Must follow Parse, which fixes the race count, and come before the first call to List, which
    // indexes without a check.
    k.lists.resize(k.d.races.size() * MODEL_WRITE_COMPOSITE_PROFESSIONS * MODEL_WRITE_COMPOSITE_TYPES);
    // The preview blit textures come first so that the parts can name them.
    for (u32 blit = 0; blit < MODEL_WRITE_BLITS; ++blit) {
        k.previewIds[blit] = k.Take(2);
        // Grey stays wherever no piece pastes its image.
        k.preview[blit].assign(MODEL_WRITE_BLIT_DIMS[blit][0] * MODEL_WRITE_BLIT_DIMS[blit][1], 0xFF6A6A6A);
    }
    for (const Race& r : k.d.races) {
        std::array<u32, MODEL_WRITE_COMPOSITE_FILES> files = {};
        for (u32 sex = 0; sex < 2; ++sex) {
            const std::vector<u8> expanded = ModelWriteRiff(
                MODEL_RIFF_TYPE,
                {{MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(ModelWriteCompositeFigureSkeleton(r.scale[sex]))}});
            const u32 id = k.Take(1);
            k.Add(id, ModelWritePack(expanded, {}, ModelWriteCompositeFigureSkeleton(r.scale[sex]), {}), expanded);
            // Skeletons sit in the geometry slots, 0 and 5, which are the two bits set in the word
            // below.
            files[sex * SEX_FILES + FILE_GEOMETRY] = id;
            out->models.push_back({"skeleton-" + std::to_string(r.race) + "-" + std::to_string(sex), id});
        }
        k.records[r.id] = files;
        k.words[r.id] = TYPE_SKELETON << MODEL_WRITE_COMPOSITE_TYPE_SHIFT | 1u | 1u << SEX_FILES;
        // The same record is listed under both skeleton types.
        k.List(r.race, TYPE_SKELETON, r.id);
        k.List(r.race, TYPE_SKELETON_ALT, r.id);
    }
    // Shared by all the pieces so that later ones leave a filled preview area alone.
    bool first[MODEL_WRITE_BLITS][COMPONENTS] = {};
    for (const Piece& p : k.d.pieces)
        if (!k.Piece(p, first, error))
            return false;
    // Encoded only now that the pieces are pasted, under the ids reserved at the start. The files
    // are therefore not stored in id order.
    for (u32 blit = 0; blit < MODEL_WRITE_BLITS; ++blit) {
        const u32 w = MODEL_WRITE_BLIT_DIMS[blit][0], h = MODEL_WRITE_BLIT_DIMS[blit][1];
        const GR_FORMAT format = blit == MODEL_WRITE_BLIT_SKIN ? GR_FORMAT_DXT1 : GR_FORMAT_DXT5;
        k.Add(k.previewIds[blit], Dds(format, w, h, k.preview[blit]));
        k.Add(k.previewIds[blit] + 1, Dds(format, w / 2, h / 2, Half(k.preview[blit], w, h)));
    }
    out->previewSkin = k.previewIds[0];
    out->previewArmour = k.previewIds[1];
    out->previewEmblem = k.previewIds[2];
    for (const std::string& name : k.d.models) {
        ModelWriteCompositeModel m = ModelWriteCompositeWeapon(name);
        // An empty model is how an unknown name is reported.
        if (m.expanded.empty()) {
            *error = "Composite.txt: no model \"" + name + "\"";
            return false;
        }
        const u32 id = k.Take(1);
        k.Add(id, std::move(m.packed), std::move(m.expanded), m.textures);
        out->models.push_back({name, id});
    }
    for (const Piece& monster : k.d.monsters) {
        // Mottled hide above, a loincloth and a collar of bones below.
        const u32 S = 256;
        std::vector<u32> skin(S * S);
        for (u32 y = 0; y < S; ++y)
            for (u32 x = 0; x < S; ++x) {
                const float v = ((float)y + 0.5f) / S, n = ModelWriteFbm(x, y, S, 8, 601);
                const float blotch = ModelWriteFbm(x, y, S, 4, 602);
                u32 c;
                const u32 c1 = monster.c1, c2 = monster.c2;
                const auto ch = [](u32 rgb, u32 s) { return (float)(rgb >> s & 0xFF); };
                // Blends from c1 to c2 as blotch goes from 0.45 to 0.65: at 0.55 t is 0.5, an even
                // mix. k2 then varies the brightness with finer noise.
                const float t = std::clamp((blotch - 0.45f) * 5, 0.0f, 1.0f), k2 = 0.8f + 0.25f * n;
                // Of the 256 rows, 0 to 178 are hide, 179 to 217 the loincloth and 218 to 255
                // bone.
                if (v < 0.7f)
                    c = ModelWriteArgb((ch(c1, 16) + (ch(c2, 16) - ch(c1, 16)) * t) * k2,
                                       (ch(c1, 8) + (ch(c2, 8) - ch(c1, 8)) * t) * k2,
                                       (ch(c1, 0) + (ch(c2, 0) - ch(c1, 0)) * t) * k2);
                else if (v < 0.85f)
                    c = ModelWriteArgb(106 * k2, 78 * k2, 50 * k2);
                else
                    c = ModelWriteArgb(220 * k2, 210 * k2, 184 * k2);
                skin[y * S + x] = c;
            }
        // Made before the models because they refer to it by id.
        const u32 skinId = k.Texture(GR_FORMAT_DXT1, S, S, skin);
        k.withData.insert(k.withData.end(), {skinId, skinId + 1});
        ModelWriteCompositeModel m = ModelWriteCompositeMonster(skinId);
        const u32 id = k.Take(1);
        k.Add(id, std::move(m.packed), std::move(m.expanded), m.textures);
        out->models.push_back({monster.shape, id});
        // This entry names a texture, not a model, although it goes in the same list.
        out->models.push_back({monster.shape + "-skin", skinId});
        // The class built from a skeleton and geometry ids.
        const std::vector<u8> skeleton = ModelWriteRiff(
            MODEL_RIFF_TYPE, {{MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(ModelWriteCompositeFigureSkeleton(1.25f))}});
        const u32 skeletonId = k.Take(1);
        k.Add(skeletonId, ModelWritePack(skeleton, {}, ModelWriteCompositeFigureSkeleton(1.25f), {}), skeleton);
        out->models.push_back({monster.shape + "-skeleton", skeletonId});
        for (bool gear : {false, true}) {
            const std::vector<u8> part = ModelWriteCompositeMonsterPart(gear, skinId);
            const u32 partId = k.Take(1);
            k.Add(partId, ModelWritePack(part, {}, ModelWriteSkeletonDesc{}, {}), part, {skinId});
            out->models.push_back({monster.shape + (gear ? "-gear" : "-body"), partId});
        }
    }
    // Runs once all records and lists are complete; weapons and monsters have no composite record
    // and reach the data file only as dependencies.
    k.Data();
    // The data file brings every model and every texture but the items' full
    // ones: bodies show at once, and an item's full textures come when a
    // character wears it, its half-size twins standing in until then.
    std::vector<u32> withData = k.withData;
    for (const ModelWriteCompositeFile& f : out->files)
        if (!f.expanded.empty())
            withData.push_back(f.fileId);
    for (u32 blit = 0; blit < MODEL_WRITE_BLITS; ++blit)
        withData.insert(withData.end(), {k.previewIds[blit], k.previewIds[blit] + 1});
    // Part geometry is entered twice, by Builder::Piece and by the loop over expanded files, so
    // duplicates are removed; unique needs the sort first.
    std::sort(withData.begin(), withData.end());
    withData.erase(std::unique(withData.begin(), withData.end()), withData.end());
    k.Add(MODEL_WRITE_COMPOSITE_DATA, out->data, {}, std::move(withData));
    return true;
}

// Writes the packed bytes of each file and, for models, the expanded form as a second stream. It
// stops at the first failed write and leaves what was already written in the archive.
bool ModelWriteCompositeSetToArchive(HandleRec* archive, const ModelWriteCompositeSet& set) {
    for (const ModelWriteCompositeFile& f : set.files) {
        if (!ModelWriteStream(archive, f.fileId, MODEL_STREAM_PACKED, f.bytes))
            return false;
        if (!f.expanded.empty() && !ModelWriteStream(archive, f.fileId, MODEL_STREAM_EXPANDED, f.expanded))
            return false;
    }
    return true;
}
