// The program's start-up and shutdown.
#pragma once

// Every module's start-up step, in order: the first thing the program does.
void OvStaticInit();
