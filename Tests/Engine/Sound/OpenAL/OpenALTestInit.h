// The device tests' start-up: the base module's, and OpenAL Soft's null
// output for the default device, set before the library reads it.
#pragma once

void OpenALTestStaticInit();
