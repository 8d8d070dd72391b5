// The observer windows' shared context, which outlives the game view.
#pragma once

// The context outlives the game view; Create asserts that none exists, Reset
// that one does. Destroy is safe without one.
void ObContextCreate();
void ObContextDestroy();
void ObContextReset();
// Whether a context exists.
bool ObContextExists();
