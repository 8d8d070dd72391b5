// Strings: wide (16-bit) by default, each narrow twin ends in A.
// Buffer sizes are in characters and include the terminator; every bounded
// writer terminates when it has room for at least one character.
// A maxChars limit is unsigned: (unsigned)-1 reads to the terminator, 0 reads nothing.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "Base/Rtl/RtlTypes.h"

template <class T>
class TGrowArray;

constexpr unsigned STR_NO_LIMIT = (unsigned)-1;

//============================================================================
// Lengths, searches, comparisons
//============================================================================
unsigned StrLen(const wchar* str);
unsigned StrLenA(const char* str);
// (length + 1) * character size
unsigned StrBytes(const wchar* str);
unsigned StrBytesA(const char* str);

// First ch among the first maxChars characters; searching for 0 finds the terminator.
const wchar* StrChr(const wchar* str, wchar ch, unsigned maxChars = STR_NO_LIMIT);
const char* StrChrA(const char* str, char ch, unsigned maxChars = STR_NO_LIMIT);
// Last ch before the terminator.
const wchar* StrChrR(const wchar* str, wchar ch);
const char* StrChrRA(const char* str, char ch);

// -1, 0 or 1. Narrow characters compare as signed bytes, wide ones as unsigned units.
int StrCmp(const wchar* a, const wchar* b, unsigned maxChars = STR_NO_LIMIT);
int StrCmpA(const char* a, const char* b, unsigned maxChars = STR_NO_LIMIT);
// Only ASCII A-Z are folded.
int StrCmpI(const wchar* a, const wchar* b, unsigned maxChars = STR_NO_LIMIT);
int StrCmpIA(const char* a, const char* b, unsigned maxChars = STR_NO_LIMIT);

// An empty sub returns str.
const wchar* StrStr(const wchar* str, const wchar* sub);
const char* StrStrA(const char* str, const char* sub);
const wchar* StrStrI(const wchar* str, const wchar* sub);
const char* StrStrIA(const char* str, const char* sub);

inline wchar* StrChr(wchar* str, wchar ch, unsigned maxChars = STR_NO_LIMIT) {
    return const_cast<wchar*>(StrChr(static_cast<const wchar*>(str), ch, maxChars));
}
inline char* StrChrA(char* str, char ch, unsigned maxChars = STR_NO_LIMIT) {
    return const_cast<char*>(StrChrA(static_cast<const char*>(str), ch, maxChars));
}
inline wchar* StrChrR(wchar* str, wchar ch) {
    return const_cast<wchar*>(StrChrR(static_cast<const wchar*>(str), ch));
}
inline char* StrChrRA(char* str, char ch) {
    return const_cast<char*>(StrChrRA(static_cast<const char*>(str), ch));
}
inline wchar* StrStr(wchar* str, const wchar* sub) {
    return const_cast<wchar*>(StrStr(static_cast<const wchar*>(str), sub));
}
inline char* StrStrA(char* str, const char* sub) {
    return const_cast<char*>(StrStrA(static_cast<const char*>(str), sub));
}
inline wchar* StrStrI(wchar* str, const wchar* sub) {
    return const_cast<wchar*>(StrStrI(static_cast<const wchar*>(str), sub));
}
inline char* StrStrIA(char* str, const char* sub) {
    return const_cast<char*>(StrStrIA(static_cast<const char*>(str), sub));
}

//============================================================================
// Copies and case
//============================================================================
void StrCopy(wchar* dst, const wchar* src, unsigned dstChars);
void StrCopyA(char* dst, const char* src, unsigned dstChars);
// Characters copied, without the terminator.
unsigned StrCopyLen(wchar* dst, const wchar* src, unsigned dstChars);
// Appends src to dst within a total of dstChars.
void StrCat(wchar* dst, const wchar* src, unsigned dstChars);
void StrCatA(char* dst, const char* src, unsigned dstChars);
// A MemAlloc copy; free with MemFree.
wchar* StrDup(const wchar* str);
char* StrDupA(const char* str);

