// Animation files that share a model's skeleton lend it their sequences: the
// packed file's chunk 3005 lists them (and each of them may list more), and
// the expansion folds their sequences and markers into the model's tables,
// each sequence marked with the index of the file whose node tracks play it.
// Files come from the data store or the disk: every one is checked against
// the model and refused alone, with a log line, when it does not belong.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlDecomp.h"

namespace {

constexpr u32 ANIM_LIST_VERSION = 1;
constexpr u32 ANIM_LIST_HEADER_BYTES = 8;  // {version, name count}
// Skeleton indices and marker indices are single bytes in a sequence record.
constexpr u32 MAX_SKELETONS = 256;
constexpr u32 MAX_MARKERS = 255;
constexpr u32 MAX_SEQUENCES = 65535;
constexpr u32 VIS_TRACK_MAX_KEYS = 65535;

// What the merge reads of an expanded skeleton chunk, found by walking all
// its blocks.
struct SkeletonSkim {
    u32 modelSignature = 0, visSignature = 0, nodeCount = 0;
    u32 markerCount = 0, seqCount = 0;
    const u8* markerTimes = nullptr;
    const u8* markerKeys = nullptr;
    const u8* sequences = nullptr;
};


// count records of a fixed header, each followed by (key count) x keyBytes;
// the key count sits at keyCountAt of the header.
bool SkimTracks(MdlCursor* c, u32 count, u32 headerBytes, u32 keyCountAt, u32 keyBytes) {
    for (u32 i = 0; i < count; ++i) {
        const u8* h = c->Take(headerBytes);
        if (!h || !c->Take((u64)MdlLe32(h + keyCountAt) * keyBytes))
            return false;
    }
    return true;
}

// The PartialSkeleton parse: every block of the chunk in order and size, the
// chunk ending exactly after the last one, every sequence's marker range
// inside the marker table.
bool SkimSkeleton(const u8* chunk, u64 bytes, SkeletonSkim* out) {
    MdlCursor c{chunk, chunk + bytes};
    const u8* h = c.Take(MODEL_SKEL_HEADER_BYTES);
    if (!h)
        return false;
    out->modelSignature = MdlLe32(h + MODEL_SKEL_OFS_MODEL_SIGNATURE);
    out->visSignature = MdlLe32(h + MODEL_SKEL_OFS_VIS_SIGNATURE);
    out->nodeCount = MdlLe32(h + MODEL_SKEL_OFS_NODE_COUNT);
    out->seqCount = MdlLe32(h + MODEL_SKEL_OFS_SEQ_COUNT);
    out->markerCount = MdlLe16(h + MODEL_SKEL_OFS_MARKER_COUNT);
    if (!c.Take((u64)MdlLe32(h + MODEL_SKEL_OFS_CYLINDER_COUNT) * MODEL_SKEL_CYLINDER_BYTES) ||
        !c.Take((u64)MdlLe32(h + MODEL_SKEL_OFS_ACTION_POINT_COUNT) * MODEL_SKEL_ACTION_POINT_BYTES) ||
        !c.Take((u64)out->nodeCount * MODEL_SKEL_NODE_HEADER_BYTES))
        return false;
    for (u32 n = 0; n < out->nodeCount; ++n) {
        const u8* body = c.Take(MODEL_SKEL_NODE_BODY_BYTES);
        if (!body || !c.Take(16ull * MdlLe16(body) + 20ull * MdlLe16(body + 2) + 16ull * MdlLe16(body + 4)))
            return false;
    }
    const u32 visTracks = MdlLe32(h + MODEL_SKEL_OFS_VIS_TRACK_COUNT);
    for (u32 i = 0; i < visTracks; ++i) {
        const u8* v = c.Take(MODEL_SKEL_VIS_HEADER_BYTES);
        if (!v)
            return false;
        if (MdlLe32(v + 4) > VIS_TRACK_MAX_KEYS) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "PartialSkeleton decomp error");
            return false;
        }
        if (!c.Take(4ull * MdlLe32(v + 4)))
            return false;
    }
    out->markerTimes = c.Take(4ull * out->markerCount);
    out->markerKeys = out->markerTimes ? c.Take(out->markerCount) : nullptr;
    out->sequences = out->markerKeys ? c.Take((u64)out->seqCount * MODEL_SKEL_SEQUENCE_BYTES) : nullptr;
    if (!out->sequences)
        return false;
    for (u32 s = 0; s < out->seqCount; ++s) {
        const u8* r = out->sequences + (u64)s * MODEL_SKEL_SEQUENCE_BYTES;
        if (r[MODEL_SKEL_SEQ_OFS_FIRST_MARKER] > r[MODEL_SKEL_SEQ_OFS_END_MARKER] ||
            r[MODEL_SKEL_SEQ_OFS_END_MARKER] > out->markerCount)
            return false;
    }
    if (!SkimTracks(&c, MdlLe16(h + MODEL_SKEL_OFS_DEFORMER_COUNT), MODEL_SKEL_DEFORMER_HEADER_BYTES, 12, 4))
        return false;
    const u64 effects = MdlLe32(h + MODEL_SKEL_OFS_SOUND_EFFECT_COUNT);
    if (!c.Take(effects * (4 + MODEL_SKEL_SOUND_EFFECT_BYTES)) ||
        !c.Take((u64)MdlLe32(h + MODEL_SKEL_OFS_SOUND_FILE_COUNT) * MODEL_SKEL_SOUND_FILE_BYTES))
        return false;
    const u32 texAnims = MdlLe32(h + MODEL_SKEL_OFS_TEX_ANIM_COUNT);
    if (!c.Take((u64)texAnims * MODEL_SKEL_TEX_ANIM_HEADER_BYTES))
        return false;
    for (u32 i = 0; i < texAnims; ++i) {
        const u8* body = c.Take(MODEL_SKEL_TEX_ANIM_BODY_BYTES);
        if (!body || !c.Take(16ull * MdlLe16(body) + 16ull * MdlLe16(body + 2)))
            return false;
    }
    const u32 eventCount = MdlLe16(h + MODEL_SKEL_OFS_EVENT_COUNT);
    return SkimTracks(&c, MdlLe16(h + MODEL_SKEL_OFS_COLOR_TRACK_COUNT), MODEL_SKEL_TRACK_HEADER_BYTES, 4, 8) &&
           SkimTracks(&c, h[MODEL_SKEL_OFS_CLOUD_SCALE_COUNT], MODEL_SKEL_TRACK_HEADER_BYTES, 4, 8) &&
           SkimTracks(&c, h[MODEL_SKEL_OFS_FLOAT_TRACK_COUNT], MODEL_SKEL_TRACK_HEADER_BYTES, 4, 8) &&
           SkimTracks(&c, h[MODEL_SKEL_OFS_BYTE_TRACK_COUNT], MODEL_SKEL_TRACK_HEADER_BYTES, 4, 5) &&
           SkimTracks(&c, h[MODEL_SKEL_OFS_FOUR_FLOAT_COUNT], MODEL_SKEL_TRACK_HEADER_BYTES, 4, 20) &&
           c.Take((u64)eventCount * (4 + MODEL_SKEL_EVENT_BYTES)) && c.at == c.end;
}

