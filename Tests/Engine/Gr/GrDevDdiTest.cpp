// Calls straight to the back ends: the registry of back ends, the
// default-interface probe and the adapter and display-mode queries.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Engine/Gr/GrTestLog.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Fakes/FakeGrDdi.h"

namespace {

// Checks how an interface is chosen and how calls reach its back end. Scripted back ends take
// their replies from s_answers and note their ids in s_asked, so a test can compare both the
// interface chosen and the order of asking. Both are globals shared between tests, so s_asked is
// cleared and the answers are set before a probe relies on them. Other tests use the real
// registry, where a recording back end fills the null slot and its log shows which calls arrived;
// these start with FakeGrDdiReset so that nothing older is in that log.
struct ProbeAnswer {
    u32 result;
    u32 caps;
};
// Answers of interfaces 1, 2, 3 (index interface - 1) and the interfaces asked.
ProbeAnswer s_answers[3];
std::vector<u32> s_asked;

// The entry of scripted interface Id, which only the capability query reaches.
template <u32 Id>
u32 ScriptedDdi(u32 deviceIndex, u32 bytes, const void* buffer) {
    // cmd is a local value, but its caps member still points at the caller's variable, which is
    // how the answer gets back.
    const DdiCmdGetCaps cmd = DdiCommandRead<DdiCmdGetCaps>((const DdiCommand*)buffer);
    EXPECT_EQ(deviceIndex, 0u);
    EXPECT_EQ(bytes, cmd.hdr.bytes);
    EXPECT_EQ(cmd.hdr.type, (u32)DDI_CMD_GET_CAPS);
    EXPECT_EQ(cmd.name, nullptr);
    EXPECT_EQ(cmd.videoMemory, nullptr);
    // Noted whatever the answer will be, so an interface that replies "unsupported" still counts
    // as asked.
    s_asked.push_back(Id);
    *cmd.caps = s_answers[Id - 1].caps;
    return s_answers[Id - 1].result;
}

// The same function serves as entry and, through DdiProbeEntry, as probe, so probes and direct
// calls both end up in s_asked. The names are static because the returned ops keep only a pointer
// to the text.
template <u32 Id>
DdiBackEndOps ScriptedOps() {
    static const char* const names[] = {"Scripted 1", "Scripted 2", "Scripted 3"};
    return {DDI_VERSION, names[Id - 1], DdiProbeEntry<ScriptedDdi<Id>>, nullptr, nullptr, ScriptedDdi<Id>};
}

// A registry of the three rows, held in the caller's array.
struct TestRegistry {
    explicit TestRegistry(const DdiBackEndOps (&rows)[3])
        : pointers{&rows[0], &rows[1], &rows[2]}, registry("Graphics", DDI_VERSION, pointers) {}
    // Must stay declared before registry: members are initialised in declaration order, and the
    // registry's constructor reads this array. The rows are referred to by address, so they have
    // to outlive the TestRegistry.
    const DdiBackEndOps* pointers[3];
    GrDdiRegistry registry;
};

TEST(GrDevDdi, ProbeTakesTheFirstOfNullDx9Gles3ThatAnswersWithoutTheReferenceBit) {
    // The answers stand in interface order 1, 2, 3, while asked lists ids in probing order, which
    // starts with 3.
    struct Case {
        const char* name;
        ProbeAnswer dx9, gles3, null;
        u32 chosen;
        std::vector<u32> asked;
    };
    const u32 ref = GR_DEVCAP_REFERENCE;
    // With Direct3D as a reference device, 3 answers 7 and is passed over, 1 answers 0 but carries
    // the reference bit, and 2 answers 0 without it, so 2 is chosen after {3, 1, 2}. An acceptable
    // answer ends the search, hence {3, 1} when Direct3D answers. If nobody qualifies the result
    // is 1, even though 1 was itself turned down.
    const Case cases[] = {
        {"this platform: null unsupported, Direct3D absent", {5, 0}, {0, 0x07B3C1F1}, {7, 0}, 2, {3, 1, 2}},
        {"nobody answers: Direct3D all the same", {5, 0}, {5, 0}, {7, 0}, 1, {3, 1, 2}},
        {"Direct3D answers", {0, 0x40}, {0, 0}, {7, 0}, 1, {3, 1}},
        {"Direct3D is a reference device", {0, ref | 0x40}, {0, 0}, {7, 0}, 2, {3, 1, 2}},
        {"both reference devices", {0, ref}, {0, ref}, {7, 0}, 1, {3, 1, 2}},
        {"a null back end that answers", {0, 0}, {0, 0}, {0, 0}, 3, {3}},
        {"an answer other than 0 counts as none", {4, 0}, {6, 0}, {1, 0}, 1, {3, 1, 2}},
    };
    const DdiBackEndOps rows[] = {ScriptedOps<1>(), ScriptedOps<2>(), ScriptedOps<3>()};
    // One registry does for every case, as the scripted entries look up s_answers only when they
    // are called.
    const TestRegistry scripted(rows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_answers[0] = c.dx9;
        s_answers[1] = c.gles3;
        s_answers[2] = c.null;
        s_asked.clear();
        EXPECT_EQ(IGrDeviceProbeInterface(scripted.registry), c.chosen);
        EXPECT_EQ(s_asked, c.asked);
    }
}

TEST(GrDevDdi, RegistryHoldsDirect3D9OpenGlEs3AndNullInInterfaceOrder) {
    struct Row {
        u32 interfaceId;
        const char* name;
        FDdiEntry entry;
    };
    // The recording back end stands in for the null one.
    const Row rows[] = {
        {DDI_INTERFACE_DX9, "Direct3D 9", Dx9Ddi},
        {DDI_INTERFACE_GLES3, "OpenGL ES 3", GlDdi},
        {DDI_INTERFACE_NULL, "Null (recording)", NullDdi},
    };
    // Adding an interface without a row here fails to compile instead of going untested.
    static_assert(std::size(rows) == DDI_INTERFACES);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Interface ids count from 1 and registry slots from 0.
        const DdiBackEndOps* ops = IGrDdiRegistry().Get(row.interfaceId - 1);
        ASSERT_NE(ops, nullptr);
        EXPECT_STREQ(ops->name, row.name);
        EXPECT_EQ(ops->version, (u32)DDI_VERSION);
        EXPECT_EQ(ops->entry, row.entry);
    }
}

