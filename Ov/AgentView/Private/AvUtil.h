// Small helpers of the views: model link points, rays against the views'
// cylinders, angles, and log lines.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Model/Model.h"
#include "Engine/Text/Text.h"

// The model's first link point of the key in out: 1, or 0 and (0, 0, 0)
// when it has none.
u32 AvUtilGetLinkPoint(HModel model, u32 key, float out[3]);
// The first n link points of the key: 1, or 0 (out untouched) when the
// model has fewer.
u32 AvUtilGetLinkPoints(HModel model, u32 key, u32 n, float (*out)[3]);
// Into (-pi, pi] by one turn at most.
void AvUtilWrapAngle(float* angle);
// A ray against the vertical cylinder of the radius around (x, y) from top to
// bottom (z grows downward): 1 when it meets the cylinder nearer than
// *distance, which then becomes the distance of the first crossing.
u32 AvUtilRayCylinder(float x, float y, float radius, float top, float bottom, const float origin[3],
                      const float direction[3], float* distance);

// A log line of at most 256 characters.
void AvLogF(int severity, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same, put into text 1864 behind the coded name and logged once decoded.
void AvLogTextF(int severity, CodedString name, const char* format, ...) __attribute__((format(printf, 3, 4)));
