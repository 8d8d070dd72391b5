// Props chunks written by the tests, and containers made from them through
// the expansion and the import, as a map load makes them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Engine/Map/Props/Private/PropsPrivate.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeGrScene.h"

// One placement of the stripped form.
struct TestProp {
    // An index into the name list: with TEST_NAMES, 0 is rock.mdl and 1 is tree.mdl.
    u16 name = 0;
    Vec3 position{};
    u8 angles[3] = {0, 0, 0};
    u8 scaleCode = 126;  // 126 * step + 1/128 is 0.9883
    u8 flags = 0;
    // Offsets from the position. The chunk stores their number in one byte, so a prop can have 255
    // at most.
    std::vector<std::pair<i16, i16>> outline;
};
using TestPairs = std::vector<std::pair<u16, u16>>;

// Four chunks a side, centred on the origin.
inline MapParams TestParams() {
    // From -6144 to 6144 is 12288 units, so each of the four chunks is 3072 wide.
    MapParams params = {};
    params.x0 = params.y0 = -6144;
    params.x1 = params.y1 = 6144;
    return params;
}

// Stripped records have a one-byte tag and no length, so a reader can't skip one and depends on
// this order. The version can be set to write a chunk of another version.
inline std::vector<u8> StrippedChunk(const std::vector<TestProp>& props, const TestPairs& ids = {},
                                     const TestPairs* textures = nullptr, u8 version = PROPS_VERSION) {
    TGrowArray<u8> out;
    MsWriteU32(&out, PROPS_MAGIC);
    MsWriteU8(&out, version);
    MsChunkWriteTag(MAP_STAGE_STRIP, PROPS_TAG_PROPS, 0, nullptr, &out);
    // The count has 16 bits, so a list of more than 65,535 props would wrap here and no longer
    // match the records that follow.
    MsChunkWriteU16(&out, (u16)props.size());
    for (const TestProp& p : props) {
        MsChunkWriteU16(&out, p.name);
        MsWriteF32(&out, p.position.x);
        MsWriteF32(&out, p.position.y);
        MsWriteF32(&out, p.position.z);
        for (u8 angle : p.angles)
            MsWriteU8(&out, angle);
        MsWriteU8(&out, p.scaleCode);
        MsWriteU8(&out, p.flags);
        MsWriteU8(&out, (u8)p.outline.size());
        for (const auto& [dx, dy] : p.outline) {
            // The cast keeps the bits of a negative offset: -5 is written as 0xFFFB and reads back
            // as -5 through an i16.
            MsChunkWriteU16(&out, (u16)dx);
            MsChunkWriteU16(&out, (u16)dy);
        }
    }
    MsChunkWriteTag(MAP_STAGE_STRIP, PROPS_TAG_IDS, 0, nullptr, &out);
    MsChunkWriteU16(&out, (u16)ids.size());
    for (const auto& [a, b] : ids) {
        MsChunkWriteU16(&out, a);
        MsChunkWriteU16(&out, b);
    }
    // A null pointer leaves the whole record out, while an empty list still writes the tag and a
    // count of 0. The ids above have no such choice and are always written.
    if (textures) {
        MsChunkWriteTag(MAP_STAGE_STRIP, PROPS_TAG_TEXTURES, 0, nullptr, &out);
        MsWriteU8(&out, 0);
        MsChunkWriteU16(&out, (u16)textures->size());
        for (const auto& [a, b] : *textures) {
            MsChunkWriteU16(&out, a);
            MsChunkWriteU16(&out, b);
        }
    }
    MsChunkWriteTag(MAP_STAGE_STRIP, MS_CHUNK_TAG_END, 0, nullptr, &out);
    return std::vector<u8>(out.Ptr(), out.Ptr() + out.Count());
}

// The names of the tests' chunks.
constexpr wchar TEST_NAMES[] = u"rock.mdl\0tree.mdl\0house.mdl\0moss.tex\0";

inline std::vector<u8> Bloated(const std::vector<u8>& stripped, const wchar* names = TEST_NAMES) {
    TGrowArray<u8> out;
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    // After a failure the caller still goes on with whatever bytes there are.
    EXPECT_TRUE(PropsBloat((u32)stripped.size(), stripped.data(), names, nullptr, &out));
    return std::vector<u8>(out.Ptr(), out.Ptr() + out.Count());
}

// A container is released through PropsDestroy, so a plain unique_ptr with its delete won't do.
struct PropsDeleter {
    void operator()(Props* props) const { PropsDestroy(props); }
};
using PropsPtr = std::unique_ptr<Props, PropsDeleter>;

// The result may be null when the import fails. It is not checked here, so a test can expect the
// failure; Loaded is the variant that checks.
inline PropsPtr Imported(const std::vector<u8>& expanded, bool keepPathSources = false,
                         const PropsMapLink* link = nullptr, const wchar* names = TEST_NAMES) {
    const MapParams params = TestParams();
    return PropsPtr(PropsImport(&params, (u32)expanded.size(), expanded.data(), names, keepPathSources, link));
}

inline PropsPtr Loaded(const std::vector<TestProp>& props, const TestPairs& ids = {},
                       const PropsMapLink* link = nullptr) {
    PropsPtr loaded = Imported(Bloated(StrippedChunk(props, ids)), false, link);
    EXPECT_TRUE(loaded);
    return loaded;
}

// Every test starts with fresh fakes.
class PropsTest : public ::testing::Test {
protected:
    // The fakes and the detail level are global and outlive a test. Without this reset, files or
    // calls from one test would be seen by the next.
    void SetUp() override {
        FakeModelGet() = {};
        FakeGrSceneReset();
        FakeCalls().clear();
        PropsSetDetail(1);
    }
    void TearDown() override { FakeCalls().clear(); }

    // Matches at the start of a line only, so "ModelLoadCollision" counts the loads of all models
    // and "ModelLoadCollision rock.mdl" those of one.
    static size_t CallCount(const std::string& prefix) {
        size_t count = 0;
        for (const std::string& line : FakeCalls())
            count += line.rfind(prefix, 0) == 0;
        return count;
    }
};