// The real back end's probe, recorded.
template <u32 Id>
u32 RecordedProbe(u32* caps) {
    // A probe is a plain function pointer and cannot capture anything, so the id is a template
    // argument. Result and caps pass through unchanged from the real probe.
    s_asked.push_back(Id);
    return IGrDdiRegistry().Get(Id - 1)->probe(caps);
}

TEST(GrDevDdi, RealBackEndsAreAskedNullThenDirect3D9ThenOpenGlEs3WhichAnswers) {
    FakeGrDdiReset();
    u32 (*const probes[])(u32*) = {RecordedProbe<1>, RecordedProbe<2>, RecordedProbe<3>};
    DdiBackEndOps rows[3];
    for (u32 i = 0; i < 3; ++i) {
        // A copy of the real row, so that only the probe is swapped and the global registry stays
        // as it is.
        rows[i] = *IGrDdiRegistry().Get(i);
        rows[i].probe = probes[i];
    }
    const TestRegistry recorded(rows);
    s_asked.clear();
    EXPECT_EQ(IGrDeviceProbeInterface(recorded.registry), (u32)DDI_INTERFACE_GLES3);
    EXPECT_EQ(s_asked, (std::vector<u32>{3, 1, 2}));
    EXPECT_EQ(FakeGrDdiTakeLog(), "#1 dev0 GET_CAPS adapter=0 name=0\n") << "null is asked and answers nothing";
    // Direct3D 9 is absent here.
    u32 caps = 0;
    EXPECT_EQ(IGrDdiRegistry().Get(DDI_INTERFACE_DX9 - 1)->probe(&caps), (u32)DDI_RESULT_NO_API);
    EXPECT_EQ(caps, 0u);
}

