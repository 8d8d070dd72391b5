// Assembles a sound script from a readable text into the compiled file the
// sound layer plays: a chunk file of type 8 whose chunk 1 is the string
// table (UTF-16LE names, each NUL-ended) and chunk 2 the code.
//
//   ; a comment (also after an instruction)
//   string Rain.mp3        ; the next string index (0, 1, ...), text to the line's end
//   top:                   ; a label: the code offset of the next instruction
//   PushInt -5             ; i32, decimal or 0x hex
//   PushVar 3              ; variable index 0..255 (PushVar, StoreVar)
//   Jump top               ; a label or an offset 0..65535 (Jump, JumpIfZero, JumpIfNonZero)
//   Play
//   byte 48                ; raw code bytes 0..255, for files that are meant to be bad
//
// Mnemonics are the 48 opcode names (SoundScriptMnemonic), any letter case.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

// The name of opcodes 0..47, null past them.
const char* SoundScriptMnemonic(u32 op);

// The compiled file, or false with "line N: reason" in *error.
bool SoundScriptAssemble(const std::string& text, std::vector<u8>* file, std::string* error);

// The compiled file of a string table and code bytes as they are.
std::vector<u8> SoundScriptFile(const std::vector<std::u16string>& strings, const std::vector<u8>& code);
