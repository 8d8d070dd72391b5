// Recording frame procedures for the frame tests: every message a procedure
// gets becomes one line of a log that the tests compare with the expected list.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Engine/Frame/Frame.h"
#include "FrLocal.h"
#include "FrTestRoot.h"

namespace frtest {

using Log = std::vector<std::string>;

// What Record answers on behalf of one procedure: the base fields are handed over at
// FRAME_MSG_CLASS_CREATE, while result and passOn decide the return value of each message.
struct ProcScript {
    FrameProc base = nullptr;
    u32 baseFlags = 0;
    void* baseParam = nullptr;  // used when setBaseParam
    bool setBaseParam = false;
    int result = 0;  // returned for messages that are not passed on
    bool passOn = true;  // call FrameDefProc for ids >= FRAME_MSG_EX
};

// The state shared by all recording procedures. Names and scripts are keyed by the procedure's
// address, so one Record function can serve them all and still tell them apart.
struct Recorder {
    Log log;
    std::map<FrameProc, std::string> names;
    std::map<FrameProc, ProcScript> scripts;
    // Runs after a message was logged; may create, destroy, register...
    std::function<void(const char* proc, const FrameMsgHdr* hdr, const void* msg, void* out)> action;
};

// Gives a reference, so assigning a new Recorder to it resets log, names, scripts and action
// together.
Recorder& Rec();

// The lines gathered so far; the list starts again empty.
inline Log TakeLog(Log& lines) {
    Log out;
    out.swap(lines);
    return out;
}

// Ids without a case come out as plain decimal numbers. Tests may build their expected lines from
// that number, so naming another id here changes what they have to look for.
inline std::string MsgName(u32 msgId) {
    switch (msgId) {
        case FRAME_MSG_CLASS_CREATE: return "CLASS_CREATE";
        case FRAME_MSG_CLASS_INIT: return "CLASS_INIT";
        case FRAME_MSG_CLASS_TERM: return "CLASS_TERM";
        case FRAME_MSG_CLOSE: return "CLOSE";
        case FRAME_MSG_CREATE: return "CREATE";
        case FRAME_MSG_CREATED: return "CREATED";
        case FRAME_MSG_DESTROY: return "DESTROY";
        case FRAME_MSG_ENABLE: return "ENABLE";
        case FRAME_MSG_SHOW: return "SHOW";
        case FRAME_MSG_CHILD_NOTIFY: return "CHILD_NOTIFY";
        case FRAME_MSG_NOTIFY_SELF: return "NOTIFY_SELF";
        case FRAME_MSG_TICK: return "TICK";
        case FRAME_MSG_UPDATE: return "UPDATE";
        case FRAME_MSG_PREPARE: return "PREPARE";
        case FRAME_MSG_FRAME_END: return "FRAME_END";
        case FRAME_MSG_NET: return "NET";
        case FRAME_MSG_EVENT_37: return "EVENT_37";
        case FRAME_MSG_INPUT_MODE: return "INPUT_MODE";
        default: return std::to_string(msgId);
    }
}

// Logs the message first, then runs the action, then calls FrameDefProc if the script allows it.
// Messages sent from within either therefore appear after the line of the one that caused them.
inline int Record(FrameProc self, const FrameMsgHdr* hdr, const void* msg, void* out) {
    Recorder& rec = Rec();
    // A procedure that was never named gets an empty name and a default script, since the map
    // lookup inserts them.
    const std::string& name = rec.names[self];
    std::string line = name + " " + MsgName(hdr->msgId);
    // A copy, so an action that edits the script affects later messages but not the return value
    // of this one.
    const ProcScript script = rec.scripts[self];
    switch (hdr->msgId) {
        // Class messages get no frame id on their line.
        case FRAME_MSG_CLASS_INIT:
        case FRAME_MSG_CLASS_TERM:
            break;
        case FRAME_MSG_CLASS_CREATE: {
            const auto* cc = (const FrameMsgClassCreate*)msg;
            line += " param=" + std::to_string((unsigned_ptr)cc->createParam);
            *cc->baseProc = script.base;
            *cc->baseFlags = script.baseFlags;
            // Without setBaseParam the value already there stays, which lets a test tell "not set"
            // from "set to null".
            if (script.setBaseParam)
                *cc->baseParam = script.baseParam;
            break;
        }
        case FRAME_MSG_CREATE:
            line += " f" + std::to_string(hdr->frameId) + " param=" +
                    std::to_string((unsigned_ptr)((const FrameMsgCreate*)msg)->createParam) + " index=" +
                    std::to_string(hdr->reserved);
            // Flags are printed only when something besides CLASS_FLAG_DISPATCHABLE is set, which
            // keeps the usual line short.
            if (hdr->flags & ~CLASS_FLAG_DISPATCHABLE)
                line += " flags=" + std::to_string(hdr->flags & ~CLASS_FLAG_DISPATCHABLE);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
        case FRAME_MSG_NOTIFY_SELF: {
            const auto* n = (const FrameMsgNotify*)msg;
            line += " f" + std::to_string(hdr->frameId) + " child=" + std::to_string(n->frameId) +
                    " code=" + std::to_string(n->code);
            break;
        }
        case FRAME_MSG_ENABLE:
        case FRAME_MSG_SHOW:
            // Here the message pointer is itself the value and must not be dereferenced.
            line += " f" + std::to_string(hdr->frameId) + " " + std::to_string((unsigned_ptr)msg);
            break;
        default:
            line += " f" + std::to_string(hdr->frameId);
            break;
    }
    rec.log.push_back(line);
    if (rec.action)
        rec.action(name.c_str(), hdr, msg, out);
    // The script's result is added to the default one, so the usual 0 passes the default answer
    // through unchanged. Ids below FRAME_MSG_EX are never passed on.
    if (hdr->msgId >= FRAME_MSG_EX && script.passOn)
        return FrameDefProc(hdr, msg, out) + script.result;
    return script.result;
}

// Each N makes a separate function with its own address, and so its own key for name and script.
template <int N>
int Proc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return Record(&Proc<N>, hdr, msg, out);
}

// A rectangle in UI units, to the layout's rounding.
inline void ExpectRect(const FrameRect& r, float left, float bottom, float right, float top, const char* what = "") {
    SCOPED_TRACE(what);
    EXPECT_NEAR(r.left, left, 1e-3f);
    EXPECT_NEAR(r.bottom, bottom, 1e-3f);
    EXPECT_NEAR(r.right, right, 1e-3f);
    EXPECT_NEAR(r.top, top, 1e-3f);
}

// A root frame for each test; tearing it down ends every class.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Before the root exists, so nothing from an earlier test can log or act during its
        // creation.
        Rec() = Recorder();
        RootCreate();
    }
    void TearDown() override {
        // An action may refer to locals of the test body, which are gone by now, while freeing the
        // root still sends messages. Those only reach the log, which the last line throws away.
        Rec().action = nullptr;
        RootFree();
        Rec() = Recorder();
    }
    // Must run before the procedure is used for a frame, since the base is read when its class is
    // created. Using the same N again replaces name and base but keeps the other script fields.
    template <int N>
    static FrameProc Named(const char* name, FrameProc base = nullptr) {
        Rec().names[&Proc<N>] = name;
        Rec().scripts[&Proc<N>].base = base;
        return &Proc<N>;
    }
    static Log Take() { return TakeLog(Rec().log); }
    // The same form in which Record writes frame ids, for building expected lines.
    static std::string F(FrameId id) { return "f" + std::to_string(id); }
};

}  // namespace frtest
