// Queued texture operations on modifiable 2D texture data, their per-frame
// work budget, and rectangle sheets that pack many pictures into one texture.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/Private/GrTexture.h"

// ---------------------------------------------------------------------------
// Texture operations

enum : u32 {
    GR_TEXMOD_ADJUST_COLOR = 1,
    GR_TEXMOD_BLT = 3,
    GR_TEXMOD_COPY = 4,
    GR_TEXMOD_REMOVE_LEVEL = 7,
    GR_TEXMOD_UNPACK = 8,

    // Work units started per frame while modifications are limited.
    GR_TEXMOD_BUDGET = 60,
    GR_TEXMOD_UNLIMITED = 0xFFFFFFFF,
    // A blended blit of a source no larger than this on both sides costs 1, else 10.
    GR_TEXMOD_SMALL_BLT_DIM = 64,
    GR_TEXMOD_COST_SMALL_BLT = 1,
    GR_TEXMOD_COST_LARGE_BLT = 10,
};

// One queued operation. It sits in the chain of its target and, when it has
// a source, in the source's chain too; it runs when it heads both.
class CIGrTextureMod {
public:
    struct Link {
        CIGrTexture2dData* data;
        CIGrTextureMod* prev;
        CIGrTextureMod* next;
    };
    struct BltArgs {
        u32 destX, destY;
        u32 x0, y0, x1, y1;  // x1, y1 exclusive
        u32 levelOffset;
        u32 bltFlags;
    };
    struct AdjustArgs {
        float brightness, contrast, hue, saturation, value;
    };

    // The source data, with one reference held until the record goes.
    CIGrTexture2dData* m_heldSource = nullptr;
    Link m_linkSource = {};
    Link m_linkTarget = {};
    u32 m_modType = 0;
    union {
        AdjustArgs adjust;
        BltArgs blt;
        u32 notify;
        u32 variant;
    } m_args = {};

    // The link of this record in data's chain: the target's when data is both.
    Link& LinkOf(const CIGrTexture2dData* data) {
        return m_linkTarget.data == data ? m_linkTarget : m_linkSource;
    }
};

// The data objects that have queued records, oldest first.
TList<CIGrTexture2dData>& IGrTextureModPending();

// The budget: the counter is reset at every frame end (IGrTextureResetBudget).
bool IGrTextureBudgetExhausted();
void IGrTextureBudgetSpend(u32 cost);
// Performs one record by its kind; it must head every chain it is in.
void IGrTextureModExecute(CIGrTextureMod* mod);
// Takes the record out of both chains, releases its source and frees it.
void IGrTextureModDelete(CIGrTextureMod* mod);

// Kind actions on the target data, performed at once.
void IGrTextureAdjustColorNow(CIGrTexture2dData* data, const CIGrTextureMod::AdjustArgs& args);
void IGrTextureProcessBlt(CIGrTexture2dData* data, CIGrTexture2dData* source, const CIGrTextureMod::BltArgs& args);
void IGrTextureCopyFrom(CIGrTexture2dData* data, CIGrTexture2dData* source);
void IGrTextureProcessRemoveLevel(CIGrTexture2dData* data, u32 notify);
void IGrTextureUnpackNow(CIGrTexture2dData* data, u32 variant);
// An immediate blit from image memory (rectangle sheets); no budget cost.
void IGrTextureBltDirect(CIGrTexture2dData* data, const u8* const* sourceBits, GR_FORMAT sourceFormat,
                         const ImgDims& sourceDims, u32 levels, u32 destX, u32 destY, const ImgRect& sourceRect);

// ---------------------------------------------------------------------------
// Rectangle sheets

constexpr u32 GR_KEY_TEXTURE_SHEET = HANDLE_KEY('g', 'r', 't', 's');

class CIGrRectangleSheet : public CHandleObject {
public:
    struct Node {
        static constexpr u32 GUARD_VALUE = 0xC4EE1C4E;
        u32 guardValue;
        Node* parent;
        u32 used;
        Node* child[2];  // both null for a leaf, both set otherwise
        u32 x0, y0, x1, y1;  // x1, y1 exclusive
    };
    // One handed-out rectangle; it outlives the sheet when its picture does.
    struct Alloc {
        TLink<Alloc> link;
        Node* node;
        CIGrRectangleSheet* sheet;  // null once the sheet is gone
    };

    CIGrRectangleSheet(const ImgDims& dims, GR_FORMAT format, u32 flags);
    ~CIGrRectangleSheet() override;

    // The leaf for w x h (marked used unless probing) or null; splits on the way.
    Node* Find(u32 w, u32 h, Node* node, bool probe);
    // Frees a leaf and merges free halves upward.
    void FreeNode(Node* node);
    // A w x h rectangle, the sheet texture made; null when none fits.
    Node* Allocate(u32 w, u32 h, ImgRect* rect);
    bool CanFit(u32 w, u32 h);
    // Made with its data when first needed; the sheet keeps one reference.
    CIGrTexture* GetTexture();
    // A new texture object on the sheet data whose destruction frees the node.
    CIGrTexture* MakeSubTexture(Node* node);

    LIST_DECLARE(Alloc, link) m_allocs;
    u32 m_flags;
    GR_FORMAT m_format;
    u32 m_totalTexels;
    u32 m_freeTexels;
    Node* m_root;
    CPool m_nodePool;
    TGrowArray<Alloc*> m_freeRecords{64};
    CIGrTexture* m_texture = nullptr;
};

CIGrRectangleSheet* IGrRectangleSheetCreate(const ImgDims& dims, GR_FORMAT format, u32 flags);
// Null: nothing.
void IGrRectangleSheetRelease(CIGrRectangleSheet* sheet);
// A texture object with one added reference, or null when no rectangle fits;
// the top-left dataDims of the image go into the rectangle.
CIGrTexture* IGrRectangleSheetAllocBlt(CIGrRectangleSheet* sheet, const ImgDims& dataDims, const u8* const* bits,
                                       GR_FORMAT format, const ImgDims& dims, u32 levels, ImgRect* rect);
// Gives the record's rectangle back (the destroy callback of a sub-texture).
void IGrRectangleSheetFreeRect(CIGrRectangleSheet::Alloc* record);
