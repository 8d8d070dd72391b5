// The environment's fog on the graphics front end and the recording back
// end: the records the back end receives at set-up, as the fog scale
// changes, and when the environment goes.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/Environment/Environment.h"
#include "EnvTestChunk.h"

namespace {

const MapParams RECT = {-6144, -6144, 6144, 6144, 0, {}};

// The fog records of the back end's log since the last call, without the
// device's own word on when it applies them.
std::string FogRecords(HGrDevice device) {
    GrDeviceFlush(device);
    const std::string log = FakeGrDdiTakeLog();
    std::string out;
    for (size_t at = 0; at < log.size();) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        if (const size_t fog = line.find(" SET_FOG"); fog != std::string::npos)
            out += line.substr(fog + 1, line.find(" apply=") - fog - 1) + "\n";
        at = end == std::string::npos ? log.size() : end + 1;
    }
    return out;
}

TEST(EnvDevice, TheFogReachesTheBackEndAtTheScaleOfTheLastUpdate) {
    GrTestDevice gr;
    MapWriteEnvDesc d;
    MapWriteEnvRecord g;
    g.fog = MapWriteEnvFog{0x102030, 100, 1000, 50, 300};
    d.records.push_back(g);
    const EnvTestChunk chunk = EnvTestWrite(d);
    EnvSetFogScale(1);
    Environment* env = EnvImport(&RECT, (u32)chunk.bytes.size(), chunk.bytes.data(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(env);
    EXPECT_EQ(FogRecords(gr.Handle()), "SET_FOG 0xff102030 100 1000\nSET_FOG_HEIGHT -50 -300\n");
    const Vec3 focus = {0, 0, 0}, view = {0, 0.6f, 0.8f};
    EnvSetFogScale(2);
    EnvUpdate(env, nullptr, 0.1f, &focus, &view);
    EXPECT_EQ(FogRecords(gr.Handle()), "SET_FOG 0xff102030 100 2000\n");
    EXPECT_EQ(EnvGetViewDistance(env), 2500.0f);
    EnvUpdate(env, nullptr, 0.1f, &focus, &view);
    EXPECT_EQ(FogRecords(gr.Handle()), "");
    EnvDestroy(env);
    EXPECT_EQ(FogRecords(gr.Handle()), "SET_FOG 0x00000000 0 0\nSET_FOG_HEIGHT 0 0\n");
    EnvSetFogScale(1);
}

}  // namespace
