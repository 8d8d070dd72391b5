// Fake of the cinematic client (Ov/Cinematic/CinematicCli.h).
#pragma once

// What CinematicCliIsPlaying answers; false until a test sets it.
bool& FakeCinematicCliPlaying();
