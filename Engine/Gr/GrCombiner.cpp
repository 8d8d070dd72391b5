/*
 * Turns a model's world transforms into one matrix per submodel group, and from those into the
 * submodels' bounds. Build gives each world transform a slot and writes a small program of
 * averaging records; the setters then store inputs and mark the result dirty. Update or
 * UpdateTransforms copies the inputs to their slots and runs the program, the second leaving the
 * bounds pending for later. Build must come before the other calls, since it sizes the arrays they
 * index. A program that fails its check is built anew with the world transforms kept, and the
 * results follow on the next update.
 */
#include "Engine/Gr/Private/GrCombiner.h"

#include <emmintrin.h>

#include <cmath>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Gr/Private/GrDynGeom.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrModel.h"

namespace {

constexpr u32 KEY_UNUSED = 0xFFFFFFFF;
constexpr u32 KEY_ONE_TRANSFORM = 1u << 24;  // keys up to this come from one-transform groups
// One run for each group size, from four transforms down to one, each closed by
// GR_COMBINER_RUN_END.
constexpr u32 RUNS = 4;
constexpr float TRANSLATION_LIMIT = 1000000.0f;

// Bad world transforms seen by this program; only the first few are logged.
u32 s_badTransforms = 0;

// What the combiner reads of one submodel's geometry.
struct Geometry {
    // The two pointers are borrowed from the geoset or dynaset, not copied.
    u32 groupCount;
    u32 transformCount;
    const u32* groupTransformCounts;
    const u32* transformList;
};

// A dynaset takes precedence; without one the submodel must have a geoset.
Geometry ReadGeometry(const GrSubmodel& submodel) {
    Geometry g;
    if (submodel.dynaset) {
        g.groupCount = submodel.dynaset->GetGroupCount();
        g.transformCount = submodel.dynaset->GetTransformCount();
        submodel.dynaset->GetGroupTransforms(&g.groupTransformCounts, &g.transformList);
    } else {
        ASSERT(submodel.geoset);
        g.groupCount = IGrGeosetGetGroupCount(submodel.geoset);
        g.transformCount = IGrGeosetGetTransformCount(submodel.geoset);
        IGrGeosetGetGroupTransforms(submodel.geoset, &g.groupTransformCounts, &g.transformList);
    }
    return g;
}

// Each group's transform count and list, indexed by slot.
struct Groups {
    // A slot is a group's number counted across all submodels. The lists point into the submodels'
    // own data, so they serve only while Build runs.
    TGrowArray<u32> count;
    TGrowArray<const u32*> list;
    u32 totalTransforms = 0;
};

// The groups' lists lie end to end in one array, so each group starts where the previous one
// stopped: counts 2 and 1 over 5, 6, 7 give {5, 6} and {7}.
void ListGroups(u32 submodelCount, const GrSubmodel* submodels, u32 worldCount, Groups* groups) {
    for (u32 i = 0; i < submodelCount; ++i) {
        const Geometry g = ReadGeometry(submodels[i]);
        const u32* list = g.transformList;
        for (u32 group = 0; group < g.groupCount; ++group) {
            const u32 n = g.groupTransformCounts[group];
            for (u32 k = 0; k < n; ++k)
                ASSERT(list[k] < worldCount);
            groups->count.Add(n);
            groups->list.Add(list);
            groups->totalTransforms += n;
            list += n;
        }
    }
}

// dst = the average of the sources; its flags are all of theirs.
void Blend(GrMatrix* slots, const u32* record, u32 sources) {
    // Reciprocals by number of sources; entry 0 only fills the place, as records have at least one
    // source.
    static constexpr float SCALE[GR_COMBINER_MAX_GROUP_TRANSFORMS + 1] = {0, 1, 0.5f, 0.33333334f, 0.25f};
    const GrMatrix& first = slots[record[1]];
    if (sources == 1) {
        slots[record[0]] = first;
        return;
    }
    // The sum is built in a copy and stored at the end, because the destination may also be one of
    // the sources.
    GrMatrix sum = first;
    for (u32 s = 2; s <= sources; ++s) {
        const GrMatrix& next = slots[record[s]];
        for (u32 r = 0; r < 3; ++r)
            for (u32 c = 0; c < 4; ++c)
                sum.m[r][c] += next.m[r][c];
        // One rotating or scaling source is enough to make the average more than a translation, so
        // flags are joined rather than intersected.
        sum.flags |= next.flags;
    }
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 4; ++c)
            sum.m[r][c] *= SCALE[sources];
    slots[record[0]] = sum;
}

