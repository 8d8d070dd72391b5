// OvMapView: one map of an archive (or a map file in a folder) loaded and
// drawn by the map core on the OpenGL ES 3 device; in a window until it is
// closed (Escape, Ctrl+C or SIGTERM too), or headless into a PNG with -png.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsProcess.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Model/Model.h"
#include "Tools/MapView/MapView.h"
#ifdef OV_MAP_VIEW_AGENTS
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakePartyCli.h"
#include "Tools/MapView/MapViewAgents.h"
#endif
#include "Tools/ModelView/ModelView.h"
#include "Tools/ToolPicture.h"
#include "Tools/ToolWindow.h"

namespace {

constexpr u32 WINDOW_WIDTH = 960;
constexpr u32 WINDOW_HEIGHT = 720;
constexpr u32 PICTURE_WIDTH = 640;
constexpr u32 PICTURE_HEIGHT = 480;
constexpr u32 FRAME_RATE = 60;
// Simulated seconds a headless frame advances. The step is fixed, not measured, so a moment of the
// script always falls on the same frame number.
constexpr float PICTURE_FRAME = 1.0f / 30.0f;
constexpr u32 PICTURE_FRAMES = 2;  // the second draws with the water's reflection of the first
constexpr float FLY_SPEED = 1600;  // world units a second; Shift four times as fast
constexpr float TURN_SPEED = 1.4f;  // radians a second, for the arrow keys
constexpr float MOUSE_TURN = 3.0f;  // radians across the window

const char HELP[] =
    "usage: OvMapView <folder|archive> <map> [-png out] [-fly] [-tour]\n"
    "                 [-camera ex ey ez tx ty tz] [-stop name] [-mode n]\n"
    "                 [-path x y x y] [-walk x y dx dy] [-los x y z x y z]\n"
    "                 [-agents script]\n"
    "\n"
    "Shows a map as the game loads it: <map> is a file id (decimal or 0x hex)\n"
    "of <archive>, or `small` for the town square (0x20001), or a map file of\n"
    "<folder> (OvMapWrite's stream 0), which loads only when it names no\n"
    "props: their models are archive files.\n"
    "The viewer works on a temporary copy: the map is expanded into it on\n"
    "loading, and the source stays as it is. The camera starts at the\n"
    "mission's camera (else behind and above the start point). Without -png\n"
    "the map is shown in a window until it is closed (or Escape, Ctrl+C,\n"
    "SIGTERM); with -png one frame is drawn headless into a PNG, and the\n"
    "status is 1 when the map logged errors (it fell back to the default map).\n"
    "The load's progress is printed as it grows, \"loading 0.250\" to\n"
    "\"loading 1.000\".\n"
    "-fly moves the camera in the window: W, A, S, D (or the arrow keys' up\n"
    "and down) move, Q and E or Page Up and Page Down rise and sink, the left\n"
    "and right arrows or a drag with the left button turn, the wheel moves\n"
    "along the view, Shift goes faster, Home goes back to the start.\n"
    "-camera puts the camera's eye and the point it looks at in place of the\n"
    "start camera. -stop puts it at a stop of the town square's tour: square,\n"
    "pond or hill. -tour flies the camera through those stops in the window\n"
    "and ends the program at the last, printing the frames' mean time.\n"
    "-mode shows the ground in a display mode: 0 as the game\n"
    "shows it, 1 with the path map laid over it, 2 to 4 the terrain's\n"
    "development views.\n"
    "-path finds a route from a point to a point, -walk walks from a point by\n"
    "a vector (sliding along walls), and -los tests the line of sight between\n"
    "two points (z grows downward); each prints its answer once the map is\n"
    "loaded, and with -path or -walk the path walls are drawn.\n"
    "-agents plays a script of townsfolk on the map (Tools/MapView/Agents.txt):\n"
    "characters standing, walking their routes, swinging and shooting arrows\n"
    "on its cues, as the agent views show them; the selected and the hovered\n"
    "agent wear their rings, the party's henchmen print the ground as they\n"
    "walk, and a gadget (a chest in a team's colour) opens on its cue to let\n"
    "its items fall, each under its marker. The script's camera takes the\n"
    "start camera's place, and -png draws the moment its picture names. It\n"
    "needs a tree configured with the tests, whose fake character, mission\n"
    "and party clients take the script's classes and party.\n";

// What ParseArgs read. An empty string or vector means the option was not given. ParseNumbers
// fills the vectors completely before parsing succeeds, so a non-empty path or walk holds 4
// numbers and a non-empty los or camera holds 6; later code indexes them on that promise.
struct Options {
    std::string source, map, png, agents;
    bool fly = false;
    bool tour = false;
    std::vector<float> path, walk, los, camera;
    int mode = 0;
};

// count numbers after argv[*i] into out; false when they are missing or not numbers.
bool ParseNumbers(int argc, char** argv, int* i, u32 count, std::vector<float>* out) {
    // Checked before anything is read, so argv is not overrun. With *i at 3 and count 4, the
    // numbers are argv[4] to argv[7], so argc must be at least 8.
    if (*i + (int)count >= argc)
        return false;
    // A repeated option replaces the numbers of the earlier one instead of adding to them.
    out->clear();
    for (u32 k = 0; k < count; ++k) {
        char* end = nullptr;
        // Stepping before reading leaves *i on the last number taken, so the ++i of the caller's
        // loop lands on the next option. Negative numbers are consumed here and do not reach the
        // caller's test for a leading '-'.
        const char* text = argv[++*i];
        const float value = std::strtof(text, &end);
        // Refuses empty text, trailing characters ("12x") and the "inf" and "nan" that strtof
        // accepts.
        if (end == text || *end || !std::isfinite(value))
            return false;
        out->push_back(value);
    }
    return true;
}

// The event handlers receive only the event and its data, so what they share with main lives at
// file scope. s_scene is null before OnCreate has opened the window and again after OnQuit;
// handlers test it before use.
Options s_options;
MapViewSource s_source;
HGrDevice s_device;
std::unique_ptr<MapViewScene> s_scene;
// Held state by key code, for codes below 256. OnKey writes it and Fly reads it once a frame, so
// movement does not depend on key repeat.
bool s_keys[256];
bool s_dragging;
float s_mouseX, s_mouseY;

// Turns the arguments into options, or returns false, on which main prints the usage and exits
// with 2. Options may stand before, between or after the two plain arguments, whose order decides
// which is the source and which the map.
bool ParseArgs(int argc, char** argv, Options* options) {
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails this test, falls through to the branch
        // for a leading '-' and is refused. The other options with a value behave the same way.
        if (arg == "-png" && i + 1 < argc)
            options->png = argv[++i];
        else if (arg == "-fly")
            options->fly = true;
        else if (arg == "-agents" && i + 1 < argc)
            options->agents = argv[++i];
        else if (arg == "-tour")
            options->tour = true;
        else if (arg == "-stop" && i + 1 < argc) {
            const MapViewStop* stop = MapViewTourStop(argv[++i]);
            if (!stop)
                return false;
            // A stop is stored as the same six numbers that -camera reads, eye first and then
            // target, so the rest of the program knows one kind of camera option. When both are
            // given, the later one wins.
            const MapViewCamera& c = stop->camera;
            options->camera = {c.eye.x, c.eye.y, c.eye.z, c.target.x, c.target.y, c.target.z};
        }
        else if (arg == "-path") {
            if (!ParseNumbers(argc, argv, &i, 4, &options->path))
                return false;
        } else if (arg == "-walk") {
            if (!ParseNumbers(argc, argv, &i, 4, &options->walk))
                return false;
        } else if (arg == "-camera") {
            if (!ParseNumbers(argc, argv, &i, 6, &options->camera))
                return false;
        } else if (arg == "-mode") {
            std::vector<float> mode;
            // The mode is parsed as a float, so it must be shown to be whole: 2.5 differs from its
            // floor 2 and is refused. mode[0] is read only once ParseNumbers has succeeded, as the
            // tests stop at the first that holds.
            if (!ParseNumbers(argc, argv, &i, 1, &mode) || mode[0] != std::floor(mode[0]) || mode[0] < 0 ||
                mode[0] >= MAP_VIEW_DISPLAY_MODES)
                return false;
            options->mode = (int)mode[0];
        } else if (arg == "-los") {
            if (!ParseNumbers(argc, argv, &i, 6, &options->los))
                return false;
        } else if (arg[0] == '-')
            return false;
        else
            plain.push_back(arg);
    }
    // Exactly two plain arguments are needed. The tour sets the camera on every window frame, so
    // it cannot be combined with flying by hand or with a headless picture.
    if (plain.size() != 2 || (options->tour && (options->fly || !options->png.empty())))
        return false;
    options->source = plain[0];
    options->map = plain[1];
    return true;
}

