// The download windows' toolkit: a dialog window whose controls draw
// themselves in software into the window's canvas. Control rectangles are in
// the window's design units; the window maps them to pixels.
#pragma once

#include <memory>
#include <vector>

#include "Base/Os/OsWindow.h"
#include "Base/Rtl/RtlTypes.h"

// Control flags.
enum : u32 {
    DNCTL_FLAG_DEFAULT = 0x01,
    DNCTL_FLAG_INITIAL_FOCUS = 0x04,
    DNCTL_FLAG_HOVERS = 0x08,
    DNCTL_FLAG_TAB_STOP = 0x10,
    DNCTL_FLAG_DRAWN_DEFAULT = 0x20,
    DNCTL_FLAG_PRESSED = 0x40,
    DNCTL_FLAG_FOCUSED = 0x80,
    DNCTL_FLAG_HOVERED = 0x100,
};

// Text flags.
enum : u32 {
    DN_TEXT_CENTER = 0x01,
    DN_TEXT_RIGHT = 0x02,
    DN_TEXT_VCENTER = 0x04,
    DN_TEXT_BOTTOM = 0x08,
    DN_TEXT_LINES = 0x10,
    DN_TEXT_BOLD = 0x20,
    DN_TEXT_UNDERLINE = 0x40,
    DN_TEXT_HEIGHT_18 = 0x80,
    DN_TEXT_HEIGHT_22 = 0x100,
    DN_TEXT_HEIGHT_36 = 0x200,
};

enum : u32 {
    DN_DLG_FONT_HEIGHTS = 4,
    DN_DLG_FONT_STYLES = 3,  // normal, bold, underlined
    DN_DLG_FONTS = DN_DLG_FONT_HEIGHTS * DN_DLG_FONT_STYLES,
    DN_BAR_ONE = 4096,       // a full bar
    DN_PERCENT_MAX = 100,
    DN_HOVER_TIMER_MS = 500,
    DN_PICTURE_BLOCK = 4,    // texels per side of a DXT1 block
    DN_PICTURE_MAX_SIDE = 2048,
    DN_SHINE_STEPS = 64,
};

// 0xAARRGGBB; alpha blends over what lies below.
using DnArgb = u32;

// A compressed picture: DXT1 blocks in rows from the top, compressed with the
// program's compressor (equal sizes: stored).
struct DnPicture {
    u32 width;   // multiples of 4
    u32 height;
    u32 compressedBytes;
    const u8* data;
    u32 expandedBytes;
};
// Texels top-down in 0xAARRGGBB (alpha 0 = transparent); empty when the
// record is malformed.
std::vector<DnArgb> DnPictureDecode(const DnPicture& picture);

// An embedded PNG or JPEG.
struct DnImage {
    const u8* data;
    u32 bytes;
};
// Decoded: top-down rows of red, green, blue, alpha.
struct DnImagePixels {
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> rgba;
};
// Fatal when the bytes do not decode: the images are the program's own.
DnImagePixels DnImageDecode(const DnImage& image);

class DnDlg;

// The canvas a control draws into while the window paints.
struct DnCanvas {
    DnDlg* dlg;
    u8* pixels;  // blue, green, red
    OsSize size;
    // A design coordinate in pixels.
    u32 PixelX(i32 x) const;
    u32 PixelY(i32 y) const;
    void Blend(u32 x, u32 y, DnArgb colour);
    void Fill(const OsRect& pixelRect, DnArgb colour);
    OsRect ToPixels(const OsRect& design) const;
};

class DnCtl {
public:
    virtual ~DnCtl() = default;
    virtual void Draw(DnCanvas& canvas) = 0;
    // Replaces the data (the text with its terminator, a 4-byte value).
    virtual void SetData(const void* data, u32 bytes);
    // The 4-byte value of the data, 0 when there is none.
    u32 Value() const;

    std::vector<u8> m_data;
    u32 m_flags = 0;
    u32 m_id = 0;
    OsRect m_rect = {};
};

