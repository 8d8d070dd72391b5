// The icon texture cache against the usual hand-made LRU of the standard
// library (a hash map of records plus a list in order of use), replaying the
// same 100,000 AddRef/Get/Release/Trim calls over 500 file ids. Both load and
// hand out textures through the same graphics calls (the recording fake), so
// the difference is the cache's own book-keeping.
#include <benchmark/benchmark.h>

#include <list>
#include <random>
#include <unordered_map>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "BenchRatio.h"
#include "Fakes/FakeGrScene.h"
#include "Ov/Ui/Game/Controls/Private/GmCtlTextureCache.h"

namespace {

// A floor, not the exact length: the generator stops once it holds this many calls, and the
// closing releases come on top.
constexpr u32 CALLS = 100000;
constexpr u32 IDS = 500;
constexpr u32 KEPT = 100;

enum class Op : u8 { AddRefOut, AddRef, Get, Release, Trim };
// For Trim, id carries the number of entries to keep instead of a file id.
struct Call {
    Op op;
    u32 id;
};

// A valid call sequence: Get and Release only on referenced ids.
const std::vector<Call>& Calls() {
    // Built once from a fixed seed, so both caches replay the same sequence, and Replay fetches it
    // before its timed loop starts.
    static const std::vector<Call> calls = [] {
        std::vector<Call> out;
        std::mt19937 rng(12345);
        // Ids run from 1 to IDS, so element 0 stays unused.
        std::vector<u32> refs(IDS + 1);
        while (out.size() < CALLS) {
            const u32 id = 1 + rng() % IDS;
            switch (rng() % 8) {
            case 0:
            case 1:
                out.push_back({Op::AddRefOut, id});
                ++refs[id];
                break;
            case 2:
                out.push_back({Op::AddRef, id});
                ++refs[id];
                break;
            case 3:
            case 4:
                // A referenced id is sure to be in the cache, since Trim passes over entries with
                // references. Without this check StdCache::Get could throw from at().
                if (refs[id])
                    out.push_back({Op::Get, id});
                break;
            case 5:
            case 6:
                // The count is unsigned, so a release at zero would wrap and leave the entry
                // looking referenced to every later Trim.
                if (refs[id]) {
                    out.push_back({Op::Release, id});
                    --refs[id];
                }
                break;
            default:
                out.push_back({Op::Trim, KEPT});
                break;
            }
        }
        // Gives back the references still held, so each pass ends with all counts at zero.
        for (u32 id = 1; id <= IDS; ++id)
            for (; refs[id]; --refs[id])
                out.push_back({Op::Release, id});
        return out;
    }();
    return calls;
}

HGrTexture LoadTexture(u32 fileId) {
    wchar name[3];
    FileIdToPath(fileId, name);
    return GrTextureCreateFromFile(name, 0x30);
}

// The standard library's LRU of reference-counted textures.
class StdCache {
public:
    ~StdCache() {
        for (auto& [id, entry] : m_map)
            HandleClose(entry.texture);
    }
    // A missing id is loaded with a count of 0, which the shared increment raises to 1. With a
    // null out the caller gets no handle, and an entry already present keeps its place in the
    // order.
    void AddRef(u32 id, HGrTexture* out) {
        auto it = m_map.find(id);
        if (it == m_map.end()) {
            m_order.push_back(id);
            // The id was pushed just before, so the last node is its own. List iterators survive
            // splices and the erasure of other nodes, so the stored one stays good until Trim
            // erases the entry.
            it = m_map.emplace(id, Entry{LoadTexture(id), 0, std::prev(m_order.end())}).first;
        }
        ++it->second.refs;
        if (out) {
            *out = HandleDuplicate(it->second.texture);
            // Moves the node to the most recently used end without allocating.
            m_order.splice(m_order.end(), m_order, it->second.at);
        }
    }
    void Get(u32 id, HGrTexture* out) {
        Entry& entry = m_map.at(id);
        *out = HandleDuplicate(entry.texture);
        m_order.splice(m_order.end(), m_order, entry.at);
    }
    // Reaching zero closes nothing; the texture stays cached until Trim or the destructor.
    void Release(u32 id) { --m_map.at(id).refs; }
    // Walks from the least recently used end and skips referenced entries. With 103 entries and a
    // limit of 100, a referenced first entry stays and the next three unreferenced ones go. If too
    // few are unreferenced, the cache stays above the limit.
    void Trim(u32 maxCount) {
        for (auto at = m_order.begin(); at != m_order.end() && m_map.size() > maxCount;) {
            auto entry = m_map.find(*at);
            if (entry->second.refs) {
                ++at;
                continue;
            }
            HandleClose(entry->second.texture);
            m_map.erase(entry);
            at = m_order.erase(at);
        }
    }

private:
    struct Entry {
        HGrTexture texture;
        u32 refs;
        std::list<u32>::iterator at;
    };
    std::unordered_map<u32, Entry> m_map;
    std::list<u32> m_order;
};

template <class Cache>
void Replay(benchmark::State& state) {
    const std::vector<Call>& calls = Calls();
    for (auto _ : state) {
        // A new cache for each iteration makes every pass start empty, so loading is part of the
        // measured time.
        Cache cache;
        for (const Call& call : calls) {
            HGrTexture texture = nullptr;
            switch (call.op) {
            case Op::AddRefOut:
                cache.AddRef(call.id, &texture);
                break;
            case Op::AddRef:
                cache.AddRef(call.id, nullptr);
                break;
            case Op::Get:
                cache.Get(call.id, &texture);
                break;
            case Op::Release:
                cache.Release(call.id);
                break;
            case Op::Trim:
                cache.Trim(call.id);
                break;
            }
            // Only AddRefOut and Get fill the handle. It is the caller's own duplicate, so closing
            // it leaves the cache's handle open.
            if (texture)
                HandleClose(texture);
        }
        FakeGrSceneReset();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * calls.size());
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    benchmark::RegisterBenchmark("TextureCache/Ov", Replay<GmCtlTextureCache>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TextureCache/std", Replay<StdCache>)->Unit(benchmark::kMillisecond);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"std"}));
}