// Lowers ASCII A-Z in place, at most maxChars - 1 characters; returns where it stopped.
wchar* StrLower(wchar* str, unsigned maxChars = STR_NO_LIMIT);
void StrLowerCopy(wchar* dst, const wchar* src, unsigned dstChars);
// A-Z and U+00C0..U+00DD except U+00D7 and U+00D8 get +32 (the text engine's folding).
wchar StrCharLower(wchar ch);
// "0123456789ABCDEF"[value & 15]
wchar StrHexDigit(unsigned value);

//============================================================================
// Hashes. A name-keyed table hashes with StrHashI and compares with StrCmpI.
//============================================================================
u32 StrHash(const wchar* str, unsigned maxChars = STR_NO_LIMIT);
u32 StrHashA(const char* str, unsigned maxChars = STR_NO_LIMIT);
u32 StrHashI(const wchar* str, unsigned maxChars = STR_NO_LIMIT);

//============================================================================
// Formatting. Conversions: flags - + blank # 0, width and precision (also *),
// d i u x X o c C s S p f F e E g G a A n %, lengths hh h l ll L q I I32 I64 j z t w.
// In a wide format %s is a wide string and %S a narrow one; in a narrow format
// %s is narrow and %S wide (h forces narrow, l and w force wide). Narrow text is
// UTF-8. %p prints the pointer as 16 uppercase hex digits; %n writes nothing.
// The narrow functions carry no printf format attribute on purpose: the
// compiler's checker reads %S as the C library's wide string, not ours.
//============================================================================
// Writes at most chars characters and always terminates when chars > 0.
// Returns the characters written without the terminator; output that did not fit
// is cut and chars - 1 is returned. chars 0 returns 0.
int StrPrintf(wchar* buf, unsigned chars, const wchar* format, ...);
int StrPrintfA(char* buf, unsigned chars, const char* format, ...);
int StrVPrintf(wchar* buf, unsigned chars, const wchar* format, va_list args);
int StrVPrintfA(char* buf, unsigned chars, const char* format, va_list args);

// Appends to a string builder (a grow array holding a terminated string whose
// count includes the terminator).
void StrAppendFormat(TGrowArray<wchar>* dest, const wchar* format, ...);
void StrAppendFormatA(TGrowArray<char>* dest, const char* format, ...);
void StrAppendFormatV(TGrowArray<wchar>* dest, const wchar* format, va_list args);
void StrAppendFormatVA(TGrowArray<char>* dest, const char* format, va_list args);

// Decimal digits of value; a short buffer keeps the leading digits. Returns the digits written.
unsigned StrPrintUInt64A(char* buf, unsigned chars, u64 value);

//============================================================================
// Number conversions (strtol family; 32-bit results saturate as a 32-bit long
// does). end may be null; it receives the first character not used.
//============================================================================
i32 StrToInt(const wchar* str, const wchar** end, int base);
i32 StrToIntA(const char* str, const char** end, int base);
u32 StrToUnsigned(const wchar* str, const wchar** end, int base);
u32 StrToUnsignedA(const char* str, const char** end, int base);
i64 StrToInt64A(const char* str, const char** end, int base);
float StrToFloat(const wchar* str, const wchar** end);

inline i32 StrToInt(wchar* str, wchar** end, int base) {
    return StrToInt(str, const_cast<const wchar**>(end), base);
}
inline i32 StrToIntA(char* str, char** end, int base) {
    return StrToIntA(str, const_cast<const char**>(end), base);
}
inline u32 StrToUnsigned(wchar* str, wchar** end, int base) {
    return StrToUnsigned(str, const_cast<const wchar**>(end), base);
}
inline u32 StrToUnsignedA(char* str, char** end, int base) {
    return StrToUnsignedA(str, const_cast<const char**>(end), base);
}
inline i64 StrToInt64A(char* str, char** end, int base) {
    return StrToInt64A(str, const_cast<const char**>(end), base);
}
inline float StrToFloat(wchar* str, wchar** end) {
    return StrToFloat(str, const_cast<const wchar**>(end));
}

