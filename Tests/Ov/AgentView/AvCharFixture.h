// A map with character views on the fakes: the module started as the game
// starts it, agents of the agent fake with views made as the character
// client's reports make them, frames run on the trigger clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AvChar.h"
#include "AvManager.h"
#include "AvState.h"
#include "AvTrigger.h"

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeCinematicCli.h"
#include "Fakes/FakeComposite.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeModel.h"
#include "Ov/AgentView/Api/AgentView.h"

namespace av_char_test {

constexpr u32 NPC_CLASS = 0x20000003;
constexpr u32 PLAYER_CLASS = 0x30000002;
constexpr u8 DEFAULT_LEVEL = 12;
constexpr float FRAME = 1.0f / 60.0f;

inline std::vector<std::string>& LogLines()
{
    static std::vector<std::string> s_lines;
    return s_lines;
}

inline void OnLog(int, const wchar* text)
{
    LogLines().push_back(FakeNarrow(text));
}

inline int CountLines(const std::string& part)
{
    int count = 0;
    for (const std::string& line : LogLines())
        count += line.find(part) != std::string::npos;
    return count;
}

// The sequence id of animation number n in the set of letter index L.
inline u32 SequenceId(u32 n, u32 letter)
{
    return 0xE0000000u + 23u * n + letter;
}

class CharViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeCalls().clear();
        FakeModelGet() = {};
        FakeMapGet() = {};
        FakeMapGet().rect = {0, 0, 8192, 8192};
        FakeAgentGet() = {};
        FakeCharCliGet() = {};
        FakeMissionCliGet() = {};
        FakeCompositeGet() = {};
        FakeCinematicCliPlaying() = false;
        FakeCharCliGet().classes[NPC_CLASS] = {1000, 0, 0, 0, 0, 0, DEFAULT_LEVEL, 0};
        FakeCharCliGet().classes[PLAYER_CLASS] = {0, 0, 0, 0, 0, 1, DEFAULT_LEVEL, 0};
        LogLines().clear();
        LogAddHandler(OnLog);
        // The module's file-private state (the kinds logged once, ...) as at
        // the program's start, whatever an earlier test or run left.
        AvTestReset();
        AvCameraReset();
        AvInitialize();
    }
    void TearDown() override
    {
        AvShutdown();
        LogRemoveHandler(OnLog);
        EXPECT_EQ(FakeCompositeLiveMonsters(), 0u);
    }

    // An agent standing at (x, y) facing +x, and its view.
    CAvChar* Make(u32 agent, float x = 100.0f, float y = 100.0f, u32 classId = NPC_CLASS, u32 player = 0)
    {
        FakeAgentRec rec;
        rec.id = agent;
        rec.position = {x, y};
        rec.point = {x, y, 0, 0};
        FakeAgentGet().agents.push_back(rec);
        if (player)
            AvCharCreatePlayer(agent, classId, player);
        else
            AvCharCreate(agent, classId);
        return ManagerFindChar(agent);
    }

    static void Frame(float seconds = FRAME)
    {
        TGrowArray<HGrModel> models;
        AvUpdate(seconds);
        AvRender(seconds, &models, nullptr, nullptr);
        for (HGrModel model : models)
            HandleClose(model);
    }
    static void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += FRAME)
            Frame();
    }
};

}  // namespace av_char_test
