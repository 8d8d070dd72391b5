// Material programs: shader programs in a back end's own binary form with the
// names of their constants, shared by content and handed to the back ends by
// DDI id (type 8 for kind 0, type 9 for the others).
#include "Engine/Gr/Private/GrMaterial.h"

namespace {

// Built on first use, so it does not depend on the order in which other statics are set up.
TGrShareTable<CIGrConstantNames, CIGrConstantNames>& ConstantNames() {
    static TGrShareTable<CIGrConstantNames, CIGrConstantNames> s_table;
    return s_table;
}

TGrShareTable<CIGrMaterialProgram, CIGrMaterialProgram>& Programs() {
    static TGrShareTable<CIGrMaterialProgram, CIGrMaterialProgram> s_table;
    return s_table;
}

// The pointers handed out belong to the program and last no longer than it does. A program without
// constants gives a count of 0 and a null name array.
void GetData(u32 type, u32 programId, u32* bytes, const void** data, u32* constantCount,
             const char* const** constantNames) {
    auto* program = static_cast<CIGrMaterialProgram*>(IGrIdDeref(type, programId));
    *bytes = program->m_bytes.Count();
    *data = program->m_bytes.Ptr();
    *constantCount = program->m_constants ? program->m_constants->m_names.Count() : 0;
    *constantNames = program->m_constants ? program->m_constants->m_names.Ptr() : nullptr;
}

}  // namespace

// Duplicates every string, so the caller's names may go after the call; the destructor frees the
// copies.
CIGrConstantNames::CIGrConstantNames(u32 count, const char* const names[]) {
    m_names.SetCountExact(count);
    for (u32 i = 0; i < count; ++i)
        m_names[i] = StrDupA(names[i]);
}

CIGrConstantNames::~CIGrConstantNames() {
    for (char* name : m_names)
        MemFree(name);
}

// Names are compared position by position: the same names in another order make a different list.
bool CIGrConstantNames::ShareEqual(const CIGrConstantNames& a, const CIGrConstantNames& b) {
    if (a.m_names.Count() != b.m_names.Count())
        return false;
    for (u32 i = 0; i < a.m_names.Count(); ++i)
        if (StrCmpA(a.m_names[i], b.m_names[i]))
            return false;
    return true;
}

// Starts from the count and mixes the names in order, in step with ShareEqual: equal lists must
// give equal hashes.
u32 CIGrConstantNames::ShareHash() const {
    u32 hash = m_names.Count();
    for (const char* name : m_names)
        hash = IGrHashMix(hash, StrHashA(name));
    return hash;
}

// Takes its own reference on the names, apart from the one the creator holds.
CIGrMaterialProgram::CIGrMaterialProgram(u32 kind, u32 size, const void* data, CIGrConstantNames* names)
    : m_kind(kind), m_constants(names) {
    m_bytes.SetCountExact(size);
    std::memcpy(m_bytes.Ptr(), data, size);
    if (names)
        IGrObjectAddRef(names);
}

CIGrMaterialProgram::~CIGrMaterialProgram() {
    if (m_constants)
        IGrObjectRelease(m_constants);
}

// The names are left out on purpose: equal bytes of the same kind are one program, whatever names
// came with them. The kind must count, as it decides the DDI id type.
bool CIGrMaterialProgram::ShareEqual(const CIGrMaterialProgram& a, const CIGrMaterialProgram& b) {
    return a.m_kind == b.m_kind && a.m_bytes.Count() == b.m_bytes.Count() &&
           !std::memcmp(a.m_bytes.Ptr(), b.m_bytes.Ptr(), a.m_bytes.Count());
}

// Covers the kind, size and bytes that ShareEqual looks at. Names must stay out, or two programs
// that compare equal could hash apart and not be found.
u32 CIGrMaterialProgram::ShareHash() const {
    u32 hash = IGrHashMix(m_kind, m_bytes.Count());
    for (u8 byte : m_bytes)
        hash = hash * 31 + byte;
    return HashDword(hash);
}

// The pointer is borrowed: no reference is added, so a caller that keeps it must call
// IGrMaterialProgramAddRef.
CIGrMaterialProgram* IGrMaterialProgramResolve(HGrMaterialProgram program) {
    auto* ptr = static_cast<CIGrMaterialProgram*>(HandleGetObject(program, GR_KEY_MATERIAL_PROGRAM));
    ASSERT(ptr);
    return ptr;
}

void IGrMaterialProgramAddRef(CIGrMaterialProgram* program) {
    IGrObjectAddRef(program);
}

void IGrMaterialProgramRelease(CIGrMaterialProgram* program) {
    IGrObjectRelease(program);
}

HGrMaterialProgram GrMaterialProgramCreate(u32 kind, u32 size, const void* data, u32 constantCount,
                                           const char* const constants[]) {
    ASSERTMSG(size, "size");
    ASSERTMSG(data, "data");
    ASSERTMSG(!constantCount || constants, "!constantCount || constants");
    ASSERT(PropIsInteractive());
    CIGrConstantNames* names = nullptr;
    if (constantCount) {
        auto* candidate = new CIGrConstantNames(constantCount, constants);
        // The candidate is handed over, and the result is either it or an equal list made earlier.
        // It comes with a reference for this function. Names need no id, hence the empty callback.
        names = IGrShare(ConstantNames(), candidate, candidate->ShareHash(), [](CIGrConstantNames*) {});
    }
    // The first program of these bytes keeps its names.
    auto* candidate = new CIGrMaterialProgram(kind, size, data, names);
    // A program that is kept holds its own reference. If an equal program existed already, the new
    // names may go away here.
    if (names)
        IGrObjectRelease(names);
    CIGrMaterialProgram* program =
        IGrShare(Programs(), candidate, candidate->ShareHash(), [](CIGrMaterialProgram* p) {
            // The id is registered in the callback and not in the constructor, so building a
            // candidate just for comparison takes no id. The id type follows the kind, and the
            // DdiMaterialProgramGetData functions each look in one of the two types.
            IGrIdRegister(p, p->m_kind == 0 ? DDI_ID_PROGRAM : DDI_ID_PROGRAM2);
        });
    HGrMaterialProgram handle = HandleCreate(program, "HGrMaterialProgram", GR_KEY_MATERIAL_PROGRAM, nullptr, nullptr);
    // The handle has to exist before this reference is dropped, or the program could be freed in
    // between.
    IGrObjectRelease(program);
    return handle;
}

void DdiMaterialProgramGetData(u32 programId, u32* bytes, const void** data, u32* constantCount,
                               const char* const** constantNames) {
    GetData(DDI_ID_PROGRAM, programId, bytes, data, constantCount, constantNames);
}

void DdiMaterialProgramGetData2(u32 programId, u32* bytes, const void** data, u32* constantCount,
                                const char* const** constantNames) {
    GetData(DDI_ID_PROGRAM2, programId, bytes, data, constantCount, constantNames);
}
