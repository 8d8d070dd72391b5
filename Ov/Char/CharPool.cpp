// Regenerating values: a pool stores its value at lastUpdate and its rate,
// so that reading it at any time needs no ticking.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Ov/Char/Char.h"

float CharPoolGet(const CharPool& pool, u32 now) {
    // Unsigned difference: the agent clock may wrap between updates.
    const float value = pool.current + pool.regen * (float)(now - pool.lastUpdate) * 0.001f;
    if (value > pool.maximum)
        return pool.maximum;
    // A draining pool stops at 0; one already at or below 0 sinks no further.
    const float floorValue = pool.current > 0.0f ? 0.0f : pool.current;
    if (value < floorValue)
        return floorValue;
    return value;
}

float CharPoolUpdate(CharPool* pool, u32 now) {
    pool->current = CharPoolGet(*pool, now);
    pool->lastUpdate = now;
    return pool->current;
}

void CharPoolSetFraction(CharPool* pool, u32 now, float fraction) {
    ASSERTMSG(fraction <= 1.0f, "fraction <= 1.0f");
    pool->current = fraction * pool->maximum;
    pool->lastUpdate = now;
}

void CharPoolSetValue(CharPool* pool, u32 now, float value) {
    pool->current = std::min(value, pool->maximum);
    pool->lastUpdate = now;
}

float CharPoolAdd(CharPool* pool, u32 now, float start, float delta, bool floorFlag) {
    float value = start + delta;
    if (value > pool->maximum) {
        value = pool->maximum;
    } else if (floorFlag) {
        const float floorValue = start > 0.0f ? 0.0f : start;
        if (value < floorValue)
            value = floorValue;
    }
    pool->current = value;
    pool->lastUpdate = now;
    return value;
}

int CharPoolSetMax(CharPool* pool, u32 now, u32 range, bool keep) {
    ASSERTMSG(range > 0, "range > 0");
    const float maximum = (float)range;
    if (pool->maximum == maximum)
        return 0;
    CharPoolUpdate(pool, now);
    if (keep) {
        // Growing adds the new room but never past the top; shrinking takes
        // the lost room off.
        const float delta = maximum - pool->maximum;
        if (delta > 0.0f)
            pool->current += std::min(delta, maximum - pool->current);
        else
            pool->current += delta;
    }
    pool->maximum = maximum;
    return 1;
}

int CharPoolSetRegen(CharPool* pool, u32 now, float regen) {
    if (pool->regen == regen)
        return 0;
    CharPoolUpdate(pool, now);
    pool->regen = regen;
    return 1;
}
