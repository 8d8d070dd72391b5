// The size rule of message descriptors. A descriptor is checked once, when
// its channel registers it; the codec trusts it from then on.
#include "Base/Os/OsErr.h"
#include "Net/Msg/Msg.h"

// Walks a descriptor's codes once, adding up the room a message may take and asserting that the
// codes form a legal sequence. The id in cmds[0] counts as one dword, so the loop starts behind
// it. Field sizes are those of the record that MsgConnSend reads, not of the shorter wire form.
// State passes between codes in three variables: the size announced for a variable field, and the
// start and maximum count of the repeat group. Both are settled after the loop.
u32 MsgDescriptorMaxBytes(const u32* cmds, u32 count, u32 maxFieldBytes) {
    ASSERTMSG(count, "count");
    ASSERTMSG(cmds, "cmds");
    if (count == 1)
        return sizeof(u32);

    u32 bytes = sizeof(u32);
    u32 lastFieldMaxVarBytes = 0;  // buffer size a type-11 field announced for the next field
    u32 structCmdStartBytes = 0;   // running size just after the repeat count
    u32 structMaxCount = 0;
    for (u32 i = 1; i < count; ++i) {
        const u32 code = cmds[i];
        const u32 type = MSG_FIELD_TYPE_GET(code);
        const u32 fieldCount = MSG_FIELD_COUNT_GET(code);
        // A variable field must directly follow its count, so any other code fails while an
        // announced size is still waiting.
        if (type != MSG_FIELD_VAR && type != MSG_FIELD_VAR_ALT)
            ASSERTMSG(!lastFieldMaxVarBytes, "!lastFieldMaxVarBytes");
        switch (type) {
        case MSG_FIELD_DWORD:
        case MSG_FIELD_FLOAT:
            bytes += 4;
            break;
        case MSG_FIELD_VECTOR2:
            bytes += 8;
            break;
        case MSG_FIELD_VECTOR3:
            bytes += 12;
            break;
        case MSG_FIELD_UINT:
        case MSG_FIELD_UINT_ALT: {
            const u32 cmdBytes = fieldCount;
            ASSERTMSG(cmdBytes && (cmdBytes <= maxFieldBytes), "cmdBytes && (cmdBytes <= maxFieldBytes)");
            ASSERTMSG(cmdBytes <= sizeof(u32), "cmdBytes <= sizeof(dword)");
            // A record keeps a whole dword for the integer even if the wire carries fewer bytes: a
            // count of 2 still adds 4.
            bytes += 4;
            break;
        }
        case MSG_FIELD_BYTES:
        case MSG_FIELD_HASH: {
            const u32 cmdBytes = fieldCount;
            ASSERTMSG(cmdBytes && (cmdBytes <= maxFieldBytes), "cmdBytes && (cmdBytes <= maxFieldBytes)");
            bytes += cmdBytes;
            break;
        }
        case MSG_FIELD_VAR:
        case MSG_FIELD_VAR_ALT:
            ASSERTMSG(lastFieldMaxVarBytes && (lastFieldMaxVarBytes <= maxFieldBytes),
                      "lastFieldMaxVarBytes && (lastFieldMaxVarBytes <= maxFieldBytes)");
            bytes += lastFieldMaxVarBytes;
            // Clearing the size makes a second variable field without a count of its own fail the
            // check above.
            lastFieldMaxVarBytes = 0;
            break;
        case MSG_FIELD_WSTRING: {
            const u32 strChars = fieldCount;
            ASSERTMSG(strChars && (strChars <= maxFieldBytes / sizeof(wchar)),
                      "strChars && (strChars <= maxFieldBytes / sizeof(wchar))");
            // With two-byte units the mask is 1, so odd lengths are refused and the string fills
            // whole dwords.
            ASSERTMSG(!(strChars & (sizeof(u32) / sizeof(wchar) - 1)),
                      "! (strChars & (sizeof(dword) / sizeof(wchar) - 1))");
            // The index part holds the unit size as a power of two: 1 stands for 2 bytes.
            ASSERTMSG(1u << MSG_FIELD_INDEX_GET(code) == sizeof(wchar),
                      "1 << MSG_FIELD_INDEX_GET(cmds[i]) == sizeof(wchar)");
            bytes += strChars * sizeof(wchar);
            break;
        }
        case MSG_FIELD_VAR_COUNT: {
            // Shifted in 64 bits so that a huge count cannot wrap to a small size.
            const u64 varBytes = u64(fieldCount) << MSG_FIELD_INDEX_GET(code);
            ASSERTMSG(varBytes && (varBytes <= maxFieldBytes),
                      "currFieldMaxVarBytes && (currFieldMaxVarBytes <= maxFieldBytes)");
            // For a count of 8 and an index of 1 this announces 16 bytes; the count itself adds 4
            // and the field after it 16.
            lastFieldMaxVarBytes = u32(varBytes);
            bytes += 4;
            break;
        }
        case MSG_FIELD_STRUCT:
            // The start is never zero once set, so a second or nested repeat group fails here.
            ASSERTMSG(!structCmdStartBytes, "!structCmdStartBytes");
            structMaxCount = fieldCount;
            ASSERTMSG(structMaxCount && (structMaxCount <= MSG_FIELD_MAX_STRUCT_COUNT),
                      "structMaxCount && (structMaxCount <= MSG_FIELD_MAX_STRUCT_COUNT)");
            bytes += 4;
            structCmdStartBytes = bytes;
            break;
        default:
            ErrFatal("No valid case for switch variable 'cmds[i]'", __FILE__, __LINE__);
        }
    }
    // Catches a count that is the last code and has no variable field behind it.
    ASSERTMSG(!lastFieldMaxVarBytes, "!lastFieldMaxVarBytes");
    if (structCmdStartBytes) {
        // The item has no end code: whatever follows the repeat count, up to the end of the
        // descriptor, belongs to it.
        const u32 structItemBytes = bytes - structCmdStartBytes;
        ASSERTMSG(structItemBytes, "structItemBytes");
        bytes += structMaxCount * structItemBytes;
    }
    return bytes;
}