#ifdef OV_MAP_VIEW_AGENTS
MapViewAgentScript s_script;
MapViewAgents s_agents;

// The script read, its classes given to the character client.
bool ReadAgents(std::string* error) {
    // Runs before the map is opened. It fills s_script, which StartAgents and AgentFrames use
    // later, so both rely on this having succeeded whenever -agents is given.
    std::ifstream in(s_options.agents);
    if (!in) {
        *error = "cannot read " + s_options.agents;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!MapViewAgentsRead(text.str(), &s_script, error)) {
        *error = s_options.agents + ", " + *error;
        return false;
    }
    for (const MapViewAgentClass& c : s_script.classes)
        FakeCharCliGet().classes[c.id] = MapViewClassWords(c);
    // A party walks on a map of the game's kind, where its henchmen are listed.
    if (!s_script.party.empty()) {
        FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
        FakePartyCliGet().henchmen[0] = s_script.party;
    }
    return true;
}
#endif

// The townsfolk on the loaded map, from the script's camera.
void StartAgents(MapViewScene* scene) {
#ifdef OV_MAP_VIEW_AGENTS
    if (s_options.agents.empty())
        return;
    // A camera from -camera or -stop takes precedence over the script's.
    if (s_script.hasCamera && s_options.camera.empty())
        scene->SetCamera({s_script.eye, s_script.target});
    s_agents.Start(s_script);
    scene->SetAgents(&s_agents);
#else
    (void)scene;
#endif
}

