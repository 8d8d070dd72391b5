// Material data: QMAT blobs, read in place, the data objects that hold them
// (shared by content), and the material files they are loaded from by name.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/Private/GrInt.h"

// --- the QMAT container ---
enum : u32 {
    QMAT_SIGNATURE = 0x54414D51,  // "QMAT"
    QMAT_VERSION = 4,
    QMAT_HEADER_BYTES = 8,        // signature and version; chunks follow
    QMAT_CHUNK_HEADER_BYTES = 8,  // tag and size
    // A blob shorter than this holds no chunk.
    QMAT_MIN_CHUNKED_BYTES = 16,
    QMAT_CHUNK_HEADER = 0x544D5247,  // "GRMT": ranges, sort code, flags, header values
    QMAT_CHUNK_LAYERS = 0x4E535247,  // "GRSN": fixed-function layers
    QMAT_HEADER_CHUNK_BYTES = 32,
    QMAT_LAYERS_CHUNK_BYTES = 32,
    QMAT_HEADER_VALUES = 4,
    // The texture-coordinate and texture-transform ranges a header may ask for.
    QMAT_MAX_RANGE = 8,
    // Layers of a layer chunk. Stage splitting keeps its layer masks in one
    // 32-bit word, and authored materials use a handful of layers; a chunk
    // that claims more is refused.
    QMAT_MAX_LAYERS = 16,
    // A material file larger than this is refused before it is copied.
    QMAT_MAX_FILE_BYTES = 16u << 20,
};

// The first chunk with the tag that lies wholly inside the blob (its tag),
// with its whole size (header included); null when there is none. The walk
// ends at the first chunk that does not fit.
const u8* GrMatFindChunk(const u8* blob, u32 bytes, u32 tag, u32* chunkBytes);

// The header chunk's fields.
struct GrMatHeader {
    u32 texArrayRange;
    u32 textureCount;
    u32 texTransformRange;
    u32 sortCode;
    u32 headerFlags;
    u32 texTypes;  // bit i: texture i must be a cube texture
    u32 values[QMAT_HEADER_VALUES];
};
// False when the chunk is too short to hold the fields.
bool GrMatReadHeader(const u8* chunk, u32 chunkBytes, GrMatHeader* header);
// Sort codes 0..11 name sort orders; any other code is order 2.
u32 GrMatSortOrder(u32 sortCode);
// The shader flags that header flags stand for.
u32 GrMatHeaderShaderFlags(u32 headerFlags);

// Layer ops and layer flags are stored in the file's own numbering.
u32 GrMatLayerOp(u32 storedOp);
u32 GrMatLayerFlags(u32 storedFlags);
// Procedural arrays are -1, -2 and -3; other negative values read as -2.
int GrMatTexArray(int storedArray);

// The layer chunk decoded: ops and flags converted, arrays normalised.
struct GrMatLayers {
    u32 count;
    u32 op[QMAT_MAX_LAYERS];
    u32 flags[QMAT_MAX_LAYERS];
    int texArray[QMAT_MAX_LAYERS];
    int texTransform[QMAT_MAX_LAYERS];
    int texture[QMAT_MAX_LAYERS];
};
// Reads the blob's layer chunk. 1 on success; 0 when the blob has none;
// -1 when the chunk is malformed (error names why): a count of 0 or above
// QMAT_MAX_LAYERS, an array outside the chunk, inside its fixed fields or
// overlapping another array, or layer flags that no material may carry.
int GrMatReadLayers(const u8* blob, u32 bytes, GrMatLayers* layers, const char** error);

// --- material data and material files ---
class CIGrMaterialFile;

// A blob and what was read of it, shared by the binary shaders that draw it.
// Data made from bytes in memory is shared by content; the data of a
// material file is found through its file record.
class CIGrMaterialData {
public:
    CIGrMaterialData() = default;
    // Deletes its file record.
    virtual ~CIGrMaterialData();
    CIGrMaterialData(const CIGrMaterialData&) = delete;
    CIGrMaterialData& operator=(const CIGrMaterialData&) = delete;

    void AddRef() { m_refCount.fetch_add(1); }
    void Release();

    // Takes a copy of the bytes as the blob; the old blob goes.
    void SetBlob(const void* bytes, u32 count);
    bool HasBlob() const { return m_hasBlob; }
    const u8* Blob() const { return m_blob.Ptr(); }
    u32 BlobBytes() const { return m_blob.Count(); }

    std::atomic<u32> m_refCount{0};
    TArray<u8> m_blob;
    bool m_hasBlob = false;
    CIGrMaterialFile* m_file = nullptr;
    u32 m_headerValues[QMAT_HEADER_VALUES] = {};
    THashLink<CIGrMaterialData> m_hashLink;
};

// The data object holding a copy of the bytes, one reference added: an
// existing one with the same bytes, else a new one.
CIGrMaterialData* IGrMaterialDataCreate(const void* bytes, u32 count);
// Loads what the data still waits for; afterwards it has a blob (empty when
// its file could not be read).
void IGrMaterialDataEnsure(CIGrMaterialData* data);

// A material file being loaded into its data object; found by name
// (case-sensitive) until its data goes.
class CIGrMaterialFile {
public:
    CIGrMaterialFile(const wchar* name, CIGrMaterialData* data);
    // Closes an open file, leaves the table and the pending list.
    ~CIGrMaterialFile();
    CIGrMaterialFile(const CIGrMaterialFile&) = delete;
    CIGrMaterialFile& operator=(const CIGrMaterialFile&) = delete;

    // The table's key class.
    using Key = const wchar*;
    static u32 Hash(const wchar* key) { return StrHash(key); }
    static bool Equal(const CIGrMaterialFile* node, const wchar* key) { return !StrCmp(node->m_name, key); }

    wchar* m_name;
    HFile m_openFile = nullptr;
    CIGrMaterialData* m_data;  // no reference: the data owns the record
    THashLink<CIGrMaterialFile> m_hashLink;
    TLink<CIGrMaterialFile> m_pendingLink;
};

// Sets up the table of material files and the pending list; from GrStaticInit.
void IGrMaterialFileStaticInit();
CIGrMaterialFile* IGrMaterialFileFind(const wchar* name);
// A new record for the name, entered in the table and appended to the
// pending list.
CIGrMaterialFile* IGrMaterialFileAdd(const wchar* name, CIGrMaterialData* data);
// One load step; wait: read the file even if it is still arriving. 1 when
// done or still pending, 0 when the file does not exist.
u32 IGrMaterialFileLoadStep(CIGrMaterialFile* file, u32 wait);
