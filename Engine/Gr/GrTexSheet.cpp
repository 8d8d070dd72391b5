// Rectangle sheets: exact-size rectangles from a binary space-partition tree
// over one texture. Each picture is a texture object on the whole sheet
// texture; closing it gives the rectangle back.
#include "Engine/Gr/Private/GrTexOp.h"

namespace {

using Node = CIGrRectangleSheet::Node;
using Alloc = CIGrRectangleSheet::Alloc;

// x1 and y1 lie one past the last texel, so a side is a plain difference.
u32 Width(const Node* node) {
    return node->x1 - node->x0;
}
u32 Height(const Node* node) {
    return node->y1 - node->y0;
}
// One side is widened before the product, since two 32-bit sides can overflow 32 bits.
u64 Area(const Node* node) {
    return (u64)Width(node) * Height(node);
}

void CheckGuard(const Node* node) {
    ASSERTMSG(node->guardValue == Node::GUARD_VALUE, "node->guardValue == Node::GUARD_VALUE");
}

// Gives a free leaf: used is 0 and both children are null. The parent link lets FreeNode climb
// back up without a search from the root.
Node* NewNode(CPool* pool, Node* parent, u32 x0, u32 y0, u32 x1, u32 y1) {
    auto* node = static_cast<Node*>(pool->Alloc(sizeof(Node), "CIGrRectangleSheet::Node"));
    *node = {Node::GUARD_VALUE, parent, 0, {nullptr, nullptr}, x0, y0, x1, y1};
    return node;
}

// Children go first, because the links to them are read from the node that is then given back to
// the pool.
void FreeTree(CPool* pool, Node* node) {
    CheckGuard(node);
    for (Node* child : node->child)
        if (child)
            FreeTree(pool, child);
    pool->Free(node);
}

CIGrRectangleSheet* SheetOf(HGrTextureSheet sheet) {
    auto* ptr = static_cast<CIGrRectangleSheet*>(HandleGetObject(sheet, GR_KEY_TEXTURE_SHEET));
    ASSERT(ptr);
    return ptr;
}

CIGrTexture2dData* DataOf(CIGrTexture* texture) {
    return static_cast<CIGrTexture2dData*>(texture->m_data);
}

// Destroy callback that MakeSubTexture sets. It runs from the texture's destructor, so a rectangle
// comes back when the last reference to its picture goes.
void ReleaseRectangle(CIGrTexture*, void* data) {
    IGrRectangleSheetFreeRect(static_cast<Alloc*>(data));
}

}  // namespace

CIGrRectangleSheet::CIGrRectangleSheet(const ImgDims& dims, GR_FORMAT format, u32 flags)
    : m_flags(flags),
      m_format(format),
      m_totalTexels(dims.x * dims.y),
      m_freeTexels(dims.x * dims.y) {
    m_root = NewNode(&m_nodePool, nullptr, 0, 0, dims.x, dims.y);
}

CIGrRectangleSheet::~CIGrRectangleSheet() {
    // Drops the sheet's own texture object. Pictures are separate texture objects on the same data
    // and may outlive the sheet.
    if (m_texture)
        IGrTextureRelease(m_texture);
    for (Alloc* record : m_freeRecords)
        delete record;
    // Pictures still shown keep their records and free them when closed.
    while (Alloc* record = m_allocs.Head()) {
        // With a null sheet, IGrRectangleSheetFreeRect later deletes the record without reading
        // record->node, which FreeTree below is about to free.
        record->sheet = nullptr;
        m_allocs.Unlink(record);
    }
    FreeTree(&m_nodePool, m_root);
    m_nodePool.FreeAll("CIGrRectangleSheet::Node");
    ASSERT(!m_refCount);
}

