// OvModelView: one model from a folder or an archive, played and drawn on
// the OpenGL ES 3 device; in a window until it is closed (Escape, Ctrl+C or
// SIGTERM too), or headless into a PNG with -png.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "Base/Os/OsProcess.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/GrDdi.h"
#include "Tools/ModelView/ModelView.h"
#include "Tools/ModelView/ModelViewComposite.h"
#if OV_MODEL_VIEW_COMPOSITES
#include "Fakes/FakeCharCli.h"
#include "Ov/Char/Char.h"
#endif
#include "Tools/ToolPicture.h"
#include "Tools/ToolWindow.h"

namespace {

// Turns the command line into file-level state, resolves the source to a model name, then shows
// the model headless or in a window. main fills s_options, s_fileName and s_partNames first; both
// routes then load through LoadModel and play the shot before the first draw. The picture route
// runs straight through WritePicture, while the window route is driven by events: OnCreate builds
// device and scene and registers the handlers, OnFrame animates, and OnQuit tears down. Teardown
// order matters in both: the scene goes before the composite, and the archive is closed last.
constexpr u32 WINDOW_WIDTH = 960;
constexpr u32 WINDOW_HEIGHT = 720;
// 4:3 like the window (960x720), so a shot is framed with the same aspect in both.
constexpr u32 PICTURE_WIDTH = 640;
constexpr u32 PICTURE_HEIGHT = 480;
constexpr u32 FRAME_RATE = 60;

const char HELP[] =
    "usage: OvModelView <folder|archive> <model> [-parts a,b,c] [-seq id] [-t seconds] [-far] [-png out]\n"
    "\n"
    "Shows a model file: <model> is a file in <folder>, or a file id (decimal\n"
    "or 0x hex) in <archive>. -seq plays that sequence (else the first), -t\n"
    "plays it that many seconds before the picture or the window starts.\n"
    "Without -png the model animates in a window until it is closed (or\n"
    "Escape, Ctrl+C, SIGTERM); with -png it is drawn headless into a PNG.\n"
    "-far shows the model far away, drawn as its impostor (a picture on a quad).\n"
    "-parts shows a composite: <model> is its composited skeleton and the\n"
    "parts are files of <folder> (or file ids of <archive>) combined on it.\n"
    "\n"
    "       OvModelView <archive> -composite <appearance> [-items id[:dye[:byte]],...] [-png out]\n"
    "       OvModelView <archive> -monster <model> [-look word] [-png out]\n"
    "\n"
    "-composite shows a player put together from the archive's composite data:\n"
    "<appearance> is the packed appearance word (race, sex, profession, face,\n"
    "hair and skin), -items the composite items it wears, each with its dye\n"
    "(0 or none: its own colours) and dye byte (1 when left out; 0 takes the\n"
    "dye as a packed colour shift). -monster shows a monster of a class whose\n"
    "record names <model> (a file id); -look is its agent's look word (hue,\n"
    "saturation and lightness in the low three bytes), which shifts its skin.\n";

// source and model stay text until ModelViewOpenSource resolves them, as a folder and an archive
// read the model differently. An empty png selects the window.
struct Options {
    std::string source, model, png;
    std::vector<std::string> parts;
    ModelViewShot shot;
    bool composite = false;  // -composite or -monster
    ModelViewCompositeOrder order;
    // Kept outside the order because they do not reach the composite directly: main writes them
    // into the character client's records, and the order carries only the class and agent ids.
    u32 monsterModel = 0, look = 0;
};

// The monster's class and its agent: the viewer plays the character client's part.
constexpr u32 MONSTER_CLASS = 0x20000000;
// Not 0, which in the order means no agent and so no look word.
constexpr u32 MONSTER_AGENT = 1;
// The look word's top byte; the three bytes below it come from -look.
constexpr u32 LOOK_SIZE_FULL = 0x64000000;

// Base 0 takes decimal, 0x hex and, with a leading 0, octal. Trailing characters, empty text and
// values above 32 bits are refused: 0xFFFFFFFF passes, 0x100000000 does not. On failure *value is
// left as it was.
bool ParseWord(const char* text, u32* value) {
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, 0);
    if (!*text || *end || parsed > 0xFFFFFFFFull)
        return false;
    *value = (u32)parsed;
    return true;
}

// Written by main before either route starts; the event handlers take no user data here, so they
// read their input from these.
Options s_options;
std::u16string s_fileName;
std::vector<std::u16string> s_partNames;

// Owned here rather than by the scene, since it has to be closed after the scene has given up the
// composite's model.
HandleRec* s_composite = nullptr;

// The model, the composite of the skeleton and its parts, or a composite of
// the composite data.
bool LoadModel(ModelViewScene* scene) {
    if (s_options.composite) {
        // The scene takes over this handle in Show, so it is not closed here; the composite behind
        // it stays in s_composite.
        HModel model = nullptr;
        HandleCloseSafe(s_composite);
        s_composite = ModelViewCompositeMake(s_options.order, &model);
        scene->Show(model);
        return model && ModelIsLoaded(model);
    }
    if (s_options.parts.empty())
        return scene->Load(s_fileName.c_str());
    return scene->LoadComposite(s_fileName.c_str(), s_partNames);
}
HGrDevice s_device;
std::unique_ptr<ModelViewScene> s_scene;