// One skeleton taking part in the merge: the model's own (index 0) or an
// accepted animation file. It keeps copies of its own sequences (those it
// did not merge from elsewhere) and of its markers, so that no file stays
// open while the walk goes on.
struct PartialSkeleton {
    std::u16string name;
    u32 index = 0;
    std::vector<u8> sequences;  // records of 23 bytes
    std::vector<u32> markerTimes;
    std::vector<u8> markerKeys;
};

void TakeSequences(const SkeletonSkim& skim, PartialSkeleton* out) {
    for (u32 s = 0; s < skim.seqCount; ++s) {
        const u8* r = skim.sequences + (u64)s * MODEL_SKEL_SEQUENCE_BYTES;
        if (r[MODEL_SKEL_SEQ_OFS_SKELETON] == 0)
            out->sequences.insert(out->sequences.end(), r, r + MODEL_SKEL_SEQUENCE_BYTES);
    }
    for (u32 m = 0; m < skim.markerCount; ++m) {
        out->markerTimes.push_back(MdlLe32(skim.markerTimes + 4 * m));
        out->markerKeys.push_back(skim.markerKeys[m]);
    }
}

// A file and its chunk file, locked while they are read.
struct OpenRiff {
    HFile file = nullptr;
    const void* data = nullptr;
    HRiff riff = nullptr;
    OpenRiff() = default;
    OpenRiff(const OpenRiff&) = delete;
    OpenRiff& operator=(const OpenRiff&) = delete;
    ~OpenRiff() { Close(); }
    void Close() {
        if (riff)
            HandleClose(riff);
        if (data)
            FileUnlockData(file, data);
        if (file)
            HandleClose(file);
        riff = nullptr;
        data = nullptr;
        file = nullptr;
    }
};

// How log lines name a file: an archive file by its id.
std::u16string Display(const std::u16string& name) {
    wchar text[PATH_MAX_CHARS];
    FileDisplayName(name.c_str(), text, arrsize(text));
    return text;
}