// Decided by the flags alone; the nine matrix elements are not looked at.
bool TranslationOnly(const GrMatrix& m) {
    return !(m.flags & (GR_MATRIX_ROTATION | GR_MATRIX_SCALE));
}

float RowLengthSq(const float row[4]) {
    return row[0] * row[0] + row[1] * row[1] + row[2] * row[2];
}

}  // namespace

// Plans the slots, writes the program and resets the matrices for the given submodels. Pending
// bounds are settled first because the arrays they are computed from are replaced below. World
// transforms come out zeroed, so the caller has to set or restore them before the next update.
void GrCombiner::Build(u32 submodelCount, GrSubmodel* submodels) {
    FinishBounds(submodelCount, submodels);
    // 1. The world transform count.
    u32 worldCount = 0;
    for (u32 i = 0; i < submodelCount; ++i) {
        // All submodels index the same set of world transforms, so the largest count covers them
        // all.
        const u32 n = ReadGeometry(submodels[i]).transformCount;
        worldCount = n > worldCount ? n : worldCount;
    }

    // 2. Each submodel's run of group slots.
    m_combinedRange.SetCount(submodelCount + 1);
    // Running totals with one extra entry: group counts 2 and 3 give 0, 2, 5, so submodel 1 owns
    // slots 2 to 4 and an empty submodel has two equal neighbours.
    m_combinedRange[0] = 0;
    for (u32 i = 0; i < submodelCount; ++i)
        m_combinedRange[i + 1] = m_combinedRange[i] + ReadGeometry(submodels[i]).groupCount;
    const u32 range = m_combinedRange[submodelCount];
    ASSERTMSG(range, "combinedTransformRange");

    Groups groups;
    ListGroups(submodelCount, submodels, worldCount, &groups);

    // 3. Each world transform's best slot: a group that uses it alone, else
    // the one with the fewest transforms; the highest slot among equals, so
    // that the group owning the slot blends last in its run.
    TGrowArray<u32> bestKey;
    // Meaningful only where bestKey is not KEY_UNUSED; the code below tests the key before it
    // reads the slot.
    TGrowArray<u32> bestSlot;
    bestKey.SetCount(worldCount);
    bestSlot.SetCount(worldCount);
    for (u32 w = 0; w < worldCount; ++w)
        bestKey[w] = KEY_UNUSED;
    for (u32 slot = 0; slot < range; ++slot) {
        // The count decides first and a higher slot makes the key smaller: two transforms in slot
        // 7 give 0x01FFFFF9, in slot 0 0x02000000, so slot 7 wins. Slot numbers must stay below 1
        // << 24 or they would spill into the count.
        const u32 key = (groups.count[slot] << 24) - slot;
        for (u32 k = 0; k < groups.count[slot]; ++k) {
            const u32 t = groups.list[slot][k];
            if (key < bestKey[t]) {
                bestKey[t] = key;
                bestSlot[t] = slot;
            }
        }
    }

    // 4. Where each world transform is stored. Of several that share a best
    // slot in larger groups only the lowest keeps it.
    TGrowArray<u32> firstUser;
    firstUser.SetCount(range);
    for (u32 slot = 0; slot < range; ++slot)
        firstUser[slot] = KEY_UNUSED;
    // Going down means the lowest index is written last and stays.
    for (u32 w = worldCount; w-- > 0;)
        if (bestKey[w] != KEY_UNUSED)
            firstUser[bestSlot[w]] = w;
    m_worldToCombined.SetCount(worldCount);
    // Slots past range belong to no group; they only hold inputs that found no group slot to live
    // in.
    u32 extraSlots = 0;
    u32 directPlacements = 0;
    for (u32 w = worldCount; w-- > 0;) {
        // A one-transform slot names a single world transform, so no two can compete for it and
        // firstUser need not be asked.
        if (bestKey[w] <= KEY_ONE_TRANSFORM) {
            m_worldToCombined[w] = bestSlot[w];
            ++directPlacements;
        } else if (bestKey[w] == KEY_UNUSED || firstUser[bestSlot[w]] != w) {
            // Unused transforms get a slot as well, since RunProgram copies all of them without a
            // test.
            m_worldToCombined[w] = range + extraSlots++;
        } else {
            m_worldToCombined[w] = bestSlot[w];
        }
    }

    // 5. The slots, all zero, and the world transforms.
    ASSERTMSG(range >= directPlacements, "combinedTransformRange >= directPlacements");
    ASSERTMSG(groups.totalTransforms >= range, "totalTransformCount >= combinedTransformRange");
    m_combinedTransform.Shrink(0);
    m_combinedTransform.SetCount(range + extraSlots);
    m_worldTransform.Shrink(0);
    m_worldTransform.SetCount(worldCount);

    // 6. The program: groups of four transforms first, so that a slot is read
    // by every larger group before its own group blends into it.
    const u32 instructionCount = range + groups.totalTransforms - 2 * directPlacements + RUNS;
    m_instruction.SetCount(instructionCount);
    u32 instruction = 0;
    for (u32 n = GR_COMBINER_MAX_GROUP_TRANSFORMS; n > 0; --n) {
        for (u32 slot = 0; slot < range; ++slot) {
            const u32 count = groups.count[slot];
            ASSERTMSG(count, "transformCount");
            ASSERTMSG(count <= GR_COMBINER_MAX_GROUP_TRANSFORMS, "transformCount <= 4");
            if (count != n)
                continue;
            const u32* list = groups.list[slot];
            // The copy at the start of RunProgram already puts this matrix in place, so no record
            // is needed.
            if (n == 1 && m_worldToCombined[list[0]] == slot)
                continue;
            m_instruction[instruction++] = slot;
            for (u32 k = 0; k < n; ++k)
                m_instruction[instruction++] = m_worldToCombined[list[k]];
        }
        // Written even for a size no group has, because the reader counts runs to know the record
        // length.
        m_instruction[instruction++] = GR_COMBINER_RUN_END;
    }
    ASSERTMSG(instruction == instructionCount, "instruction == instructionCount");

    // 7. Local bounds per slot.
    m_combinedBound.Shrink(0);
    // Bounds exist for group slots only, so this array can be shorter than m_combinedTransform.
    m_combinedBound.SetCount(range);
    m_combinedTransformedBound.Shrink(0);
    m_combinedTransformedBound.SetCount(range);
    m_dynasetToBound.Shrink(0);
    for (u32 i = 0; i < submodelCount; ++i) {
        const u32 first = m_combinedRange[i];
        const u32 count = m_combinedRange[i + 1] - first;
        // An empty submodel at the end has a first slot equal to range, which is not a valid
        // element.
        if (!count)
            continue;
        GrSubmodel& submodel = submodels[i];
        if (submodel.dynaset) {
            submodel.dynaset->GetGroupBounds(&m_combinedBound[first]);
            // Remembered because a dynaset's bounds are read again on updates, while a geoset's
            // are taken once here.
            m_dynasetToBound.Add({submodel.dynaset, first, count});
        } else {
            IGrGeosetGetGroupBounds(submodel.geoset, &m_combinedBound[first]);
            const GrBound& b = m_combinedBound[first];
            m_combinedTransformedBound[first] = {b.m_center.x, b.m_center.y, b.m_center.z, b.m_sphereRadius};
        }
    }

    // 8.
    m_combinedDirty = 1;
}

