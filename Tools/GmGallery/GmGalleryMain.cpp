// OvGmGallery: the game control gallery in the render window, on the OpenGL
// ES 3 device, with the data set's UI art and texts. They are written at
// start-up into an archive in a private folder of the user's runtime folder,
// which goes again at the end; a test run hands it over painted (UiDataShared.h).
// --shot <file> writes the screen to a PNG after a few frames and quits;
// closing the window, Escape, Ctrl+C or SIGTERM quits.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsProcess.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeSkillTable.h"
#include "Ov/Ui/UiIcon.h"
#include "Tools/GmGallery/GmGallery.h"
#include "Tools/GmGallery/GmGalleryBarFakes.h"
#include "Tools/GmGallery/GmGalleryItemFakes.h"
#include "Tools/ModelView/ModelView.h"
#include "Tools/ToolWindow.h"
#include "Tools/UiData/UiDataShared.h"

namespace {

constexpr u32 FRAME_RATE = 60;
// Frames drawn before the shot: the art loads as the first frames ask for it.
constexpr u32 SHOT_FRAMES = 60;

const char HELP[] =
    "usage: OvGmGallery [--kit | --kit-split] [--shot <file>] [-help]\n"
    "\n"
    "Shows the in-game controls on one screen, in the game's dialog chrome and\n"
    "with the data set's art, over a synthetic table of 20 skills: the skills\n"
    "in every frame kind, a skill bar with a charge, a recharge, a blocked, a\n"
    "greyed, a combo, a lasting, a hovered and an empty slot, list rows in\n"
    "each selection look, badge rows, the virtual joystick at rest and pushed,\n"
    "guild tabards, a map image, dye and guild colour pickers, item slots\n"
    "in their looks and the agent labels of a player, a hero and a henchman.\n"
    "--kit shows the kit page instead: gold displays in their styles, a gold\n"
    "edit and the gold amount dialog; --kit-split the same page with the stack\n"
    "split dialog.\n"
    "--shot writes the screen to a PNG file and quits.\n";

std::string s_folder;
std::u16string s_archivePath;
HArchive s_archive;
// Points into argv, so it stays valid until main returns. Null means no shot was asked for, and
// then ShotProc counts no frames.
const char* s_shot;
bool s_kit, s_kitSplit;
u32 s_frames;
bool s_shotFailed;
// Filled by OpenArt before the event context exists. OnCreate later passes its size to the text
// set-up, so the count matches the string files written.
std::vector<std::string> s_strings;

// Writes through s_archive itself, so it works before that archive is made the default. A false
// return travels up through OpenArt to main.
bool Put(u32 fileId, const u8* bytes, size_t size) {
    HFile out = FileOpenIdEx(s_archive, fileId, 0, FILE_OPEN_WRITE, nullptr);
    if (!out) {
        std::fprintf(stderr, "OvGmGallery: cannot write the file %u into the archive\n", fileId);
        return false;
    }
    FileWrite(out, bytes, (u32)size);
    HandleClose(out);
    return true;
}

// Does not clean up after itself on failure: whatever was made so far stays recorded in s_folder,
// s_archivePath and s_archive, and main runs CloseArt on the failing path as well.
bool OpenArt() {
    wchar runtime[MAX_PATH];
    PathGetRuntimeDir(runtime, arrsize(runtime));
    // The process id keeps galleries running side by side in separate folders: process 4242 gets a
    // folder ending in OvGmGallery-4242.
    const std::string folder = ToolNarrow(runtime) + "/OvGmGallery-" + std::to_string(getpid());
    if (!OsCreatePrivateFolder(folder.c_str())) {
        std::fprintf(stderr, "OvGmGallery: cannot make the private folder %s\n", folder.c_str());
        return false;
    }
    // Recorded only once the folder has been made, so CloseArt does not try to remove one that
    // this run failed to create.
    s_folder = folder;
    s_archivePath = ToolWide(folder + "/Ov.dat");
    s_archive = FileArchiveOpen(s_archivePath.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    if (!s_archive) {
        std::fprintf(stderr, "OvGmGallery: cannot open the archive in %s\n", folder.c_str());
        return false;
    }
    for (const UiDataFile& file : UiDataShared()) {
        if (!Put(file.fileId, file.bytes.data(), file.bytes.size()))
            return false;
    }
    std::vector<u8> font;
    std::string error;
    if (!GmGalleryMakeFont(&font, &error)) {
        std::fprintf(stderr, "OvGmGallery: %s\n", error.c_str());
        return false;
    }
    if (!Put(GM_GALLERY_FONT_FILE_ID, font.data(), font.size()))
        return false;
    s_strings = GmGalleryMakeStrings();
    // A string's file id follows from its position: the third one, i = 2, goes to
    // GM_GALLERY_STRING_FILE_ID + 2. Reordering the list therefore changes the ids.
    for (u32 i = 0; i < s_strings.size(); ++i)
        if (!Put(GM_GALLERY_STRING_FILE_ID + i, (const u8*)s_strings[i].data(), s_strings[i].size()))
            return false;
    // Comes last, so an archive that could not be filled completely does not become the default.
    FileArchiveSetDefault(s_archive);
    return true;
}

// Each step tests its own state, so this works after a partial OpenArt too. The order matters: the
// archive stops being the default before its handle closes, and the file is deleted before the
// folder that holds it.
void CloseArt() {
    if (s_archive) {
        FileArchiveSetDefault(nullptr);
        HandleClose(s_archive);
    }
    if (!s_archivePath.empty())
        OsDeleteFile(s_archivePath.c_str());
    if (!s_folder.empty())
        OsRemoveDirectory(ToolWide(s_folder).c_str());
}

int ShotProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The counter moves only at a frame's end and only when a shot is wanted. Testing for equality
    // makes the capture happen once: frames that still arrive after the quit is posted count 61,
    // 62 and so on, and do not match.
    if (hdr->msgId == FRAME_MSG_FRAME_END && s_shot && ++s_frames == SHOT_FRAMES) {
        GrDeviceFlush(nullptr);
        // One 32-bit word per pixel, as the ARGB8888 capture needs. The cast makes the product a
        // size_t before it is computed.
        std::vector<u32> pixels((size_t)GM_GALLERY_WIDTH * GM_GALLERY_HEIGHT);
        const u32 dims[2] = {GM_GALLERY_WIDTH, GM_GALLERY_HEIGHT};
        void* levels[1] = {pixels.data()};
        GrDeviceCaptureScreen(nullptr, GR_FORMAT_ARGB8888, dims, levels);
        if (!ModelViewWritePng(s_shot, pixels.data(), GM_GALLERY_WIDTH, GM_GALLERY_HEIGHT)) {
            std::fprintf(stderr, "OvGmGallery: cannot write %s\n", s_shot);
            s_shotFailed = true;
        }
        EventPostQuit();
    }
    return FrameDefProc(hdr, msg, out);
}

// Registered by OnCreate only after the window and the frame system are up, so it has nothing to
// undo when the device could not be opened.
void OnQuit(const EventInfo*, const void*) {
    // The item icons' cache holds textures of the window's device.
    UiIconShutdown();
    FrameSystemShutdown();
}

void OnCreate(const EventInfo*, const void*) {
    EventSetFrameRate(FRAME_RATE);
    HGrDevice device =
        ToolWindowOpen(u"OvGmGallery", u"Orvane game control gallery", GM_GALLERY_WIDTH, GM_GALLERY_HEIGHT);
    if (!device)
        return;
    wchar fontName[FILE_ID_PATH_CHARS];
    FileIdToPath(GM_GALLERY_FONT_FILE_ID, fontName);
    GmGalleryDefineText(fontName, (u32)s_strings.size());
    FrameSystemInit(device);
    // Gives up the handle that ToolWindowOpen returned; nothing below uses it.
    HandleClose(device);
    ToolWindowRegisterTextAndEscape();
    EventRegisterHandler(EVENT_QUIT, &OnQuit, 0);
    GmGalleryScriptItems();
    GmGalleryScriptBars();
    // Either kit option builds the kit page, and --kit-split adds the split dialog to it. Giving
    // both options therefore shows the same as --kit-split alone; the gallery page appears only
    // when neither is set.
    if (s_kit || s_kitSplit)
        GmGalleryCreateKit(0);
    if (s_kitSplit)
        GmGalleryKitShowSplit();
    if (!s_kit && !s_kitSplit)
        GmGalleryCreate(0);
    // Exists to receive the frame-end message for ShotProc. It is created on every run, but
    // without --shot it just passes messages on to FrameDefProc.
    const FrameId shot = FrameCreate(0, 0, GM_GALLERY_CODE_FIRST - 1, &ShotProc, nullptr, nullptr);
    FrameRegisterMessage(shot, FRAME_MSG_FRAME_END);
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread exists, so that every thread inherits the mask.
    ExeQuitSignalsBlock();
    BaseStaticInit();
    GrStaticInit();
    EventStaticInit();
    TextStaticInit();
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) {
            s_shot = argv[++i];
            continue;
        }
        // Index 5 is the character just after "--kit": the terminating zero for --kit, which sets
        // s_kit, and '-' for --kit-split, which sets s_kitSplit.
        if (!std::strcmp(argv[i], "--kit") || !std::strcmp(argv[i], "--kit-split")) {
            (argv[i][5] ? s_kitSplit : s_kit) = true;
            continue;
        }
        // Also reached by a --shot with no file after it, which prints the usage to stderr and
        // returns 2. These returns come before OpenArt, so there is no folder to remove yet.
        const bool help = !std::strcmp(argv[i], "-help") || !std::strcmp(argv[i], "--help");
        std::fputs(HELP, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    FakeSkillTableInstall();
    if (!OpenArt()) {
        CloseArt();
        return 1;
    }
    // The quit signals blocked at the top of main now lead to EventQuit, so Ctrl+C ends the run by
    // way of CloseArt instead of leaving the folder behind.
    ExeQuitSignalsWatch(&EventQuit);
    if (EventContextCreate(&OnCreate, 0, nullptr, nullptr))
        ExeRun();
    CloseArt();
    // A picture that could not be written makes the program fail even though the event loop itself
    // ended normally.
    if (s_shotFailed)
        return 1;
    return OsGetExitStatus();
}