// The names of a 3005 list; none unless it is version 1. A name that runs
// past the chunk ends the list.
std::vector<std::u16string> ReadAnimList(HRiff riff, const std::u16string& holder) {
    std::vector<std::u16string> names;
    u32 bytes = 0;
    const u8* chunk = static_cast<const u8*>(RiffChunkLock(riff, MODEL_CHUNK_PACKED_ANIM_FILES, &bytes));
    if (!chunk)
        return names;
    if (bytes > MODEL_CHUNK_MAX_BYTES) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "MdlBloat: animation list of %S is larger than a chunk",
                         Display(holder).c_str());
    } else if (bytes >= ANIM_LIST_HEADER_BYTES && MdlLe32(chunk) == ANIM_LIST_VERSION) {
        const u32 count = MdlLe32(chunk + 4);
        u64 at = ANIM_LIST_HEADER_BYTES;
        for (u32 i = 0; i < count; ++i) {
            std::u16string name;
            u64 end = at;
            while (end + 2 <= bytes && MdlLe16(chunk + end)) {
                name.push_back((wchar)MdlLe16(chunk + end));
                end += 2;
            }
            if (end + 2 > bytes)
                break;
            names.push_back(std::move(name));
            at = end + 2;
        }
    }
    RiffChunkUnlock(riff, MODEL_CHUNK_PACKED_ANIM_FILES);
    return names;
}

bool IsAbsolute(const std::u16string& name) {
    return name[0] == u'/' || name[0] == u'\\' || (name.size() > 1 && name[1] == u':');
}

// A listed name as the merge opens it: an archive file as it stands, a
// relative path from the listing file's folder. Empty when it is refused.
std::u16string Resolve(const std::u16string& holder, const std::u16string& name) {
    if (name.empty())
        return {};
    if (ExtractArchiveFileId(name.c_str(), nullptr))
        return name;
    // A path must be relative, to a listing file that has a folder: an
    // archive file has none.
    if (IsAbsolute(name) || ExtractArchiveFileId(holder.c_str(), nullptr))
        return {};
    wchar folder[PATH_MAX_CHARS];
    PathRemoveFilename(folder, holder.c_str(), PATH_MAX_CHARS);
    if ((u64)StrLen(folder) + name.size() >= PATH_MAX_CHARS)
        return {};
    wchar joined[PATH_MAX_CHARS];
    PathJoin(joined, folder, name.c_str(), PATH_MAX_CHARS);
    return joined;
}

// The state of one merge; nothing of it outlives the call.
struct MergeWalk {
    std::u16string topFileName;
    std::u16string modelFolder;
    SkeletonSkim model;
    std::vector<std::unique_ptr<PartialSkeleton>> list;
    std::vector<std::u16string> path;  // the files whose lists are being read, the model first
    MdlBloatMergeResult* out = nullptr;
    bool failed = false;
};

bool OnPath(const MergeWalk& walk, const std::u16string& name) {
    for (const std::u16string& onPath : walk.path)
        if (!StrCmpI(onPath.c_str(), name.c_str()))
            return true;
    return false;
}

// Opens an animation file's expanded form and takes its skeleton; false
// (logged) when it cannot be read.
bool MdlBloatLoadSource(const std::u16string& name, OpenRiff* open, SkeletonSkim* skim, PartialSkeleton* out) {
    const u32 fileId = ExtractArchiveFileId(name.c_str(), nullptr);
    if (fileId) {
        if (FileIdExists(nullptr, fileId, MODEL_STREAM_EXPANDED))
            open->file = FileOpenIdEx(nullptr, fileId, MODEL_STREAM_EXPANDED, FILE_OPEN_READ, nullptr);
        if (!open->file) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "MdlBloat: unable to find anim file 0x%x", fileId);
            return false;
        }
    } else if (!(open->file = FileOpen(name.c_str(), FILE_OPEN_READ, nullptr))) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "MdlBloat: unable to find anim file %S", name.c_str());
        return false;
    }
    u32 bytes = 0;
    open->data = FileLockData(open->file, &bytes);
    if (!open->data || !bytes) {
        if (fileId)
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "MdlBloat: unable to lock file %x", fileId);
        else
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "MdlBloat: unable to lock file %S", name.c_str());
        return false;
    }
    if (!RiffGetType(bytes, open->data) || !(open->riff = RiffOpen(RIFF_FLAG_NO_COPY, bytes, open->data))) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "failed to create riff");
        return false;
    }
    u32 chunkBytes = 0;
    const u8* chunk = static_cast<const u8*>(RiffChunkLock(open->riff, MODEL_CHUNK_SKELETON, &chunkBytes));
    const bool parsed = chunk && chunkBytes <= MODEL_CHUNK_MAX_BYTES && SkimSkeleton(chunk, chunkBytes, skim);
    if (parsed)
        TakeSequences(*skim, out);
    if (chunk)
        RiffChunkUnlock(open->riff, MODEL_CHUNK_SKELETON);
    if (!parsed)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "MdlBloat: Parse error");
    return parsed;
}

