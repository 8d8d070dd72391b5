// Sound as the other modules use it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Narrow characters of a device's name and vendor buffers, terminator included.
constexpr unsigned SND_DEVICE_NAME_CHARS = 48;

// The sound device interface; the operations the other modules call so far.
class CSoundDevice {
public:
    virtual const char* GetDeviceName() = 0;
    virtual const char* GetVendorName() = 0;

protected:
    ~CSoundDevice() = default;
};

// The OpenAL device singleton. Until it has opened a device it reports
// "Unknown Device" and "Unknown Vendor".
class COpenALDevice final : public CSoundDevice {
public:
    const char* GetDeviceName() override { return m_deviceName; }
    const char* GetVendorName() override { return m_vendorName; }
    // What the sound library reports for the opened device, each cut to 47
    // characters; called when the device has initialised.
    void SetNames(const char* device, const char* vendor);

    char m_deviceName[SND_DEVICE_NAME_CHARS];
    char m_vendorName[SND_DEVICE_NAME_CHARS];
};

COpenALDevice* SndGetOpenALDevice();

// The module's start-up step: the default device names.
void SndStaticInit();

// Sound drivers, chosen before start-up.
enum : u32 {
    SND_DRIVER_AUDIO_KIT = 1,
    SND_DRIVER_DSOUND = 2,
    SND_DRIVER_MUTE = 3,
    SND_DRIVER_NONE = 4,
};

// Global sound variables: their keys, whose meaning is the module's own.
enum : u32 {
    SND_VAR_ASIO = 0x30027BEA,
    SND_VAR_WINMM = 0x30311CD0,
    SND_VAR_FAST_BUFFER = 0x636FFF0F,
};
struct SndVar {
    u32 key;
    int value;
};

void SndSetDriver(u32 driver);
void SndSetVar(const SndVar& var);
// Archive file names; an empty settings name marks the settings absent.
void SndLoadSettings(const wchar* fileName);
void SndLoadEnvironments(const wchar* fileName);
// Starts the module and its device; seed 0 is random.
void SndStartup(u32 seed);
void SndShutdown();
// While not audible, volumes are silent unless the global-focus setting is on.
void SndSetAudible(bool audible);

// The game's sound settings (the UI hands the player's preferences over).
// Volumes run from 0 to 1; types: 0 background, 1 effects, 2 interface,
// 3 music, 4 dialogue.
enum : u32 {
    SND_TYPE_BACKGROUND = 0,
    SND_TYPE_EFFECT = 1,
    SND_TYPE_UI = 2,
    SND_TYPE_MUSIC = 3,
    SND_TYPE_DIALOG = 4,
    SND_TYPES = 5,
};
constexpr u32 SND_QUALITY_MAX = 4;
void SndSetMasterVolume(float volume);
void SndSetTypeVolume(u32 type, float volume);
void SndSetQuality(u32 quality);
void SndSetOptimizeStereo(bool on);
void SndSetHardware3d(bool on);
void SndSetEax(bool on);
void SndSetSoftware3d(bool on);
void SndSetGlobalFocus(bool on);
// What the options read back. Volumes 0 to 1; type out of range is fatal.
float SndGetTypeVolume(u32 type);
u32 SndGetQuality();
bool SndGetOptimizeStereo();
bool SndGetHardware3d();
bool SndGetEax();
bool SndGetSoftware3d();
bool SndGetGlobalFocus();
// The current device's speaker mode: SND_SPEAKER_* or another number.
enum : u32 {
    SND_SPEAKER_UNKNOWN = 0,
    SND_SPEAKER_MONO = 1,
    SND_SPEAKER_STEREO = 2,
    SND_SPEAKER_QUAD = 3,
    SND_SPEAKER_SURROUND = 4,
};
u32 SndGetSpeakerMode();
// The adaptive-music plug-in: 1 to 3 its states, any other number none.
enum : u32 { SND_MUSIC_PLUGIN_NONE = 0 };
u32 SndGetMusicPluginStatus();
// The music's state: a mode and the track identifier it plays in that mode.
void SndSetMusicState(u32 mode, u32 track);
// The engine's options back to their defaults.
void SndResetDefaults();
// How 3-D sounds fade: the roll-off factor, the minimum and maximum distance
// as factors of the default distance, and that distance.
void SndSet3dSettings(float rollOff, float minDistance, float maxDistance, float defaultDistance);
// The render window that sound follows for focus; null: none.
void SndSetWindow(void* window);
// Once a frame while the game's screens run.
void SndUpdate();
// One update of the sound layer and music by that many milliseconds.
void SndUpdate(u32 elapsedMs);
// Creates and starts a 2-D sound of an archive file name (FileIdToPath) that
// ends by itself; flags are the sound layer's own play flags.
void SndPlay(const wchar* fileName, u32 flags);
// Places the listener of 3-D sounds at a position, facing along forward.
struct Vec3;
void SndSetListener(const Vec3* position, const Vec3* forward);

// --- positioned sounds of the models and maps ---
struct HandleRec;
using HSound = HandleRec*;
// Starts a sound of a file at a world position; distance 0 is the default
// distance. Null when it cannot play. Closed with HandleClose.
HSound SndPlay3d(const wchar* fileName, u32 flags, const Vec3* position, float distance);
// Sets a variable of the sound's script.
void SndSetScriptVar(HSound sound, u32 variable, u32 value);
// Moves a sound: 1 while the sound still exists, 0 once it has ended.
u32 SndSetPosition(HSound sound, const Vec3* position);
// The listener step that follows SndSetListener once a frame.
void SndListenerUpdate();
