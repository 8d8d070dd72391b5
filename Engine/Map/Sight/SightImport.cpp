// Reads the expanded sight chunk. The chunk comes from a map file: every
// offset, count and index that a query follows is checked here, so that the
// queries read nothing outside the streams; a failure is a log line and a
// null sight.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Sight/Private/SightData.h"
#include "Engine/Map/Sight/Sight.h"

namespace {

bool Fail(const char* why) {
    LogMsgA(LOG_ERROR, "Sight: %s", why);
    return false;
}

// A tagged stream of four-byte words.
bool ReadWords(const u8** cursor, const u8* end, u32 tag, const char* what, std::vector<u32>* out) {
    u32 bytes = 0;
    if (!MsChunkReadTag(MAP_STAGE_BLOAT, cursor, end, tag, &bytes))
        return Fail(what);
    if (bytes % 4)
        return Fail("a stream's length is not a whole number of words");
    MsReader reader(*cursor, bytes);
    out->resize(bytes / 4);
    for (u32& word : *out)
        word = reader.U32();
    *cursor += bytes;
    return true;
}

bool ReadPlacements(const u8** cursor, const u8* end, std::vector<SightPlacement>* out) {
    u32 bytes = 0;
    if (!MsChunkReadTag(MAP_STAGE_BLOAT, cursor, end, SIGHT_TAG_PLACEMENTS, &bytes))
        return Fail("no placements");
    if (bytes % SIGHT_PLACEMENT_BYTES)
        return Fail("the placements' length is not a whole number of records");
    MsReader reader(*cursor, bytes);
    out->resize(bytes / SIGHT_PLACEMENT_BYTES);
    for (SightPlacement& placement : *out) {
        const u32 offset = reader.U32();
        if (offset % 4)
            return Fail("a placement's model offset is not aligned");
        placement.model = offset / 4;
        for (auto& row : placement.rows)
            for (float& value : row)
                value = reader.F32();
        placement.id = reader.U32();
    }
    *cursor += bytes;
    return true;
}

// A byte offset of the models stream as a word index that leaves room for
// header words; false when it does not.
bool WordAt(const std::vector<u32>& models, u32 offset, u32 header, u32* word) {
    if (offset % 4 || (u64)offset / 4 + header > models.size())
        return false;
    *word = offset / 4;
    return true;
}

// Every placement's model and the model's solids lie inside the stream, with
// 1 to SIGHT_MAX_SOLIDS solids of 1 to SIGHT_MAX_PLANES planes. A model is
// checked once however many placements share it. minNormal takes the
// shortest plane normal that is not 0.
bool CheckModels(const SightData& sight, float* minNormal) {
    const std::vector<u32>& models = sight.models;
    std::vector<bool> checked(models.size());
    for (const SightPlacement& placement : sight.placements) {
        const u32 m = placement.model;
        if (m >= models.size())
            return Fail("a placement's model lies outside the models stream");
        if (checked[m])
            continue;
        const u32 solids = models[m];
        if (solids < 1 || solids > SIGHT_MAX_SOLIDS || (u64)m + 1 + solids > models.size())
            return Fail("a model's solid count is out of range");
        for (u32 s = 0; s < solids; ++s) {
            u32 solid = 0;
            if (!WordAt(models, models[m + 1 + s], 2, &solid))
                return Fail("a solid lies outside the models stream");
            const u32 planes = models[solid + 1];
            if (planes < 1 || planes > SIGHT_MAX_PLANES || (u64)solid + 2 + 4 * (u64)planes > models.size())
                return Fail("a solid's plane count is out of range");
            for (u32 k = 0; k < planes; ++k) {
                const u32* n = &models[solid + 2 + 4 * k];
                const float x = SightWordFloat(n[0]), y = SightWordFloat(n[1]), z = SightWordFloat(n[2]);
                const float length = std::sqrt(x * x + y * y + z * z);
                if (length > 0 && length < *minNormal)
                    *minNormal = length;
            }
        }
        checked[m] = true;
    }
    return true;
}

// Walks the tree from the root: every node inside the stream and reached
// once, its children after it and no deeper than SIGHT_MAX_DEPTH, its
// placement indices in range.
bool CheckTree(const SightData& sight) {
    const std::vector<u32>& tree = sight.tree;
    if (tree.empty())
        return true;
    std::vector<bool> reached(tree.size());
    struct Pending {
        u32 node, depth;
    };
    std::vector<Pending> pending = {{0, 0}};
    reached[0] = true;
    while (!pending.empty()) {
        const Pending at = pending.back();
        pending.pop_back();
        if ((u64)at.node + SIGHT_NODE_HEADER_BYTES / 4 > tree.size())
            return Fail("a node runs past the tree");
        const u32 count = tree[at.node + 3];
        const u64 nodeEnd = (u64)at.node + SIGHT_NODE_HEADER_BYTES / 4 + count;
        if (nodeEnd > tree.size())
            return Fail("a node's placement list runs past the tree");
        for (u32 k = 0; k < count; ++k)
            if (tree[at.node + 4 + k] >= sight.placements.size())
                return Fail("a node lists a placement that does not exist");
        for (u32 c = 0; c < 2; ++c) {
            const u32 offset = tree[at.node + c];
            if (!offset)
                continue;
            if (offset % 4 || offset / 4 < nodeEnd || offset / 4 >= tree.size())
                return Fail("a child offset is out of place");
            if (at.depth + 1 >= SIGHT_MAX_DEPTH)
                return Fail("the tree is too deep");
            if (reached[offset / 4])
                return Fail("a node is reached twice");
            reached[offset / 4] = true;
            pending.push_back({offset / 4, at.depth + 1});
        }
    }
    return true;
}

bool Read(u32 bytes, const u8* data, SightData* sight) {
    if (!data || bytes < 8)
        return Fail("the chunk is too short");
    MsReader header(data, bytes);
    if (header.U32() != SIGHT_SIGNATURE)
        return Fail("wrong signature");
    if (header.U32() != SIGHT_VERSION)
        return Fail("wrong version");
    const u8* cursor = data + 8;
    const u8* end = data + bytes;
    if (!ReadWords(&cursor, end, SIGHT_TAG_TREE, "no tree", &sight->tree) || !ReadPlacements(&cursor, end,
                                                                                              &sight->placements) ||
        !ReadWords(&cursor, end, SIGHT_TAG_MODELS, "no models", &sight->models))
        return false;
    if (!MsChunkReadEnd(MAP_STAGE_BLOAT, &cursor, end))
        return Fail("no end tag");
    float minNormal = INFINITY;
    if (!CheckModels(*sight, &minNormal) || !CheckTree(*sight))
        return false;
    // A solid's planes pushed out by a sphere's radius move a box's corner by
    // sqrt(3) times the radius, in model units: times the largest size of a
    // placement in the world, and further for planes whose normals are short.
    float size = 0;
    for (const SightPlacement& placement : sight->placements) {
        float shortest = INFINITY;
        for (const auto& row : placement.rows)
            shortest = std::min(shortest, std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]));
        size = std::max(size, 1 / shortest);
    }
    sight->sphereReach = std::sqrt(3.0f) * size / (minNormal < INFINITY ? minNormal : 1);
    return true;
}

