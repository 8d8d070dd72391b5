// The network client's login through the account portal: the receiver of the
// web gate's notifications, which runs each step of the login on the game
// context's thread.
#pragma once

#include "GcPortalWeb.h"

// The gate's handler. On the game context's thread (or with no context, in
// tests) it runs the step at once; from any other thread it posts the
// notification as a NET_EVENT_PORTAL_NOTIFY net event. arg is the login's
// generation: a notification of an earlier login is dropped.
void GcPortalLoginNotify(u32 code, const GcPortalResult* payload, void* arg);
// The posted notification, taken up by the server layer's event handler.
void GcPortalLoginOnPosted(const void* data, u32 bytes);
// NetGameClientCancel of the login: the gate's operation is aborted, and a
// login whose notification is on its way ends as cancelled.
void GcPortalLoginCancel();