// Checks and steps through the program, handing each sound record to step. The result is the
// position where it stopped, which callers compare with m_instruction.Count(). Records before a
// bad one have already been handed over by then.
template <class Step>
u32 GrCombiner::WalkProgram(Step step) const {
    const u32* code = m_instruction.Ptr();
    const u64 length = m_instruction.Count();
    const u32 slots = m_combinedTransform.Count();
    u32 pos = 0;
    for (u32 run = 0; run < RUNS; ++run) {
        const u32 sources = RUNS - run;
        for (;;) {
            if (pos >= length)
                return pos;
            if (code[pos] == GR_COMBINER_RUN_END) {
                ++pos;
                break;
            }
            // Widened to 64 bits so that the sum cannot wrap. In the first run a record is five
            // words: the destination and four sources.
            if (pos + 1 + (u64)sources > length)
                return pos;
            // Destination and sources alike must name existing slots, as Blend indexes without a
            // check.
            for (u32 k = 0; k <= sources; ++k)
                if (code[pos + k] >= slots)
                    return pos;
            step(code + pos, sources);
            pos += 1 + sources;
        }
    }
    return pos;
}

u32 GrCombiner::RunProgram() {
    // All inputs are copied again on each run, because blending overwrites slots that also hold
    // world transforms.
    for (u32 w = 0; w < m_worldTransform.Count(); ++w)
        m_combinedTransform[m_worldToCombined[w]] = m_worldTransform[w];
    GrMatrix* slot = m_combinedTransform.Ptr();
    return WalkProgram([slot](const u32* record, u32 sources) { Blend(slot, record, sources); });
}

