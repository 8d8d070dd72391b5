// The common field codes of message formats; the stand-in and the fake of
// the message layer both carry them until the layer is built.
#include "Net/Msg/Msg.h"

const u32 g_msgFieldU32 = 0x404;
const u32 g_msgFieldU16 = 0x204;
const u32 g_msgFieldU8 = 0x104;
const u32 g_msgFieldWord = 0x1;
const u32 g_msgFieldWord2 = 0x21;
const u32 g_msgFieldPair = 0x2;
const u32 g_msgFieldPoint = 0x12;
