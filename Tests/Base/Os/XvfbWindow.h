// Top-level windows on a test's X server (XvfbDisplay), found by title.
// Tests that use it link X11.
#pragma once

#include <X11/Xlib.h>

#include <cstring>

inline int XvfbIgnoreErrors(Display*, XErrorEvent*) {
    return 0;  // a window that went between the listing and the question
}

// The mapped top-level window of that title, or 0.
inline Window XvfbFindWindow(Display* display, const char* title) {
    XSetErrorHandler(XvfbIgnoreErrors);
    Window root, parent, found = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(display, children[i], &name) && name && !std::strcmp(name, title))
            found = children[i];
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return found;
}

// Whether such a window is shown on DISPLAY's server, asked on a connection
// of its own; false while the server takes no client.
inline bool XvfbWindowShown(const char* title) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const bool found = XvfbFindWindow(display, title) != 0;
    XCloseDisplay(display);
    return found;
}
