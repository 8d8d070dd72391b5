// Without the audio kit, DirectSound or the music plug-in, each layer refuses
// at its first call, so the devices fall back and the plug-in stays absent.
#include <gtest/gtest.h>

#include "Platform/DirectSound/DirectSound.h"
#include "Platform/Fmod/Fmod.h"
#include "Platform/MusicPlugin/MusicPlugin.h"

TEST(SoundLayersTest, NoneIsAvailable) {
    auto* system = reinterpret_cast<FmodSystem*>(1);
    EXPECT_EQ(FmodSystemCreate(&system), FMOD_ERR_NOT_AVAILABLE);
    EXPECT_EQ(system, nullptr);

    EXPECT_EQ(DsLoad(), nullptr);
    DsDriverVersion version{};
    EXPECT_FALSE(DsGetDriverVersion("driver.sys", &version));

    wchar path[8] = {u'x', 0};
    EXPECT_FALSE(MusicPluginReadPath(path, 8));
    EXPECT_EQ(path[0], 0);
    EXPECT_EQ(MusicPluginLoad(u"/tmp/" MUSIC_PLUGIN_LIBRARY), nullptr);
}
