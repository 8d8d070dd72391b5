// The pregame frame's instance, shared by its source files.
#pragma once

#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Frame/FrameInput.h"
#include "Ov/Ui/CharSummary/UiChSummary.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Ov/Ui/UiMath.h"

class PreEnvironment;

constexpr u32 PREGAME_NONE = (u32)-1;
// The pregame frame's timer of the work it puts off.
constexpr i32 PREGAME_TIMER_DEFERRED = 1;
// The scene index that no preference names: no scene is loaded yet.
constexpr u32 PREGAME_SCENE_NONE = 4;
// The camera's resting values: the orbit of the login and the framing of a character.
constexpr float PREGAME_FOV = 1.3089970f;
constexpr float PREGAME_FOV_CLOSE = 0.8726647f;
constexpr float PREGAME_PITCH_VIEW = 0.0190058f;
constexpr float PREGAME_DISTANCE = 100;
constexpr float PREGAME_DISTANCE_TURN = 120.00001f;
constexpr float PREGAME_DISTANCE_MIN = 85;
constexpr float PREGAME_DISTANCE_MAX = 250;
constexpr float PREGAME_ORBIT_SIDE = -50;
constexpr float PREGAME_ORBIT_HEIGHT = 75;
constexpr float PREGAME_MODEL_HEIGHT = 70;
// The idle animation every character of the scene plays.
constexpr u32 PREGAME_SEQUENCE_IDLE = 0x8985FC38;

struct PregameCharSlot {
    UiChSummary summary;
    UiChModel* model = nullptr;  // a reference of the slot's own
    wchar name[PREGAME_NAME_CHARS] = {};
};

struct UiPregame {
    FrameId m_frameId = 0;
    u32 m_sceneIndex = PREGAME_SCENE_NONE;
    PreEnvironment* m_scene = nullptr;
    SmoothValue m_pitch{1, 0, 0, 0};
    u32 m_cameraState = PREGAME_CAMERA_ORBIT;
    Vec3 m_cameraPos{0, 0, 0};
    Vec3 m_cameraTarget{0, 0, 0};
    SmoothValue2 m_offset{1, {PREGAME_ORBIT_SIDE, PREGAME_ORBIT_HEIGHT}, {PREGAME_ORBIT_SIDE, PREGAME_ORBIT_HEIGHT}, {0, 0}};
    SmoothValue m_distance{1, PREGAME_DISTANCE, PREGAME_DISTANCE, 0};
    SmoothValue m_fov{1, PREGAME_FOV, PREGAME_FOV, 0};
    float m_modelHeight = PREGAME_MODEL_HEIGHT;
    float m_modelHeightMin = PREGAME_MODEL_HEIGHT;
    float m_modelHeightMax = PREGAME_MODEL_HEIGHT;
    SmoothValue m_yaw{1, 0, 0, 0};
    TGrowArray<HGrModel> m_lightModels{64};
    TGrowArray<HGrModel> m_createModels{64};
    bool m_createLights = false;  // holds the shared character lights for the creation model
    u32 m_charCreation = PREGAME_NONE;
    u32 m_selected = PREGAME_NONE;
    u32 m_savedSelected = PREGAME_NONE;
    std::vector<PregameCharSlot> m_charSlots;
    u32 m_createSlot = PREGAME_NONE;
    std::vector<u32> m_listDeferred;  // slots whose items wait for their files, in order
};

// The one instance while the frame lives.
UiPregame* UiPregameGet();

// Camera (UiPregameCamera.cpp).
void UiPregameSetCameraState(UiPregame* p, u32 state);
// Back to the login's orbit: state 0 with its pitch, distance, field of view and offset.
void UiPregameResetOrbit(UiPregame* p);
void UiPregameGetCamera(const UiPregame* p, bool useTargets, Vec3* camera, Vec3* lookAt);
void UiPregameFrameModel(UiPregame* p, bool poll);
void UiPregameSnapCamera(UiPregame* p);
void UiPregameOnMouseDown(UiPregame* p, const FrameMouseEvent& event);
void UiPregameOnMouseDelta(UiPregame* p, const FrameMouseEvent& event);
void UiPregameOnWheel(UiPregame* p, const FrameMouseEvent& event);
void UiPregameRender(UiPregame* p, const FrameMsgRender3d& render);
void UiPregameStepCamera(UiPregame* p, float seconds);
void UiPregameGetScreenRange(UiPregame* p, float out[2]);

// Slots and their models (UiPregameSlots.cpp).
UiChModel* UiPregameSlotModel(const UiPregame* p, u32 slot);
// The scene's placement, the idle list and a random start for a model.
void UiPregamePlaceModel(UiPregame* p, UiChModel* model);
void UiPregameAddSlot(UiPregame* p, const PregameSlotAdd* add);
// Gives a slot's model its look and its worn items (or, while their files
// come, its starter items).
void UiPregameDressSlot(UiPregame* p, u32 slot);
void UiPregameReleaseSlotModel(UiPregame* p, u32 slot);
void UiPregameReleaseSlots(UiPregame* p);
void UiPregameRemoveDeferred(UiPregame* p, u32 slot);
void UiPregameOnDeferredTimer(UiPregame* p);
// The slot of a name, PREGAME_NONE when none has it.
u32 UiPregameFindSlot(const UiPregame* p, const wchar* name);
void UiPregameSelectSlot(UiPregame* p, u32 index, bool echo);
// The scene frames the slot's model (none for PREGAME_NONE).
void UiPregameFocusSlot(UiPregame* p, u32 slot);

// Scenes (UiPregame.cpp).
void UiPregameApplyScene(UiPregame* p);
