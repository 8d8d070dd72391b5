// The impostor manager's state, shared by the record code (MdlImpostor.cpp)
// and the sheet and picture code (MdlImpostorSheet.cpp) only.
#pragma once

#include "Engine/Model/Private/MdlImpostor.h"

struct ImpostorSystem {
    u32 m_freeSheetCount = 0;
    u32 m_fullSheetCount = 0;
    u32 sheetWidth = 0, sheetHeight = 0;
    bool enabled = false;
    bool pending = false;
    // Started and not stopped: a device that regains render targets gets
    // its sheets back.
    bool started = false;
    TGrowArray<HGrTextureSheet> freeSheets{4};
    TGrowArray<HGrTextureSheet> fullSheets{4};
    TGrowArray<ImpostorRec*> m_impostors{64};  // index 0 reserved; null while on the free list
    TGrowArray<ImpostorTargetSet*> m_targetSetRef{64};  // index 0 reserved
    HASH_DECLARE(ImpostorTargetSet, ImpostorTargetSet, hashLink) m_setHash;
    TGrowArray<ImpostorRec*> m_freeRecs{64};
    TGrowArray<ImpostorTargetSet*> m_freeSets{64};
};

ImpostorSystem& MdlImpostorSystem();
// Asserts the id.
ImpostorTargetSet* MdlImpostorSet(u32 id);
// Closes every quad; the records make them again when needed.
void MdlImpostorCloseQuads();
// Quads of the set that show a picture show the dummy material instead.
void MdlImpostorShowDummy(const ImpostorTargetSet* set);

// The white material of quads whose picture is gone, made when first needed.
HGrMaterial MdlImpostorDummyMaterial();
// The quad's material reads its alpha and the region's texture rectangle
// from these constants.
void MdlImpostorSetQuadAlpha(HGrModel quad, u32 alpha);
void MdlImpostorSetQuadRegion(HGrModel quad, const float scale[3], const float offset[3]);
// Some free sheet could take a picture of the size.
bool MdlImpostorHasRoom(u32 width, u32 height);
bool MdlImpostorAllocRegion(ImpostorTargetSet* set, u32 angle);
void MdlImpostorReleaseRegion(ImpostorTargetSet* set, u32 angle);
// Moves sheets between the free and the full list by their fill.
void MdlImpostorSortSheets();
// Renders the picture into its region and makes its material.
void MdlImpostorRender(ImpostorTargetSet* set, u32 angle);
