// The dependency table. It comes from the file servers, so a table that
// repeats a base id or whose dependencies form a cycle is refused when it is
// loaded, and resolving never loops or stops the program on a bad id.
#include "FcDep.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Base/Os/OsLock.h"
#include "Base/Rtl/RtlLog.h"

namespace {

struct LookupFileDepend {
    u32 baseId;
    u32 fileId;
    u32 depStart;  // slice of s_fileDeps.depIds
    u32 depCount;
};

struct FileDeps {
    CCritSect lock;
    std::vector<LookupFileDepend> nodes;  // table order
    std::unordered_map<u32, u32> byBaseId;  // index into nodes
    std::vector<u32> depIds;  // every dependency list, back to back
};

FileDeps s_fileDeps;

constexpr u64 STACK_DONE = 1;  // the node's dependencies are done

u32 ReadWord(const u8* at) {
    return (u32)at[0] | (u32)at[1] << 8 | (u32)at[2] << 16 | (u32)at[3] << 24;
}

// Walks the entries of a table: onEntry(fileId, baseId, word index of the
// first dependency, dependency count). Returns 0 or the format error.
template <class F>
u32 ParseTable(u32 bytes, const void* data, F&& onEntry) {
    if (bytes < 4)
        return FCDEP_ERR_SHORT;
    const u8* words = static_cast<const u8*>(data);
    if (ReadWord(words) != FCDEP_VERSION)
        return FCDEP_ERR_VERSION;
    const u32 count = bytes / 4;
    auto word = [&](u32 index) { return ReadWord(words + 4 * (std::size_t)index); };
    for (u32 at = 1; at < count;) {
        const u32 fileId = word(at);
        if (!fileId)
            return FCDEP_ERR_FILE_ID;
        if (at + 1 >= count)
            return FCDEP_ERR_UNTERMINATED;
        const u32 baseId = word(at + 1);
        if (!baseId)
            return FCDEP_ERR_BASE_ID;
        u32 end = at + 2;
        while (end < count && word(end))
            ++end;
        if (end >= count)
            return FCDEP_ERR_UNTERMINATED;
        if (u32 error = onEntry(fileId, baseId, at + 2, end - (at + 2)))
            return error;
        at = end + 1;
    }
    return FCDEP_OK;
}

// Depth-first search with three colours over the whole table: a node met
// again while it is still on the path closes a cycle.
bool HasCycle(const FileDeps& deps) {
    enum : u8 { WHITE, GREY, BLACK };
    std::vector<u8> colour(deps.nodes.size(), WHITE);
    std::vector<std::pair<u32, u32>> path;  // node, next dependency
    for (u32 root = 0; root < deps.nodes.size(); ++root) {
        if (colour[root] != WHITE)
            continue;
        colour[root] = GREY;
        path.push_back({root, 0});
        while (!path.empty()) {
            auto& [node, next] = path.back();
            const LookupFileDepend& entry = deps.nodes[node];
            if (next == entry.depCount) {
                colour[node] = BLACK;
                path.pop_back();
                continue;
            }
            auto found = deps.byBaseId.find(deps.depIds[entry.depStart + next++]);
            if (found == deps.byBaseId.end())
                continue;
            if (colour[found->second] == GREY)
                return true;
            if (colour[found->second] == WHITE) {
                colour[found->second] = GREY;
                path.push_back({found->second, 0});
            }
        }
    }
    return false;
}

}  // namespace

struct FcDepWork {
    std::vector<u64> stack;  // node index << 1 | STACK_DONE
    std::unordered_set<u32> visited;  // base ids emitted
    std::unordered_set<u32> open;     // base ids whose dependencies are under way
    std::vector<FcFilePair> emitted;
};

