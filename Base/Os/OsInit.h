// Start-up of the base library. Replaces work that would otherwise run in
// static constructors, whose order across files and libraries is undefined.
#pragma once

// Runs the base library's start-up steps once, in their fixed order.
void BaseStaticInit();
