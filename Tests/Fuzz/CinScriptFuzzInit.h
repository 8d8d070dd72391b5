// Start-up of the cinematic script fuzz target (defined with the target): the
// program's base and event start-up, then the cinematic client's own.
#pragma once

void CinScriptFuzzStaticInit();
