// Stand-in for the composite models until they are built.
#include "Ov/Composite/Composite.h"

void CompositeStartup() {}

void CompositeShutdown() {}

void CompositeReleaseAll() {}
