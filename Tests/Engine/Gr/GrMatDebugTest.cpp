// Debug drawing through the device: the overlay switch, the entries each mode
// builds, which entry replaces a draw's material, and the forced clear.
#include "GrMatTestUtil.h"

namespace {

class GrMatDebug : public GrMatTest {
protected:
    // Resolved afresh on each call because a mode change replaces the object. The result is null
    // in modes 0 and 1, so callers check it before use.
    CIGrDebug* Debug() { return IGrDeviceResolve(device)->m_debug; }
    // The flush comes first so that commands still queued in the device reach the fake driver's
    // log before it is taken.
    std::string Flushed() {
        GrDeviceFlush(device);
        return FakeGrDdiTakeLog();
    }
    // The colour the entry's first texture decodes to.
    static u32 EntryColor(const CIGrDebug::Entry& entry) {
        // Only the first 4x4 block is decoded and its first texel returned, so the result stands
        // for the whole texture only if that is one flat colour.
        const CIGrTextureData* data = entry.m_material->m_textureSet->m_texture[0]->m_data;
        EXPECT_EQ(data->m_format, GR_FORMAT_DXT1);
        u32 pixels[16];
        ImgDxtDecodeBlock(pixels, data->m_bits[0], DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
        return pixels[0];
    }
};

TEST_F(GrMatDebug, ModesBuildTheirEntriesAndSwitchTheOverlay) {
    // The order of the rows matters: 0 follows 1 to show the overlay going off again, 2 to 5 each
    // replace a live object, and 5 comes last because the colour loop reads its entries.
    const struct {
        u32 mode;
        u32 overlay;
        u32 entries;
        u32 forceClear;
        u32 layers;
    } cases[] = {
        {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {2, 0, 2, 1, 1}, {3, 0, 2, 1, 2}, {4, 0, 2, 0, 2}, {5, 0, 6, 0, 1},
    };
    const u32 textures = IGrTextureCount();
    for (const auto& c : cases) {
        GrDeviceSetDebugMode(device, c.mode);
        EXPECT_EQ(GrDeviceGetDebugMode(device), c.mode);
        EXPECT_NE(Flushed().find("SHOW_PERF_HUD " + std::to_string(c.overlay)), std::string::npos) << c.mode;
        if (!c.entries) {
            EXPECT_EQ(Debug(), nullptr) << c.mode;
            continue;
        }
        ASSERT_NE(Debug(), nullptr) << c.mode;
        EXPECT_EQ(Debug()->m_forceClear, c.forceClear) << c.mode;
        ASSERT_EQ(Debug()->m_entries.Count(), c.entries) << c.mode;
        for (u32 i = 0; i < c.entries; ++i) {
            const CIGrDebug::Entry& entry = Debug()->m_entries[i];
            // Odd entries add 0x80, the same material bit that makes Substitute pick the odd entry
            // of a pair.
            EXPECT_EQ(entry.m_materialFlags, i & 1 ? 0x180u : 0x100u) << c.mode;
            EXPECT_EQ(entry.m_material->m_textureSet->Count(), c.layers) << c.mode;
            EXPECT_EQ(entry.m_shaderId, entry.m_material->m_shader->GetId());
            EXPECT_EQ(entry.m_material->m_shader->m_texArrayRange, 0u) << "procedural coordinates";
        }
    }
    // Mode 5 colours by class: grey, light blue, red, magenta in pairs.
    const u32 colors[6] = {0xFFE0E0E0, 0xFF00A0FF, 0xFFFF0000, 0xFFFF0000, 0xFFE000E0, 0xFFE000E0};
    for (u32 i = 0; i < 6; ++i) {
        const u32 got = EntryColor(Debug()->m_entries[i]);
        // DXT1 keeps five or six bits a channel, so exact equality would fail: 0xE0 is 224, and
        // the nearest five-bit value, 27, expands to 222. Alpha is compared too.
        for (u32 shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR((int)(got >> shift & 0xFF), (int)(colors[i] >> shift & 0xFF), 4) << i;
    }
    GrDeviceSetDebugMode(device, 0);
    EXPECT_EQ(IGrTextureCount(), textures) << "the old object's materials and textures went";
}

TEST_F(GrMatDebug, SubstituteChoosesTheEntryByClassAndSides) {
    // In mode 5 a translucent shader adds 2 and material bit 0x80 adds 1, so both give entry 3.
    // Bits 0x40000 and 0x20000 lead to the last pair instead, where 0x80 gives 5. Mode 2 has one
    // pair, so translucency does not move the index.
    const struct {
        u32 mode;
        u32 shaderFlags, materialFlags;
        u32 entry;
    } cases[] = {
        {2, 0, 0, 0},
        {2, GR_SHADER_TRANSLUCENT, 0x80, 1},
        {5, 0, 0, 0},
        {5, 0, 0x80, 1},
        {5, GR_SHADER_TRANSLUCENT, 0, 2},
        {5, GR_SHADER_TRANSLUCENT, 0x80, 3},
        {5, GR_SHADER_TRANSLUCENT, 0x40000, 4},
        {5, 0, 0x80 | 0x20000, 5},
    };
    for (const auto& c : cases) {
        GrDeviceSetDebugMode(device, c.mode);
        // 77 and 78 are placeholder ids that Substitute must overwrite, while the two flag words
        // are both its input and its output.
        u32 shaderId = 77, shaderFlags = c.shaderFlags, textureSetId = 78, materialFlags = c.materialFlags;
        Debug()->Substitute(&shaderId, &shaderFlags, &textureSetId, &materialFlags);
        const CIGrDebug::Entry& entry = Debug()->m_entries[c.entry];
        EXPECT_EQ(shaderId, entry.m_shaderId) << c.mode << " " << c.entry;
        EXPECT_EQ(shaderFlags, entry.m_shaderFlags) << c.mode << " " << c.entry;
        EXPECT_EQ(textureSetId, entry.m_textureSetId) << c.mode << " " << c.entry;
        EXPECT_EQ(materialFlags, entry.m_materialFlags) << c.mode << " " << c.entry;
    }
}

TEST_F(GrMatDebug, OverdrawModesClearColourWithEveryClear) {
    // The device is asked for a depth clear alone, mask 2. Modes 2 and 3 set m_forceClear, which
    // widens the mask to 3; mode 4 leaves it 0.
    const struct {
        u32 mode;
        const char* clear;
    } cases[] = {
        {0, "CLEAR 2 0x00000000"},
        {2, "CLEAR 3 0x00000080"},
        {3, "CLEAR 3 0x00000080"},
        {4, "CLEAR 2 0x00000000"},
    };
    for (const auto& c : cases) {
        GrDeviceSetDebugMode(device, c.mode);
        // Throws away what the mode change logged, so the CLEAR found below comes from this call.
        Flushed();
        GrDeviceClear(device, DDI_CLEAR_DEPTH, nullptr);
        EXPECT_NE(Flushed().find(c.clear), std::string::npos) << c.mode;
    }
}

TEST_F(GrMatDebug, TheDeviceReleasesItsDebugObject) {
    const u32 textures = IGrTextureCount();
    GrDeviceSetDebugMode(device, 5);
    EXPECT_GT(IGrTextureCount(), textures);
    // Mode 5 is still on here, so the count can fall back only if destroying the device frees the
    // entries. The handle must then be renewed, as the old one names a destroyed device.
    testDevice.emplace();  // the old device goes first
    device = testDevice->Handle();
    EXPECT_EQ(IGrTextureCount(), textures);
}

}  // namespace
