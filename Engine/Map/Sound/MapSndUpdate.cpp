// The per-frame mix: each channel collects this frame's contributions, keeps
// the four loudest, starts and stops sounds to match and normalises the
// volumes.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Map/Sound/Private/MapSndPrivate.h"

namespace {

// Turns the listener's distance to each emitter into playing sounds. MapSndUpdate advances both
// channels' frame counters, measures squared distances and lets MixAmbient and MixLayer feed
// weights through Contribute. Commit then brings the sound handles in line with those weights.
// Entries outlive a frame, and a stamp equal to the channel's frame marks those still wanted, so
// counting must come first and Commit last.
constexpr int DEFAULT_KEY = -1;

// The key carries an entry from frame to frame, so a continuing sound keeps its handle. The first
// contribution of a frame replaces the old volume, and further ones for the same key add to it.
void Contribute(MapSoundChannel* channel, int key, const wchar* name, float weight) {
    if (!channel->enabled)
        return;
    for (MapSoundEntry& entry : channel->entries) {
        if (entry.key != key)
            continue;
        if (entry.stamp == channel->frame) {
            entry.volume += weight;
        } else {
            entry.stamp = channel->frame;
            entry.volume = weight;
        }
        return;
    }
    MapSoundEntry entry;
    entry.stamp = channel->frame;
    entry.key = key;
    entry.name = name;
    entry.volume = weight;
    channel->entries.push_back(entry);
}

void Stop(MapSoundEntry* entry, u32 fadeMs) {
    if (!entry->sound)
        return;
    SndStop(entry->sound, fadeMs);
    HandleClose(entry->sound);
    entry->sound = nullptr;
}

void Commit(MapSoundChannel* channel, u32 flags) {
    if (!channel->enabled || channel->entries.empty())
        return;
    std::vector<MapSoundEntry>& entries = channel->entries;
    // Stale entries sort first, so their sounds are stopped before new ones start; this frame's
    // entries follow, loudest first, which makes the cut at the channel limit drop the quietest.
    std::sort(entries.begin(), entries.end(), [](const MapSoundEntry& a, const MapSoundEntry& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.volume > b.volume;
    });
    u32 kept = 0;
    float total = 0;
    for (MapSoundEntry& entry : entries) {
        if (entry.stamp != channel->frame || kept == MAP_SOUND_CHANNEL_SOUNDS) {
            Stop(&entry, MAP_SOUND_DROP_FADE_MS);
            continue;
        }
        total += entry.volume;
        // The failed mark keeps a sound that did not start from being requested again every frame.
        // It goes when the entry is dropped.
        if (!entry.sound && !entry.failed) {
            entry.sound = SndPlay(entry.name, flags);
            entry.failed = !entry.sound;
        }
        // Compacts in place: kept never passes the entry being read, so nothing unread is
        // overwritten.
        entries[kept++] = entry;
    }
    entries.resize(kept);
    // Only scales down: volumes 1, 1 and 0.5 total 2.5 and become 0.4, 0.4 and 0.2, while a total
    // of 0.6 is left alone.
    const float scale = std::max(total, 1.0f);
    for (const MapSoundEntry& entry : entries)
        if (entry.sound)
            SndSetVolume(entry.sound, entry.volume / scale);
}

void Disable(MapSoundChannel* channel) {
    channel->enabled = false;
    for (MapSoundEntry& entry : channel->entries)
        Stop(&entry, MAP_SOUND_DISABLE_FADE_MS);
    channel->entries.clear();
}

// Ambient weight: full inside r0, falling to 0 at r2; an emitter whose radii
// are equal is full across its disc.
float AmbientWeight(const MapSoundEmitter& e, float d2) {
    // The second test also keeps the divisor below positive. The fall is linear in squared
    // distance: radii 10 and 20 at distance 15 give (400 - 225) / 300, about 0.58.
    if (d2 < e.r0Sq || e.r2Sq <= e.r0Sq)
        return 1;
    return (e.r2Sq - d2) / (e.r2Sq - e.r0Sq);
}

void MixAmbient(MapSounds* sounds, const float d2[]) {
    float sum = 0;
    for (u32 i = 0; i < sounds->emitters.Count(); ++i) {
        const MapSoundEmitter& e = sounds->emitters[i];
        if (d2[i] > e.r2Sq || !e.ambientName)
            continue;
        const float weight = AmbientWeight(e, d2[i]);
        Contribute(&sounds->ambient, (int)i, e.ambientName, weight);
        sum += weight;
    }
    // The default fills what the emitters leave: weights 0.3 and 0.2 give it 0.5. From a sum of 1
    // it gets no contribution, so Commit fades it out.
    if (sum < 1 && sounds->defaults.ambientName)
        Contribute(&sounds->ambient, DEFAULT_KEY, sounds->defaults.ambientName, 1 - sum);
}

// The order matters: MixLayer prefers the lower value.
enum LayerClass { LAYER_INNER, LAYER_FADE, LAYER_OUTER };

LayerClass ClassOf(const MapSoundEmitter& e, float d2) {
    return d2 <= e.r0Sq ? LAYER_INNER : d2 <= e.r1Sq ? LAYER_FADE : LAYER_OUTER;
}

void MixLayer(MapSounds* sounds, const float d2[]) {
    int pick = -1;
    LayerClass pickClass = LAYER_OUTER;
    for (u32 i = 0; i < sounds->emitters.Count(); ++i) {
        const MapSoundEmitter& e = sounds->emitters[i];
        if (d2[i] > e.r2Sq || !e.layerName)
            continue;
        const LayerClass c = ClassOf(e, d2[i]);
        // Class outranks distance, and on an equal distance the later emitter wins. The pick < 0
        // test admits a first LAYER_OUTER candidate and guards d2[pick].
        if (pick < 0 || c < pickClass || (c == pickClass && d2[i] <= d2[pick])) {
            pick = (int)i;
            pickClass = c;
        }
    }
    const wchar* defaultLayer = sounds->defaults.layerName;
    if (pick < 0) {
        if (defaultLayer)
            Contribute(&sounds->layer, DEFAULT_KEY, defaultLayer, 1);
        return;
    }
    const MapSoundEmitter& e = sounds->emitters[(u32)pick];
    const float d = d2[pick];
    // Between r1 and r2 the emitter's own layer is silent and the default rises: with squares 400
    // and 900, d = 650 gives 0.5. This class implies r1Sq < d <= r2Sq, so the divisor is positive.
    if (pickClass == LAYER_OUTER) {
        if (defaultLayer)
            Contribute(&sounds->layer, DEFAULT_KEY, defaultLayer, (d - e.r1Sq) / (e.r2Sq - e.r1Sq));
        return;
    }
    const float weight = pickClass == LAYER_INNER ? 1 : (e.r1Sq - d) / (e.r1Sq - e.r0Sq);
    Contribute(&sounds->layer, pick, e.layerName, weight);
}

void CloseAll(MapSoundChannel* channel) {
    for (MapSoundEntry& entry : channel->entries)
        if (entry.sound)
            HandleClose(entry.sound);
    channel->entries.clear();
}

}  // namespace

