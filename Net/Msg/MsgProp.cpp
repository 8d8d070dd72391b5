// The message layer's record in property slot 9, and the module's start-up.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlProp.h"
#include "MsgConnInt.h"

namespace {

constexpr u32 CONN_ARRAY_CHUNK = 64;

struct MsgProp {
    TGrowArray<MsgConn*> msgConns{CONN_ARRAY_CHUNK};  // by player id
};

}  // namespace

void* MsgPropCreate() {
    return new MsgProp;
}

void MsgPropDestroy(void* object) {
    delete static_cast<MsgProp*>(object);
}

void MsgPropRemoveConn(MsgConn* conn, u32 playerId) {
    MsgProp* prop = static_cast<MsgProp*>(PropGet(PROP_SLOT_MSG));
    ASSERTMSG(prop, "prop");
    ASSERTMSG(playerId < prop->msgConns.Count(), "index < m_count");
    ASSERTMSG(prop->msgConns[playerId] == conn, "prop->msgConns[playerId] == msgConn");
    prop->msgConns[playerId] = nullptr;
}

void MsgStaticInit() {
    // The channel and counter locks are made on first use.
    PropRegisterCreateProc(PROP_SLOT_MSG, MsgPropCreate);
    PropRegisterDestroyProc(PROP_SLOT_MSG, MsgPropDestroy);
}
