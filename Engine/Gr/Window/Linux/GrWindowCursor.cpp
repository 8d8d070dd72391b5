// The render window's own cursor image.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "GrWindowInt.h"

namespace {

// Turns a cursor image of fixed size into 32-bit ARGB and hands it to SDL as the window's cursor.
// SetCursorImage first drops the previous cursor through ResetCursor, then converts into a stack
// buffer, and shows the result only when each step succeeds. After a refused format or a failed
// SDL call the cursor stays hidden and m_cursor stays null.
constexpr u32 CURSOR_PIXELS = WIN_CURSOR_SIZE * WIN_CURSOR_SIZE;
// Alpha below this shows what is under the cursor.
constexpr u8 CURSOR_OPAQUE_ALPHA = 128;

u32 Expand565(u16 c) {
    const u32 r = (c >> 11) & 0x1f;
    const u32 g = (c >> 5) & 0x3f;
    const u32 b = c & 0x1f;
    // Repeating a channel's top bits in its low ones takes a full channel to 255 and keeps zero at
    // 0: 0x8410 has r 16, g 32, b 16 and gives 0x848284.
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

}  // namespace

bool GrWindowCursorPixels(u32 format, const void* colorBits, const u8* alpha, u32 argb[CURSOR_PIXELS]) {
    if (format != GR_FORMAT_ARGB8888 && format != GR_FORMAT_RGB565)
        return false;
    for (u32 i = 0; i < CURSOR_PIXELS; ++i) {
        u32 rgb;
        if (format == GR_FORMAT_ARGB8888) {
            std::memcpy(&rgb, (const u8*)colorBits + i * 4, 4);
            rgb &= 0xffffff;
        } else {
            u16 c;
            std::memcpy(&c, (const u8*)colorBits + i * 2, 2);
            rgb = Expand565(c);
        }
        argb[i] = alpha[i] < CURSOR_OPAQUE_ALPHA ? 0 : 0xff000000u | rgb;
    }
    return true;
}

void CWin32Window::ResetCursor() {
    if (m_cursor) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(m_cursor);
        m_cursor = nullptr;
    }
    // No cursor over the window until the device sets one.
    SDL_ShowCursor(SDL_DISABLE);
}

void CWin32Window::SetCursorImage(u32 format, const void* colorBits, const u8* alpha, const u32 hotSpot[2]) {
    ResetCursor();
    ASSERT(colorBits && alpha && hotSpot);
    u32 pixels[CURSOR_PIXELS];
    if (!GrWindowCursorPixels(format, colorBits, alpha, pixels))
        return;
    // The surface borrows pixels without copying them, so the array must outlive it; the surface
    // is freed below while the array is still in scope.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, WIN_CURSOR_SIZE, WIN_CURSOR_SIZE, 32,
                                                              WIN_CURSOR_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    m_cursor = SDL_CreateColorCursor(surface, (int)hotSpot[0], (int)hotSpot[1]);
    SDL_FreeSurface(surface);
    if (!m_cursor)
        return;  // the video driver has no colour cursors: the window stays without one
    SDL_SetCursor(m_cursor);
    SDL_ShowCursor(SDL_ENABLE);
}