void GrCombiner::ReportInvalidProgram(u32 position, u32 debugId) const {
    const u32 length = m_instruction.Count();
    LogMsgA(LOG_ERROR, "GrCombiner: Invalid combine instruction at %u of %u for model 0x%x", position, length,
            debugId);
    char text[160];
    u32 at = 0;
    u32 from = 0;
    u32 words = length;
    if (length > 7) {
        at = (u32)StrPrintfA(text, sizeof text, "GrCombiner: Instructions: ");
        from = position;
        // At most eight words from the bad position on, fewer near the end: position 15 of 20
        // prints five. The line then fits in text.
        words = length - position < 8 ? length - position : 8;
    } else {
        at = (u32)StrPrintfA(text, sizeof text, "GrCombiner: All instructions: ");
    }
    for (u32 k = 0; k < words; ++k)
        at += (u32)StrPrintfA(text + at, (unsigned)(sizeof text - at), "%08x ", m_instruction[from + k]);
    LogMsgA(LOG_ERROR, "%s", text);
}

// Bounds still owed are superseded by the coming run's, unread: every reader
// finishes them first. Only a program found invalid, whose rebuild keeps the
// submodels' bounds as they were, needs them made before the run.
void GrCombiner::FinishBoundsBeforeRebuild(u32 submodelCount, GrSubmodel* submodels) {
    // Walking with an empty step checks the program without changing a slot.
    if (m_boundsPending && WalkProgram([](const u32*, u32) {}) != m_instruction.Count())
        TransformBounds(submodelCount, submodels);
}

// Runs the program and returns true if it was read to its end. Otherwise it logs, rebuilds and
// returns false; the slots are then zero, so callers must not derive bounds from them.
bool GrCombiner::RefreshTransforms(u32 submodelCount, GrSubmodel* submodels, u32 debugId) {
    // Cleared before the run because the rebuild path sets it again, which makes the next update
    // do the work.
    m_combinedDirty = 0;
    const u32 stop = RunProgram();
    if (stop == m_instruction.Count())
        return true;
    ReportInvalidProgram(stop, debugId);
    // The rebuild keeps what callers set.
    TGrowArray<GrMatrix> world;
    // Build zeroes the world transforms, so they are set aside and put back around it.
    SaveWorldTransforms(&world);
    Build(submodelCount, submodels);
    RestoreWorldTransforms(world.Count(), world.Ptr());
    return false;
}

// Brings both matrices and bounds up to date. When nothing is dirty only the bounds are redone,
// for dynasets whose bounds have changed or for work left by UpdateTransforms.
void GrCombiner::Update(u32 submodelCount, GrSubmodel* submodels, u32 debugId) {
    if (!m_combinedDirty) {
        ASSERTMSG(m_dynasetToBound.Count() || m_boundsPending, "m_combinedDirty || m_dynasetToBound.Count()");
    } else {
        FinishBoundsBeforeRebuild(submodelCount, submodels);
        if (!RefreshTransforms(submodelCount, submodels, debugId))
            return;
    }
    UpdateBounds(submodelCount, submodels);
}

// Refreshes the matrices but puts off the costlier pass over the bounds, marking it with
// m_boundsPending.
void GrCombiner::UpdateTransforms(u32 submodelCount, GrSubmodel* submodels, u32 debugId) {
    if (!m_combinedDirty)
        return;
    FinishBoundsBeforeRebuild(submodelCount, submodels);
    if (!RefreshTransforms(submodelCount, submodels, debugId))
        return;
    // TransformBounds reads the copies in m_combinedBound, so the dynasets' current bounds are
    // taken now although they are transformed later.
    CopyDynasetBounds();
    m_boundsPending = 1;
}

void GrCombiner::UpdateBounds(u32 submodelCount, GrSubmodel* submodels) {
    CopyDynasetBounds();
    TransformBounds(submodelCount, submodels);
}

void GrCombiner::CopyDynasetBounds() {
    for (const DynasetBound& entry : m_dynasetToBound)
        for (u32 k = 0; k < entry.slotCount; ++k)
            m_combinedBound[entry.slot + k] = entry.dynaset->GetBound();
}