// Controls; texts are copied.
std::unique_ptr<DnCtl> DnCtlButton(u32 id, const OsRect& rect, DnArgb face, DnArgb textColour, const wchar* text);
std::unique_ptr<DnCtl> DnCtlFill(const OsRect& rect, DnArgb colour);
std::unique_ptr<DnCtl> DnCtlFrame(const OsRect& rect, DnArgb colour);
std::unique_ptr<DnCtl> DnCtlShine(u32 id, const OsRect& rect, DnArgb low, DnArgb high);
std::unique_ptr<DnCtl> DnCtlPicture(u32 id, const OsRect& rect, const DnPicture& picture);
std::unique_ptr<DnCtl> DnCtlImage(u32 id, const OsRect& rect, const DnImage& image);
std::unique_ptr<DnCtl> DnCtlPattern(const OsRect& rect, const DnArgb* colours, u32 patternCount);
std::unique_ptr<DnCtl> DnCtlBar(u32 id, const OsRect& rect, DnArgb colour);
std::unique_ptr<DnCtl> DnCtlImageBar(u32 id, const OsRect& rect, DnArgb colour, const DnImage& fill);
std::unique_ptr<DnCtl> DnCtlPercentBar(u32 id, const OsRect& rect, DnArgb frame, DnArgb textColour);
std::unique_ptr<DnCtl> DnCtlText(u32 id, const OsRect& rect, DnArgb colour, u32 textFlags, const wchar* text);
std::unique_ptr<DnCtl> DnCtlLink(u32 id, const OsRect& rect, DnArgb colour, DnArgb focused, u32 textFlags,
                                 const wchar* text);

class DnDlg : public OsWindow {
public:
    virtual ~DnDlg();

    // OsWindow
    void OnInput(const OsMsg& osMsg) override;
    void OnDraw(u8* pixels, const OsSize& size) override;

    virtual void Activated() {}
    virtual void ButtonPressed(u32 id) { (void)id; }

    void DnDlgCreate(const wchar* title, u32 designWidth, u32 designHeight, u32 style);
    // Appends the controls, sets the initial focus and marks the window dirty.
    void DnDlgAddControls(std::vector<std::unique_ptr<DnCtl>> controls);
    void DnDlgClearControls();
    void DnDlgSetValue(u32 id, const void* data, u32 bytes);
    void DnDlgSetText(u32 id, const wchar* text);
    void DnDlgRepaint();
    void DnDlgDestroy();
    // Handles waiting messages and repaints; false once the window is closed
    // or the program is quitting (EventIsQuitting).
    bool DnDlgPump();
    bool DnDlgIsOpen();

    // Fonts by text flags; text is drawn in design units.
    void DrawText(DnCanvas& canvas, const OsRect& design, DnArgb colour, u32 textFlags, const wchar* text);

    u32 m_designWidth = 0;
    u32 m_designHeight = 0;
    u32 m_windowWidth = 0;  // 96-dpi units
    u32 m_windowHeight = 0;
    bool m_dirty = false;
    bool m_created = false;
    std::vector<std::unique_ptr<DnCtl>> m_controls;

private:
    DnCtl* Find(u32 id);
    DnCtl* HitTest(i32 x, i32 y, u32 needFlags);
    void MoveFocus(bool forward);
    void Click(DnCtl* ctl);
    u32 m_fonts[DN_DLG_FONTS] = {};
};

// A rectangle of the size centred in the area and moved inside the bounds.
OsRect DnDlgFitRect(const OsRect& area, const OsSize& size, const OsRect& bounds);

// Tests see every painted canvas (blue, green, red rows); null stops it.
using DnDlgCanvasHook = void (*)(const DnDlg* dlg, const u8* pixels, const OsSize& size);
void DnDlgSetCanvasHookForTests(DnDlgCanvasHook hook);

// The built-in synthetic pictures.
enum : u32 {
    DN_PICTURE_LOGO = 0,
    DN_PICTURE_FOLDER = 1,
    DN_PICTURE_CHECK = 2,
    DN_PICTURES = 3,
};
const DnPicture& DnPictureGet(u32 picture);

// The large splash's embedded images.
enum : u32 {
    DN_IMAGE_BACKGROUND = 0,  // JPEG
    DN_IMAGE_TITLE = 1,       // PNG
    DN_IMAGE_BAR_FILL = 2,    // PNG
    DN_IMAGES = 3,
};
const DnImage& DnImageGet(u32 image);
// Written by the build (Tools/SplashImages).
extern const DnImage DN_IMAGE_DATA[DN_IMAGES];

// The 4-colour background of the download windows.
extern const DnArgb DN_BACKGROUND_PATTERN[4];
// The download windows' common colours.
constexpr DnArgb DN_WHITE = 0xFFFFFFFF;
constexpr DnArgb DN_PANEL = 0x80000000;  // keeps white text legible over a picture
constexpr DnArgb DN_BUTTON_FACE = 0xFFD4D0C8;
constexpr DnArgb DN_BUTTON_TEXT = 0xFF000000;

enum : u32 {
    DN_DLG_WIDTH = 512,  // the design size of the error, choice and disc dialogs
    DN_DLG_HEIGHT = 360,
    DN_DLG_PASS_SLEEP_MS = 10,  // between pumps of a window's modal loop
};
// A line of text that a window shows.
constexpr unsigned DN_LINE_CHARS = 256;
