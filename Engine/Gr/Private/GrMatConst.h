// The shader-constant registry's start-up, called by GrStaticInit.
#pragma once

void GrMatConstStaticInit();