// Must run while the scene still exists. The scene lets go of its pointer before the agents stop,
// the reverse of StartAgents, so it is not left holding agents that have ended. It is called
// without a script too.
void StopAgents(MapViewScene* scene) {
    scene->SetAgents(nullptr);
#ifdef OV_MAP_VIEW_AGENTS
    s_agents.Stop();
#endif
}

// The script's moment for the picture, in frames; 0 without a script.
u32 AgentFrames() {
#ifdef OV_MAP_VIEW_AGENTS
    // A picture at 2 seconds is 2 / (1/30) = 60 frames. Rounding matters because the float
    // division can land just below a whole number, and truncating would then lose a frame.
    if (!s_options.agents.empty())
        return (u32)std::lround(s_script.picture / PICTURE_FRAME);
#endif
    return 0;
}

// Errors logged during a headless run. WritePicture turns any count above zero into exit status 1.
u32 s_errors;
// Seconds of tour flown, summed from the capped frame times; it decides the camera's place and the
// end. The printed mean uses the wall clock from s_tourStartMs instead.
float s_tourTime;
u32 s_tourFrames;
u32 s_tourStartMs;

// Flushed at each step, since stdout into a pipe is buffered and a reading program would otherwise
// get the progress late.
void PrintProgress(u32, u32, float fraction) {
    std::printf("loading %.3f\n", fraction);
    std::fflush(stdout);
}

// The answers of -path, -walk and -los on the loaded map, with the walls
// drawn for a route.
void AnswerQueries() {
    // Needs a loaded map, so both the window and the picture call it straight after Load.
    const std::vector<float>& p = s_options.path;
    const std::vector<float>& w = s_options.walk;
    const std::vector<float>& l = s_options.los;
    if (!p.empty())
        std::printf("%s\n", MapViewFindPath(p[0], p[1], p[2], p[3]).c_str());
    if (!w.empty())
        std::printf("%s\n", MapViewWalk(w[0], w[1], w[2], w[3]).c_str());
    if (!l.empty())
        std::printf("%s\n", MapViewLineOfSight({l[0], l[1], l[2]}, {l[3], l[4], l[5]}).c_str());
    std::fflush(stdout);
    // One call serves both options, so giving -path and -walk together does not toggle the walls
    // twice.
    if (!p.empty() || !w.empty())
        MapPathDebugToggle(MAP_VIEW_WALL_COLOUR);
}

// The camera and display mode of the options on the loaded map.
void ApplyView(MapViewScene* scene) {
    // Called after StartAgents. Without a camera option, the camera set by the load or by the
    // script stays.
    const std::vector<float>& c = s_options.camera;
    if (!c.empty())
        scene->SetCamera({{c[0], c[1], c[2]}, {c[3], c[4], c[5]}});
    scene->SetDisplayMode(s_options.mode);
}

