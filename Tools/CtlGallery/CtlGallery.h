// The control gallery (Ov::ToolsCtlGallery): every generic control of the UI
// in one window, a grid of titled panels of one control group each, in the
// skin's look (Skin.h). OvCtlGallery shows it in the render window; its
// golden test draws it headless.
//
// The content it needs is made in memory: glyph ranges of DejaVu Sans and
// DejaVu Sans Bold (through Tools/FontRange) and a string file of its texts
// (Tools/StringFile). The caller puts them where the file layer reads them
// (OS files, or archive ids) and names them to CtlGalleryDefineText.
//
// Everything but CtlGalleryMakeContent runs on the game context's thread,
// after FrameSystemInit.
#pragma once

#include <string>

#include "Engine/Frame/FrameMsg.h"

struct CtlGalleryContent {
    std::string bodyFont;   // glyph range file: DejaVu Sans
    std::string titleFont;  // glyph range file: DejaVu Sans Bold
    std::string strings;    // string file of language 0
};

// False, with the reason, when a font cannot be read.
bool CtlGalleryMakeContent(CtlGalleryContent* content, std::string* error);

// Where the caller put the content: paths or archive id names.
struct CtlGalleryFiles {
    const wchar* bodyFont;
    const wchar* titleFont;
    const wchar* strings;
};

// Defines the fonts and the skin's text styles and registers the string
// file; once a context.
void CtlGalleryDefineText(const CtlGalleryFiles& files);

// The gallery in parent: at its bottom-left, of size (UI units); a size of
// 0 x 0 fills the parent and follows it. The gallery is a dialog: Tab moves
// the key focus among its controls.
FrameId CtlGalleryCreate(FrameId parent, FramePoint size);

// After the gallery is destroyed: frees the skin's pictures.
void CtlGalleryShutdown();
