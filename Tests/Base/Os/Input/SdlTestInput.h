// SDL input for the tests: a window on SDL's dummy video driver that the input
// layer reads, events pushed into SDL's queue for that window, and a virtual
// game controller. A refused SDL call is a test failure with SDL's error.
#pragma once

#include <SDL2/SDL.h>

#include "Base/Os/OsInput.h"

// Starts SDL's video and events on the dummy driver, opens a window of that
// size and starts the input layer on it; null when SDL refuses. Pad input is
// read in the background too: the dummy window never has the focus.
SDL_Window* SdlTestOpenWindow(int width, int height);
// Takes the input layer off the window, closes the window and quits SDL.
void SdlTestCloseWindow(SDL_Window* window);
// Everything SDL holds into the input layer's queue; quit (when given) tells
// whether a quit was asked for.
void SdlTestPump(int* quit = nullptr);

// Events for the window opened last.
void SdlTestPush(SDL_Event event);
void SdlTestKey(bool down, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false);
void SdlTestText(const char* utf8);
void SdlTestMotion(int x, int y, int xrel = 0, int yrel = 0);
void SdlTestButton(bool down, Uint8 button, int x, int y, Uint8 clicks = 1);
void SdlTestWheel(int y, float preciseY = 0, int mouseX = 0, int mouseY = 0, bool flipped = false);
void SdlTestWindowEvent(Uint8 event, int data1 = 0, int data2 = 0);
void SdlTestFinger(Uint32 type, SDL_FingerID finger, float x, float y);

// A virtual game controller with every axis and button: its device index, or
// -1 when SDL refuses.
int SdlTestAttachPad();
// The joystick of that device, once the input layer has opened it; else null.
SDL_Joystick* SdlTestPadJoystick(int device);