// Channel entries borrow their name pointers from the emitters and defaults, so both channels are
// emptied before the names are released.
void MapSndDestroy(MapSounds* sounds) {
    ASSERT(sounds);
    CloseAll(&sounds->ambient);
    CloseAll(&sounds->layer);
    MapSndNameRelease(sounds->defaults.ambientName);
    MapSndNameRelease(sounds->defaults.layerName);
    for (const MapSoundEmitter& e : sounds->emitters) {
        MapSndNameRelease(e.ambientName);
        MapSndNameRelease(e.layerName);
    }
    delete sounds;
}

// Enabling only sets the flag; sounds start at the next MapSndUpdate. Disabling stops them at once
// and forgets the entries.
void MapSndSetEnabled(MapSounds* sounds, int layerEnabled, int ambientEnabled) {
    ASSERT(sounds);
    if (layerEnabled)
        sounds->layer.enabled = true;
    else
        Disable(&sounds->layer);
    if (ambientEnabled)
        sounds->ambient.enabled = true;
    else
        Disable(&sounds->ambient);
}

void MapSndUpdate(MapSounds* sounds, const Vec3* listener) {
    ASSERT(sounds && listener);
    ++sounds->ambient.frame;
    ++sounds->layer.frame;
    std::vector<float> d2(sounds->emitters.Count());
    for (u32 i = 0; i < sounds->emitters.Count(); ++i) {
        const float dx = sounds->emitters[i].x - listener->x;
        const float dy = sounds->emitters[i].y - listener->y;
        d2[i] = dx * dx + dy * dy;
    }
    MixAmbient(sounds, d2.data());
    MixLayer(sounds, d2.data());
    Commit(&sounds->ambient, MAP_SOUND_AMBIENT_FLAGS);
    Commit(&sounds->layer, MAP_SOUND_LAYER_FLAGS);
}
