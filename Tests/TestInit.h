#pragma once

// The start-up step of the module a test binary tests, run by the shared test
// main before the tests; each binary defines it (Tests/TestInit.cpp.in).
void OvTestModuleInit();
