// Material data objects, shared by the bytes they hold, and the material
// files that fill them: found by name, read in the background by the file
// layer and taken a step further each frame, or at once when a material
// needs its data.
#include "Base/Os/OsSys.h"
#include "Engine/Gr/Private/GrMatData.h"
#include "Engine/Gr/Private/GrTexture.h"

namespace {

// A borrowed view of the caller's bytes, used to probe the table without building a data object
// first. Nothing is copied, so the bytes must stay readable until the lookup and the hashing of
// the key are done.
struct DataKey {
    const u8* bytes;
    u32 count;
};
// Keys and nodes both hash through here, so a probe and a stored entry with equal bytes land on
// the same hash.
u32 HashOf(const u8* bytes, u32 count) {
    u32 hash = 0;
    HashBytes(&hash, bytes, count);
    return hash;
}
// Only data made from bytes in memory is in the table, and it always has a blob.
struct DataKeyClass {
    using Key = DataKey;
    static u32 Hash(const DataKey& key) { return HashOf(key.bytes, key.count); }
    static u32 NodeHash(const CIGrMaterialData* node) { return HashOf(node->Blob(), node->BlobBytes()); }
    // The counts are compared first, so memcmp reads the same length on both sides. An empty blob
    // skips memcmp because its pointer may be null.
    static bool Equal(const CIGrMaterialData* node, const DataKey& key) {
        return node->BlobBytes() == key.count && (!key.count || !std::memcmp(node->Blob(), key.bytes, key.count));
    }
};
using DataTable = HASH_DECLARE(CIGrMaterialData, DataKeyClass, m_hashLink);
DataTable& Datas() {
    static DataTable s_table;
    return s_table;
}

// Every file is in the table by name; the pending list holds those whose load step has not
// finished yet.
struct FileTable {
    HASH_DECLARE(CIGrMaterialFile, CIGrMaterialFile, m_hashLink) table;
    LIST_DECLARE(CIGrMaterialFile, m_pendingLink) pending;
};
FileTable* s_files;
FileTable& Files() {
    ASSERTMSG(s_files, "GrStaticInit");
    return *s_files;
}

void LoadFailed(const CIGrMaterialFile* file, const char* reason) {
    const GrTextureFileName name(file->m_name);
    LogMsgA(LOG_ERROR, "Failed to load material from '%S': %s", name.text, reason);
}

// The reason the file's bytes are no material, or null.
const char* CheckFile(const u8* bytes, u32 count) {
    // This test has to come first: the signature and version below are read straight from the
    // front of the bytes.
    if (!bytes || count < QMAT_HEADER_BYTES)
        return "No or insufficient data";
    const u32 signature = (u32)bytes[0] | (u32)bytes[1] << 8 | (u32)bytes[2] << 16 | (u32)bytes[3] << 24;
    if (signature != QMAT_SIGNATURE)
        return "Incorrect signature";
    const u32 version = (u32)bytes[4] | (u32)bytes[5] << 8 | (u32)bytes[6] << 16 | (u32)bytes[7] << 24;
    if (version != QMAT_VERSION)
        return "Incorrect version";
    if (count > QMAT_MAX_FILE_BYTES)
        return "Too much data";
    return nullptr;
}

}  // namespace

CIGrMaterialData::~CIGrMaterialData() {
    ASSERTMSG(!m_refCount, "!m_refCount");
    // Data that was filled from a file was not added to the table, so it must not be removed from
    // it.
    if (m_hashLink.m_fullLink.IsLinked())
        Datas().Remove(this);
    delete m_file;
}

void CIGrMaterialData::Release() {
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference and
    // 0 means one release too many.
    const u32 prevCount = m_refCount.fetch_sub(1);
    ASSERTMSG(prevCount, "prevCount");
    if (prevCount == 1)
        delete this;
}

// The copy is complete before the old blob is replaced. An empty blob still sets m_hasBlob, which
// keeps "empty" apart from "not loaded yet". Data in the table must not get other bytes, since its
// place there comes from their hash.
void CIGrMaterialData::SetBlob(const void* bytes, u32 count) {
    TArray<u8> blob;
    blob.SetCountExact(count);
    if (count)
        std::memcpy(blob.Ptr(), bytes, count);
    m_blob = std::move(blob);
    m_hasBlob = true;
}