// The model's own signatures and node count, in the order the checks run.
bool Belongs(const SkeletonSkim& model, const SkeletonSkim& anim) {
    const char* difference = nullptr;
    if (anim.modelSignature != model.modelSignature)
        difference = "MdlBloat: Model signatures differ";
    else if (anim.nodeCount != model.nodeCount)
        difference = "MdlBloat: Animation counts differ";
    else if (anim.visSignature != model.visSignature)
        difference = "MdlBloat: Vis signatures differ";
    if (difference)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "%s", difference);
    return !difference;
}

// 4008 names a path relative to the model's folder, where the loader looks.
void AddAnimFileName(MergeWalk* walk, const std::u16string& resolved) {
    std::u16string name = resolved;
    if (!ExtractArchiveFileId(resolved.c_str(), nullptr) && !walk->modelFolder.empty() &&
        resolved.compare(0, walk->modelFolder.size(), walk->modelFolder) == 0)
        name = resolved.substr(walk->modelFolder.size());
    walk->out->names.Append(name.c_str(), (u32)name.size() + 1);
    ++walk->out->nameCount;
}

// The names of an accepted file's own list: stream 0 of an archive file, or
// the file itself.
std::vector<std::u16string> AcceptedFileList(const std::u16string& name, OpenRiff* expanded) {
    const u32 fileId = ExtractArchiveFileId(name.c_str(), nullptr);
    if (!fileId)
        return ReadAnimList(expanded->riff, name);
    expanded->Close();
    OpenRiff packed;
    u32 bytes = 0;
    if (FileIdExists(nullptr, fileId, MODEL_STREAM_PACKED))
        packed.file = FileOpenIdEx(nullptr, fileId, MODEL_STREAM_PACKED, FILE_OPEN_READ, nullptr);
    if (packed.file)
        packed.data = FileLockData(packed.file, &bytes);
    if (!packed.data || !bytes) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "MdlBloat: unable to find anim file 0x%x", fileId);
        return {};
    }
    if (!RiffGetType(bytes, packed.data) || !(packed.riff = RiffOpen(RIFF_FLAG_NO_COPY, bytes, packed.data))) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "failed to create riff");
        return {};
    }
    return ReadAnimList(packed.riff, name);
}

void MdlBloatMergeAnimations(const std::u16string& fileName, const std::vector<std::u16string>& names,
                             MergeWalk* walk) {
    for (const std::u16string& listed : names) {
        const std::u16string resolved = Resolve(fileName, listed);
        if (resolved.empty()) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                             "MdlBloat: anim file %S of %S is neither an archive file nor a relative path",
                             Display(listed).c_str(), Display(fileName).c_str());
            continue;
        }
        if (OnPath(*walk, resolved)) {
            // Its list would lead back here without end.
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "MdlBloat: anim file %S of %S is already being merged",
                             Display(resolved).c_str(), Display(fileName).c_str());
            continue;
        }
        auto source = std::make_unique<PartialSkeleton>();
        OpenRiff open;
        SkeletonSkim skim;
        if (!MdlBloatLoadSource(resolved, &open, &skim, source.get()) || !Belongs(walk->model, skim)) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "failed to combine skeleton %S",
                             Display(resolved).c_str());
            continue;
        }
        if (walk->list.size() >= MAX_SKELETONS) {
            LogMsgA(LOG_ERROR, "MdlBloat: more than %u animation files for %S", MAX_SKELETONS - 1,
                    Display(walk->topFileName).c_str());
            walk->failed = true;
            return;
        }
        source->name = resolved;
        source->index = (u32)walk->list.size();
        AddAnimFileName(walk, resolved);
        walk->list.push_back(std::move(source));
        const std::vector<std::u16string> more = AcceptedFileList(resolved, &open);
        open.Close();
        if (more.empty())
            continue;
        walk->path.push_back(resolved);
        MdlBloatMergeAnimations(resolved, more, walk);
        walk->path.pop_back();
        if (walk->failed)
            return;
    }
}

struct MergedEntry {
    u32 id;
    u32 source;  // position in the list
    const u8* record;
};