u32 FcDepLoad(u32 bytes, const void* data) {
    std::lock_guard lock(s_fileDeps.lock);
    FileDeps& deps = s_fileDeps;
    const std::size_t oldNodes = deps.nodes.size();
    const std::size_t oldDeps = deps.depIds.size();
    if (bytes >= 4)
        deps.depIds.reserve(oldDeps + (bytes - 4) / 4);
    const u8* words = static_cast<const u8*>(data);
    u32 error = ParseTable(bytes, data, [&](u32 fileId, u32 baseId, u32 first, u32 count) -> u32 {
        if (!deps.byBaseId.emplace(baseId, (u32)deps.nodes.size()).second)
            return FCDEP_ERR_DUPLICATE;
        deps.nodes.push_back({baseId, fileId, (u32)deps.depIds.size(), count});
        for (u32 i = 0; i < count; ++i)
            deps.depIds.push_back(ReadWord(words + 4 * (std::size_t)(first + i)));
        return FCDEP_OK;
    });
    if (!error && HasCycle(deps))
        error = FCDEP_ERR_CYCLE;
    if (error) {
        LogMsg(2, u"Dependency table refused (error %u)", error);
        for (std::size_t i = oldNodes; i < deps.nodes.size(); ++i) {
            auto found = deps.byBaseId.find(deps.nodes[i].baseId);
            if (found != deps.byBaseId.end() && found->second == i)
                deps.byBaseId.erase(found);
        }
        deps.nodes.resize(oldNodes);
        deps.depIds.resize(oldDeps);
    }
    deps.depIds.shrink_to_fit();
    return error;
}

void FcDepResolve(TGrowArray<FcFilePair>* pairs, FcDepWork** work, bool noDepends) {
    if (!*work)
        *work = new FcDepWork;
    FcDepWork& w = **work;
    w.stack.clear();
    w.visited.clear();
    w.open.clear();
    w.emitted.clear();
    {
        std::lock_guard lock(s_fileDeps.lock);
        const FileDeps& deps = s_fileDeps;
        for (u32 i = pairs->Count(); i-- > 0;) {
            auto found = deps.byBaseId.find((*pairs)[i].baseId);
            if (found != deps.byBaseId.end())
                w.stack.push_back((u64)found->second << 1 | (noDepends ? STACK_DONE : 0));
        }
        while (!w.stack.empty()) {
            const u64 top = w.stack.back();
            w.stack.pop_back();
            const LookupFileDepend& node = deps.nodes[top >> 1];
            if ((top & STACK_DONE) || !node.depCount) {
                if (w.visited.insert(node.baseId).second)
                    w.emitted.push_back({node.fileId, node.baseId});
                w.open.erase(node.baseId);
                continue;
            }
            // A node already emitted has had its dependencies emitted too:
            // expanding it again would only cost time (exponential on chains
            // of shared dependencies). A node still open closes a cycle.
            if (w.visited.count(node.baseId))
                continue;
            if (!w.open.insert(node.baseId).second) {
                LogMsgThrottled(2, __FILE__, __LINE__, u"FcDep cycle at %#x", node.baseId);
                continue;
            }
            w.stack.push_back(top | STACK_DONE);
            for (u32 i = 0; i < node.depCount; ++i) {
                const u32 depBaseId = deps.depIds[node.depStart + i];
                auto found = deps.byBaseId.find(depBaseId);
                if (found == deps.byBaseId.end()) {
                    LogMsgThrottled(2, __FILE__, __LINE__, u"FcDep (%#x, %#x:%#x)", depBaseId, node.fileId,
                                    node.baseId);
                    continue;
                }
                w.stack.push_back((u64)found->second << 1);
            }
        }
    }
    pairs->SetCount(0);
    pairs->Append(w.emitted.data(), (u32)w.emitted.size());
}

void FcDepAllEntries(TGrowArray<FcFilePair>* pairs) {
    std::lock_guard lock(s_fileDeps.lock);
    for (const LookupFileDepend& node : s_fileDeps.nodes)
        pairs->Add({node.fileId, node.baseId});
}

void FcDepFreeWork(FcDepWork* work) {
    delete work;
}

u32 FcDepListFlat(u32 bytes, const void* data, TGrowArray<FcFilePair>* pairs) {
    const u32 error = ParseTable(bytes, data, [&](u32 fileId, u32 baseId, u32, u32) -> u32 {
        pairs->Add({fileId, baseId});
        return FCDEP_OK;
    });
    if (error)
        LogMsg(2, u"FcDep2 (%u)", error);
    return error;
}

void FcDepClear() {
    std::lock_guard lock(s_fileDeps.lock);
    s_fileDeps.nodes.clear();
    s_fileDeps.byBaseId.clear();
    s_fileDeps.depIds.clear();
    s_fileDeps.depIds.shrink_to_fit();
}