// Moves each slot's local sphere by its matrix, then joins the spheres of each submodel into
// submodels[i].bound. The matrices must be current, because they are used as they stand.
void GrCombiner::TransformBounds(u32 submodelCount, GrSubmodel* submodels) {
    m_boundsPending = 0;
    ASSERTMSG(m_combinedTransformedBound.Count(), "m_combinedTransformedBound.Count()");
    ASSERTMSG(m_combinedTransformedBound.Count() == m_combinedBound.Count(),
              "m_combinedTransformedBound.Count() == m_combinedBound.Count()");

    // Counts over the bounds, not the matrices, since slots past the groups have no bound.
    for (u32 slot = m_combinedBound.Count(); slot-- > 0;) {
        const GrBound& b = m_combinedBound[slot];
        const GrMatrix& m = m_combinedTransform[slot];
        GrCombinerSphere& s = m_combinedTransformedBound[slot];
        const float x = b.m_center.x;
        const float y = b.m_center.y;
        const float z = b.m_center.z;
        // A translation leaves the radius alone; otherwise the largest scale is applied, so that
        // the sphere still encloses the group under uneven scaling.
        if (TranslationOnly(m)) {
            s = {x + m.m[0][3], y + m.m[1][3], z + m.m[2][3], b.m_sphereRadius};
        } else {
            s = {m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z + m.m[0][3],
                 m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z + m.m[1][3],
                 m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z + m.m[2][3], b.m_sphereRadius * m.GetMaxScale()};
        }
    }

    for (u32 i = 0; i < submodelCount; ++i) {
        const u32 first = m_combinedRange[i];
        const u32 count = m_combinedRange[i + 1] - first;
        GrBound& bound = submodels[i].bound;
        // With a single slot that only moves, the whole local bound is kept and shifted instead of
        // being reduced to a sphere.
        if (count == 1 && TranslationOnly(m_combinedTransform[first])) {
            const GrMatrix& m = m_combinedTransform[first];
            bound = m_combinedBound[first];
            bound.m_center.x += m.m[0][3];
            bound.m_center.y += m.m[1][3];
            bound.m_center.z += m.m[2][3];
        } else if (count) {
            // The spheres are passed as plain floats, so GrCombinerSphere must stay four packed
            // floats: centre, then radius.
            bound.SetSpheres(count, &m_combinedTransformedBound[first].x);
        } else {
            bound.Clear();
        }
    }
}

// Squared row lengths that are not finite (NaN too) or translations that are
// out of range, or NaN, mean the caller's maths went wrong. The rows lie
// side by side in the lanes (the fourth zero), each summed in
// RowLengthSq's order.
static bool Usable(const GrMatrix& m) {
    __m128 r0 = _mm_loadu_ps(m.m[0]), r1 = _mm_loadu_ps(m.m[1]), r2 = _mm_loadu_ps(m.m[2]), r3 = _mm_setzero_ps();
    // Afterwards r0 to r2 hold the x, y and z elements of the three rows and r3 their
    // translations; the fourth lane is zero and passes both tests.
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    const __m128 lengths = _mm_add_ps(_mm_add_ps(_mm_mul_ps(r0, r0), _mm_mul_ps(r1, r1)), _mm_mul_ps(r2, r2));
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    // An exponent of all ones means infinity or NaN. It also catches finite elements whose squares
    // overflow, such as 1e20.
    const __m128i infinite = _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(lengths), exponent), exponent);
    // Clearing the sign bit gives the absolute value, so one comparison covers both directions. A
    // translation of exactly 1000000 is refused.
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), r3);
    const __m128 near = _mm_cmplt_ps(magnitude, _mm_set1_ps(TRANSLATION_LIMIT));  // false for NaN
    // A lane passes when it is near and not infinite, and all four must pass.
    return _mm_movemask_ps(_mm_andnot_ps(_mm_castsi128_ps(infinite), near)) == 0xF;
}

// An unusable matrix is reported (up to the limit) and stored as the identity.
[[gnu::noinline, gnu::cold]] static void StoreUnusable(GrMatrix* to, const GrMatrix& m, u32 index, u32 debugId) {
    if (s_badTransforms < GR_COMBINER_BAD_TRANSFORM_LOGS) {
        LogMsgA(LOG_ERROR,
                "Bad transform (index %d) set on model 0x%x. (%f, %f, %f) (%f, %f, %f, %f) (%f, %f, %f, %f) "
                "(%f, %f, %f, %f)",
                (int)index, debugId, (double)RowLengthSq(m.m[0]), (double)RowLengthSq(m.m[1]),
                (double)RowLengthSq(m.m[2]), (double)m.m[0][0], (double)m.m[0][1], (double)m.m[0][2],
                (double)m.m[0][3], (double)m.m[1][0], (double)m.m[1][1], (double)m.m[1][2], (double)m.m[1][3],
                (double)m.m[2][0], (double)m.m[2][1], (double)m.m[2][2], (double)m.m[2][3]);
    }
    // Stops at the largest value instead of wrapping to zero, which would start the logging again.
    if (s_badTransforms != 0xFFFFFFFF)
        ++s_badTransforms;
    to->SetIdentity();
}

