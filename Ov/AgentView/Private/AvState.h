// All the agent views keep between calls, on the game's event-context thread:
// one part for each file that keeps anything. A part's type stays inside its
// file; the part is made, value-initialised, on its file's first use.
#pragma once

struct AvStatePart {
    void* data = nullptr;
    void (*destroy)(void*) = nullptr;
};

enum AvPart : unsigned {
    AV_PART_ANIM_DATA,
    AV_PART_API,
    AV_PART_API_SHOW,
    AV_PART_CHARACTER,
    AV_PART_CHAR_ACTION,
    AV_PART_CHAR_ATTACK,
    AV_PART_CHAR_BODY,
    AV_PART_CHAR_DATA,
    AV_PART_CHAR_EMOTE,
    AV_PART_CHAR_LOOK,
    AV_PART_CHAR_VOICE,
    AV_PART_FOOTPRINT,
    AV_PART_FOOTPRINT_BUILD,
    AV_PART_GADGET,
    AV_PART_GHOST,
    AV_PART_ITEM,
    AV_PART_MANAGER,
    AV_PART_MANNEQUIN,
    AV_PART_MAP_CACHE,
    AV_PART_PREFS,
    AV_PART_PROJ,
    AV_PART_SELECT,
    AV_PART_SHADOW,
    AV_PART_SOUND,
    AV_PART_STREAK,
    AV_PART_TRIGGER,
    AV_PART_UTIL,
    AV_PARTS
};

struct AvState {
    AvStatePart parts[AV_PARTS];

    AvState() = default;
    AvState(const AvState&) = delete;
    AvState& operator=(const AvState&) = delete;
    ~AvState() { Clear(); }
    // Every part gone: the next use of each starts as at the program's start.
    void Clear();
};
AvState& IAvState();

template <class T>
T& AvStateGet(AvPart which)
{
    AvStatePart& part = IAvState().parts[which];
    if (!part.data) {
        part.data = new T();
        part.destroy = [](void* data) { delete static_cast<T*>(data); };
    }
    return *static_cast<T*>(part.data);
}

// Tests: the whole record back to the program's start. Call it with no view
// alive (before AvInitialize or after AvShutdown): what the parts still list
// is dropped, not destroyed.
void AvTestReset();