bool ParseArgs(int argc, char** argv, Options* options) {
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches none of the value branches and
        // falls through to the '-' test, which rejects it.
        const bool hasValue = i + 1 < argc;
        if (arg == "-seq" && hasValue)
            options->shot.sequenceId = (u32)std::strtoul(argv[++i], nullptr, 0);
        else if (arg == "-t" && hasValue)
            options->shot.seconds = std::strtof(argv[++i], nullptr);
        else if (arg == "-far") {
            // Ten times the distance that frames the model; the impostor flag then puts the switch
            // distance just inside that.
            options->shot.distance = 10;
            options->shot.impostor = true;
        } else if (arg == "-png" && hasValue) {
            options->png = argv[++i];
        } else if (arg == "-parts" && hasValue) {
            const std::string list = argv[++i];
            // Empty entries are skipped: "a,,b" gives a and b. Running while at <= size covers the
            // last entry, where comma is clamped to the size and the next at lands one past it,
            // ending the loop.
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                if (comma > at)
                    options->parts.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        } else if (arg == "-composite" && hasValue) {
            options->composite = true;
            if (!ParseWord(argv[++i], &options->order.appearance))
                return false;
        } else if (arg == "-items" && hasValue) {
            if (!ModelViewCompositeParseItems(argv[++i], &options->order.items))
                return false;
        } else if (arg == "-monster" && hasValue) {
            options->composite = true;
            options->order.monster = true;
            // 0 is refused along with unreadable text, so a monster order has a non-zero model
            // file id.
            if (!ParseWord(argv[++i], &options->monsterModel) || !options->monsterModel)
                return false;
        } else if (arg == "-look" && hasValue) {
            if (!ParseWord(argv[++i], &options->look))
                return false;
        } else if (arg[0] == '-')
            return false;
        else
            plain.push_back(arg);
    }
    // Written as a negated range so that NaN, which fails both comparisons, is rejected together
    // with negative times and those of an hour or more.
    if (!(options->shot.seconds >= 0 && options->shot.seconds < 3600))
        return false;
    if (options->composite) {
        // The composite's files are the archive's: a model of its own or parts make no sense here.
        if (plain.size() != 1 || !options->parts.empty())
            return false;
        options->source = plain[0];
        // ModelViewOpenSource needs some id to look up in the archive. Here it only proves that
        // the archive holds the composite data; LoadModel does not load s_fileName for a
        // composite.
        options->model = "13290";  // the composite data file
        return true;
    }
    // Items and a look word belong to composites, so giving them with a plain model is a usage
    // error.
    if (plain.size() != 2 || !options->order.items.empty() || options->look)
        return false;
    options->source = plain[0];
    options->model = plain[1];
    return true;
}

// Returns the exit status: 1 without a device or when the PNG cannot be written, else 0. A model
// that does not load is reported but still drawn as a placeholder and saved.
int WritePicture() {
    // The window logs its failures to stderr; the picture does the same.
    LogAddHandler(&ToolWindowLogErrors);
    // Declared before the scene so that it is destroyed after it: the scene's models and light
    // need the picture's device while they are released.
    ToolPicture picture(PICTURE_WIDTH, PICTURE_HEIGHT);
    if (!picture.Ok()) {
        std::fprintf(stderr, "OvModelView: no headless OpenGL ES 3 device\n");
        return 1;
    }
    // One picture: the materials are made before it is drawn.
    ModelForceMaterialLoad(true);
    ModelViewScene scene(PICTURE_WIDTH, PICTURE_HEIGHT);
    if (!LoadModel(&scene))
        std::fprintf(stderr, "OvModelView: %s gives no model (see the log); drawn as a placeholder\n",
                     s_options.model.c_str());
    scene.Play(s_options.shot);
    scene.Draw();
    // The pixels are copied out before the frame is ended, and written to disk only afterwards.
    const std::vector<u32> pixels = picture.Capture();
    GrDeviceEndFrame(picture.Device());
    ModelForceMaterialLoad(false);
    if (!ModelViewWritePng(s_options.png.c_str(), pixels.data(), PICTURE_WIDTH, PICTURE_HEIGHT)) {
        std::fprintf(stderr, "OvModelView: cannot write %s\n", s_options.png.c_str());
        return 1;
    }
    return 0;
}

void OnFrame(const EventInfo* info, const void* data) {
    if (!s_scene)
        return;
    // The frame event carries the elapsed milliseconds; data of another size counts as no time
    // passed.
    const u32 ms = info->bytes == sizeof(u32) ? *(const u32*)data : 0;
    GrDeviceValidate(nullptr);
    // Capped at a quarter of a second, so after a stall of 1000 ms the animation moves on by 0.25
    // s instead of jumping.
    s_scene->Advance((float)(ms < 250 ? ms : 250) / 1000.0f);
    s_scene->Draw();
    GrDeviceEndFrame(nullptr);
}