void LogErrors(int severity, const wchar* text) {
    if (severity < LOG_ERROR)
        return;
    ++s_errors;
    std::fprintf(stderr, "OvMapView: %s\n", ToolNarrow(text).c_str());
}

// Draws the map headless and returns the exit status: 1 when there is no device, when the file
// cannot be written or when errors were logged, else 0.
int WritePicture() {
    // Declared outside the inner block, so the scene is destroyed while the device it draws on
    // still exists.
    ToolPicture picture(PICTURE_WIDTH, PICTURE_HEIGHT);
    if (!picture.Ok()) {
        std::fprintf(stderr, "OvMapView: no headless OpenGL ES 3 device\n");
        return 1;
    }
    // One picture: the materials are made before it is drawn.
    ModelForceMaterialLoad(true);
    // Outlives the scene: the pixels are copied out in the loop and written once the scene is
    // gone.
    std::vector<u32> pixels;
    {
        MapViewScene scene(PICTURE_WIDTH, PICTURE_HEIGHT);
        scene.Load(s_source.MapName(), &PrintProgress);
        AnswerQueries();
        StartAgents(&scene);
        ApplyView(&scene);
        scene.Settle();
        // The townsfolk play their script up to its picture's moment.
        const u32 frames = std::max(AgentFrames(), PICTURE_FRAMES);
        for (u32 frame = 0; frame < frames; ++frame) {
            scene.Advance(PICTURE_FRAME);
            scene.Draw();
            // Only the last two frames are captured, and the later replaces the earlier: of 60
            // frames, those numbered 58 and 59, the picture being 59. The capture comes before the
            // frame is ended.
            if (frame + PICTURE_FRAMES >= frames)
                pixels = picture.Capture();
            GrDeviceEndFrame(picture.Device());
        }
        // The scene holds a pointer to the agents, so they are taken off it before the block
        // destroys it.
        StopAgents(&scene);
    }
    ModelForceMaterialLoad(false);
    // Written before the error count is looked at, so a run that fails on logged errors still
    // leaves its picture to be inspected.
    if (!ModelViewWritePng(s_options.png.c_str(), pixels.data(), PICTURE_WIDTH, PICTURE_HEIGHT)) {
        std::fprintf(stderr, "OvMapView: cannot write %s\n", s_options.png.c_str());
        return 1;
    }
    // A map that fell back to the default map is drawn, and the run fails.
    if (s_errors) {
        std::fprintf(stderr, "OvMapView: %s drawn, but the map logged errors (above)\n", s_options.png.c_str());
        return 1;
    }
    return 0;
}

// Codes of 256 and above count as not held; OnKey does not record them.
bool Held(u32 key) {
    return key < 256 && s_keys[key];
}

// The held keys move the camera for one frame.
void Fly(float seconds) {
    // Scaled by the frame's time, so speed does not depend on the frame rate: a frame of 1/60
    // second moves about 27 units, or about 107 with Shift.
    const float step = FLY_SPEED * seconds * (Held(OS_KEY_SHIFT) ? 4 : 1);
    // Each direction counts once however many of its keys are held, so W with Up is no faster than
    // W alone, and W with S cancels to 0. The sideways, vertical and turning axes cancel likewise.
    const float forward = (float)(Held(OS_KEY_W) || Held(OS_KEY_UP)) - (float)(Held(OS_KEY_S) || Held(OS_KEY_DOWN));
    const float right = (float)Held(OS_KEY_D) - (float)Held(OS_KEY_A);
    const float up = (float)(Held(OS_KEY_Q) || Held(OS_KEY_PAGE_UP)) - (float)(Held(OS_KEY_E) || Held(OS_KEY_PAGE_DOWN));
    const float turn = (float)Held(OS_KEY_RIGHT) - (float)Held(OS_KEY_LEFT);
    // Without movement the camera is left untouched. The turn is negated so that the right arrow
    // turns the same way as a drag to the right in OnMouse.
    if (forward || right || up || turn)
        s_scene->SetCamera(
            MapViewFly(s_scene->Camera(), forward * step, right * step, up * step, -turn * TURN_SPEED * seconds, 0));
}

