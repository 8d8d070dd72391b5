// The network diagnostic tool: six tests of the player's network, written to
// a log for the support staff while a small dialog shows their progress.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Runs the tool as a modal dialog on the calling (main) thread, writing its
// log to logPath; returns when the user closes it. Without a display the
// tests run all the same and the log is written.
void NetDiagRun(const wchar* logPath);

// The program's graphics driver report for the last test: text lines into
// dst (bytes with its terminator), false when it could not be made. The
// program sets it where it has a graphics back end; without one the test says
// there is none.
using NetDiagGraphicsProc = bool (*)(char* dst, u32 bytes);
void NetDiagSetGraphicsProc(NetDiagGraphicsProc proc);

// Settings (string values under OS_SETTINGS_KEY, Base/Os/OsReg.h). A command
// is a program and its arguments separated by spaces, run without a shell; an
// empty or missing value takes the default.
#define NET_DIAG_SETTING_ADAPTER_COMMAND u"DiagAdapterCommand"          // "ip addr"
#define NET_DIAG_SETTING_CONNECTIONS_COMMAND u"DiagConnectionsCommand"  // "ss -tn"
#define NET_DIAG_SETTING_ROUTE_COMMAND u"DiagRouteCommand"              // "tracepath -n", the address appended
// Empty: the driver report of NetDiagSetGraphicsProc.
#define NET_DIAG_SETTING_GRAPHICS_COMMAND u"DiagGraphicsCommand"
// Hosts, each a name or dotted address with an optional ":port".
#define NET_DIAG_SETTING_DIAG_HOST u"DiagHost"                   // "diag.orvane.example"
#define NET_DIAG_SETTING_FILE_SERVER u"DiagFileServer"           // "File1.orvane.example"
#define NET_DIAG_SETTING_AUTH_SERVER u"DiagAuthServer"           // "Auth1.orvane.example"
#define NET_DIAG_SETTING_WEB_GATE u"DiagWebGate"                 // "gate.orvane.example"
#define NET_DIAG_SETTING_ADDRESS_CHECK u"DiagAddressCheck"       // "checkip.orvane.example"
#define NET_DIAG_SETTING_ROUTE_HOST u"DiagRouteHost"             // "route.orvane.example"
// The two ports of the connect test, tried in this order (numbers).
#define NET_DIAG_SETTING_CONNECT_PORT u"DiagConnectPort"          // 6112
#define NET_DIAG_SETTING_CONNECT_PORT_2 u"DiagConnectSecondPort"  // 80
