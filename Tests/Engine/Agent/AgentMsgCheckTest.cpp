/*
 * Feeds raw message records straight to AgentMsgCheckFields, without a fixture or any agent
 * created, so agent 3 passes although none exists. Each record is a message kind followed by its
 * 32-bit words, with floats stored as their bits. The table pairs accepted limits with values just
 * past them, such as a rotation rate of 1000 against 1001.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AgentTrackFixture.h"

namespace {

// What a message must hold before the simulation sees it, by the record alone.
TEST(AgentMsgCheck, RecordOnlyChecks) {
    const float inf = INFINITY;
    // Rounded to float this lies slightly above the real pi, so the angle check has to let this
    // value through at both signs.
    const float pi = 3.14159265f;
    const struct {
        std::vector<u32> record;
        // Part of the expected reason; null means the record must pass.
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
        {{AGENT_MSG_ROTATE, 3, Bits(0), Bits(1000)}, nullptr},
        {{AGENT_MSG_ROTATE, 3, Bits(0), Bits(1001)}, "rotation rate 1001"},
        {{AGENT_MSG_TEAM_TOKEN, 3, 0xFFFFFFFF}, nullptr},
    };
    for (const auto& tc : cases) {
        // Every record needs at least two words for this. They print in hex, so agent 4096 shows
        // as 1000.
        SCOPED_TRACE(testing::Message() << std::hex << tc.record[0] << " " << tc.record[1]);
        // Fresh for each case, so a reason left by an earlier record can't satisfy the search
        // below.
        AgentMsgDrop drop{};
        const bool ok = AgentMsgCheckFields(tc.record.data(), &drop);
        if (!tc.drop) {
            EXPECT_TRUE(ok) << drop.text;
        } else {
            EXPECT_FALSE(ok);
            // A substring is enough: "rotation rate 1001" pins the value too, while "rotation
            // rate" accepts any.
            EXPECT_NE(std::string::npos, std::string(drop.text).find(tc.drop)) << drop.text;
        }
    }
}

}  // namespace
