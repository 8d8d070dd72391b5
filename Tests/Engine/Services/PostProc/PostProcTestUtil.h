// What the post-processing tests share: an interactive context with a device
// on the recording back end in a windowed mode of a given size and
// capabilities, effect records of the test's own (one small QMAT material
// each), and a log that shows, before each drawing batch, the post-process
// constants that changed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Engine/Services/PostProc/Private/PostProcManager.h"
#include "Engine/Services/PostProc/Private/PostProcPass.h"
#include "Fakes/FakeGrDdi.h"
#include "TestContext.h"
#include "Tools/MatWrite/MatWrite.h"

// Capability bits and memory of a device that runs every effect.
constexpr u32 kCapsAll = 0x07B3C1F1u | 0x40000u | 0x400000u;
constexpr u32 kMemory = 64u << 20;

// Where the effect records' requests are written, in turn with the back
// end's lines; null: nowhere.
inline std::string* g_postProcFxLog;

// Distinct material data per effect, so that the slots' keys differ as the
// real records do; combines take two textures.
inline PostProcFxRecord PostProcTestFx(PostProcFx fx) {
    static const char* const names[POST_FX_COUNT] = {
        "COPY", "TRANSFER", "BLUR_H", "BLUR_V", "DOWNSAMPLE", "DOWNSAMPLE_HD", "DOWNSAMPLE_HD_LUMINANCE",
        "UPSAMPLE_HD", "UPSAMPLE_HD_LUMINANCE", "COMBINE_ADD", "COMBINE_SCREEN", "COMBINE_SATURATION",
        "COMBINE_TINT", "COMBINE_DISTORT", "FXAA", "ZOOM_BLUR", "SSAO",
    };
    if (g_postProcFxLog)
        *g_postProcFxLog += FakeGrDdiTakeLog() + "fx " + names[fx] + "\n";
    static std::vector<u8> blobs[POST_FX_COUNT];
    std::vector<u8>& blob = blobs[fx];
    if (blob.empty()) {
        MatWriteDesc desc;
        desc.values[0] = fx + 1;
        desc.textureCount = fx >= POST_FX_COMBINE_ADD && fx <= POST_FX_COMBINE_DISTORT ? 2 : 1;
        blob = MatWrite(desc);
    }
    return {blob.data(), (u32)blob.size()};
}

class PostProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(device, nullptr);
        GrDeviceSetMode(device, GR_MODE_WINDOWED);
        SetSize(1280, 720);
        SetMetric(GR_METRIC_CAPS, kCapsAll);
        SetMetric(GR_METRIC_VIDEO_MEMORY, kMemory);
        PostProcSetFxSource(PostProcTestFx);
        PostProcRestart();
        g_postProcFxLog = &m_log;
        FakeGrDdiSetHook([this](u32 deviceIndex, const DdiCommand* cmd) { OnRecord(deviceIndex, cmd); });
        GrDeviceFlush(nullptr);
        FakeGrDdiTakeLog();
    }
    void TearDown() override {
        g_postProcFxLog = nullptr;
        PostProcRestart();
        PostProcSetFxSource(nullptr);
        for (HHandle handle : m_handles)
            HandleClose(handle);
        FakeGrDdiSetHook(nullptr);
        HandleClose(device);
        m_prop.Stop();
        FakeGrDdiReset();
    }

    void SetMetric(u32 metric, u32 value) { GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, metric, value); }
    void SetSize(u32 w, u32 h) {
        SetMetric(GR_METRIC_WIDTH, w);
        SetMetric(GR_METRIC_HEIGHT, h);
    }
    // A full-screen quad model with its view state in the sort group (0: the
    // material's own), closed with the test.
    HGrModel Model(u32 argb, u32 sortOrder = GR_SORT_DEFAULT) {
        HGrTexture texture = GrTextureCreateColor(&argb);
        // Only blended materials may sort behind the opaque groups.
        const u32 op = sortOrder == GR_SORT_DEFAULT ? GR_TEXOP_LOAD : GR_TEXOP_BLEND;
        HGrMaterial material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, 0, sortOrder);
        static const float rect[4] = {0, 0, 1, 1};
        HGrModel model = GrBuildQuad(rect, 0.5f, 1, material);
        HandleClose(material);
        HandleClose(texture);
        GrModelAttachViewState(model);
        m_handles.push_back(model);
        return model;
    }
    // The back end's records since the last take, each batch after the
    // constants that differ from what the take's earlier batches saw.
    std::string TakeLog() {
        m_log += FakeGrDdiTakeLog();
        m_seen.clear();
        return std::exchange(m_log, {});
    }
    // The log with every id named by its kind and first appearance (t1 the
    // first texture, m1 the first model...), so that it does not depend on
    // which ids earlier tests left free.
    static std::string Normalise(const std::string& log) {
        static const std::regex token(
            R"((SET_RENDER_TARGET |COPY_BACK_BUFFER |BATCH_SHADER |BATCH_TEXTURES |model=|set=|view=)(-?[0-9]+)\b( (-?[0-9]+)(?= depth))?|PRELOAD_TEXTURES [0-9]+((?: 0x[0-9a-f]+)+))");
        std::map<std::string, std::map<std::string, int>> names;
        auto name = [&](const std::string& kind, const std::string& id) {
            if (id == "-1")
                return id;
            auto& table = names[kind];
            const auto it = table.emplace(id, (int)table.size() + 1).first;
            return kind + std::to_string(it->second);
        };
        std::string out;
        auto at = log.cbegin();
        for (std::sregex_iterator it(log.begin(), log.end(), token), end; it != end; ++it) {
            const std::smatch& m = *it;
            out.append(at, m[0].first);
            at = m[0].second;
            if (m[5].matched) {
                std::string ids = m[5].str(), text = "PRELOAD_TEXTURES";
                for (size_t p = ids.find("0x"); p != std::string::npos; p = ids.find("0x", p + 2)) {
                    const size_t e = ids.find(' ', p);
                    text += " " + name("p", std::to_string(std::stoul(ids.substr(p, e - p), nullptr, 16)));
                }
                out += text;
                continue;
            }
            const std::string field = m[1].str();
            const std::string kind = field == "BATCH_SHADER "     ? "sh"
                                     : field == "BATCH_TEXTURES " ? "ts"
                                     : field == "model="          ? "m"
                                     : field == "set="            ? "g"
                                     : field == "view="           ? "v"
                                                                  : "t";
            out += field + name(kind, m[2].str());
            if (m[3].matched)
                out += " " + name("t", m[4].str());
        }
        out.append(at, log.cend());
        // A batch's nearest distance follows view states that earlier tests
        // may have left cached; it is no part of the pass order.
        static const std::regex nearest(R"((BATCH_TEXTURES ts[0-9]+) \S+)");
        return std::regex_replace(out, nearest, "$1");
    }
    // Zeros in every post-process constant, so that the next batches show
    // what the passes set from here on.
    void ClearConstants() {
        static const float zeros[4] = {};
        for (u32 c = 0; c < POST_CONSTS; ++c)
            GrDeviceSetConstant(nullptr, PostProcConstId(c), zeros);
        m_seen.clear();
    }
    // The constant's value as the device holds it now.
    std::vector<float> Constant(u32 constant) const {
        u32 count = 0;
        const float* values = FakeGrDdiCallbacks()->DeviceGetConstants(m_deviceIndex, &count);
        const u32 id = PostProcConstId(constant);
        if (id >= count)
            return {};
        return std::vector<float>(values + id * 4, values + id * 4 + 4);
    }

    HGrDevice device = nullptr;

private:
    void OnRecord(u32 deviceIndex, const DdiCommand* cmd) {
        m_deviceIndex = deviceIndex;
        if (cmd->type != DDI_CMD_DRAW_BATCH)
            return;
        // The batch line is the last one logged; the constants go before it.
        std::string log = FakeGrDdiTakeLog();
        const size_t lineStart = log.rfind('\n', log.size() >= 2 ? log.size() - 2 : 0);
        const size_t split = lineStart == std::string::npos ? 0 : lineStart + 1;
        m_log += log.substr(0, split);
        u32 count = 0;
        const float* values = FakeGrDdiCallbacks()->DeviceGetConstants(deviceIndex, &count);
        for (u32 c = 0; c < POST_CONSTS; ++c) {
            const u32 id = PostProcConstId(c);
            if (id >= count || StrCmpA(GrMatConstGetName(id), g_postProcConstNames[c]))
                continue;
            std::vector<float> now(values + id * 4, values + id * 4 + 4);
            if (m_seen.size() <= c)
                m_seen.resize(POST_CONSTS);
            // Never set (zeros), or unchanged since the last batch shown.
            if ((m_seen[c].empty() && now == std::vector<float>(4)) || m_seen[c] == now)
                continue;
            m_seen[c] = now;
            char text[160];
            std::snprintf(text, sizeof text, "  const %s %g %g %g %g\n", g_postProcConstNames[c], (double)now[0],
                          (double)now[1], (double)now[2], (double)now[3]);
            m_log += text;
        }
        m_log += log.substr(split);
    }

    TestContext m_prop;
    std::vector<HHandle> m_handles;
    std::string m_log;
    std::vector<std::vector<float>> m_seen;
    u32 m_deviceIndex = 0;
};
