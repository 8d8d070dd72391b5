// The game view of the program, in process and headless, against the
// loopback game server playing the demo world (GcPeerWorld.h): the OpenGL ES
// 3 device on surfaceless EGL (llvmpipe) at 1280 x 720 under the real frame
// system, the game screen's part of the map load (the real map, its size for
// the agents, fresh agent views) and its game view, made when the world is
// ready, with the real camera, walking, agent views, composites, mission,
// character and cinematic clients. The archive holds the town square as the
// map writer writes it, with the townsfolk's figure and the composite set.
// The peer and the client run on stepped clocks that move together, a frame
// to a step; a picture is read back at the end of the next frame pass.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Rtl/Archive.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Gr/Gles3/Gles3.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/GcPeerWorld.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Game/View/Gm.h"
#include "Ov/Ui/UiServices.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "Tests/Ov/Ui/Game/View/GmViewRows.h"
#include "Tests/Tools/MapView/MapViewTestKit.h"
#include "Tools/MapView/MapView.h"
#include "Tools/ModelWrite/ModelWrite.h"
#include "Tools/ModelWrite/ModelWriteCompositeSet.h"

namespace GcScenario {

constexpr u32 GM_WORLD_WIDTH = 1280, GM_WORLD_HEIGHT = 720;
constexpr u32 GM_WORLD_TOWN = 1;
constexpr AgentId GM_WORLD_PLAYER_AGENT = 1;
// The peer's one character.
constexpr u8 GM_WORLD_CHARACTER_ID[16] = {1, 2, 3, 4};
constexpr const wchar* GM_WORLD_CHARACTER_NAME = u"Peer Tester";
constexpr u32 GM_WORLD_STEP_MS = 50;
constexpr u32 GM_WORLD_CONNECT_STEP_MS = 10;

struct GmWorldState {
    MapViewSource source;
    FrameId game = 0;
    FrameId view = 0;
    u32 loadValue = 0;
    std::vector<u32>* capture = nullptr;  // read back at the next pass's end
};

inline GmWorldState& GmWorld() {
    static GmWorldState s_state;
    return s_state;
}

// The town square, the figure, the composite set and what more writes in
// an archive of the test's folder, opened as the default archive (on the
// default property context, before the event context is made).
inline void GmWorldWriteArchive(void (*more)(HArchive archive)) {
    const std::string path = std::string(std::getenv("OV_TEST_ROOT")) + "/GmViewWorld.dat";
    std::string error;
    if (!mapviewtest::WriteTownSquare(path, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        CHECK(!"the town square is written");
        return;
    }
    ModelWriteCompositeSet composites;
    CHECK(ModelWriteCompositeSetBuild(ModelWriteCompositeText(), &composites, &error));
    std::u16string wide(path.begin(), path.end());
    HArchive archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    CHECK(archive);
    for (const ModelWriteCompositeFile& file : composites.files) {
        CHECK(ModelWriteStream(archive, file.fileId, MODEL_STREAM_PACKED, file.bytes));
        if (!file.expanded.empty())
            CHECK(ModelWriteStream(archive, file.fileId, MODEL_STREAM_EXPANDED, file.expanded));
    }
    if (more)
        more(archive);
    FileArchiveSetCommit(archive, 1);
    HandleClose(archive);
    CHECK(WaitUntil([&] { return FileUnlocked(path); }));
    CHECK(GmWorld().source.Open(path.c_str(), "small", &error));
    CHECK(GmWorld().source.AddFigure());
}

inline void GmWorldUseArchive() {
    GmWorldWriteArchive(nullptr);
}

// The game screen's part: the map load while the mission client asks, and
// the game view once the world is ready, as the game frame makes them.
inline int GmWorldGameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    GmWorldState& world = GmWorld();
    switch (hdr->msgId) {
        case MISSION_UI_MAP_PREPARE: {
            const auto* prepare = (const MissionUiMapPrepare*)msg;
            MapCreate(prepare->mapFileName, 0, nullptr, 0);
            *prepare->result = 1;
            world.loadValue = prepare->loadValue;
            MapRect rect;
            MapGetRect(&rect);
            AgentSetWorldDims({rect.x0, rect.y0, rect.x1, rect.y1});
            AvResetAll();
            return 1;
        }
        case CHAR_UI_STATE_RESET:
            if (!world.view) {
                world.view = g_gmViewScreenRow.create(hdr->frameId, CONTROL_GAME_VIEW, FRAME_STYLE_FILL_PARENT,
                                                      (void*)(unsigned_ptr)world.loadValue);
                FrameSetLayer(world.view, -1);
                // No frame of the view until the scenario steps on from
                // entering the town (GmWorldArrive): the connection's steps
                // race the server's answers, and a frame more or less here
                // would put every later one at another point of the figures'
                // strides.
                FrameSystemHoldFrames(true);
            }
            return 1;
        case FRAME_MSG_FRAME_END:
            if (world.capture) {
                GrDeviceFlush(nullptr);
                const u32 dims[2] = {GM_WORLD_WIDTH, GM_WORLD_HEIGHT};
                void* levels[1] = {world.capture->data()};
                GrDeviceCaptureScreen(nullptr, GR_FORMAT_ARGB8888, dims, levels);
                world.capture = nullptr;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// The program's tick: the connections' gatherings out and the simulation,
// before the frame system's.
inline void GmWorldOnTick(const EventInfo*, const void* data) {
    NetGameClientFlush();
    AgentUpdate((i32)*(const u32*)data);
}

// As the program quits: the frame system and the models last, once no
// client is left to tell the frames anything.
inline void GmWorldOnQuit(const EventInfo*, const void*) {
    FrameSystemShutdown();
    GmContextDestroy();
    ModelShutdown();
}

inline void GmWorldCreate(const EventInfo*, const void*) {
    GmViewTestRegisterRows();
    EventRegisterHandler(EVENT_QUIT, GmWorldOnQuit, 0);
    // The simulation's tick runs before the frame system's, as the program's.
    GcPeerCreateBase(GmWorldOnTick, 1);
    IGlSetSurfaceless(GM_WORLD_WIDTH, GM_WORLD_HEIGHT);
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_GLES3, 0, nullptr);
    CHECK(device);
    if (!device)
        return;
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, GM_WORLD_WIDTH);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, GM_WORLD_HEIGHT);
    CHECK(GrDeviceValidate(device));
    FrameSystemInit(device);
    // A frame per step of the clocks, of the step's length: the scene's time
    // (the tussocks' sway, the figures' strides) is then the same on every
    // run, however many passes the driver's looks at the context add.
    FrameSystemSetSteppedFrames(true);
    // The frame system keeps the device as its default.
    HandleClose(device);
    const u32 size[2] = {GM_WORLD_WIDTH, GM_WORLD_HEIGHT};
    EventTestDispatch(EVENT_SIZE, sizeof(size), size);
    // Every material is in before its first draw, so that a picture does not
    // wait on the loader's threads.
    ModelForceMaterialLoad(true);
    ModelSetRetainUnused(1);
    // As in the program's playback of a recording: distant props are drawn
    // whole, not as impostors that a worker paints when the machine lets it.
    ModelSuppressImpostors(true);
    // And as there, a file read in the background is in when it is first
    // looked at: an effect's model that a step asks for appears on that
    // frame, not on whichever frame the disk ends its read under the load.
    FileSetReadsFinishOnPoll(true);
    CompositeDataLoad();
    // The in-game context the UI shell makes for the program: the heroes'
    // commander slots live in it.
    GmContextCreate();
    GmWorldState& world = GmWorld();
    world.game = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, GmWorldGameProc, nullptr, u"Game");
    for (u32 msgId : {(u32)MISSION_UI_MAP_PREPARE, (u32)CHAR_UI_STATE_RESET, (u32)FRAME_MSG_FRAME_END})
        FrameRegisterMessage(world.game, msgId);
    MissionCliGameInit();
    MissionCliSetCharacterId(GM_WORLD_CHARACTER_ID);
}