void OnKeyDown(const EventInfo* info, const void* data) {
    if (info->bytes == sizeof(EventKeyRecord) && ((const EventKeyRecord*)data)->key == OS_KEY_ESCAPE)
        EventPostQuit();
}

// Releases in dependency order: the scene with its model, the composite, the model engine, and
// last the device they were made on. The emptied s_scene also makes a late OnFrame return at once.
void OnQuit(const EventInfo*, const void*) {
    s_scene.reset();
    HandleCloseSafe(s_composite);
    s_composite = nullptr;
    ModelShutdown();
    HandleCloseSafe(s_device);
    s_device = nullptr;
}

// Runs when the event context is created. The device is validated before the scene is built on it,
// and the handlers are registered last, so the first frame finds a loaded scene that is already
// playing.
void OnCreate(const EventInfo*, const void*) {
    EventSetFrameRate(FRAME_RATE);
    s_device = ToolWindowOpen(u"OvModelView", u"Orvane model viewer", WINDOW_WIDTH, WINDOW_HEIGHT);
    if (!s_device)
        return;
    GrDeviceValidate(s_device);
    s_scene = std::make_unique<ModelViewScene>(WINDOW_WIDTH, WINDOW_HEIGHT);
    if (!LoadModel(s_scene.get()))
        std::fprintf(stderr, "OvModelView: %s gives no model (see the log); shown as a placeholder\n",
                     s_options.model.c_str());
    s_scene->Play(s_options.shot);
    EventRegisterHandler(EVENT_FRAME, &OnFrame, 0);
    EventRegisterHandler(EVENT_KEY_DOWN, &OnKeyDown, 0);
    EventRegisterHandler(EVENT_QUIT, &OnQuit, 0);
}

}  // namespace

int main(int argc, char** argv) {
    ExeQuitSignalsBlock();
    BaseStaticInit();
    GrStaticInit();
    EventStaticInit();
    // Looked for before parsing, because ParseArgs would reject -help as an unknown option.
    // Asked-for help goes to stdout with status 0; a usage error prints the same text to stderr
    // with status 2.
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
    // Textures named by the model and the picture's pixels are llvmpipe's:
    // pinned as the golden tests pin them.
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 0);
    HArchive archive = nullptr;
    std::string error;
    s_fileName = ModelViewOpenSource(s_options.source.c_str(), s_options.model.c_str(), &archive, &error);
    if (s_fileName.empty()) {
        std::fprintf(stderr, "OvModelView: %s\n", error.c_str());
        return 1;
    }
    // A folder leaves archive null, and the composite data is read from the default archive.
    if (s_options.composite && !archive) {
        std::fprintf(stderr, "OvModelView: composites come from an archive, not a folder\n");
        return 1;
    }
    if (s_options.order.monster) {
#if OV_MODEL_VIEW_COMPOSITES
        // A class record with just the model file and a level set, the other words 0. It must be
        // in place before LoadModel, since making the monster looks up its class and agent there.
        std::array<u32, 8> words = {};
        words[CHAR_CLASS_WORD_MODEL_FILE] = s_options.monsterModel;
        words[CHAR_CLASS_WORD_LEVEL] = 1;
        FakeCharCliGet().classes[MONSTER_CLASS] = words;
        FakeCharCliGet().agentClasses[MONSTER_AGENT] = MONSTER_CLASS;
        // The mask keeps -look out of the size byte: 0x12345678 becomes 0x64345678.
        FakeCharCliGet().modelValues[MONSTER_AGENT] = LOOK_SIZE_FULL | (s_options.look & 0xFFFFFF);
        s_options.order.classId = MONSTER_CLASS;
        s_options.order.agent = MONSTER_AGENT;
#else
        std::fprintf(stderr, "OvModelView: -monster needs the test fakes (a build with OV_TESTS)\n");
        return 1;
#endif
    }
    for (const std::string& part : s_options.parts) {
        // The archive is already open, so an id is turned straight into a path; only folder parts
        // go through ModelViewOpenSource again.
        if (archive) {
            wchar name[FILE_ID_PATH_CHARS] = {};
            FileIdToPath((u32)std::strtoul(part.c_str(), nullptr, 0), name);
            s_partNames.push_back(name);
            continue;
        }
        // Only fills the parameter: the source is a folder on this path, so there is no archive to
        // close.
        HArchive none = nullptr;
        s_partNames.push_back(ModelViewOpenSource(s_options.source.c_str(), part.c_str(), &none, &error));
    }
    int status;
    if (!s_options.png.empty()) {
        status = WritePicture();
        // WritePicture has returned, so its scene is gone and the composite can follow. The window
        // route does the same in OnQuit.
        HandleCloseSafe(s_composite);
        s_composite = nullptr;
        ModelShutdown();
    } else {
        ExeQuitSignalsWatch(&EventQuit);
        if (EventContextCreate(&OnCreate, 0, nullptr, nullptr))
            ExeRun();
        status = OsGetExitStatus();
    }
    if (archive) {
        // The default is cleared before the handle is closed, so that it does not keep naming a
        // closed archive.
        FileArchiveSetDefault(nullptr);
        HandleClose(archive);
    }
    return status;
}
