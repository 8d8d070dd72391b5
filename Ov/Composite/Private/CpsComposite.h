// The composite objects: the base every kind shares (slots, links, the
// lists), the player composite built from components, and the module state.
#pragma once

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Composite/Private/CpsComponent.h"
#include "Ov/Item/ItemCli.h"

struct GuildCape;

constexpr u32 COMPOSITE_HANDLE_KEY = 0x636F6D70;  // "comp"
constexpr u32 COMPOSITE_SLOTS = 9;
constexpr u32 COMPOSITE_SLOT_NONE = 9;
constexpr u32 COMPOSITE_PROFESSION_NONE = 11;
constexpr u32 COMPOSITE_CLASS_INDEX_NONE = 255;
// At most 8 base and 8 item geometries make a player's model.
constexpr u32 COMPOSITE_GEOMETRIES = 16;
// The costume body set whose body hides the head and hair.
constexpr u32 COMPOSITE_COSTUME_BODY_SET_HIDES_HEAD = 15;

enum : u32 {
    COMPOSITE_SLOT_COSTUME_BODY = 7,
    COMPOSITE_SLOT_COSTUME_HEAD = 8,
    COMPOSITE_SLOT_HEAD = 4,
};

enum : u32 {
    COMPOSITE_ITEM_FLAG_COMPOSITE = ITEM_DATA_FLAG_COMPOSITE,
    COMPOSITE_ITEM_FLAG_DYED = ITEM_DATA_FLAG_DYE_SECOND,
    // What a costume's part takes on in place of the worn item's flags.
    COMPOSITE_ITEM_FLAGS_COSTUME = 0x20000006,
    COMPOSITE_WORD_DEV_BIT = 0x20000,
};

class CCompositeBase : public CHandleObject {
public:
    CCompositeBase();
    ~CCompositeBase() override;

    virtual u32 GetItemClassFlags(u32 slot);
    virtual void AttachItem(u32 slot);
    virtual void RefreshItem(u32 slot);
    virtual void RemoveItem(u32 slot);
    // 1 when nothing is left to do on later frames.
    virtual int Update();
    virtual int CanLink(HModel linkModel);
    virtual u32 GetProfession();

    void Queue();
    void Unqueue();
    bool IsQueued() const { return m_queued; }

    HModel m_model = nullptr;
    u32 m_linkDirty = 0;
    HModel m_linkModels[COMPOSITE_LINKS] = {};
    u8 m_linkSlot[COMPOSITE_LINKS];
    ItemData m_slotItemData[COMPOSITE_SLOTS] = {};
    u32 m_slotItemId[COMPOSITE_SLOTS] = {};
    u32 m_costumePart[COMPOSITE_SLOTS] = {};

protected:
    // The links' share of the virtual operations, for the player composite
    // to reach for its linked items.
    u32 LinkClassFlags(u32 slot);
    void LinkAttach(u32 slot, u32 linkSlot);
    void LinkRefresh(u32 slot);
    void LinkRemove(u32 slot);
    int LinkUpdate();

private:
    bool m_queued = false;
};

// Professions 1 to 10; 0 and 11 are none.
inline bool CompositeIsProfession(u32 profession) {
    return profession >= 1 && profession < COMPOSITE_PROFESSION_NONE;
}

// The links a linked item of a type takes (bit n: link n); 0 for none.
u32 CompositeLinksOfType(u32 itemType);

class CICompositePlayer final : public CCompositeBase {
public:
    CICompositePlayer(u32 flags, u32 resolution, u32 appearance, const Vec3* position);
    ~CICompositePlayer() override;

    u32 GetItemClassFlags(u32 slot) override;
    void AttachItem(u32 slot) override;
    void RefreshItem(u32 slot) override;
    void RemoveItem(u32 slot) override;
    int Update() override;
    int CanLink(HModel linkModel) override;
    u32 GetProfession() override { return m_profession; }

    // 1 when the item was taken.
    u32 SetItem(u32 id, u32 dyeWord, u32 itemFlags, u32 dyeByte);
    void ClearItems();
    // 0 when race, sex or profession differ: the caller makes a new composite.
    int SetAppearance(u32 appearance, float* scale);
    void SetVisibility(u32 baseSet, u32 baseClear, u32 itemSet, u32 itemClear);
    void SetEmblem(u32 teamColorId, const GuildCape* tabard);
    void ClearEmblem();
    void GetSummary(u32 words[17]) const;
    u32 Sex() const { return m_sex; }

    static u32 GetCompositeGeometry(u32 id, const CICompositePlayer* player);
    static HModel CreateItemModel(const CICompositePlayer* player, u32 itemId, const Vec3* position);

    u32 m_appearance = 0;
    CompositeComponent m_componentBase[COMPOSITE_COMPONENTS];
    u32 m_classFlags[COMPOSITE_GEOMETRIES] = {};
    u8 m_componentClassIndex[COMPOSITE_COMPONENTS] = {};
    CompositeComponent m_componentItem[COMPOSITE_COMPONENTS];
    u16 m_geometryDirty = 0xFFFF;
    u16 m_textureDirty = 0xFFFF;
    u32 m_substitutes = 0;
    u16 m_baseVisible = 0xFFFF;
    u16 m_itemVisible = 0xFFFF;
    u32 m_flags = 0;
    u32 m_profession = 0;
    u32 m_resolution = 0;
    u32 m_race = 0;
    u32 m_sex = 0;

private:
    void SetBase(u32 component, u32 id);
    void SetFace();
    void SetHair();
    void ClearItemComponent(u32 component);
    void Hide(u32 components, bool hide);
    bool HasHidingHat() const;
};

// Scale of a player composite by profession, sex and height (-8 to 7).
float CompositePlayerScale(u32 profession, u32 sex, i32 height);

// The module state the three kinds share.
void CompositeListAdd(CCompositeBase* composite);
void CompositeListRemove(CCompositeBase* composite);
HandleRec* CompositeMakeHandle(CCompositeBase* composite, const char* typeName);
CICompositePlayer* CompositeControlledPlayer();

// An item's icon: a composite item's by its geometry file, dyed within the
// icon's mask.
HGrTexture LoadUiTexture(u32 id, u32 itemFlags, u32 dyeWord, u32 dyeByte);

// The monster and plain-model kinds' models.
HModel CompositeCacheGetMonsterModel(u32 agent, u32 classId, const Vec3* position);
HModel CompositeLoadPlainModel(u32 modelFileId, u32 geometryId, const Vec3* position);
// Up to 8 of the agent's extra geometry ids (logged when more come).
u32 CompositeCollectAgentGeometry(u32 agent, u32 ids[8]);
