// The sound libraries of this system. OpenAL Soft, and the ALSA library that
// it opens, write their own messages to standard error, where a player should
// read only what the program tells him; here they are kept from it.
#pragma once

// Static initialisation, while one thread runs: OpenAL Soft logs nothing
// unless the user set its level (ALSOFT_LOGLEVEL).
void OsSoundStaticInit();
// Before the sound library first opens a device: the ALSA library's error
// messages go to the log at LOG_DEBUG. Only the first call does anything.
void OsSoundRouteLibraryMessages();
// Tells the player on standard error, once a process, that the game plays
// without sound.
void OsSoundReportSilent();
