// Calls straight to the back ends: the default-interface probe and the
// adapter and display-mode queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Gr/Private/GrInt.h"
#include "Fakes/FakeGrDdi.h"

namespace {

struct ProbeAnswer {
    u32 result;
    u32 caps;
};
// Answers of interfaces 1, 2, 3 (index interface - 1) and the interfaces asked.
ProbeAnswer s_answers[3];
std::vector<u32> s_asked;

u32 ScriptedDdi(u32 interfaceId, u32 deviceIndex, u32 bytes, const void* buffer) {
    const DdiCmdGetCaps cmd = DdiCommandRead<DdiCmdGetCaps>((const DdiCommand*)buffer);
    EXPECT_EQ(deviceIndex, 0u);
    EXPECT_EQ(bytes, cmd.hdr.bytes);
    EXPECT_EQ(cmd.hdr.type, (u32)DDI_CMD_GET_CAPS);
    EXPECT_EQ(cmd.name, nullptr);
    EXPECT_EQ(cmd.videoMemory, nullptr);
    s_asked.push_back(interfaceId);
    *cmd.caps = s_answers[interfaceId - 1].caps;
    return s_answers[interfaceId - 1].result;
}

TEST(GrDevDdi, ProbeTakesTheFirstOfNullDx9Gles3ThatAnswersWithoutTheReferenceBit) {
    struct Case {
        const char* name;
        ProbeAnswer dx9, gles3, null;
        u32 chosen;
        std::vector<u32> asked;
    };
    const u32 ref = GR_DEVCAP_REFERENCE;
    const Case cases[] = {
        {"this platform: null unsupported, Direct3D absent", {5, 0}, {0, 0x07B3C1F1}, {7, 0}, 2, {3, 1, 2}},
        {"nobody answers: Direct3D all the same", {5, 0}, {5, 0}, {7, 0}, 1, {3, 1, 2}},
        {"Direct3D answers", {0, 0x40}, {0, 0}, {7, 0}, 1, {3, 1}},
        {"Direct3D is a reference device", {0, ref | 0x40}, {0, 0}, {7, 0}, 2, {3, 1, 2}},
        {"both reference devices", {0, ref}, {0, ref}, {7, 0}, 1, {3, 1, 2}},
        {"a null back end that answers", {0, 0}, {0, 0}, {0, 0}, 3, {3}},
        {"an answer other than 0 counts as none", {4, 0}, {6, 0}, {1, 0}, 1, {3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_answers[0] = c.dx9;
        s_answers[1] = c.gles3;
        s_answers[2] = c.null;
        s_asked.clear();
        EXPECT_EQ(IGrDeviceProbeInterface(ScriptedDdi), c.chosen);
        EXPECT_EQ(s_asked, c.asked);
    }
}

TEST(GrDevDdi, DefaultInterfaceIsOpenGlEs3HereAndProbedOnce) {
    FakeGrDdiReset();
    EXPECT_EQ(GrDeviceGetDefaultInterface(), (u32)DDI_INTERFACE_GLES3);
    EXPECT_EQ(GrDeviceGetDefaultInterface(), (u32)DDI_INTERFACE_GLES3);
    // The recording back end stands in for the null one and saw one query.
    EXPECT_EQ(FakeGrDdiTakeLog(), "#1 dev0 GET_CAPS adapter=0 name=0\n");
}

TEST(GrDevDdi, QueryAdapterZeroesItsOutputsAndReportsTheAnswer) {
    FakeGrDdiReset();
    wchar name[8];
    u32 caps = 1, memory = 1;
    std::fill(std::begin(name), std::end(name), u'x');
    EXPECT_EQ(GrDeviceQueryAdapter(DDI_INTERFACE_NULL, 0, 8, name, &caps, &memory), 0);
    EXPECT_EQ(std::u16string(name), u"");
    EXPECT_EQ(caps, 0u);
    EXPECT_EQ(memory, 0u);

    FakeGrDdiSetCaps(0x40, 0x4000000, u"Fake");
    EXPECT_EQ(GrDeviceQueryAdapter(DDI_INTERFACE_NULL, 1, 8, name, &caps, nullptr), 1);
    EXPECT_EQ(std::u16string(name), u"Fake");
    EXPECT_EQ(caps, 0x40u);
    std::fill(std::begin(name), std::end(name), u'x');
    EXPECT_EQ(GrDeviceQueryAdapter(DDI_INTERFACE_NULL, 0, 0, name, nullptr, &memory), 1);
    EXPECT_EQ(name[0], u'x') << "no capacity: the name is left alone";
    EXPECT_EQ(memory, 0x4000000u);
    EXPECT_EQ(FakeGrDdiTakeLog(), "#1 dev0 GET_CAPS adapter=0 name=8\n#2 dev0 GET_CAPS adapter=1 name=8\n"
                                  "#3 dev0 GET_CAPS adapter=0 name=0\n");
}

TEST(GrDevDdi, DisplayModesAreCountedUpUntilTheBackEndHasNoMore) {
    FakeGrDdiReset();
    FakeGrDdiSetModes({{800, 600, 24, 60}, {1024, 768, 16, 75}});
    std::vector<std::vector<u32>> modes;
    u32 w, h, bits, rate;
    for (u32 i = 0; GrDeviceEnumDisplayMode(DDI_INTERFACE_NULL, 0, i, &w, &h, &bits, &rate); ++i)
        modes.push_back({w, h, bits, rate});
    EXPECT_EQ(modes, (std::vector<std::vector<u32>>{{800, 600, 24, 60}, {1024, 768, 16, 75}}));
    EXPECT_EQ(std::vector<u32>({w, h, bits, rate}), std::vector<u32>(4, 0)) << "zeros past the last mode";
    // The real back ends: Direct3D is absent, OpenGL ES 3 lists no modes.
    EXPECT_EQ(GrDeviceEnumDisplayMode(DDI_INTERFACE_DX9, 0, 0, &w, &h, &bits, &rate), 0);
    EXPECT_EQ(GrDeviceEnumDisplayMode(DDI_INTERFACE_GLES3, 0, 0, &w, &h, &bits, &rate), 0);
}

TEST(GrDevDdiDeathTest, MissingOutputsAndUnknownInterfacesStop) {
    u32 v;
    struct Case {
        u32 *w, *h, *bits, *rate;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "width"},
        {&v, nullptr, nullptr, nullptr, "height"},
        {&v, &v, nullptr, nullptr, "refreshRate"},
        {&v, &v, nullptr, &v, "colorBits"},
    };
    for (const Case& c : cases)
        EXPECT_DEATH(GrDeviceEnumDisplayMode(DDI_INTERFACE_NULL, 0, 0, c.w, c.h, c.bits, c.rate), c.text);
    EXPECT_DEATH(GrDeviceDdi(4, 0, 0, nullptr), "No valid case for switch variable 'interfaceId'");
}

}  // namespace
