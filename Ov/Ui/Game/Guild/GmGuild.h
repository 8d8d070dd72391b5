// The guild windows' shared context, which outlives the game view.
#pragma once

// The context outlives the game view; Create asserts that none exists, Reset
// that one does. Destroy is safe without one.
void GuildContextCreate();
void GuildContextDestroy();
void GuildContextReset();
// Whether a context exists.
bool GuildContextExists();
