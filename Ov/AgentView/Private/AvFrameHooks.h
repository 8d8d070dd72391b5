// What the start-up, shutdown and frame call in the selection, the music,
// the footprints, the mannequins, the map flags and the gadget and item
// views.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

void SelectInitialize();
void SelectUpdate(float elapsed);
void SelectShutdown();
// A new character view may need a target ring or an automatic mark; a view
// that changed (its team colour) is judged afresh.
void SelectOnCharCreated(u32 agentId);
void SelectRefreshAgent(u32 agentId);

void AvMusicInit();
void AvMusicUpdate(float elapsed);
void AvMusicShutdown();

// The footprints' textures and the path-mark grid; the prints of the frame
// are appended to list, which lends them (AvRender gives the caller its own
// reference on each).
void AvFootprintInit();
void AvFootprintRender(TGrowArray<HGrModel>* list);
void AvFootprintShutdown();

void AvMannequinShutdown();
void AvFlagShutdown();
// The gadgets' release list; the items' pending appearances and held list.
void AvGadgetShutdown();
void AvItemShutdown();