// The sequences of every skeleton, sorted by id; of equal ids only the
// earliest skeleton's stay. False (logged) when the tables cannot hold them.
bool MdlBloatCombineSequences(const MergeWalk& walk, MdlBloatMergeResult* out) {
    std::vector<MergedEntry> entries;
    for (u32 s = 0; s < walk.list.size(); ++s) {
        const std::vector<u8>& records = walk.list[s]->sequences;
        for (size_t at = 0; at < records.size(); at += MODEL_SKEL_SEQUENCE_BYTES) {
            const u8* r = &records[at];
            const u32 id = MdlLe32(r + MODEL_SKEL_SEQ_OFS_ID);
            if (!id) {
                LogMsgA(LOG_ERROR, "MdlBloat: sequence id 0 in %S", Display(walk.list[s]->name).c_str());
                return false;
            }
            entries.push_back({id, s, r});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MergedEntry& a, const MergedEntry& b) { return a.id < b.id; });
    std::vector<MergedEntry> kept;
    for (size_t i = 0; i < entries.size();) {
        size_t end = i;
        while (end < entries.size() && entries[end].id == entries[i].id)
            ++end;
        for (size_t j = i; j < end; ++j)
            if (entries[j].source == entries[i].source)
                kept.push_back(entries[j]);
        i = end;
    }
    if (kept.size() > MAX_SEQUENCES) {
        LogMsgA(LOG_ERROR, "skeleton exceeds maximum sequences after combination");
        kept.resize(MAX_SEQUENCES);
    }
    u32 markers = 0;
    for (const MergedEntry& e : kept)
        markers += e.record[MODEL_SKEL_SEQ_OFS_END_MARKER] - e.record[MODEL_SKEL_SEQ_OFS_FIRST_MARKER];
    if (markers > MAX_MARKERS) {
        LogMsgA(LOG_ERROR, "MdlBloat: %u sequence markers after combination, more than %u", markers, MAX_MARKERS);
        return false;
    }
    for (const MergedEntry& e : kept) {
        const PartialSkeleton& source = *walk.list[e.source];
        const u32 first = e.record[MODEL_SKEL_SEQ_OFS_FIRST_MARKER], end = e.record[MODEL_SKEL_SEQ_OFS_END_MARKER];
        const u8 from = (u8)out->markerCount;
        for (u32 m = first; m < end; ++m) {
            out->markerTimes.Add(source.markerTimes[m]);
            out->markerKeys.Add(source.markerKeys[m]);
        }
        out->markerCount += end - first;
        u8 record[MODEL_SKEL_SEQUENCE_BYTES];
        std::copy(e.record, e.record + MODEL_SKEL_SEQUENCE_BYTES, record);
        record[MODEL_SKEL_SEQ_OFS_SKELETON] = (u8)source.index;
        record[MODEL_SKEL_SEQ_OFS_FIRST_MARKER] = from;
        record[MODEL_SKEL_SEQ_OFS_END_MARKER] = (u8)out->markerCount;
        out->sequences.Append(record, MODEL_SKEL_SEQUENCE_BYTES);
    }
    out->sequenceCount = (u32)kept.size();
    return true;
}

}  // namespace

void MdlBloatMerge(const wchar* fileName, HRiff packedRiff, const u8* skeleton4001, u64 skeletonBytes,
                   MdlBloatMergeResult* out) {
    *out = MdlBloatMergeResult{};
    if (!packedRiff || !fileName)
        return;
    MergeWalk walk;
    walk.topFileName = fileName;
    const std::vector<std::u16string> names = ReadAnimList(packedRiff, walk.topFileName);
    if (names.empty())
        return;
    auto own = std::make_unique<PartialSkeleton>();
    if (!skeleton4001 || !SkimSkeleton(skeleton4001, skeletonBytes, &walk.model)) {
        LogMsgA(LOG_ERROR, "MdlBloat: Parse error");
        out->failed = true;
        return;
    }
    TakeSequences(walk.model, own.get());
    own->name = walk.topFileName;
    walk.list.push_back(std::move(own));
    if (!ExtractArchiveFileId(fileName, nullptr)) {
        wchar folder[PATH_MAX_CHARS];
        PathRemoveFilename(folder, fileName, PATH_MAX_CHARS);
        walk.modelFolder = folder;
    }
    walk.out = out;
    walk.path.push_back(walk.topFileName);
    MdlBloatMergeAnimations(walk.topFileName, names, &walk);
    if (!walk.failed && walk.list.size() > 1) {
        out->merged = true;
        walk.failed = !MdlBloatCombineSequences(walk, out);
    }
    if (walk.failed) {
        *out = MdlBloatMergeResult{};
        out->failed = true;
    }
}