//============================================================================
// Tokens and hex
//============================================================================
// Next token after skipping separators. A token that starts with a double quote
// (when '"' is a separator) runs to the next double quote and may be empty.
// At most dstChars - 1 characters are kept; the cursor passes the whole token.
// False at the end of the text.
bool StrToken(const wchar** cursor, wchar* dst, unsigned dstChars, const wchar* separators);
// The same into an empty string builder, without a length limit.
bool StrTokenArray(const wchar** cursor, TGrowArray<wchar>* destArray, const wchar* separators);
// Reads bytes * 2 hex digits (after an optional 0x), passing over characters of
// skipChars. On failure returns false and leaves the cursor where it was.
bool StrHexToBytesA(const char** cursor, unsigned bytes, u8* dst, const char* skipChars);

//============================================================================
// UTF-8 of 16-bit units (1 to 3 bytes each; surrogate halves one by one)
//============================================================================
// Bytes written without the terminator; a unit that does not fit ends the output.
unsigned StrToUtf8(char* dst, const wchar* src, unsigned dstBytes);
// Bytes the encoding of the first maxChars units takes, terminator included.
unsigned StrUtf8Bytes(const wchar* src, unsigned maxChars = STR_NO_LIMIT);
// Characters written without the terminator. Malformed bytes are skipped; a
// sequence cut short by the end of the text ends the output.
unsigned StrFromUtf8(wchar* dst, const char* src, unsigned dstChars);
unsigned StrFromUtf8N(wchar* dst, const char* src, unsigned dstChars, unsigned srcBytes);
// The next character of UTF-8 text by StrFromUtf8's rules, reading at most
// *limit bytes (*src and *limit advance together); false where StrFromUtf8
// stops. With fourByte a 4-byte sequence gives its code point above 0xFFFF
// (one past U+10FFFF is skipped); without, its lead is skipped as a stray byte.
bool StrUtf8DecodeChar(const char** src, std::size_t* limit, u32* code, bool fourByte);

//============================================================================
// Text files: UTF-16 that begins with its byte-order mark, or UTF-8
//============================================================================
constexpr wchar UNICODE_BOM = 0xFEFF;

// True when data begins with the mark of little-endian UTF-16 (FF FE): it is
// already the wide text that StrTextToWide would make.
bool StrTextIsWide(const void* data, unsigned bytes);
// The text as terminated wide text that begins with UNICODE_BOM: UTF-16 that
// begins with its mark in either byte order (an odd last byte is dropped);
// anything else is UTF-8 up to a zero byte, with the mark put in front. A
// MemAlloc block, freed with MemFree; *chars counts the units before the terminator.
wchar* StrTextToWide(const void* data, unsigned bytes, unsigned* chars);
// units 16-bit units from bytes stored in the given order.
void StrFromUtf16Bytes(wchar* dst, const void* src, unsigned units, bool bigEndian);

//============================================================================
// Paths (wide). Input may separate with '\' or '/'; output uses '/'.
//============================================================================
constexpr unsigned PATH_MAX_CHARS = 260;

void PathJoin(wchar* dst, const wchar* dir, const wchar* file, unsigned dstChars);
// src with its extension replaced by ext.
void PathSetExtension(wchar* dst, const wchar* src, const wchar* ext, unsigned dstChars);
// src, with ext added only when src has no extension.
void PathSetDefaultExtension(wchar* dst, const wchar* src, const wchar* ext, unsigned dstChars);
void PathRemoveExtension(wchar* dst, const wchar* src, unsigned dstChars);
// The folder of src, with its trailing separator.
void PathRemoveFilename(wchar* dst, const wchar* src, unsigned dstChars);
void PathGetFileNameExt(wchar* dst, const wchar* src, unsigned dstChars);
// The folder of the running program's file, with its trailing separator.
void PathGetProgramDir(wchar* dst, unsigned dstChars);

//============================================================================
// GUID text
//============================================================================
struct GUID {
    u32 Data1;
    u16 Data2;
    u16 Data3;
    u8 Data4[8];
};

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", cut to chars.
void GuidToString(const GUID& guid, unsigned chars, wchar* buf);
// 32 hex digits, '-' passed over; braces are not accepted. On failure the GUID
// is all zero and the result false.
bool GuidFromStringA(GUID* guid, const char* text);
