// The map viewer: one map of an archive (or a map file in a folder) loaded
// as the game loads it, updated and drawn by the map core from a camera of
// the viewer's, under the map's own sky and light. The program
// (MapViewMain.cpp) shows it in a window, where -fly moves the camera, or
// writes a PNG; the golden tests draw it headless.
#pragma once

#include <string>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Map.h"

// The map of `small`: the town square.
constexpr u32 MAP_VIEW_SMALL_FILE_ID = 0x20001;

// The source opened for loading: a copy of the archive (or, for a folder, an
// archive made around the map file) in a temporary folder, the default
// archive while it is open, since a map is expanded into its archive on its
// first load and the viewer leaves the user's files as they are.
class MapViewSource {
public:
    MapViewSource() = default;
    ~MapViewSource();
    MapViewSource(const MapViewSource&) = delete;
    MapViewSource& operator=(const MapViewSource&) = delete;

    // source: a folder or an archive; map: a file of the folder, or `small`
    // or a file id (decimal or 0x hex) of the archive. False with a message
    // in *error when it cannot be used or holds no such map.
    bool Open(const char* source, const char* map, std::string* error);
    // The archive id name that MapCreate takes.
    const wchar* MapName() const { return m_name.c_str(); }
    // Puts the townsfolk's figure and what hangs on it, the selection rings,
    // the footprints' atlases and the gadgets' models into the copy, where
    // the source lacks them; false when they cannot be written.
    bool AddFigure();
    // Lets go of the archive and removes the copy.
    void Close();

private:

    std::string m_folder;  // the temporary folder
    HArchive m_archive = nullptr;
    std::u16string m_name;
};

constexpr int MAP_VIEW_DISPLAY_MODES = 5;

// What moves on the map besides its own models (the townsfolk): stepped
// with the frames, and asked for its models after the map's.
class MapViewLayer {
public:
    virtual void Step(float seconds) = 0;
    virtual void Collect(float seconds, const Vec3& eye, const Vec3& target, TGrowArray<HGrModel>* models) = 0;

protected:
    ~MapViewLayer() = default;
};

// A camera: the eye and the point it looks at.
struct MapViewCamera {
    Vec3 eye;
    Vec3 target;
};

class MapViewScene {
public:
    // On an interactive context with the device made; width and height give the aspect.
    MapViewScene(u32 width, u32 height);
    ~MapViewScene();
    MapViewScene(const MapViewScene&) = delete;
    MapViewScene& operator=(const MapViewScene&) = delete;

    // Creates the map (the map core's current map) from an archive id name,
    // and places the camera at the start. A map that does not load gives the
    // map core's default map, with its error in the log. The callback hears
    // the load's progress.
    void Load(const wchar* mapName, MsProgressCallback progress = nullptr);
    // The mission's camera when the map has one, else looking at the first
    // start point from above and behind it.
    MapViewCamera StartCamera() const;
    const MapViewCamera& Camera() const { return m_camera; }
    // The ground's display mode: 0 as the game shows it, 1 the path map laid
    // over it, 2 to 4 the terrain's development views.
    void SetDisplayMode(int mode);
    void SetCamera(const MapViewCamera& camera) { m_camera = camera; }
    // The vertical field of view in radians (a cinematic's camera sets its own).
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float radians) { m_fieldOfView = radians; }
    // Updates the map from the camera until the ground in view is built and
    // textured, for a picture of one frame.
    void Settle();
    // The townsfolk on the map (null: none): they move on with the frames
    // and are drawn with the map.
    void SetAgents(MapViewLayer* agents) { m_agents = agents; }
    // One frame of the given length: the models, the townsfolk and the map move on.
    void Advance(float seconds);
    // Clears and draws the map on the default device.
    void Draw();

private:
    u32 m_width, m_height;
    MapViewCamera m_camera = {};
    float m_fieldOfView;
    MapRect m_rect = {};
    float m_groundZ = 0;
    float m_time = 0;
    float m_elapsed = 0;  // since the last Draw, for the map's update
    bool m_loaded = false;
    MapViewLayer* m_agents = nullptr;
    // The views' models of the last frame, each a reference of ours.
    TGrowArray<HGrModel> m_agentModels;

    void ReleaseAgentModels();
};

// The answers of the viewer's -path, -walk and -los on the current map, one
// line each: a search from a point to a point, a walk from a point by a
// vector (sliding along walls), and the line of sight between two points.
constexpr u32 MAP_VIEW_ROUTE_POINTS = 64;
std::string MapViewFindPath(float x0, float y0, float x1, float y1);
std::string MapViewWalk(float x, float y, float dx, float dy);
std::string MapViewLineOfSight(const Vec3& from, const Vec3& to);
// The colour of the path walls the viewer draws with a route.
constexpr u32 MAP_VIEW_WALL_COLOUR = 0xFFFF9A3C;

// The town square's tour: its stops (the square, the pond, the hill), and
// the camera a given time into the flight through them, which eases from
// stop to stop, MAP_VIEW_TOUR_LEG seconds a leg, and holds at the last.
struct MapViewStop {
    const char* name;
    MapViewCamera camera;
};
constexpr u32 MAP_VIEW_TOUR_STOPS = 3;
constexpr float MAP_VIEW_TOUR_LEG = 4.0f;
const MapViewStop* MapViewTourStop(const char* name);
const MapViewStop& MapViewTourStopAt(u32 index);
MapViewCamera MapViewTourCamera(float seconds);
constexpr float MAP_VIEW_TOUR_SECONDS = MAP_VIEW_TOUR_LEG * (MAP_VIEW_TOUR_STOPS - 1);

// The camera moved by the fly controls: forward (along the view, level) and
// right, up (a smaller z), and turned by yaw and pitch (radians).
MapViewCamera MapViewFly(const MapViewCamera& camera, float forward, float right, float up, float yaw, float pitch);
