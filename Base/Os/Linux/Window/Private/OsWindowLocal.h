// Internals of the dialog windows. SDL and FreeType types stop here.
#pragma once

#include <SDL2/SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "Base/Os/OsWindow.h"
#include "Base/Rtl/RtlArray.h"

// The fonts of fonts-dejavu-core.
constexpr const char OS_WINDOW_FONT_REGULAR[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char OS_WINDOW_FONT_BOLD[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char OS_WINDOW_FONT_FIXED[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Window styles, as the captions they stand for.
enum : u32 {
    OS_WINDOW_STYLE = 0x10C20000,          // visible, caption, minimise box
    OS_WINDOW_STYLE_SYSMENU = 0x00080000,  // with the system menu
};

struct OsWindowFont {
    FT_Face face;     // null when the font file could not be read: nothing is drawn
    i32 height;       // 96-dpi units; negative = character height
    bool bold;
    bool underline;
    bool fixed;       // DejaVu Sans Mono
    i32 ascent;       // pixels at the window's DPI
    i32 descent;
};

struct OsWindowData {
    TGrowArray<u8> bits;  // the back buffer: top-down rows of blue, green, red
    u32 width;        // client size rounded up to OS_WINDOW_SIZE_ALIGN
    u32 height;
    TGrowArray<OsWindowFont> fonts;
    bool painting;
    OsWindow* owner;
    u32 baseWidth;    // requested client size in 96-dpi units
    u32 baseHeight;
    u32 dpi;
    u32 style;
    SDL_Window* hwnd; // null when closed
    u32 timerMs;      // 0 = no timer
    u32 timerDue;     // SDL ticks
};

OsWindowData* OsWindowGetData(u32 index);
OsWindowData* OsWindowDataOf(const OsWindow* owner);

// Fonts at the window's DPI (again after a DPI change), and their release.
void OsWindowCreateFont(const OsWindowData* data, OsWindowFont* font);
void OsWindowFreeFont(OsWindowFont* font);
void OsWindowFreeFontLibrary();

// The primary display's DPI (the smaller axis), 96 when unknown. Tests pin it
// with a nonzero value.
u32 OsWindowDisplayDpi();
void OsWindowSetDpiForTests(u32 dpi);

// While a message box is open only its window takes input; -1 = none.
// Returns the index before (a box over a box restores it).
int OsWindowSetModal(int index);

// Tests see what OsMessageBox would show instead of a modal window; null
// restores the window.
using OsMessageBoxHook = void (*)(const char* title, const char* text);
void OsMessageBoxSetHookForTests(OsMessageBoxHook hook);

// The procedure of a dialog window's messages; public for tests.
void OsWindowProc(u32 index, const OsWinMsg& msg);
void OsWindowPaint(OsWindowData* data, bool fromWmPaint);
