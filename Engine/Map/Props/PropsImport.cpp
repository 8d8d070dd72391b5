// Reading an expanded props chunk into a container. The chunk comes from a
// map file: every failure is a log line and a null container.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Props/Private/PropsPrivate.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

// Reads the sections in their fixed order, with m_at moving forward through the chunk. Run stops
// at the first failure, which has been logged by then. Records has to come before Ids and
// Textures, because those refer to props by their index. The chunk must outlive the object, since
// m_at and m_end point into it.
class CImport {
public:
    CImport(u32 bytes, const u8* data, const wchar* names, bool keepPathSources)
        : m_at(data), m_end(data + bytes), m_keep(keepPathSources) {
        MsPathPackBuildIndex(&m_pack, names);
    }

    bool Run(Props* props) {
        return Header() && Records(props) && Collision(props) && PathTable(props) && Portals(props) &&
               Ids(props) && Textures(props) &&
               (MsChunkReadEnd(MAP_STAGE_BLOAT, &m_at, m_end) || Fail("no end section"));
    }

private:
    const u8* m_at;
    const u8* m_end;
    bool m_keep;
    MsPathPack m_pack;

    static bool Fail(const char* why) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Props: %s", why);
        return false;
    }

    // The body of the next section, which must have the tag.
    bool Section(u32 tag, MsReader* body) {
        u32 length = 0;
        if (!MsChunkReadTag(MAP_STAGE_BLOAT, &m_at, m_end, tag, &length))
            return false;
        *body = MsReader(m_at, length);
        // The cursor passes the whole body at once, so bytes that a section's reader leaves unread
        // do not disturb the next section.
        m_at += length;
        return true;
    }

    bool Header() {
        // PropsReadHeader answers with the reason for a failure, or null when the header is good,
        // and moves m_at itself.
        const char* why = PropsReadHeader(&m_at, m_end);
        return !why || Fail(why);
    }

    bool Records(Props* props) {
        MsReader body(nullptr, 0);
        if (!Section(PROPS_TAG_PROPS, &body))
            return Fail("no props section");
        const u32 count = body.U16();
        if (!body.ok)
            return Fail("the prop count is cut off");
        // The count comes from 16 bits, so a damaged chunk can reserve at most 65535 slots.
        props->propArray.reserve(count);
        for (u32 i = 0; i < count; ++i) {
            // Covers the fixed part of the record. The outline that follows varies in length and
            // gets its own check once its count is known.
            if (!body.Fits(1, PROPS_RECORD_BYTES))
                return Fail("a prop record is cut off");
            const u32 nameIndex = body.U16();
            const wchar* name = MsPathPackGet(&m_pack, nameIndex);
            if (!name)
                return Fail("a model name index is past the names");
            auto prop = std::make_unique<Prop>();
            prop->index = i;
            // Values in braces are evaluated from left to right, so the reads follow the order of
            // the file. The same calls as function arguments would have no such guarantee.
            prop->position = {body.F32(), body.F32(), body.F32()};
            prop->up = {body.F32(), body.F32(), body.F32()};
            prop->forward = {body.F32(), body.F32(), body.F32()};
            prop->scale = body.F32();
            // Written as a negated range so that a NaN scale fails as well; both comparisons are
            // false for it.
            if (!(prop->scale > 0 && prop->scale < MODEL_MAX_SCALE))
                return Fail("a prop's scale lies outside what a model takes");
            const float radius = body.F32();
            prop->flags = body.U8();
            const u32 outline = body.U8();
            if (!body.Fits(outline, 8))
                return Fail("a prop outline is cut off");
            prop->outlineCount = outline;
            // The outlines of all props lie in one shared array, and a prop keeps its start and
            // count. With outlines of 4 and 3 points, the second prop starts at 4 and a third at
            // 7.
            prop->outlineStart = (u32)props->outlinePoints.size();
            for (u32 k = 0; k < outline; ++k)
                props->outlinePoints.push_back({body.F32(), body.F32()});
            prop->modelData = PropsGetModelData(props, name);
            // The raw pointer is taken before the move, which empties the unique pointer. The prop
            // joins the array before PropInit registers it, so that PropsDestroy finds and unlinks
            // it if a later record fails.
            Prop* placed = prop.get();
            props->propArray.push_back(std::move(prop));
            PropInit(props, placed, radius);
        }
        return true;
    }

    bool Collision(Props* props) {
        MsReader body(nullptr, 0);
        if (!Section(PROPS_TAG_COLLISION, &body))
            return Fail("no collision section");
        const u32 count = body.U32();
        if (!body.ok || !body.Fits(count, COLLISION_POINT_BYTES))
            return Fail("the collision points are cut off");
        // The size is checked even when the points are not wanted, so whether a chunk is accepted
        // does not depend on keepPathSources.
        if (!m_keep)
            return true;
        props->collisionPoints.resize(count);
        for (CollisionPoint& point : props->collisionPoints) {
            point.x = body.F32();
            point.y = body.F32();
            point.z = body.F32();
            point.map = body.I32();
            point.flags = body.U32();
            point.portalId = (i16)body.U16();
            point.targetMap = (i16)body.U16();
        }
        return true;
    }

    bool PathTable(Props* props) {
        MsReader body(nullptr, 0);
        if (!Section(PROPS_TAG_PATH_TABLE, &body))
            return Fail("no path map table");
        const u32 count = body.U32();
        if (!body.ok || !body.Fits(count, 2))
            return Fail("the path map table is cut off");
        if (!m_keep)
            return true;
        props->pathMapTable.resize(count);
        for (u16& entry : props->pathMapTable)
            entry = body.U16();
        return true;
    }

    bool Portals(Props* props) {
        MsReader body(nullptr, 0);
        if (!Section(PROPS_TAG_PORTALS, &body))
            return Fail("no portal points");
        const u32 count = body.U32();
        if (!body.ok || !body.Fits(count, PROPS_PORTAL_POINT_BYTES))
            return Fail("the portal points are cut off");
        if (!m_keep)
            return true;
        props->portalPoints.resize(count);
        for (Vec2& point : props->portalPoints)
            point = {body.F32(), body.F32()};
        return true;
    }

    bool Ids(Props* props) {
        MsReader body(nullptr, 0);
        if (!Section(PROPS_TAG_IDS, &body))
            return Fail("no prop ids");
        const u32 count = body.U16();
        if (!body.ok || !body.Fits(count, 4))
            return Fail("the prop ids are cut off");
        for (u32 i = 0; i < count; ++i) {
            const u32 id = body.U16();
            const u32 index = body.U16();
            if (index >= props->propArray.size())
                return Fail("a prop id names no prop");
            // When an id occurs twice, emplace keeps the first entry: lookups find the earlier
            // prop, though the later one carries the id as well. If one prop is listed under two
            // ids, both lead to it and its own field holds the last.
            props->ids.emplace(id, index);
            Prop* prop = props->propArray[index].get();
            prop->hasId = true;
            prop->id = id;
            // This comes after PropInit, which does not look at the flag. PropsCreateModel does,
            // and sets the impostor distance to infinity.
            if (!(prop->flags & PROP_FLAG_KEEP_IMPOSTOR))
                prop->flags |= PROP_FLAG_NO_IMPOSTOR;
        }
        return true;
    }

    bool Textures(Props* props) {
        const u8* before = m_at;
        MsReader body(nullptr, 0);
        if (!Section(PROPS_TAG_TEXTURES, &body)) {
            // Without this the end section would be looked for from wherever the failed attempt
            // left the cursor.
            m_at = before;  // the section is optional
            return true;
        }
        const u8 zero = body.U8();
        const u32 count = body.U16();
        if (!body.ok || zero)
            return Fail("the texture section has a bad header");
        if (!body.Fits(count, 4))
            return Fail("the prop textures are cut off");
        for (u32 i = 0; i < count; ++i) {
            const u32 index = body.U16();
            const wchar* name = MsPathPackGet(&m_pack, body.U16());
            if (index >= props->propArray.size())
                return Fail("a prop texture names no prop");
            // Unlike a model name in Records, a texture name missing from the pack does not fail
            // the import.
            props->propArray[index]->textureName = name ? name : u"";
        }
        return true;
    }
};

}  // namespace

// Returns a complete container or null. The caller owns the result and frees it with PropsDestroy.
Props* PropsImport(const MapParams* params, u32 bytes, const u8* data, const wchar* names, bool keepPathSources,
                   const PropsMapLink* link) {
    ASSERTMSG(data || !bytes, "data");
    Props* props = PropsCreate(params, link);
    if (!props)
        return nullptr;
    static const u8 s_empty = 0;
    // An empty chunk gets a real address with a length of 0, so the cursor starts at its end and
    // is not null.
    CImport import(bytes, data ? data : &s_empty, names, keepPathSources);
    if (import.Run(props))
        return props;
    // Sections read before the failure have already filled the container, so it needs the full
    // teardown.
    PropsDestroy(props);
    return nullptr;
}
