// OvCtlGallery: the control gallery in the render window, on the OpenGL ES 3
// device, for a person to use: click, drag, scroll, type and switch tabs.
// The event context runs the frame system with SDL's input as the game does;
// closing the window, Escape, Ctrl+C or SIGTERM quits.
//
// The gallery's fonts and strings are made at start-up and written to a
// private folder in the user's runtime folder, which goes again at the end.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsProcess.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Text/Text.h"
#include "Tools/CtlGallery/CtlGallery.h"
#include "Tools/ToolWindow.h"

namespace {

constexpr u32 WIDTH = 1280;
constexpr u32 HEIGHT = 720;
constexpr u32 FRAME_RATE = 60;

const char HELP[] =
    "usage: OvCtlGallery [-help]\n"
    "\n"
    "Shows every generic control of the interface in one window, in the game's\n"
    "own look, drawn by the OpenGL ES 3 device: buttons, check boxes and radio\n"
    "buttons, static and mark-up text, a slider and progress bars, scroll bars,\n"
    "a scroll view, tabs, a frame list, a model view, a list, a drop list, a\n"
    "message dialog, single- and multi-line edits, and the input method's\n"
    "candidate and reading windows (played by the gallery, not by the system's\n"
    "input method). Tab moves the key focus; Escape, closing the window, Ctrl+C\n"
    "or SIGTERM quits.\n"
    "\n"
    "The model module is not built yet: the model view shows the lit test cube\n"
    "of its shared fake, which this program links in its place.\n";

struct ContentFile {
    const char* name;
    std::string CtlGalleryContent::*bytes;
};
constexpr ContentFile FILES[] = {
    {"Body.fnt", &CtlGalleryContent::bodyFont},
    {"Title.fnt", &CtlGalleryContent::titleFont},
    {"Strings.txt", &CtlGalleryContent::strings},
};

std::string s_folder;
std::u16string s_paths[3];

// The content in a folder of its own that only this user can reach.
bool WriteContent(const CtlGalleryContent& content) {
    wchar runtime[MAX_PATH];
    PathGetRuntimeDir(runtime, arrsize(runtime));
    const std::string folder = ToolNarrow(runtime) + "/OvCtlGallery-" + std::to_string(getpid());
    if (!OsCreatePrivateFolder(folder.c_str())) {
        std::fprintf(stderr, "OvCtlGallery: cannot make the private folder %s\n", folder.c_str());
        return false;
    }
    s_folder = folder;
    for (u32 i = 0; i < arrsize(FILES); ++i) {
        const std::string path = s_folder + "/" + FILES[i].name;
        const std::string& bytes = content.*FILES[i].bytes;
        if (!OsReplacePrivateFile(path.c_str(), bytes.data(), bytes.size(), 0600)) {
            std::fprintf(stderr, "OvCtlGallery: cannot write %s\n", path.c_str());
            return false;
        }
        s_paths[i] = ToolWide(path);
    }
    return true;
}

void RemoveContent() {
    for (const std::u16string& path : s_paths) {
        if (!path.empty())
            OsDeleteFile(path.c_str());
    }
    if (!s_folder.empty())
        OsRemoveDirectory(ToolWide(s_folder).c_str());
}

void OnQuit(const EventInfo*, const void*) {
    FrameSystemShutdown();
    CtlGalleryShutdown();
}

void OnCreate(const EventInfo*, const void*) {
    EventSetFrameRate(FRAME_RATE);
    HGrDevice device = ToolWindowOpen(u"OvCtlGallery", u"Orvane control gallery", WIDTH, HEIGHT);
    if (!device)
        return;
    FrameSystemInit(device);
    HandleClose(device);

    ToolWindowRegisterTextAndEscape();
    EventRegisterHandler(EVENT_QUIT, &OnQuit, 0);

    CtlGalleryDefineText({s_paths[0].c_str(), s_paths[1].c_str(), s_paths[2].c_str()});
    CtlGalleryCreate(0, {0, 0});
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
        const bool help = !std::strcmp(argv[i], "-help") || !std::strcmp(argv[i], "--help");
        std::fputs(HELP, help ? stdout : stderr);
        return help ? 0 : 2;
    }

    CtlGalleryContent content;
    std::string error;
    if (!CtlGalleryMakeContent(&content, &error)) {
        std::fprintf(stderr, "OvCtlGallery: %s\n", error.c_str());
        return 1;
    }
    if (!WriteContent(content)) {
        RemoveContent();
        return 1;
    }
    ExeQuitSignalsWatch(&EventQuit);
    if (EventContextCreate(&OnCreate, 0, nullptr, nullptr))
        ExeRun();
    RemoveContent();
    return OsGetExitStatus();
}