void OnFrame(const EventInfo* info, const void* data) {
    if (!s_scene)
        return;
    // The event carries the milliseconds since the last frame. Any other payload size counts as no
    // time passed, and the frame is still drawn.
    const u32 ms = info->bytes == sizeof(u32) ? *(const u32*)data : 0;
    // A long pause counts as at most a quarter of a second. After a stall of 2 seconds, a held W
    // moves 400 units instead of 3200, and the tour does not jump ahead.
    const float seconds = (float)(ms < 250 ? ms : 250) / 1000.0f;
    GrDeviceValidate(nullptr);
    if (s_options.fly)
        Fly(seconds);
    if (s_options.tour) {
        // The first frame starts the clock: the load is not the tour's.
        if (!s_tourFrames)
            s_tourStartMs = ExeTimeGetMs();
        else
            s_tourTime += seconds;
        // Set before Advance and Draw, so the frame shows the camera's new place. It replaces any
        // start camera on every frame of the tour.
        s_scene->SetCamera(MapViewTourCamera(s_tourTime));
        ++s_tourFrames;
    }
    s_scene->Advance(seconds);
    s_scene->Draw();
    GrDeviceEndFrame(nullptr);
    if (s_options.tour && s_tourTime >= MAP_VIEW_TOUR_SECONDS) {
        const u32 tourMs = ExeTimeGetMs() - s_tourStartMs;
        // N frames span N - 1 intervals, as the clock starts in the first: 601 frames in 10000 ms
        // print 16.7 ms. The max keeps the divisor from being 0.
        std::printf("tour: %u frames, %.1f ms a frame\n", s_tourFrames, (double)tourMs / std::max(s_tourFrames - 1, 1u));
        std::fflush(stdout);
        // Cleared so that frames arriving before the quit is handled neither print the result nor
        // post the quit again.
        s_options.tour = false;
        EventPostQuit();
    }
}

// Serves both key down and key up: anything other than a key down marks the key as released. The
// size is checked before the data is read as a key record.
void OnKey(const EventInfo* info, const void* data) {
    if (info->bytes != sizeof(EventKeyRecord))
        return;
    const u32 key = ((const EventKeyRecord*)data)->key;
    const bool down = info->id == EVENT_KEY_DOWN;
    // Quits through the event loop, so OnQuit does the teardown as it does for any other quit.
    if (down && key == OS_KEY_ESCAPE)
        EventPostQuit();
    if (down && key == OS_KEY_HOME && s_scene && s_options.fly)
        s_scene->SetCamera(s_scene->StartCamera());
    if (key < 256)
        s_keys[key] = down;
}

// Registered only with -fly. The wheel moves the camera along its view, and the left button's drag
// turns it.
void OnMouse(const EventInfo* info, const void* data) {
    if (info->bytes != sizeof(EventMouseRecord) || !s_scene)
        return;
    const EventMouseRecord& mouse = *(const EventMouseRecord*)data;
    if (info->id == EVENT_WHEEL) {
        const MapViewCamera& c = s_scene->Camera();
        // Along the view, the target with the eye.
        Vec3 d = {c.target.x - c.eye.x, c.target.y - c.eye.y, c.target.z - c.eye.z};
        // At least 1, so a camera whose eye and target coincide does not divide by zero.
        const float length = std::max(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.0f);
        // A wheel delta of 120 moves 1600 / 4 = 400 units. Dividing by the length makes this a
        // factor for d: with the target 1000 units away it is 0.4, and 0.4 of d is 400 units.
        const float move = mouse.wheelDelta / 120 * FLY_SPEED / 4 / length;
        d = {d.x * move, d.y * move, d.z * move};
        s_scene->SetCamera({{c.eye.x + d.x, c.eye.y + d.y, c.eye.z + d.z},
                            {c.target.x + d.x, c.target.y + d.y, c.target.z + d.z}});
        return;
    }
    if (info->id == EVENT_BUTTON_DOWN && mouse.button == 0)
        s_dragging = true;
    else if (info->id == EVENT_BUTTON_UP && mouse.button == 0)
        s_dragging = false;
    else if (info->id == EVENT_MOUSE_MOVE && s_dragging)
        s_scene->SetCamera(MapViewFly(s_scene->Camera(), 0, 0, 0, -(mouse.x - s_mouseX) * MOUSE_TURN,
                                      -(mouse.y - s_mouseY) * MOUSE_TURN));
    // Stored after every event but the wheel, dragging or not. A drag is thus measured from where
    // the button went down, and each move turns only by the distance since the last one.
    s_mouseX = mouse.x;
    s_mouseY = mouse.y;
}

