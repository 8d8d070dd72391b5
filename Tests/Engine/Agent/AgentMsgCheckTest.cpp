#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Agent/Private/AgentMsg.h"

namespace {

u32 Bits(float f) {
    return std::bit_cast<u32>(f);
}

std::vector<u32> StillCreate() {
    std::vector<u32> r(CREATE_WORDS, 0);
    r[0] = AGENT_MSG_CREATE;
    r[CREATE_W_AGENT] = 7;
    r[CREATE_W_DEF] = 1;
    r[CREATE_W_X] = Bits(100);
    r[CREATE_W_Y] = Bits(200);
    r[CREATE_W_FACING_X] = Bits(1);
    r[CREATE_W_FACING_KIND] = 1;
    r[CREATE_W_MAX_SPEED] = Bits(288);
    r[CREATE_W_MOVE_SPEED] = Bits(1);
    r[CREATE_W_BOUNDING_RADIUS] = Bits(20);
    r[CREATE_W_TEAM_RADIUS] = Bits(20);
    return r;
}

std::vector<u32> MovingCreate() {
    std::vector<u32> r = StillCreate();
    r[CREATE_W_STOP_MOVEMENT] = 5000;
    r[CREATE_W_VELOCITY_X] = Bits(288);
    r[CREATE_W_TARGET_X] = Bits(400);
    r[CREATE_W_TARGET_Y] = Bits(200);
    r[CREATE_W_SEGMENT_X] = Bits(400);
    r[CREATE_W_SEGMENT_Y] = Bits(200);
    r[CREATE_W_TARGET_AGENT] = 9;
    return r;
}

TEST(AgentMsgCheck, RecordOnlyChecks) {
    const float inf = INFINITY;
    const float nan = NAN;
    using Edit = std::function<void(std::vector<u32>&)>;
    const struct {
        const char* name;
        std::vector<u32> (*base)();
        Edit edit;
        const char* drop;  // null: accepted
    } cases[] = {
        {"still", StillCreate, [](auto&) {}, nullptr},
        {"moving", MovingCreate, [](auto&) {}, nullptr},
        {"id 4095", StillCreate, [](auto& r) { r[1] = 4095; }, nullptr},
        {"id 4096", StillCreate, [](auto& r) { r[1] = 4096; }, "agent 4096 is not below 4096"},
        {"id 0", StillCreate, [](auto& r) { r[1] = 0; }, "agent 0"},
        {"kind 0", StillCreate, [](auto& r) { r[CREATE_W_DEF] = 0; }, "definition kind 0"},
        {"kind 8", StillCreate, [](auto& r) { r[CREATE_W_DEF] = 8; }, nullptr},
        {"kind 9", StillCreate, [](auto& r) { r[CREATE_W_DEF] = 9; }, "definition kind 9"},
        {"invalid position", StillCreate, [&](auto& r) { r[CREATE_W_X] = r[CREATE_W_Y] = Bits(inf); },
         "position is not finite"},
        {"NaN facing", StillCreate, [&](auto& r) { r[CREATE_W_FACING_Y] = Bits(nan); }, "facing direction"},
        {"facing kind 15", StillCreate, [](auto& r) { r[CREATE_W_FACING_KIND] = 15; }, nullptr},
        {"facing kind 16", StillCreate, [](auto& r) { r[CREATE_W_FACING_KIND] = 16; }, "facing kind 16"},
        {"move speed 0.01", StillCreate, [](auto& r) { r[CREATE_W_MOVE_SPEED] = Bits(0.01f); }, nullptr},
        {"move speed 0.0099", StillCreate, [](auto& r) { r[CREATE_W_MOVE_SPEED] = Bits(0.0099f); }, "move speed"},
        {"move speed 1.01", StillCreate, [](auto& r) { r[CREATE_W_MOVE_SPEED] = Bits(1.01f); }, "move speed"},
        {"move speed NaN", StillCreate, [&](auto& r) { r[CREATE_W_MOVE_SPEED] = Bits(nan); }, "move speed"},
        {"max speed 0", StillCreate, [](auto& r) { r[CREATE_W_MAX_SPEED] = Bits(0); }, nullptr},
        {"max speed -1", StillCreate, [](auto& r) { r[CREATE_W_MAX_SPEED] = Bits(-1); }, "maximum speed"},
        {"max speed inf", StillCreate, [&](auto& r) { r[CREATE_W_MAX_SPEED] = Bits(inf); }, "maximum speed"},
        {"team radius above", StillCreate, [](auto& r) { r[CREATE_W_TEAM_RADIUS] = Bits(20.5f); },
         "team radius 20.5 above bounding radius 20"},
        {"team radius NaN", StillCreate, [&](auto& r) { r[CREATE_W_TEAM_RADIUS] = Bits(nan); }, "team radius"},
        {"negative radius", StillCreate, [](auto& r) { r[CREATE_W_BOUNDING_RADIUS] = Bits(-1); },
         "negative radius"},
        // A still agent's movement words are not read.
        {"still, NaN velocity", StillCreate, [&](auto& r) { r[CREATE_W_VELOCITY_X] = Bits(nan); }, nullptr},
        {"moving, NaN velocity", MovingCreate, [&](auto& r) { r[CREATE_W_VELOCITY_X] = Bits(nan); }, "velocity"},
        {"moving, no target", MovingCreate, [&](auto& r) { r[CREATE_W_TARGET_X] = Bits(inf); }, "target position"},
        {"moving, no segment", MovingCreate, [&](auto& r) { r[CREATE_W_SEGMENT_Y] = Bits(inf); },
         "segment position"},
        {"moving, target agent 4096", MovingCreate, [](auto& r) { r[CREATE_W_TARGET_AGENT] = 4096; },
         "target agent 4096"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::vector<u32> r = tc.base();
        tc.edit(r);
        AgentMsgDrop drop{};
        const bool ok = AgentMsgCheckFields(r.data(), &drop);
        if (!tc.drop) {
            EXPECT_TRUE(ok) << drop.text;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(std::string::npos, std::string(drop.text).find(tc.drop)) << drop.text;
        }
    }
}

TEST(AgentMsgCheck, OtherMessages) {
    const float inf = INFINITY;
    const float pi = 3.14159265f;
    const struct {
        std::vector<u32> record;
        const char* drop;
    } cases[] = {
        {{AGENT_MSG_CLOCK_ADVANCE, 0x7FFFFFFF}, nullptr},
        {{AGENT_MSG_CLOCK_ADVANCE, 0x80000000}, "elapsed time 2147483648"},
        {{AGENT_MSG_CLOCK_RESET, 0xFFFFFFFF}, nullptr},
        // Agent 0 clears the world; no other message may name it.
        {{AGENT_MSG_SERVER_NOTIFY, 0, 1}, nullptr},
        {{AGENT_MSG_SERVER_NOTIFY, 4096, 1}, "agent 4096"},
        {{AGENT_MSG_DESTROY, 0}, "agent 0"},
        {{AGENT_MSG_DESTROY, 0xFFFFFFFF}, "agent 4294967295"},
        {{AGENT_MSG_FACING, 3, Bits(0), Bits(1), 8}, nullptr},
        {{AGENT_MSG_FACING, 3, Bits(inf), Bits(1), 8}, "direction"},
        {{AGENT_MSG_FACING, 3, Bits(0), Bits(1), 16}, "facing kind 16"},
        {{AGENT_MSG_MAX_SPEED, 3, Bits(-0.5f)}, "maximum speed"},
        {{AGENT_MSG_MOVE, 3, Bits(inf), Bits(inf), 0, 0}, "target position"},
        {{AGENT_MSG_MOVE_TO_AGENT, 3, Bits(5), Bits(5), 0, 0, 4096}, "target agent 4096"},
        {{AGENT_MSG_MOVE_TO_AGENT, 3, Bits(5), Bits(5), 0, 0, 0}, nullptr},
        {{AGENT_MSG_SPEED_FACING, 3, Bits(0), 1}, "move speed"},
        {{AGENT_MSG_SPEED_FACING, 3, Bits(0.5f), 99}, "facing kind 99"},
        {{AGENT_MSG_TELEPORT, 3, Bits(1), Bits(-inf), 0}, "position"},
        {{AGENT_MSG_ROTATE, 3, Bits(pi), Bits(1)}, nullptr},
        {{AGENT_MSG_ROTATE, 3, Bits(-pi), Bits(1)}, nullptr},
        {{AGENT_MSG_ROTATE, 3, Bits(inf), Bits(1)}, nullptr},
        {{AGENT_MSG_ROTATE, 3, Bits(-inf), Bits(1)}, nullptr},
        {{AGENT_MSG_ROTATE, 3, Bits(3.2f), Bits(1)}, "target angle"},
        {{AGENT_MSG_ROTATE, 3, Bits(NAN), Bits(1)}, "target angle"},
        {{AGENT_MSG_ROTATE, 3, Bits(0), Bits(0)}, "rotation rate"},
        {{AGENT_MSG_ROTATE, 3, Bits(0), Bits(inf)}, "rotation rate"},
        {{AGENT_MSG_TEAM_TOKEN, 3, 0xFFFFFFFF}, nullptr},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << tc.record[0] << " " << tc.record[1]);
        AgentMsgDrop drop{};
        const bool ok = AgentMsgCheckFields(tc.record.data(), &drop);
        if (!tc.drop) {
            EXPECT_TRUE(ok) << drop.text;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(std::string::npos, std::string(drop.text).find(tc.drop)) << drop.text;
        }
    }
}

}  // namespace
