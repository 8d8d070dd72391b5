// The tournament windows' shared context, which outlives the game view.
#pragma once

// The context outlives the game view; Create asserts that none exists, Reset
// that one does. Destroy is safe without one.
void AtnContextCreate();
void AtnContextDestroy();
void AtnContextReset();
// Whether a context exists.
bool AtnContextExists();
