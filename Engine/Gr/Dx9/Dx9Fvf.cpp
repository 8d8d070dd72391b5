// Vertex-format words and vertex declarations. A word with a tangent,
// bitangent or tangent frame needs a declaration, made once per word and
// context; every other word goes to the device as it is. Elements lie in
// GR_FVF memory order, the diffuse colour right after the normal.
#include "Engine/Gr/Dx9/Private/Dx9Buffer.h"
#include "Engine/Gr/Gr.h"

using IDx9::DxDeclaration;

namespace {

// Translates GR_FVF words to Direct3D vertex formats and binds them on the device. IDxFvfFromGr
// maps the bits through a table, and IDxFvfSetFormat sends the result as a plain FVF or, when it
// has declaration-only bits, as a vertex declaration built by IDxFvfBuildDeclaration. Declarations
// are kept in a table in the context's buffer state, keyed by the word, until
// IDxFvfDestroyDeclarations releases them.
struct FvfRow {
    u32 grBits;
    u32 dxBits;
};

// Order matters. The row for position with group comes first and takes both bits; if plain
// position came first, the group bit would be left over and trip the assertion in IDxFvfFromGr.
constexpr FvfRow s_fvfRows[] = {
    {GR_FVF_POSITION | GR_FVF_GROUP, D3DFVF_XYZB1 | D3DFVF_LASTBETA_D3DCOLOR},
    {GR_FVF_POSITION, D3DFVF_XYZ},
    {GR_FVF_NORMAL, D3DFVF_NORMAL},
    {GR_FVF_TANGENT, D3DFVF_TANGENT},
    {GR_FVF_BITANGENT, D3DFVF_BITANGENT},
    {GR_FVF_DIFFUSE, D3DFVF_DIFFUSE},
    {GR_FVF_TANGENT_FRAME, D3DFVF_TANGENT_FRAME},
};

}  // namespace

u32 IDxFvfFromGr(u32 grFvf) {
    if (grFvf & GR_FVF_TANGENT_FRAME)
        ASSERTMSG(!(grFvf & (GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT)),
                  "!(grfvf & (GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT))");
    // The set count moves to Direct3D's own field, so two sets give 0x200. The count bits then
    // leave the word, or they would look like unknown flags at the end.
    u32 fvf = GR_FVF_TEXCOORD_COUNT(grFvf) << D3DFVF_TEXCOUNT_SHIFT;
    u32 left = grFvf & ~(u32)GR_FVF_TEXCOORDS_MASK;
    for (const FvfRow& row : s_fvfRows) {
        // A row applies only when all its bits are present, and its bits are then used up so that
        // no later row can match them again.
        if ((left & row.grBits) == row.grBits) {
            fvf |= row.dxBits;
            left &= ~row.grBits;
        }
    }
    ASSERTMSG(!left, "currFlag");
    return fvf;
}

// Returns the element count including the end marker, for which the array needs room. Offsets
// build up as elements are added: position, normal, diffuse and one texture set land at 0, 12, 24
// and 28. The order of the steps is therefore the memory layout.
u32 IDxFvfBuildDeclaration(u32 fvf, D3dVertexElement elements[DX_DECL_MAX_ELEMENTS]) {
    u32 count = 0;
    u16 offset = 0;
    auto add = [&](u8 type, u8 usage, u8 usageIndex, u16 bytes) {
        elements[count++] = {0, offset, type, D3DDECLMETHOD_DEFAULT, usage, usageIndex};
        offset = (u16)(offset + bytes);
    };
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
    if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZB1)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0, 4);
    if (fvf & D3DFVF_NORMAL)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_DIFFUSE)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_TANGENT)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0, 12);
    if (fvf & D3DFVF_BITANGENT)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0, 12);
    if (fvf & D3DFVF_TANGENT_FRAME) {
        // The frame is three packed 4-byte vectors, 12 bytes in place of 36 as floats.
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_NORMAL, 0, 4);
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_TANGENT, 0, 4);
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BINORMAL, 0, 4);
    }
    const u32 sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (u32 set = 0; set < sets; ++set)
        add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, (u8)set, 8);
    elements[count++] = D3DDECL_END;
    return count;
}

void IDxFvfSetFormat(DxContext* context, u32 fvf) {
    D3dDevice* device = context->device;
    if (!(fvf & D3DFVF_DECLARATION_ONLY)) {
        DX_ASSERT_RESULT(device->SetFVF(fvf));
        return;
    }
    ASSERTMSG(!(fvf & D3DFVF_TANGENT_FRAME) || !(fvf & ((u32)D3DFVF_NORMAL | D3DFVF_TANGENT | D3DFVF_BITANGENT)),
              "!(fvf & D3DFVF_TANGENT_FRAME) || !(fvf & (D3DFVF_NORMAL | D3DFVF_TANGENT | D3DFVF_BITANGENT))");
    IDx9::DxBufferState* state = IDxBufferStateOf(context);
    if (!state->declarations)
        state->declarations = new IDx9::DxDeclarationTable;
    if (const DxDeclaration* node = state->declarations->Find(fvf)) {
        DX_ASSERT_RESULT(device->SetVertexDeclaration(node->declaration));
        return;
    }
    D3dVertexElement elements[DX_DECL_MAX_ELEMENTS];
    IDxFvfBuildDeclaration(fvf, elements);
    D3dVertexDeclaration* declaration = nullptr;
    const D3dResult result = device->CreateVertexDeclaration(elements, &declaration);
    if (D3dFailed(result)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "IDxFvfSetFormat: no declaration for FVF 0x%x, result 0x%x",
                         fvf, result);
        // The device keeps its former format. Nothing is stored for this word, so the next call
        // tries again, which is why the message is throttled.
        return;
    }
    DxDeclaration* node = new DxDeclaration{};
    // The word is the key that Find uses, so it is set before the node joins the table.
    node->SetValue(fvf);
    node->declaration = declaration;
    state->declarations->Add(node);
    DX_ASSERT_RESULT(device->SetVertexDeclaration(declaration));
}

void IDxFvfDestroyDeclarations(DxContext* context) {
    IDx9::DxBufferState* state = context->buffers;
    if (!state || !state->declarations)
        return;
    // Each node leaves the table before it is deleted, so the table never links to freed memory.
    while (DxDeclaration* node = state->declarations->Head()) {
        state->declarations->Remove(node);
        node->declaration->Release();
        delete node;
    }
    delete state->declarations;
    // With the pointer cleared, a second call returns early and a later IDxFvfSetFormat starts a
    // new table.
    state->declarations = nullptr;
    IDxBufferStateTrim(context);
}