// Takes things down in reverse order of dependence: the townsfolk leave the scene, then the scene
// goes, then the models, and the device they were drawn with closes last.
void OnQuit(const EventInfo*, const void*) {
    if (s_scene)
        StopAgents(s_scene.get());
    s_scene.reset();
    ModelShutdown();
    HandleCloseSafe(s_device);
    s_device = nullptr;
}

// Sets up the window run once the event context exists, in the same order as WritePicture: device,
// scene, load, answers, townsfolk, and the view's options last so that they win.
void OnCreate(const EventInfo*, const void*) {
    EventSetFrameRate(FRAME_RATE);
    s_device = ToolWindowOpen(u"OvMapView", u"Orvane map viewer", WINDOW_WIDTH, WINDOW_HEIGHT);
    if (!s_device)
        return;
    GrDeviceValidate(s_device);
    s_scene = std::make_unique<MapViewScene>(WINDOW_WIDTH, WINDOW_HEIGHT);
    s_scene->Load(s_source.MapName(), &PrintProgress);
    AnswerQueries();
    StartAgents(s_scene.get());
    ApplyView(s_scene.get());
    // Registered only now, so no handler is called for a scene that is still loading.
    EventRegisterHandler(EVENT_FRAME, &OnFrame, 0);
    EventRegisterHandler(EVENT_KEY_DOWN, &OnKey, 0);
    EventRegisterHandler(EVENT_QUIT, &OnQuit, 0);
    // Without -fly nothing reads the held keys, so key releases and the mouse are not listened to;
    // key down is still needed for Escape.
    if (s_options.fly) {
        EventRegisterHandler(EVENT_KEY_UP, &OnKey, 0);
        for (u32 id : {EVENT_BUTTON_DOWN, EVENT_BUTTON_UP, EVENT_MOUSE_MOVE, EVENT_WHEEL})
            EventRegisterHandler(id, &OnMouse, 0);
    }
}

}  // namespace

// Exit status 2 means wrong arguments and 1 a failure of the script, the map's opening or the
// picture. After the checks the run splits into a headless picture or the window's event loop, and
// both come back here to close the source.
int main(int argc, char** argv) {
    ExeQuitSignalsBlock();
    BaseStaticInit();
    GrStaticInit();
    EventStaticInit();
    // Looked for ahead of the real parsing, so help is given even among arguments that ParseArgs
    // would refuse. Asked-for help goes to stdout with status 0, the usage after a mistake to
    // stderr with status 2.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-help") || !std::strcmp(argv[i], "--help")) {
            std::fputs(HELP, stdout);
            return 0;
        }
    }
    if (!ParseArgs(argc, argv, &s_options)) {
        std::fputs(HELP, stderr);
        return 2;
    }
    // The picture's pixels are llvmpipe's: pinned as the golden tests pin them.
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 0);
    std::string error;
    // The script is read first, so a mistake in it is reported before the map is opened.
    if (!s_options.agents.empty()) {
#ifdef OV_MAP_VIEW_AGENTS
        if (!ReadAgents(&error)) {
            std::fprintf(stderr, "OvMapView: %s\n", error.c_str());
            return 1;
        }
#else
        std::fprintf(stderr, "OvMapView: -agents needs a tree configured with the tests\n");
        return 1;
#endif
    }
    if (!s_source.Open(s_options.source.c_str(), s_options.map.c_str(), &error)) {
        std::fprintf(stderr, "OvMapView: %s\n", error.c_str());
        return 1;
    }
    // Needs the opened source, as the figure is added to its copy, and must precede the load that
    // starts the townsfolk.
    if (!s_options.agents.empty() && !s_source.AddFigure()) {
        std::fprintf(stderr, "OvMapView: cannot put the townsfolk's figure into the archive's copy\n");
        return 1;
    }
    int status;
    if (!s_options.png.empty()) {
        // A map that does not load says why (the window's log goes to stderr too).
        LogAddHandler(&LogErrors);
        status = WritePicture();
        ModelShutdown();
        LogRemoveHandler(&LogErrors);
    } else {
        // A quit signal is answered with EventQuit, so Ctrl+C and SIGTERM end the window run
        // through the event system.
        ExeQuitSignalsWatch(&EventQuit);
        if (EventContextCreate(&OnCreate, 0, nullptr, nullptr))
            ExeRun();
        status = OsGetExitStatus();
    }
    // Closed after both kinds of run, since the scene loads its map by the name this source gives.
    s_source.Close();
    return status;
}