// Finds or cuts a free leaf of exactly w x h. At a cut node the preferred child is searched by
// recursion, and the loop goes on with the other. At a free leaf that is large enough, the loop
// cuts once or twice and follows child[0] until both sides match.
Node* CIGrRectangleSheet::Find(u32 w, u32 h, Node* node, bool probe) {
    ASSERT(node);
    for (;;) {
        if (node->child[0]) {
            ASSERTMSG(node->child[1], "node->child[1]");
            // Rows of the height asked for fill before other space is cut.
            const u32 first = h == Height(node->child[0]) ? 0 : 1;
            if (Node* found = Find(w, h, node->child[first], probe))
                return found;
            node = node->child[first ^ 1];
            continue;
        }
        if (node->used || Width(node) < w || Height(node) < h)
            return nullptr;
        if (Width(node) == w && Height(node) == h) {
            // A probe leaves the leaf unmarked, but cuts made on the way down stay in the tree
            // until FreeNode merges them again.
            if (!probe)
                node->used = 1;
            return node;
        }
        // Chooses the direction of the cut. On an empty 256 x 256 sheet, 64 x 32 first cuts off a
        // 256 x 32 row, then 64 x 32 from its left end, leaving 192 x 32 for pictures of the same
        // height. When a first child must take a lower picture, it is cut by width first, so the
        // rest of the row keeps its full height.
        const bool parentFirst = node->parent && node->parent->child[0] == node;
        if (h == Height(node) || (parentFirst && w != Width(node))) {
            node->child[0] = NewNode(&m_nodePool, node, node->x0, node->y0, node->x0 + w, node->y1);
            node->child[1] = NewNode(&m_nodePool, node, node->x0 + w, node->y0, node->x1, node->y1);
        } else {
            node->child[0] = NewNode(&m_nodePool, node, node->x0, node->y0, node->x1, node->y0 + h);
            node->child[1] = NewNode(&m_nodePool, node, node->x0, node->y0 + h, node->x1, node->y1);
        }
        node = node->child[0];
    }
}

// Frees a leaf and merges upward: while the sibling is also a free leaf, both are dropped and the
// parent becomes a free leaf itself. Two free sibling leaves therefore don't stay side by side,
// and an emptied sheet ends as the bare root.
void CIGrRectangleSheet::FreeNode(Node* node) {
    for (;;) {
        CheckGuard(node);
        ASSERT(!node->child[0] && !node->child[1]);
        // A leaf from a probe was not marked and not taken off the count, so nothing is added back
        // for it.
        if (node->used) {
            m_freeTexels += (u32)Area(node);
            ASSERTMSG(m_freeTexels <= m_totalTexels, "m_freeTexels <= rootWidth * rootHeight");
            node->used = 0;
        }
        Node* parent = node->parent;
        if (!parent)
            return;
        Node* sibling = parent->child[parent->child[0] == node ? 1 : 0];
        if (sibling->used || sibling->child[0])
            return;
        m_nodePool.Free(parent->child[0]);
        m_nodePool.Free(parent->child[1]);
        parent->child[0] = parent->child[1] = nullptr;
        node = parent;
    }
}

// Returns null when the count or the tree has no room, and then leaves rect unwritten. On success
// the rectangle is taken, and the caller must pass the node to MakeSubTexture so that it can be
// given back.
Node* CIGrRectangleSheet::Allocate(u32 w, u32 h, ImgRect* rect) {
    // Widened first: 65536 x 65536 would wrap to 0 in 32 bits and pass this test.
    if (m_freeTexels < (u64)w * h)
        return nullptr;
    Node* node = Find(w, h, m_root, false);
    if (!node)
        return nullptr;
    m_freeTexels -= w * h;
    ASSERT(rect);
    *rect = {node->x0, node->y0, node->x1, node->y1};
    // Makes the shared texture now, because MakeSubTexture and IGrRectangleSheetAllocBlt read
    // m_texture without testing it.
    GetTexture();
    return node;
}

// Tests for room without taking it. From a quarter of the sheet upward, such as 128 x 128 on 256 x
// 256, true means that enough texels are free in total; they may be scattered, so Allocate can
// still return null.
bool CIGrRectangleSheet::CanFit(u32 w, u32 h) {
    const u64 texels = (u64)w * h;
    if (texels > m_freeTexels)
        return false;
    // Large requests are answered from the count alone.
    if (texels >= m_totalTexels / 4)
        return true;
    Node* node = Find(w, h, m_root, true);
    if (!node)
        return false;
    // Undoes the probe's cuts, so the tree is merged as it was before.
    FreeNode(node);
    return true;
}

CIGrTexture* CIGrRectangleSheet::GetTexture() {
    if (!m_texture) {
        // Ready without bits: the first picture's copy makes them.
        auto* data = new CIGrTexture2dData(m_flags | GR_TEXTURE_ENABLE_MODIFICATION);
        // The root starts at 0, 0, so its far corner is the size of the sheet.
        const u32 dims[2] = {m_root->x1, m_root->y1};
        u32 rejected = 0;
        IGrTextureSetBits(data, nullptr, m_format, dims, 0, 0, 0, &rejected);
        m_texture = IGrTextureCreateObject(data, 0);
        IGrTextureAddRef(m_texture);
    }
    return m_texture;
}

