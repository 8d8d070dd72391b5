// What the composite fake holds for its tests.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Icon textures made and not yet closed.
u32 FakeCompositeLiveIcons();

// --- player composites ---
#include <functional>
#include <map>
#include <vector>

#include "Base/Rtl/RtlMath.h"
#include "Ov/Composite/Composite.h"

// Player composites are numbered from 1 in creation order since the last
// reset; their calls go to FakeCalls as "CompositePlayerCreate #1 <appearance>",
// "CompositePlayerSetAppearance #1 <appearance>", "CompositePlayerAddItem #1
// <item> <colour> <second>", "CompositePlayerClearItems #1",
// "CompositePlayerSetSlot #1 <slot> <item> <colour>", "CompositeSetFocus #1"
// (or "none") and "CompositePollPending". The model of each is the model
// fake's (FakeModelCreateBare).
struct FakeComposite {
    bool failCreate = false;     // CompositePlayerCreate answers null
    bool inPlace = false;        // CompositePlayerSetAppearance takes appearances in place
    // The anchor an appearance puts the head at (zeros when unset).
    std::function<Vec3(u32 appearance)> anchor;
    std::map<u32, u32> kinds;    // CompositeGetKind by id; unknown ids answer 20
    // CompositeGetChoiceCount by kind, whatever the race and profession;
    // other kinds answer choiceCount.
    std::map<u32, u32> choiceCounts;
    u32 choiceCount = 4;
    // The missing files of each item composite, which CompositeGetManifestFiles appends.
    std::map<u32, std::vector<u32>> missingFiles;
    // CpsGetCompositeFileId by file id; unknown files answer 0.
    std::map<u32, u32> compositeFileIds;
    u32 nextSerial = 1;
    // CompositeGetSummary's answer for every composite: summary when found,
    // else zeros and 0.
    bool summaryFound = false;
    CompositeSummary summary = {};
};
FakeComposite& FakeCompositeGet();
u32 FakeCompositeLivePlayers();
// Monster composites (CompositeCreateMonster, "CompositeCreateMonster <agent>
// <class>"; failCreate answers null) not yet closed. Each body is a model of
// the model fake, whatever the class.
u32 FakeCompositeLiveMonsters();
// The composite the service focuses (null: none).
HCompositePlayer FakeCompositeFocus();

// Capes: CpsCreateCapeTexture makes an empty texture of the graphics service
// (64 x 128, doubled at resolution 1) and logs "CpsCreateCapeTexture <res>";
// CpsRenderCape logs "CpsRenderCape <res> <first word> <first cape value>"
// ("default" for no cape).
