// Instances on the model file tests' world: a prop and a character as plain
// files, handles that are closed after each test, and the retain flag put back.
#pragma once

#include <vector>

#include "Engine/Gr/GrDdi.h"
#include "Engine/Model/Private/MdlInstance.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Tests/Engine/Model/MdlFileFixture.h"

class MdlInstanceFixture : public MdlFileFixture {
protected:
    static constexpr const wchar* kProp = u"/m/box.mdl";
    static constexpr const wchar* kCharacter = u"/m/walker.mdl";

    void SetUp() override {
        MdlFileFixture::SetUp();
        PutPlain(kProp, ModelWriteFile(ModelWriteKind::Prop));
        PutPlain(kCharacter, ModelWriteFile(ModelWriteKind::Character));
        ModelSetRetainUnused(1);
        // The build makes graphics objects: a device to make them on.
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_TRUE(m_device);
    }
    void TearDown() override {
        for (HModel handle : m_handles)
            HandleClose(handle);
        m_handles.clear();
        EXPECT_EQ(MdlInstanceCount(), 0u);
        ModelSetRetainUnused(0);
        HandleClose(m_device);
        MdlFileFixture::TearDown();
    }

    // An instance that the test holds until it ends (or closes it with Close).
    HModel Create(const wchar* fileName, Vec3 position = {0, 0, 0}) {
        HModel handle = ModelCreateAt(fileName, &position);
        m_handles.push_back(handle);
        return handle;
    }
    void Close(HModel handle) {
        for (size_t i = 0; i < m_handles.size(); ++i) {
            if (m_handles[i] == handle) {
                m_handles.erase(m_handles.begin() + (std::ptrdiff_t)i);
                HandleClose(handle);
                return;
            }
        }
        FAIL() << "not a handle of the test";
    }
    static u32 Refs(HModel handle) { return MdlGetModel(handle)->m_refCount.load(); }
    static u32 Flags(HModel handle) { return MdlGetModel(handle)->flagsA; }

    std::vector<HModel> m_handles;
    HGrDevice m_device = nullptr;
};
