// Map sounds built from the chunk writer's descriptions, and the fake sound
// layer's calls in readable form.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Sound/MapSound.h"
#include "Engine/Map/Sound/Private/MapSndPrivate.h"
#include "Fakes/FakeSound.h"
#include "Tools/MapSoundChunk/MapSoundChunk.h"

using Lines = std::vector<std::string>;

// A version 2 chunk in the stripped stage and its name list.
struct MapSndChunk {
    std::vector<u8> bytes;
    std::u16string names;
};

inline MapSndChunk MapSndTestChunk(const std::string& description) {
    MapSoundDesc desc;
    std::string error;
    EXPECT_TRUE(MapSoundChunkParse(description, &desc, &error)) << error;
    return {MapSoundChunkWrite(desc, MAP_SOUND_VERSION, MAP_STAGE_STRIP), MapSoundChunkNames(desc)};
}

inline MapSounds* MapSndTestImport(const std::string& description) {
    const MapSndChunk chunk = MapSndTestChunk(description);
    return MapSndImport((u32)chunk.bytes.size(), chunk.bytes.data(), chunk.names.c_str());
}

// "SndPlay <hex> 3 #2" → "play m 3"; a play without a handle → "play m 3 failed";
// "SndStop 2 1000" → "stop m 1000"; "SndSetVolume 2 0.5" → "volume m 0.5";
// "HandleClose 2" → "close m". Takes the calls, leaving FakeCalls empty.
inline Lines MapSndTestTake() {
    Lines out;
    for (const std::string& call : FakeCalls()) {
        std::istringstream words(call);
        std::string verb, word;
        words >> verb;
        std::vector<std::string> rest;
        while (words >> word)
            rest.push_back(word);
        if (verb == "SndPlay") {
            std::string number, file;
            if (!rest.empty() && rest.back()[0] == '#') {
                number = rest.back().substr(1);
                rest.pop_back();
            }
            const std::string flags = rest.empty() ? "" : rest.back();
            for (size_t i = 0; i + 1 < rest.size(); ++i)
                file += (char)std::stoi(rest[i], nullptr, 16);
            out.push_back("play " + file + " " + flags + (number.empty() ? " failed" : ""));
        } else if (verb == "SndStop" || verb == "SndSetVolume" || verb == "HandleClose") {
            const std::string file = FakeSoundFile((u32)std::stoul(rest.at(0)));
            const std::string name = verb == "SndStop" ? "stop" : verb == "HandleClose" ? "close" : "volume";
            out.push_back(name + " " + file + (rest.size() > 1 ? " " + rest[1] : ""));
        } else {
            out.push_back(call);
        }
    }
    FakeCalls().clear();
    return out;
}

// Each test starts with no calls, a sound layer that plays everything and
// an empty name table, and ends with every name released.
class MapSndTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeCalls().clear();
        FakeSoundGet() = {};
        FakeSoundResetHandles();
        ASSERT_EQ(MapSndNameCount(), 0u);
    }
    void TearDown() override {
        if (m_sounds)
            MapSndDestroy(m_sounds);
        EXPECT_EQ(MapSndNameCount(), 0u);
        FakeCalls().clear();
    }

    // Destroys the object, for a table that imports again.
    void Drop() {
        MapSndDestroy(m_sounds);
        m_sounds = nullptr;
        FakeCalls().clear();
    }
    void Import(const std::string& description) {
        m_sounds = MapSndTestImport(description);
        ASSERT_NE(m_sounds, nullptr);
    }
    void Update(float x, float y) {
        const Vec3 listener = {x, y, 777};
        MapSndUpdate(m_sounds, &listener);
    }
    // The update's calls in readable form.
    Lines Step(float x, float y) {
        FakeCalls().clear();
        Update(x, y);
        return MapSndTestTake();
    }

    MapSounds* m_sounds = nullptr;
};
