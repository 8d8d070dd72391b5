// Recording fake of the in-game view (Ov/Ui/Game/View/Gm.h): the view is an empty
// frame; the context's calls go to FakeCalls ("GmContextCreate",
// "GmContextReset", "GmContextDestroy"). A second creation is fatal, as in
// the view's own context. The camera's settings go to FakeCalls too
// ("GmCamSetFov 90", "GmCamSetRotationSpeed 1.5"); a skill description is the
// literal "Skill 345 ranks 0-12 concise" (or "full").
#pragma once

#include <map>

#include "Fakes/FakeCalls.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/View/Gm.h"

// The camera as walking meets it: the mode requests (GmCamSetMode sets
// modes[request], GmCamGetMode reads it), the view direction
// (GmCamGetViewDir, mirror or not), free look (GmCamIsFreeLook), the key-turn
// notes counted (GmCamNoteKeyTurn) and the last stick direction handed on
// (GmCamSetStickDir). Reset it with FakeGmCamGet() = {}.
struct FakeGmCam {
    u32 modes[GM_CAM_MODES] = {};
    Vec3 viewDir = {1, 0, 0};
    u32 freeLook = 0;
    u32 keyTurns = 0;
    Vec2 stickDir = {};
};
FakeGmCam& FakeGmCamGet();

// Whether a context exists (between GmContextCreate and GmContextDestroy).
bool FakeGmContextExists();

// The window rows GmViewFindWindow answers, by code (GmViewFindDialog is not
// faked); other codes have none. GmContextGet hands out one record, which the
// tests reset with FakeGmContext() = {}.
std::map<u32, GmWindowRow>& FakeGmViewRows();
GmContext& FakeGmContext();
