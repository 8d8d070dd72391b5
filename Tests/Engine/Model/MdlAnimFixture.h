// An instance built straight from a written skeleton, for the animation
// tests: no files, no graphics model.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Tools/ModelWrite/ModelWrite.h"

// Gives animation tests a model instance whose skeleton is written to bytes and parsed back in
// memory. Make builds the skeleton, the instance and its handle, after which Play sets the current
// sequence directly. The fixture owns the skeleton and the instance only borrows it, while log
// lines are collected from SetUp on for Logged to search.
class MdlAnimFixture : public ::testing::Test {
protected:
    using Desc = ModelWriteSkeletonDesc;

    void SetUp() override {
        Lines().clear();
        LogAddHandler(&Capture);
    }
    void TearDown() override {
        MdlAnimSetSeams(nullptr, nullptr);
        // Removed before the instance is closed, so lines logged by the close are not captured.
        LogRemoveHandler(&Capture);
        if (m_handle) {
            m_model->m_skel = nullptr;  // the test's own record, not the cache's
            HandleClose(m_handle);
        }
    }

    // Makes the instance; the skeleton's parse must succeed.
    void Make(const Desc& desc) {
        const std::vector<u8> bytes = ModelWriteSkeletonBytes(desc);
        m_skel = std::make_unique<CModelSkeleton>(u"chars/hero.mdl");
        // A failed ASSERT_EQ leaves Make but not the test. m_made then stays false and m_handle
        // null, so TearDown has nothing to close.
        ASSERT_EQ(MdlSkeletonParse(&m_skel->m_data, bytes.data(), (u32)bytes.size()), 0u);
        m_made = true;
        m_model = new CModel;
        m_model->m_skel = m_skel.get();
        m_model->flagsA = MODEL_INST_FLAG_LOADED | MODEL_INST_FLAG_ANIMATED | MODEL_INST_FLAG_CHANGED;
        m_model->m_actionPoints.SetCountExact(m_skel->m_data.actionPointCount);
        for (MdlActionPointState& ap : m_model->m_actionPoints)
            ap = {{0, 0, 0}, {0, 0, 0}, 1, 0, nullptr};
        m_handle = HandleCreate(m_model, "HModel", MODEL_ACCESS_KEY, nullptr, nullptr);
    }
    static Desc Character() { return ModelWriteSkeletonDescOf(ModelWriteKind::Character); }

    const MdlSequence* Sequence(u32 index) const { return &m_skel->m_data.sequences[index]; }
    // Needs a successful Make and an index within the skeleton's sequences; neither is checked
    // here.
    void Play(u32 index, i32 time, u32 flags = 0) { m_model->current = {flags, time, Sequence(index)}; }

    // Static because Capture is a plain function with no fixture to reach; SetUp empties the list
    // for each test.
    static std::vector<std::u16string>& Lines() {
        static std::vector<std::u16string> lines;
        return lines;
    }
    static bool Logged(const std::u16string& part) {
        for (const std::u16string& line : Lines())
            if (line.find(part) != std::u16string::npos)
                return true;
        return false;
    }

    bool m_made = false;
    std::unique_ptr<CModelSkeleton> m_skel;
    CModel* m_model = nullptr;
    HModel m_handle = nullptr;

private:
    static void Capture(int, const wchar* text) { Lines().emplace_back(text); }
};
