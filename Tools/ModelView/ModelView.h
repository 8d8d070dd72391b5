// The model viewer: one model from a folder or an archive, played to a time
// and drawn on a checkered ground under a key light, from a camera placed by
// its bounding cylinder. The program (ModelViewMain.cpp) shows it in a window
// or writes a PNG; the golden tests draw it headless.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"

// What to show.
struct ModelViewShot {
    u32 sequenceId = 0;     // 0: the model's first sequence
    float seconds = 0;      // how long it plays
    u32 fadeFromId = 0;     // non-zero: this plays first, then sequenceId cross-fades in
    float fadeFromSeconds = 0;  // how long fadeFromId plays before the switch
    float distance = 1;     // the camera's distance, times the one that frames the model
    // Drawn as its impostor: pictures on, the switch distance just inside the camera's.
    bool impostor = false;
};

// The model file name for a source: a folder gives the plain path of the
// model inside it; an archive (a file) is opened and made the default
// archive, and the model is its file id (decimal or 0x hex). Empty with a
// message in *error when the source cannot be used or the archive holds no
// model of that id. On the default context.
std::u16string ModelViewOpenSource(const char* source, const char* model, HArchive* archive, std::string* error);

class ModelViewScene {
public:
    // On an interactive context with the device made; width and height give the aspect.
    ModelViewScene(u32 width, u32 height);
    ~ModelViewScene();
    ModelViewScene(const ModelViewScene&) = delete;
    ModelViewScene& operator=(const ModelViewScene&) = delete;

    // Creates the instance; false when the file gives no loaded model.
    bool Load(const wchar* fileName);
    // A composite of a composited skeleton file and its part files; false
    // when the combine gives no loaded model.
    bool LoadComposite(const wchar* skeletonFile, const std::vector<std::u16string>& partFiles);
    // Shows a model made elsewhere (a composite's); the scene takes the handle.
    void Show(HModel model);
    // Plays the shot from the model's start, in frames of 1/30 s.
    void Play(const ModelViewShot& shot);
    // One more frame of the given length (the window's animation).
    void Advance(float seconds);
    // Clears and draws the ground and the model on the default device.
    void Draw();
    HModel Model() const { return m_model; }

private:
    void PlaceCamera();
    void Step(float seconds);

    u32 m_width, m_height;
    float m_distance = 1;
    Vec3 m_eye = {}, m_target = {};
    float m_depth = 1000;
    HModel m_model = nullptr;
    HGrModel m_ground = nullptr;
    HGrLight m_light = nullptr;
    TGrowArray<HGrModel> m_queue;
    bool m_impostors = false;  // this scene started the impostor pictures
};

// 8-bit RGB PNG of ARGB words, top row first.
bool ModelViewWritePng(const char* path, const u32* argb, u32 width, u32 height);