// Each call adds one reference for the caller: two calls with the same bytes return the same
// object and need two releases.
CIGrMaterialData* IGrMaterialDataCreate(const void* bytes, u32 count) {
    DataTable& table = Datas();
    const DataKey key = {static_cast<const u8*>(bytes), count};
    CIGrMaterialData* data = table.Find(key);
    if (!data) {
        data = new CIGrMaterialData;
        data->SetBlob(bytes, count);
        table.Add(data, DataKeyClass::Hash(key));
    }
    data->AddRef();
    return data;
}

void IGrMaterialDataEnsure(CIGrMaterialData* data) {
    if (data->m_file)
        IGrMaterialFileLoadStep(data->m_file, 1);
    // A load that failed leaves the data without a blob. It gets an empty one here, so a caller
    // can count on a blob afterwards.
    if (!data->HasBlob())
        data->SetBlob(nullptr, 0);
    ASSERTMSG(data->HasBlob(), "m_data");
}

CIGrMaterialFile::CIGrMaterialFile(const wchar* name, CIGrMaterialData* data) : m_name(StrDup(name)), m_data(data) {}

CIGrMaterialFile::~CIGrMaterialFile() {
    if (m_openFile)
        HandleClose(m_openFile);
    if (m_hashLink.m_fullLink.IsLinked())
        Files().table.Remove(this);
    m_pendingLink.Unlink();
    MemFree(m_name);
}

void IGrMaterialFileStaticInit() {
    if (!s_files)
        s_files = new FileTable;
}

CIGrMaterialFile* IGrMaterialFileFind(const wchar* name) {
    return Files().table.Find(name);
}

// Does not look for an earlier file of this name; that is left to the caller, through
// IGrMaterialFileFind. The file is not opened here but in its first load step.
CIGrMaterialFile* IGrMaterialFileAdd(const wchar* name, CIGrMaterialData* data) {
    FileTable& files = Files();
    auto* file = new CIGrMaterialFile(name, data);
    files.table.Add(file, CIGrMaterialFile::Hash(name));
    files.pending.Link(file);
    return file;
}

// Returns 0 just once, when a file that is no archive file id cannot be opened. That step also
// takes it off the pending list, so a later call returns 1. Still reading, done and rejected by
// CheckFile all return 1 too.
u32 IGrMaterialFileLoadStep(CIGrMaterialFile* file, u32 wait) {
    if (!file->m_pendingLink.IsLinked())
        return 1;
    if (!file->m_openFile) {
        file->m_openFile = FileOpen(file->m_name, FILE_OPEN_READ, nullptr);
        if (!file->m_openFile) {
            file->m_pendingLink.Unlink();
            if (ExtractArchiveFileId(file->m_name, nullptr))
                return 1;
            LogMsg(LOG_ERROR, u"Material '%s' file not found", file->m_name);
            return 0;
        }
        Files().pending.Link(file);
    }
    // Polling passes 0 and comes back next frame; with wait set, the lock below is taken without
    // asking whether the read is done.
    if (!wait && !FileIsLoaded(file->m_openFile))
        return 1;
    u32 bytes = 0;
    const void* contents = FileLockData(file->m_openFile, &bytes);
    if (const char* reason = CheckFile(static_cast<const u8*>(contents), bytes))
        LoadFailed(file, reason);
    else
        file->m_data->SetBlob(contents, bytes);
    // SetBlob has copied the contents by now, so the lock and the handle can go.
    FileUnlockData(file->m_openFile, contents);
    HandleClose(file->m_openFile);
    file->m_openFile = nullptr;
    // Rejected contents end the load as well, so a bad file is reported once and not retried each
    // frame.
    file->m_pendingLink.Unlink();
    return 1;
}

void GrMaterialPollFiles() {
    // Binaries that never start the front end have no material files.
    if (!s_files)
        return;
    for (CIGrMaterialFile* file = s_files->pending.Head(); file;) {
        // Read before the step, because the step may unlink this file from the list being walked.
        CIGrMaterialFile* next = file->m_pendingLink.Next();
        IGrMaterialFileLoadStep(file, 0);
        file = next;
    }
}
