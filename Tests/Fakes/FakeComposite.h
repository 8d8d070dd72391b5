// What the composite fake holds for its tests.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Ov/Composite/Composite.h"

// Icon textures made and not yet closed.
u32 FakeCompositeLiveIcons();

// Composites are numbered from 1 in creation order since the last reset;
// their calls go to FakeCalls as "CompositeCreatePlayer #1 <flags>
// <appearance>", "CompositeCreateMonster <agent> <class>",
// "CompositeCreateFromFile #1 <file> <geometry>", "CompositeSetAppearance #1
// <appearance>", "CompositeSetItem #1 <id> <dye word> <dye byte>",
// "CompositeClearItems #1", "CompositeSetSlotItem #1 <slot> <item> <dye>",
// "CompositeSetVisibility #1 <a> <b> <c> <d>", "CompositeSetTeamColor #1
// <colour>", "CompositeSetEmblem #1 <colour> <first tabard value>|none",
// "CompositeClearEmblem #1", "CompositeAttachAgentParts #1 <agent>",
// "CompositeSetControlledPlayer #1" (or "none") and "CompositePollPending".
// The model of each is the model fake's (FakeModelCreateBare).
struct FakeComposite {
    bool failCreate = false;     // the creators answer null
    bool inPlace = false;        // CompositeSetAppearance takes appearances in place
    // The scale an appearance gives the model: CompositeCreatePlayer answers
    // 1 when unset, CompositeSetAppearance leaves the caller's value.
    std::function<float(u32 appearance)> scaleOf;
    // The scale a monster composite reports, by class (1 when unset).
    std::map<u32, float> monsterScales;
    std::map<u32, u32> kinds;    // CompositeGetItemType by id; unknown ids answer 20
    // CompositeDataLookup's count by list type, whatever the race and
    // profession; other types answer choiceCount.
    std::map<u32, u32> choiceCounts;
    u32 choiceCount = 4;
    // The missing files of each item composite, which CompositeGetManifestFiles appends.
    std::map<u32, std::vector<u32>> missingFiles;
    // CompositeGetGeometry by composite id; unknown ids answer 0.
    std::map<u32, u32> compositeFileIds;
    // CompositeGetSlotClassFlags by slot.
    std::map<u32, u32> slotClassFlags;
    // Slots whose CompositeGetSlotLinkModel answers a new bare model.
    std::map<u32, bool> linkedSlots;
    u32 nextSerial = 1;
    // CompositeGetSummary's answer for every composite: summary when found,
    // else zeros and 0.
    bool summaryFound = false;
    CompositeSummary summary = {};
};
FakeComposite& FakeCompositeGet();
// Player composites, and monster and plain-model composites, not yet closed.
u32 FakeCompositeLivePlayers();
u32 FakeCompositeLiveMonsters();
// The composite the service treats as the controlled player's (null: none).
HCompositePlayer FakeCompositeFocus();
// The serial of a composite (0 for null) and its slot items.
u32 FakeCompositeSerial(HComposite composite);

// Capes: CompositeCreateTabardTexture makes an empty texture of the graphics
// service (128 x 256, halved at resolution 1) and logs
// "CompositeCreateTabardTexture <res>"; CompositeDrawTabard logs
// "CompositeDrawTabard <res> <team colour> <first tabard value>" ("default"
// for no tabard).
