// Where a UI picture is drawn: the test archive with the data set's UI files,
// then the OpenGL ES 3 device (Mesa's surfaceless llvmpipe) at the fixture's
// screen size with the frame system on it. Close takes them down the other
// way round, the frame system and the device before the archive, and runs
// from the destructor when an assertion ends the test early.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrTestArchive.h"
#include "Ov/Pref/Pref.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Engine/Controls/CtlPictureFont.h"
#include "Tests/Ov/Ui/UiPictureText.h"

namespace uipicture {

class Scene {
public:
    Scene() {
        m_archive.Open();
        m_formName = PutUiData(&m_archive);
    }
    ~Scene() { Close(); }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GrTestArchive* Archive() { return &m_archive; }
    const std::u16string& FormName() const { return m_formName; }
    HGrDevice Device() const { return m_device ? m_device->Handle() : nullptr; }
    // The date the context's clock starts at (a file time), for pictures of
    // what the date decides; else the real date.
    void SetStartTime(u64 fileTime) { m_startTime = fileTime; }

    // The device on its own context, the clocks and the preferences, then
    // the frame system at the screen's size. What the frame system reads as
    // it starts (text, fonts, device metrics) goes in beforeFrames.
    testing::AssertionResult Start(const std::function<void()>& beforeFrames = {}) {
        m_device.emplace(ctlpicture::WIDTH, ctlpicture::HEIGHT);
        if (!m_device->Ok())
            return testing::AssertionFailure() << "no OpenGL ES 3 device";
        if (!EventTestHasContext())
            return testing::AssertionFailure() << "no event context on the device's thread";
        TimeContextSet(m_startTime ? m_startTime : ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        if (beforeFrames)
            beforeFrames();
        FrameSystemInit(m_device->Handle());
        m_framesUp = true;
        const u32 size[2] = {ctlpicture::WIDTH, ctlpicture::HEIGHT};
        EventTestDispatch(EVENT_SIZE, sizeof(size), size);
        return testing::AssertionSuccess();
    }

    void Close() {
        if (m_framesUp) {
            FrameSystemShutdown();
            EventTestReleaseGrDevice();
            m_framesUp = false;
        }
        m_device.reset();
        if (!m_closed)
            m_archive.Close();
        m_closed = true;
    }

private:
    GrTestArchive m_archive;
    std::u16string m_formName;
    std::optional<GlTestDevice> m_device;
    bool m_framesUp = false;
    bool m_closed = false;
    u64 m_startTime = 0;
};

// Starts the scene with the texts (records with an id and a text) in string
// files and DejaVu Sans at the controls' pictures' cell as font 0, every one
// of styles text styles in colour.
template <class Texts>
testing::AssertionResult StartWithTexts(Scene* scene, const Texts& texts, u32 styles, u32 colour) {
    std::vector<std::pair<u32, std::u16string>> byId;
    for (const auto& text : texts)
        byId.emplace_back(text.id, text.text);
    Text text;
    if (!text.Put(scene->Archive(), {{ctlpicture::DEJAVU, ctlpicture::CELL, ctlpicture::MAX_GLYPH_WIDTH}}, byId))
        return testing::AssertionFailure() << "no DejaVu Sans at " << ctlpicture::DEJAVU;
    return scene->Start([&] { text.Install(OneColourStyles(styles, colour)); });
}

}  // namespace uipicture
