// What the agent-view fuzz targets share: a reader of the input's bytes,
// the fakes the views call emptied for each input, and a small world of two
// agents on a map with the views' module started.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Rtl/RtlTypes.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeSound.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/AgentView/Private/AvChar.h"
#include "Ov/AgentView/Private/AvManager.h"

// Past the input's end every byte reads as zero.
struct AvFuzzReader {
    const uint8_t* at;
    const uint8_t* end;
    bool More() const { return at < end; }
    u32 Byte() { return at < end ? *at++ : 0; }
    u32 Word() {
        u32 value = 0;
        for (u32 i = 0; i < 4; ++i)
            value |= Byte() << (8 * i);
        return value;
    }
    // Mostly a value below the count, sometimes any word.
    u32 Small(u32 count) {
        const u32 kind = Byte();
        return kind < 224 ? kind % count : Word();
    }
    // A word's bits as a float: infinities and NaNs too.
    float AnyFloat() {
        const u32 bits = Word();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
};

constexpr u32 AV_FUZZ_AGENTS[2] = {5, 6};

// The fakes' records, calls included (they would grow over the run), start
// empty for each input.
inline void AvFuzzResetFakes() {
    FakeCalls().clear();
    FakeModelGet() = {};
    FakeAgentGet() = {};
    FakeCharCliGet() = {};
    FakeMapGet() = {};
    FakeSoundGet() = {};
    FakeSoundResetHandles();
}

inline void AvFuzzAddAgent(u32 id, float x) {
    FakeAgentRec rec;
    rec.id = id;
    rec.point = {x, 0, 0, 0};
    rec.position = {x, 0};
    rec.direction = {1, 0};
    FakeAgentGet().agents.push_back(rec);
}

// The two agents stand on the map before the views' module starts; their
// views are the caller's to make.
inline void AvFuzzStartWorld() {
    FakeMapGet().rect = {-6144, -6144, 6144, 6144};
    AvFuzzAddAgent(AV_FUZZ_AGENTS[0], 100);
    AvFuzzAddAgent(AV_FUZZ_AGENTS[1], 200);
    AvInitialize();
}

// One of the two agents' views, or null when it is destroyed.
inline CAvChar* AvFuzzView(AvFuzzReader& r) {
    return ManagerFindChar(AV_FUZZ_AGENTS[r.Byte() & 1]);
}
