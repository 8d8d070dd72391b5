// The local demo keeps what the player made: the program run as a process on
// a private X server against the loopback peers, which are started from the
// demo's account file. A character made through creation and the agreement
// accepted are there after the program and the peers start again (on the
// way, creation is left with Escape and opened again); Play enters the town,
// also after creation was left; a state file the auth server cannot take
// never stops it. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MainDemo.h"
#include "Ov/Ui/UiServices.h"

namespace {

const char MADE_NAME[] = "Testa Name";
// The selection's Create, the PvP/PvE choice's Next and creation's Next from
// the right and bottom edges, as their forms place them.
constexpr int SELECT_CREATE_DX = 208, SELECT_CREATE_DY = 33;
constexpr int CHOICE_NEXT_DX = 84, CHOICE_NEXT_DY = 40;
constexpr int CREATE_NEXT_DX = 86, CREATE_NEXT_DY = 32;

class MainDemoState : public DemoWindowProgram {
protected:
    // The X server is started by the tests that open a window: setting a
    // state file aside needs none.
    void SetUp() override {
        MainProgram::SetUp();
        for (const char* dir : {"/run", "/data", "/config", "/config/Orvane", "/demo"})
            ASSERT_EQ(0, mkdir((m_dir + dir).c_str(), 0700));
        // The demo's account file, in a folder of its own as the demo keeps it.
        m_account = m_dir + "/demo/DemoAccount.txt";
        m_state = m_dir + "/demo/DemoState.txt";
        ASSERT_TRUE(WriteDemoAccountFile(m_account, "character slots = 1\n"));
    }
    // The program as the demo starts it: recorded as the installed program,
    // trusting the portal's test CA, logging in with the account.
    void StartDisplay(bool world = false) {
        StartDisplayAndFiles(world);
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(WriteDemoSettings(m_dir + "/config/Orvane/Settings", m_program, BuiltPath("PortalCerts/ca.pem")));
    }
    pid_t Start(const std::string& auth, const std::string& portal) {
        SpawnOptions options;
        options.errPath = m_dir + "/stderr.txt";
        options.env = DemoEnvironment(m_dir);
        std::remove((m_dir + "/Ov.log").c_str());
        return Spawn(m_program,
                     {"-log", "-windowed", "-fps", std::to_string(DEMO_FPS), "-authsrv", auth, "-filesrv",
                      m_files->Address(), "-portal", portal},
                     options);
    }
    bool TypeLogin(XClient& x, Window* window) {
        int cx = 0, cy = 0;
        return x.TypeDemoLogin(m_dir + "/Ov.log", window, &cx, &cy);
    }
    // The login, and Accept on the agreement: the selection opens.
    void EnterSelection(XClient& x, Window* window) {
        ASSERT_TRUE(TypeLogin(x, window)) << Log() << ReadFile(m_dir + "/stderr.txt");
        const auto size = x.Size(*window);
        ASSERT_TRUE(ClickUntilLogged(x, *window, size.first / 2 + DEMO_ACCEPT_DX, size.second / 2 + DEMO_ACCEPT_DY,
                                     DEMO_SELECTION_OPENED))
            << Log();
    }
    // The loopback servers of the demo world and the program, logged in and
    // on the selection; the auth server's output goes to authOut.
    struct WorldRun {
        std::string authOut;
        std::unique_ptr<PeerProcess> auth;
        std::unique_ptr<PeerProcess> portal;
        pid_t pid = 0;
        Window window = 0;
    };
    void StartInSelection(XClient& x, WorldRun* run) {
        run->authOut = m_dir + "/auth.txt";
        run->auth = StartAuth(run->authOut, true);
        run->portal = StartPortal();
        ASSERT_FALSE(run->auth->Address().empty() || run->portal->Address().empty());
        run->pid = Start(run->auth->Address(), run->portal->Address());
        ASSERT_GT(run->pid, 0);
        EnterSelection(x, &run->window);
    }
    // Play is the selection's default button: Return until the town's map
    // starts to load.
    bool PressPlay(XClient& x, Window window) {
        return WaitUntil([&] {
            x.PressKey(XK_Return);
            return x.HoldsBeforeDrawn(window, DEMO_RETRY_FRAMES,
                                      [&] { return Logged("MissionCli: the load of map 1 starts"); });
        });
    }
    // The auth server as the demo starts it: its game server on the file
    // server's port, where the client reaches game servers.
    std::unique_ptr<PeerProcess> StartAuth(const std::string& out, bool world = false) {
        const std::string files = m_files->Address();
        std::vector<std::string> args{BuiltPath("OvServerPeer"), "-account", m_account};
        if (world)
            args.insert(args.end(), {"-world", OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt"});
        args.insert(args.end(), {"-game-host", "127.0.0.2", "0", files.substr(files.rfind(':') + 1)});
        return std::make_unique<PeerProcess>(args, "auth", out);
    }
    std::unique_ptr<PeerProcess> StartPortal() {
        return std::make_unique<PeerProcess>(std::vector<std::string>{BuiltPath("OvPortalPeer"), "-account", m_account},
                                             "portal", m_dir + "/portal.txt");
    }
    bool Logged(const std::string& said) { return Log().find(said) != std::string::npos; }
    // How often the program entered the UI state.
    int Entered(int state) {
        const std::vector<int> states = LoggedUiStates(Log());
        return (int)std::count(states.begin(), states.end(), state);
    }
    // Clicks the point again each try until the log says it: a click before
    // its screen is up falls on the backdrop.
    bool ClickUntilLogged(XClient& x, Window window, int px, int py, const std::string& said) {
        return WaitUntil([&] {
            x.Click(window, px, py);
            return x.HoldsBeforeDrawn(window, DEMO_RETRY_FRAMES, [&] { return Logged(said); });
        });
    }

    std::string m_account;
    std::string m_state;
};

// The player accepts the agreement and makes a character; the program and
// both peers stop. The next start goes straight to the selection, which
// shows the character: the agreement is not asked again.
TEST_F(MainDemoState, AMadeCharacterAndTheAgreementSurviveARestart) {
    StartDisplay();
    if (IsSkipped() || HasFatalFailure())
        return;
    XClient x;
    ASSERT_TRUE(x.Open());
    const std::string authOut = m_dir + "/auth.txt";
    {
        const auto auth = StartAuth(authOut);
        const auto portal = StartPortal();
        ASSERT_FALSE(auth->Address().empty() || portal->Address().empty());
        const pid_t pid = Start(auth->Address(), portal->Address());
        ASSERT_GT(pid, 0);
        Window window = 0;
        ASSERT_TRUE(TypeLogin(x, &window)) << Log() << ReadFile(m_dir + "/stderr.txt");
        const auto size = x.Size(window);
        const int width = size.first, height = size.second;
        ASSERT_TRUE(ClickUntilLogged(x, window, width / 2 + DEMO_ACCEPT_DX, height / 2 + DEMO_ACCEPT_DY,
                                     DEMO_SELECTION_OPENED))
            << Log();
        auto clickUntil = [&](int fromRight, int fromBottom, const std::string& said) {
            return ClickUntilLogged(x, window, width - fromRight, height - fromBottom, said);
        };
        ASSERT_TRUE(clickUntil(SELECT_CREATE_DX, SELECT_CREATE_DY,
                               "Ui: state " + std::to_string(UI_STATE_PREGAME_CHAR_CREATE_PREPARE)))
            << Log();
        ASSERT_TRUE(clickUntil(CHOICE_NEXT_DX, CHOICE_NEXT_DY, "Ui: state " + std::to_string(UI_STATE_CHAR_CREATE)))
            << Log();
        // Escape on creation's first step goes back to the PvP/PvE choice,
        // whose Next opens creation again.
        ASSERT_TRUE(x.Drawn(window, 3));
        ASSERT_TRUE(WaitUntil([&] {
            if (Entered(UI_STATE_CHAR_CREATE) == 1 && Entered(UI_STATE_PREGAME_CHAR_CREATE_PREPARE) == 1)
                x.PressKey(XK_Escape);
            return x.HoldsBeforeDrawn(window, DEMO_RETRY_FRAMES,
                                      [&] { return Entered(UI_STATE_PREGAME_CHAR_CREATE_PREPARE) == 2; });
        })) << Log();
        ASSERT_TRUE(WaitUntil([&] {
            x.Click(window, width - CHOICE_NEXT_DX, height - CHOICE_NEXT_DY);
            return x.HoldsBeforeDrawn(window, DEMO_RETRY_FRAMES, [&] { return Entered(UI_STATE_CHAR_CREATE) == 2; });
        })) << Log();
        for (u32 step = 1; step <= 5; ++step)
            ASSERT_TRUE(clickUntil(CREATE_NEXT_DX, CREATE_NEXT_DY, "CharCreate: step " + std::to_string(step)))
                << Log();
        // The name creator has the focus once the last step is drawn.
        ASSERT_TRUE(x.Drawn(window, 3));
        x.Type(MADE_NAME);
        ASSERT_TRUE(WaitUntil([&] {
            x.Click(window, width - CREATE_NEXT_DX, height - CREATE_NEXT_DY);
            return x.HoldsBeforeDrawn(window, DEMO_RETRY_FRAMES, [&] {
                return ReadFile(authOut).find(std::string("created ") + MADE_NAME) != std::string::npos;
            });
        })) << Log() << ReadFile(authOut);
        EXPECT_EQ(0, QuitAndWait(pid));
    }
    // The auth server kept it beside the account file, private to the user.
    struct stat st {};
    ASSERT_EQ(0, lstat(m_state.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    const std::string kept = ReadFile(m_state);
    EXPECT_NE(std::string::npos, kept.find(MADE_NAME)) << kept;

    ASSERT_EQ(0, std::rename((m_dir + "/Ov.log").c_str(), (m_dir + "/Ov1.log").c_str()));
    {
        const auto auth = StartAuth(authOut);
        const auto portal = StartPortal();
        ASSERT_FALSE(auth->Address().empty() || portal->Address().empty());
        const pid_t pid = Start(auth->Address(), portal->Address());
        ASSERT_GT(pid, 0);
        // Nothing but the login: without the agreement accepted the
        // selection would wait behind it.
        Window window = 0;
        ASSERT_TRUE(TypeLogin(x, &window)) << Log() << ReadFile(m_dir + "/stderr.txt");
        EXPECT_TRUE(WaitUntil([&] { return Logged(DEMO_SELECTION_OPENED); })) << Log();
        EXPECT_TRUE(WaitUntil([&] { return Logged(std::string(" shows ") + MADE_NAME); })) << Log();
        EXPECT_EQ(0, QuitAndWait(pid));
    }
}

// Play on the selection takes the character along the loopback server's map
// road into the town square: the server gets the ready, the client reaches
// map ready with the character's belongings, party and tournament list
// taken, and while the NPCs walk through 4 s of the server's ticks the
// client logs no error (no agent out of step with the server, no message
// dropped or not handled) beyond the sound device's. The server hears the
// manifest exchange and plays the arrival's cinematic from start to end.
TEST_F(MainDemoState, PlayEntersTheTownSquareWhereTheWalkersKeepInStep) {
    StartDisplay(true);
    if (IsSkipped() || HasFatalFailure())
        return;
    XClient x;
    ASSERT_TRUE(x.Open());
    WorldRun run;
    StartInSelection(x, &run);
    if (HasFatalFailure())
        return;
    const std::string& authOut = run.authOut;
    const pid_t pid = run.pid;
    ASSERT_TRUE(PressPlay(x, run.window)) << Log();
    const auto peerSaid = [&](const char* line) { return ReadFile(authOut).find(line) != std::string::npos; };
    EXPECT_TRUE(WaitUntil([&] { return peerSaid("road: ready map 1"); })) << Log() << ReadFile(authOut);
    ASSERT_TRUE(WaitUntil([&] { return Logged("MissionCli: map 1 ready"); })) << Log();
    ASSERT_TRUE(WaitUntil([&] { return peerSaid("road: ticks 16"); })) << ReadFile(authOut);
    // The server heard the manifests: the town's files here (0x88), the
    // mask of the outpost's ready (0x92, nothing complete yet), the first map
    // of the versions asked for (0x93); and it played the arrival's cinematic
    // to its end. (The loading screen stays up without the game view, and
    // the downloader drops the background manifests meanwhile.)
    for (const char* line : {"road: manifest type 0 map 1 version 3 files 5", "road: client 0x88 files here",
                             "road: client 0x92 mask empty", "road: manifest 0x19F versions 1:3 2:2",
                             "road: client 0x93 map 1", "road: manifest type 3 map 1", "road: cinematic start",
                             "road: cinematic end"})
        EXPECT_TRUE(WaitUntil([&] { return peerSaid(line); })) << line << "\n" << ReadFile(authOut);
    // The belongings, the party and the tournament list came before the map
    // ready and were taken.
    for (const char* taken : {"Debug: ItemCli: the own inventory 1",
                              "Debug: PartyCli: the own party is 4 (1 players, 1 henchmen), led by the player",
                              "Debug: MissionCli: 3 tournaments"})
        EXPECT_TRUE(Logged(taken)) << taken << "\n" << Log();
    std::istringstream lines(Log());
    for (std::string line; std::getline(lines, line);) {
        const bool sound = line.find("OpenAL") != std::string::npos || line.find("Sound") != std::string::npos;
        EXPECT_FALSE(line.rfind("Error:", 0) == 0 && !sound) << line;
        // The auth server's late transaction result is no game message.
        const bool dropped = line.find("dropped") != std::string::npos && line.find("GcTrans:") == std::string::npos;
        EXPECT_FALSE(dropped || line.find("not handled") != std::string::npos) << line;
    }
    EXPECT_EQ(0, QuitAndWait(pid)) << Log();
}

// Creation opened and left again (Escape on its first step, then on the
// PvP/PvE choice) gives the selection its character back: once creation's own
// map connection is gone, Play takes the character into the town and does
// not open creation again.
TEST_F(MainDemoState, PlayAfterCreationWasLeftEntersTheTown) {
    StartDisplay(true);
    if (IsSkipped() || HasFatalFailure())
        return;
    XClient x;
    ASSERT_TRUE(x.Open());
    WorldRun run;
    StartInSelection(x, &run);
    if (HasFatalFailure())
        return;
    const pid_t pid = run.pid;
    Window window = run.window;
    const auto size = x.Size(window);
    auto clickUntil = [&](int fromRight, int fromBottom, const std::string& said) {
        return ClickUntilLogged(x, window, size.first - fromRight, size.second - fromBottom, said);
    };
    ASSERT_TRUE(clickUntil(SELECT_CREATE_DX, SELECT_CREATE_DY,
                           "Ui: state " + std::to_string(UI_STATE_PREGAME_CHAR_CREATE_PREPARE)))
        << Log();
    ASSERT_TRUE(clickUntil(CHOICE_NEXT_DX, CHOICE_NEXT_DY, "Ui: state " + std::to_string(UI_STATE_CHAR_CREATE)))
        << Log();
    ASSERT_TRUE(WaitUntil([&] { return Logged("MissionCli: the connect to map 0 ended with 0"); })) << Log();
    ASSERT_TRUE(x.Drawn(window, 3));
    for (const int back : {UI_STATE_PREGAME_CHAR_CREATE_PREPARE, UI_STATE_PREGAME_CHAR_SELECT}) {
        SCOPED_TRACE(back);
        ASSERT_TRUE(WaitUntil([&] {
            if (LastState() != back)
                x.PressKey(XK_Escape);
            return x.HoldsBeforeDrawn(window, DEMO_RETRY_FRAMES, [&] { return LastState() == back; });
        })) << Log();
    }
    ASSERT_TRUE(WaitUntil([&] { return Logged("MissionCli: the loss (1) of a game connection already left"); }))
        << Log();
    ASSERT_TRUE(PressPlay(x, window)) << Log();
    EXPECT_EQ(Entered(UI_STATE_PREGAME_CHAR_CREATE_PREPARE), 2) << Log();
    EXPECT_TRUE(WaitUntil([&] { return Logged("MissionCli: map 1 ready"); })) << Log();
    EXPECT_EQ(0, QuitAndWait(pid)) << Log();
}

// The lines of a log that start with the mark, each without it.
std::vector<std::string> LinesAfter(const std::string& log, const std::string& mark) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(mark);
        if (at != std::string::npos)
            lines.push_back(line.substr(at + mark.size()));
    }
    return lines;
}

// How far each NPC walked in the server's first ten seconds after its first
// walk began, from the peer's "npc <agent> walks (x, y) -> (x, y) from <ms>
// to <ms>" lines; empty until the log reaches well past that window (an NPC
// pauses up to 4 s between its walks).
std::map<unsigned, double> NpcWalkedInTenSeconds(const std::string& peerOut) {
    struct Walk {
        unsigned agent, start, stop;
        float x0, y0, x1, y1;
    };
    std::vector<Walk> walks;
    for (const std::string& line : LinesAfter(peerOut, "road: npc ")) {
        Walk w{};
        if (std::sscanf(line.c_str(), "%u walks (%f, %f) -> (%f, %f) from %u to %u", &w.agent, &w.x0, &w.y0, &w.x1,
                        &w.y1, &w.start, &w.stop) == 7)
            walks.push_back(w);
    }
    std::map<unsigned, double> walked;
    if (walks.empty() || walks.back().start < walks.front().start + 14000)
        return walked;
    const double from = walks.front().start, to = from + 10000;
    for (const Walk& w : walks) {
        const double length = std::hypot(w.x1 - w.x0, w.y1 - w.y0);
        const double span = std::max(1.0, double(w.stop) - w.start);
        const double overlap = std::max(0.0, std::min(to, double(w.stop)) - std::max(from, double(w.start)));
        walked[w.agent] += length * overlap / span;
    }
    return walked;
}

// The milestone's session: Play enters the town within 30 s (in the
// program's frames); W held 2 s and W with D 1 s walk the character by
// direction moves (61), a click on the ground walks it there (62), two
// notches of the wheel and a drag with the right button move the camera. The peer answers each move, the client's
// last reported stop (71) is where the peer has the character, every NPC
// walks at least 200 units in 10 s of the server's time, and the client logs
// no bad frustum and no agent out of sync. With OV_TEST_SHOTS set, the
// arrival and the view after the walk are kept there as PPM pictures, for a
// person to look at.
TEST_F(MainDemoState, TheMovementKeysAndAClickWalkTheCharacterInTown) {
    StartDisplay(true);
    if (IsSkipped() || HasFatalFailure())
        return;
    XClient x;
    ASSERT_TRUE(x.Open());
    WorldRun run;
    StartInSelection(x, &run);
    if (HasFatalFailure())
        return;
    const std::string& authOut = run.authOut;
    const pid_t pid = run.pid;
    Window window = run.window;
    const int played = x.Seen();
    ASSERT_TRUE(PressPlay(x, window)) << Log();
    const std::string inGame = "Ui: state " + std::to_string(UI_STATE_GAME);
    // Watched frame by frame, to count the frames the road took.
    ASSERT_TRUE(WaitUntil([&] { return x.HoldsBeforeDrawn(window, DEMO_FPS, [&] { return Logged(inGame); }); }))
        << Log();
    EXPECT_LE(x.Seen() - played, 30 * DEMO_FPS);
    const auto peer = [&] { return ReadFile(authOut); };
    const auto peerSaid = [&](const std::string& line) { return peer().find(line) != std::string::npos; };
    ASSERT_TRUE(WaitUntil([&] { return peerSaid("road: cinematic end"); })) << peer();
    const auto size = x.Size(window);
    const int width = size.first, height = size.second;
    const auto keep = [&](const char* name) {
        const char* folder = std::getenv("OV_TEST_SHOTS");
        if (!folder || !*folder)
            return;
        std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        const std::vector<unsigned char> rgb = x.Pixels(window, width, height);
        out.write((const char*)rgb.data(), (std::streamsize)rgb.size());
    };
    ASSERT_TRUE(x.Drawn(window, 3));
    keep("milestone-arrival");

    // The keys go to the view under the pointer, which rests on the ground.
    x.MoveTo(window, width / 2, height * 3 / 4);
    const auto reports = [&] { return LinesAfter(Log(), "CharCli: the position report ").size(); };
    const auto peerLines = [&](const char* mark) { return LinesAfter(peer(), mark).size(); };
    // A hold is the player's input: real time once the program has taken the
    // keys (the peer hears the move they start), however long that took.
    const auto hold = [&](std::vector<KeySym> keys, std::chrono::milliseconds time) {
        const size_t before = reports(), answered = peerLines("road: client 71 ");
        const size_t moves = peerLines("road: client 61 ");
        for (const KeySym key : keys)
            x.HoldKey(key, true);
        EXPECT_TRUE(WaitUntil([&] { return peerLines("road: client 61 ") > moves; })) << Log() << peer();
        std::this_thread::sleep_for(time);
        for (const KeySym key : keys)
            x.HoldKey(key, false);
        EXPECT_TRUE(WaitUntil([&] { return reports() > before && peerLines("road: client 71 ") > answered; }))
            << Log() << peer();
    };
    hold({XK_w}, std::chrono::seconds(2));
    EXPECT_TRUE(peerSaid("road: client 61 move ")) << peer();
    hold({XK_w, XK_d}, std::chrono::seconds(1));
    // A click on the ground ahead and to the right walks the character there.
    const size_t clicks = peerLines("road: client 62 ");
    x.Click(window, width / 2 + width / 10, height / 2 + height / 16);
    EXPECT_TRUE(WaitUntil([&] { return peerLines("road: client 62 ") > clicks; })) << Log() << peer();
    for (int notch = 0; notch < 2; ++notch) {
        x.Button(4, true);
        x.Button(4, false);
    }
    x.MoveTo(window, width / 2, height / 2);
    x.Button(3, true);
    for (int step = 1; step <= 20; ++step) {
        x.MoveBy(10, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    x.Button(3, false);
    // The walk there has ended when the peer stops at the click's point; a
    // W tap then reports the stop.
    hold({XK_w}, std::chrono::milliseconds(300));
    ASSERT_TRUE(x.Drawn(window, 3));
    keep("milestone-after-walk");

    // The client's last stop, and the peer's answer to it: where the peer
    // has the character (put back there when the report was off its walk).
    const std::vector<std::string> stops = LinesAfter(Log(), "CharCli: the position report ");
    const std::vector<std::string> answers = LinesAfter(peer(), "road: client 71 move ");
    ASSERT_FALSE(stops.empty() || answers.empty()) << Log() << peer();
    float cx = 0, cy = 0, fromX = 0, fromY = 0, px = 0, py = 0;
    unsigned agent = 0;
    ASSERT_EQ(2, std::sscanf(stops.back().c_str(), "(%f, %f)", &cx, &cy)) << stops.back();
    ASSERT_EQ(5, std::sscanf(answers.back().c_str(), "%u (%f, %f) -> (%f, %f)", &agent, &fromX, &fromY, &px, &py))
        << answers.back();
    EXPECT_LE(std::hypot(cx - px, cy - py), 32.0f) << stops.back() << " / " << answers.back();

    std::map<unsigned, double> walked;
    ASSERT_TRUE(WaitUntil([&] { return !(walked = NpcWalkedInTenSeconds(peer())).empty(); })) << peer();
    EXPECT_GE(walked.size(), 5u) << peer();
    for (const auto& [npc, distance] : walked)
        EXPECT_GE(distance, 200.0) << "npc " << npc;
    const std::string log = Log();
    EXPECT_EQ(std::string::npos, log.find("Invalid frustum")) << log;
    EXPECT_EQ(std::string::npos, log.find("out of sync")) << log;
    EXPECT_EQ(0, QuitAndWait(pid)) << Log();
}

// A state file the auth server cannot take: it still starts, says so on
// standard error, and keeps the file under another name.
TEST_F(MainDemoState, AStateFileThePeerCannotTakeIsSetAside) {
    const std::string other = "user id = 0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70\nagreement = 9\n";
    const struct {
        const char* name;
        std::string text;
        mode_t mode;
        const char* why;
    } cases[] = {
        {"not a state", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10), 0600, "line 1: not \"key = value\""},
        {"another account's", other, 0600, "it is the state of another account"},
        {"others may write it", std::string("user id = ") + DEMO_USER_ID + "\nagreement = 9\n", 0666, "not private"},
        {"a character cut short", std::string("user id = ") + DEMO_USER_ID + "\nagreement = 9\ncharacter = 6F3C",
         0600, "line 3: not \"<id>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(m_state, std::ios::binary) << c.text;
        ASSERT_EQ(0, chmod(m_state.c_str(), c.mode));
        const std::string err = m_dir + "/auth-err.txt";
        {
            // The peer's standard error goes to a file of its own.
            PeerProcess auth({"/bin/sh", "-c", "exec \"$0\" -account \"$1\" 2>\"$2\"", BuiltPath("OvServerPeer"),
                              m_account, err},
                             "auth", m_dir + "/auth.txt");
            EXPECT_FALSE(auth.Address().empty()) << ReadFile(err);
        }
        const std::string said = ReadFile(err);
        EXPECT_NE(std::string::npos, said.find("OvServerPeer: " + m_state + " was not read: ")) << said;
        EXPECT_NE(std::string::npos, said.find(c.why)) << said;
        EXPECT_NE(std::string::npos, said.find("kept as " + m_state + ".refused")) << said;
        EXPECT_EQ(c.text, ReadFile(m_state + ".refused"));
        EXPECT_FALSE(FileExists(m_state));
        ASSERT_EQ(0, std::remove((m_state + ".refused").c_str()));
    }
}

}  // namespace