inline void GmWorldEnd() {
    GmWorldState& world = GmWorld();
    if (world.game)
        FrameDestroy(world.game);
    world.game = world.view = 0;
    CompositeDestroy();
    if (MapIsCreated()) {
        AvClearAll();
        MapDestroy();
    }
    MissionCliGameShutdown();
    AgentClearAll(1);
    NetGameClientShutdown();
    ModelForceMaterialLoad(false);
    FileSetReadsFinishOnPoll(false);
}

// Logs in and enters the town, then steps the clocks until the game view
// is up and the arrival cinematic, skipped, is over.
inline bool GmWorldArrive() {
    // The server has the player's own character join only when the game
    // connection names it.
    const bool entered = GcPeerEnterTown(GM_WORLD_CONNECT_STEP_MS, GM_WORLD_CHARACTER_NAME);
    // The server answers the client's ready at once: the view comes without
    // another step, and its frames start with the next.
    CHECK(!entered || WaitOnContext([] { return GmWorld().view != 0; }));
    OnContext([] { FrameSystemHoldFrames(false); });
    if (!entered)
        return false;
    bool up = false;
    for (u32 ms = 0; ms < 2000 && !up; ms += GM_WORLD_STEP_MS) {
        StepPeerClocks(GM_WORLD_STEP_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
        OnContext([&] { up = GmWorld().view && CinematicCliIsPlaying(); });
    }
    CHECK(up);
    OnContext([] {
        CinematicCliRequestSkip();
        NetGameClientFlush();
    });
    // The server ends it at once; the client plays on until the script's
    // last timed event is past (5 s into it at most).
    bool over = false;
    for (u32 ms = 0; ms < 8000 && !over; ms += GM_WORLD_STEP_MS) {
        StepPeerClocks(GM_WORLD_STEP_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
        OnContext([&] { over = !CinematicCliIsPlaying(); });
    }
    if (!over) {
        for (const std::string& line : s_peer->Seen().sceneLines)
            std::fprintf(stderr, "peer: %s\n", line.c_str());
        PrintLogs();
    }
    CHECK(over);
    return up && over;
}

// The screen at the end of the next frame, a step of the clocks on, top row
// first, ARGB.
inline std::vector<u32> GmWorldCapture() {
    std::vector<u32> pixels((size_t)GM_WORLD_WIDTH * GM_WORLD_HEIGHT);
    OnContext([&] { GmWorld().capture = &pixels; });
    StepPeerClocks(GM_WORLD_STEP_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    bool taken = false;
    OnContext([&] { taken = GmWorld().capture == nullptr; });
    CHECK(taken);
    OnContext([] { GmWorld().capture = nullptr; });
    return pixels;
}

}  // namespace GcScenario