void Init(const u32 guid[4], const MapParams* params, SightData* sight) {
    if (guid)
        std::memcpy(sight->guid, guid, sizeof sight->guid);
    if (params)
        sight->params = *params;
}

}  // namespace

SightData* SightCreate(const u32 guid[4], const MapParams* params) {
    auto* sight = new SightData{};
    Init(guid, params, sight);
    return sight;
}

SightData* SightImport(const u32 guid[4], const MapParams* params, u32 bytes, const u8* data) {
    auto* sight = new SightData{};
    Init(guid, params, sight);
    if (!Read(bytes, data, sight)) {
        delete sight;
        return nullptr;
    }
    const u32 count = (u32)sight->placements.size();
    for (u32 i = 0; i < count; ++i)
        if (sight->placements[i].id != SIGHT_NO_ID)
            sight->byId.emplace(sight->placements[i].id, i);
    sight->stamps.assign(count, 0);
    sight->states.assign(count, 0);
    return sight;
}

void SightDestroy(SightData* sight) {
    delete sight;
}

void SightSetPlacementState(SightData* sight, u32 placementId, u32 state) {
    ASSERTMSG(sight, "sight");
    const auto found = sight->byId.find(placementId);
    if (found != sight->byId.end())
        sight->states[found->second] = state;
}