// Takes the matrix currently held for GR_TRANSFORM_WORLD.
void GrCombiner::SetWorldTransform(u32 index, u32 debugId) {
    SetWorldTransforms(index, 1, GrTransGetMatrix(GR_TRANSFORM_WORLD), debugId);
}

// Stores matrices for the consecutive indices from first; slots and bounds do not change until the
// next update. Sheared matrices are not accepted, and unusable ones become the identity so that
// bad values do not spread into the blends.
void GrCombiner::SetWorldTransforms(u32 first, u32 count, const GrMatrix* matrices, u32 debugId) {
    ASSERTMSG((u64)first + count <= m_worldToCombined.Count(), "index < m_worldToCombined.Count()");
    for (u32 i = 0; i < count; ++i) {
        const GrMatrix& m = matrices[i];
        ASSERTMSG(!(m.flags & GR_MATRIX_SHEAR), "!(m.flags & GR_MATRIX_SHEAR)");
        if (Usable(m))
            m_worldTransform[first + i] = m;
        else
            StoreUnusable(&m_worldTransform[first + i], m, first + i, debugId);
    }
    // An empty call changes nothing and so causes no rerun.
    if (count)
        m_combinedDirty = 1;
}

void GrCombiner::ResetWorldTransform(u32 index) {
    ASSERTMSG(index < m_worldToCombined.Count(), "index < m_worldToCombined.Count()");
    m_worldTransform[index].SetIdentity();
    m_combinedDirty = 1;
}

void GrCombiner::SaveWorldTransforms(TGrowArray<GrMatrix>* out) const {
    out->Shrink(0);
    out->Append(m_worldTransform.Ptr(), m_worldTransform.Count());
}

// A rebuild may change the number of transforms, so only the part common to both is copied; any
// beyond it keep what Build left.
void GrCombiner::RestoreWorldTransforms(u32 count, const GrMatrix* values) {
    const u32 n = count < m_worldTransform.Count() ? count : m_worldTransform.Count();
    TArray<GrMatrix>::CopyElements(m_worldTransform.Ptr(), values, n);
    m_combinedDirty = 1;
}

// Hands out a pointer into m_combinedTransform, which a later Build may invalidate. The dirty flag
// is not looked at, so the matrices are those of the last run.
void GrCombiner::GetSubmodelTransforms(u32 submodel, u32* count, const GrMatrix** out) {
    const u32 offset = m_combinedRange[submodel];
    const u32 n = m_combinedRange[submodel + 1] - offset;
    ASSERTMSG((u64)offset + n <= m_combinedBound.Count(), "offset + count <= m_combinedBound.Count()");
    *count = n;
    *out = m_combinedTransform.Ptr() + offset;
}

// Returns the input as stored, before any blending.
const GrMatrix* GrCombiner::GetWorldTransform(u32 index) const {
    ASSERTMSG(index < m_worldToCombined.Count(), "index < m_worldToCombined.Count()");
    return &m_worldTransform[index];
}

// Copies the arrays together with both state flags, so the copy owes the same work as the source.
// The dynaset pointers are copied as they are, so both combiners refer to the same dynasets.
void GrCombiner::CopyFrom(const GrCombiner& src) {
    ASSERT(this != &src);
    auto copy = [](auto& dst, const auto& from) {
        dst.Shrink(0);
        dst.Append(from.Ptr(), from.Count());
    };
    copy(m_dynasetToBound, src.m_dynasetToBound);
    copy(m_combinedBound, src.m_combinedBound);
    m_combinedDirty = src.m_combinedDirty;
    m_boundsPending = src.m_boundsPending;
    copy(m_combinedRange, src.m_combinedRange);
    copy(m_combinedTransform, src.m_combinedTransform);
    copy(m_combinedTransformedBound, src.m_combinedTransformedBound);
    copy(m_instruction, src.m_instruction);
    copy(m_worldToCombined, src.m_worldToCombined);
    copy(m_worldTransform, src.m_worldTransform);
}