TEST(GrDevDdi, BackEndOfAnotherVersionIsRefusedWithOneLogLineAndNeverCalled) {
    DdiBackEndOps rows[] = {ScriptedOps<1>(), ScriptedOps<2>(), ScriptedOps<3>()};
    rows[1].version = DDI_VERSION + 1;
    // Has to exist before the registry is made, because the refusal is logged during construction.
    LogLines log;
    const TestRegistry scripted(rows);
    const std::string line = "2: Graphics back end 'Scripted 2' was built for contract version " +
                             std::to_string(DDI_VERSION + 1) + ", not " + std::to_string(DDI_VERSION) + ": not used";
    // Captured lines are UTF-16; the expected text is plain ASCII, so widening it character by
    // character is enough.
    EXPECT_EQ(log.Take(), (std::vector<std::u16string>{std::u16string(line.begin(), line.end())}));
    EXPECT_EQ(scripted.registry.Get(0), &rows[0]);
    // The refused row leaves a null slot instead of closing the gap, so the slot for interface 3
    // is still 2.
    EXPECT_EQ(scripted.registry.Get(1), nullptr);
    EXPECT_EQ(scripted.registry.Get(2), &rows[2]);

    // It would answer the probe but is not asked, so Direct3D 9 as when nobody answers.
    s_answers[0] = {DDI_RESULT_NO_API, 0};
    // Were the version accepted, this answer would make interface 2 the choice.
    s_answers[1] = {DDI_RESULT_OK, 0};
    s_answers[2] = {DDI_RESULT_UNSUPPORTED, 0};
    s_asked.clear();
    EXPECT_EQ(IGrDeviceProbeInterface(scripted.registry), (u32)DDI_INTERFACE_DX9);
    EXPECT_EQ(s_asked, (std::vector<u32>{3, 1}));
    // Its buffers reach nothing and answer as a missing API; the others still arrive.
    u32 caps = 0;
    // The header carries the record's own size, which the scripted entry compares with the byte
    // count passed beside it.
    const DdiCmdGetCaps cmd = {{sizeof cmd, DDI_CMD_GET_CAPS}, 0, 0, nullptr, &caps, nullptr};
    EXPECT_EQ(IGrDeviceDdiCall(scripted.registry, DDI_INTERFACE_GLES3, 0, sizeof cmd, &cmd), (u32)DDI_RESULT_NO_API);
    EXPECT_EQ(IGrDeviceDdiCall(scripted.registry, DDI_INTERFACE_NULL, 0, sizeof cmd, &cmd),
              (u32)DDI_RESULT_UNSUPPORTED);
    // Not cleared since the probe: 3 and 1 come from there, and the last 3 from the direct call to
    // the null interface. The refused interface adds nothing.
    EXPECT_EQ(s_asked, (std::vector<u32>{3, 1, 3}));
    EXPECT_TRUE(log.Take().empty()) << "refused once, when the registry was made";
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
    // Nonzero start values, like the x's in name, so that a zero afterwards proves the query wrote
    // it.
    u32 caps = 1, memory = 1;
    std::fill(std::begin(name), std::end(name), u'x');
    // After the reset the recording back end has no caps to report, so the query returns 0.
    EXPECT_EQ(GrDeviceQueryAdapter(DDI_INTERFACE_NULL, 0, 8, name, &caps, &memory), 0);
    EXPECT_EQ(std::u16string(name), u"");
    EXPECT_EQ(caps, 0u);
    EXPECT_EQ(memory, 0u);

    FakeGrDdiSetCaps(0x40, 0x4000000, u"Fake");
    EXPECT_EQ(GrDeviceQueryAdapter(DDI_INTERFACE_NULL, 1, 8, name, &caps, nullptr), 1);
    EXPECT_EQ(std::u16string(name), u"Fake");
    EXPECT_EQ(caps, 0x40u);
    std::fill(std::begin(name), std::end(name), u'x');
    // The caps and memory outputs may each be null, and the capacity is what the log shows as
    // name=, here 0.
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
    // Mode 2 does not exist: that call returns 0 and ends the loop, but it still writes the four
    // outputs, which are checked below.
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
    // Each row supplies just enough outputs to get to the check it names. The third lacks both
    // colorBits and refreshRate and stops on refreshRate, so the checks do not follow the
    // parameter order.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "width"},
        {&v, nullptr, nullptr, nullptr, "height"},
        {&v, &v, nullptr, nullptr, "refreshRate"},
        {&v, &v, nullptr, &v, "colorBits"},
    };
    for (const Case& c : cases)
        EXPECT_DEATH(GrDeviceEnumDisplayMode(DDI_INTERFACE_NULL, 0, 0, c.w, c.h, c.bits, c.rate), c.text);
    // Valid ids run from 1 to DDI_INTERFACES. The default is a request to choose, which the direct
    // call does not resolve.
    for (u32 interfaceId : {(u32)DDI_INTERFACE_DEFAULT, DDI_INTERFACES + 1})
        EXPECT_DEATH(GrDeviceDdi(interfaceId, 0, 0, nullptr), "No valid case for switch variable 'interfaceId'");
}

}  // namespace