// Ties a taken node to a new texture object through a record, reusing a spare record if there is
// one. The texture has no reference added here; the caller adds one or makes a handle.
CIGrTexture* CIGrRectangleSheet::MakeSubTexture(Node* node) {
    Alloc* record;
    if (m_freeRecords.Count()) {
        record = m_freeRecords[m_freeRecords.Count() - 1];
        m_freeRecords.SetCount(m_freeRecords.Count() - 1);
    } else {
        record = new Alloc;
    }
    record->node = node;
    record->sheet = this;
    m_allocs.Link(record);
    CIGrTexture* texture = IGrTextureCreateObject(m_texture->m_data, 0);
    IGrTextureSetDestroyCallback(texture, ReleaseRectangle, record);
    return texture;
}

CIGrRectangleSheet* IGrRectangleSheetCreate(const ImgDims& dims, GR_FORMAT format, u32 flags) {
    return new CIGrRectangleSheet(dims, format, flags);
}

void IGrRectangleSheetRelease(CIGrRectangleSheet* sheet) {
    delete sheet;
}

// Takes a rectangle of the size of dataDims, not dims, and copies the bits to its place in the
// sheet. The texture returned carries one reference for the caller.
CIGrTexture* IGrRectangleSheetAllocBlt(CIGrRectangleSheet* sheet, const ImgDims& dataDims, const u8* const* bits,
                                       GR_FORMAT format, const ImgDims& dims, u32 levels, ImgRect* rect) {
    ASSERT(dataDims.x <= dims.x && dataDims.y <= dims.y);
    Node* node = sheet->Allocate(dataDims.x, dataDims.y, rect);
    if (!node)
        return nullptr;
    CIGrTexture2dData* data = DataOf(sheet->m_texture);
    ASSERTMSG(!(data->GetFlags() & GR_TEXTURE_SINGLE_LEVEL) || levels == 1, "!mipLevels || levels == 1");
    IGrTextureBltDirect(data, bits, format, dims, levels, rect->x0, rect->y0, {0, 0, dataDims.x, dataDims.y});
    CIGrTexture* texture = sheet->MakeSubTexture(node);
    IGrTextureAddRef(texture);
    return texture;
}

// Gives a rectangle back, or just deletes the record if the sheet went first. Unlinking comes
// before the record joins the spare ones, so the sheet's destructor meets it in one list and not
// in both.
void IGrRectangleSheetFreeRect(Alloc* record) {
    record->link.Unlink();
    CIGrRectangleSheet* sheet = record->sheet;
    if (!sheet) {
        delete record;
        return;
    }
    sheet->FreeNode(record->node);
    sheet->m_freeRecords.Add(record);
}

// ---------------------------------------------------------------------------
// Handles

HGrTextureSheet GrTextureSheetCreate(const u32 dims[2]) {
    ASSERT(PropIsInteractive());
    CIGrRectangleSheet* sheet = IGrRectangleSheetCreate(
        {dims[0], dims[1]}, GR_FORMAT_ARGB8888,
        (u32)DDI_TEXTURE_RENDER_TARGET | GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_NO_LOD);
    return HandleCreate(sheet, "HGrTextureSheet", GR_KEY_TEXTURE_SHEET, nullptr, nullptr);
}

// Returns a null handle and leaves rect alone when there is no room. No bits are copied here; the
// caller gets the place to fill.
HGrTexture GrTextureSheetAlloc(HGrTextureSheet sheet, const u32 dims[2], u32 rect[4]) {
    CIGrRectangleSheet* ptr = SheetOf(sheet);
    ASSERT(rect);
    ImgRect r;
    Node* node = ptr->Allocate(dims[0], dims[1], &r);
    if (!node)
        return nullptr;
    rect[0] = r.x0, rect[1] = r.y0, rect[2] = r.x1, rect[3] = r.y1;
    return IGrTextureMakeHandle(ptr->MakeSubTexture(node));
}

int GrTextureSheetCanFit(HGrTextureSheet sheet, const u32 dims[2]) {
    return SheetOf(sheet)->CanFit(dims[0], dims[1]) ? 1 : 0;
}

HGrTexture GrTextureSheetGetTexture(HGrTextureSheet sheet) {
    return IGrTextureMakeHandle(SheetOf(sheet)->GetTexture());
}

// Full means that not one texel is free. A sheet that isn't full can still refuse a request that
// no single free rectangle holds.
int GrTextureSheetIsFull(HGrTextureSheet sheet) {
    return SheetOf(sheet)->m_freeTexels == 0;
}
