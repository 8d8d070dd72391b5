// The printf engine: one template for wide and narrow formats, with the
// program's meanings of %s/%S and %c/%C, and the fixed-buffer entry points.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlStr.h"
#include "RtlStrUtf8.h"

namespace {

enum FmtLen { LEN_NONE, LEN_HH, LEN_H, LEN_L, LEN_LL, LEN_LONG_DOUBLE, LEN_SIZE, LEN_PTRDIFF, LEN_INTMAX, LEN_I32, LEN_WIDE };

struct FmtSpec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    std::size_t width = 0;
    int prec = -1;  // -1: none
    FmtLen len = LEN_NONE;
};

// Writes what fits and counts everything, so the caller learns the full length.
template <class Ch>
class FmtOut {
public:
    FmtOut(Ch* buf, std::size_t cap) : m_buf(buf), m_cap(cap) {}

    void Put(Ch ch) {
        if (m_total < m_cap)
            m_buf[m_total] = ch;
        ++m_total;
    }
    void Fill(Ch ch, std::size_t n) {
        const std::size_t room = m_total < m_cap ? m_cap - m_total : 0;
        const std::size_t write = n < room ? n : room;
        for (std::size_t i = 0; i < write; ++i)
            m_buf[m_total + i] = ch;
        m_total += n;
    }
    void PutAscii(const char* text, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            Put((Ch)(u8)text[i]);
    }
    bool Overflowed() const { return m_total > m_cap; }
    std::size_t Total() const { return m_total; }

private:
    Ch* m_buf;
    std::size_t m_cap;
    std::size_t m_total = 0;
};

template <class Ch>
void PadBefore(FmtOut<Ch>& out, const FmtSpec& spec, std::size_t body) {
    if (!spec.left && spec.width > body)
        out.Fill(' ', spec.width - body);
}

template <class Ch>
void PadAfter(FmtOut<Ch>& out, const FmtSpec& spec, std::size_t body) {
    if (spec.left && spec.width > body)
        out.Fill(' ', spec.width - body);
}

template <class Ch>
void EmitInt(FmtOut<Ch>& out, const FmtSpec& spec, u64 magnitude, bool negative, unsigned base,
             bool upper, bool isSigned) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[24];
    std::size_t count = 0;
    for (u64 v = magnitude; v; v /= base)
        digits[count++] = set[v % base];

    std::size_t zeros = 0;
    if (spec.prec >= 0) {
        if ((std::size_t)spec.prec > count)
            zeros = (std::size_t)spec.prec - count;
    } else if (!count) {
        zeros = 1;
    }
    if (base == 8 && spec.alt && !zeros && (!count || digits[count - 1] != '0'))
        zeros = 1;

    char prefix[2];
    std::size_t prefixLen = 0;
    if (isSigned) {
        if (negative)
            prefix[prefixLen++] = '-';
        else if (spec.plus)
            prefix[prefixLen++] = '+';
        else if (spec.space)
            prefix[prefixLen++] = ' ';
    }
    if (base == 16 && spec.alt && magnitude) {
        prefix[prefixLen++] = '0';
        prefix[prefixLen++] = upper ? 'X' : 'x';
    }

    std::size_t body = prefixLen + zeros + count;
    if (!spec.left && spec.zero && spec.prec < 0 && spec.width > body) {
        zeros += spec.width - body;
        body = spec.width;
    }
    PadBefore(out, spec, body);
    out.PutAscii(prefix, prefixLen);
    out.Fill('0', zeros);
    while (count)
        out.Put((Ch)digits[--count]);
    PadAfter(out, spec, body);
}

// Calls emit(unit) for every output unit of s, converting between UTF-8 and
// 16-bit text when the argument's width differs from the format's. The
// precision limits output units and no more of s is read than they need.
template <class Ch, class Src, class Emit>
void Transcode(const Src* s, int prec, Emit emit) {
    const std::size_t limit = prec < 0 ? SIZE_MAX : (std::size_t)prec;
    std::size_t produced = 0;
    if constexpr (sizeof(Ch) == sizeof(Src)) {
        for (; produced < limit && *s; ++s, ++produced)
            emit((Ch)*s);
    } else if constexpr (sizeof(Ch) == sizeof(wchar)) {
        std::size_t bytes = SIZE_MAX;
        wchar unit;
        for (; produced < limit && Utf8DecodeUnit(s, bytes, &unit); ++produced)
            emit((Ch)unit);
    } else {
        for (; produced < limit && *s; ++s) {
            char bytes[3];
            const unsigned n = Utf8EncodeUnit(*s, bytes);
            if (produced + n > limit)
                break;
            for (unsigned i = 0; i < n; ++i)
                emit((Ch)bytes[i]);
            produced += n;
        }
    }
}

template <class Ch, class Src>
void EmitStr(FmtOut<Ch>& out, const FmtSpec& spec, const Src* s) {
    static const Src s_null[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (!s)
        s = s_null;
    std::size_t length = 0;
    if (spec.width)
        Transcode<Ch>(s, spec.prec, [&](Ch) { ++length; });
    PadBefore(out, spec, length);
    Transcode<Ch>(s, spec.prec, [&](Ch ch) { out.Put(ch); });
    PadAfter(out, spec, length);
}

template <class Ch>
void EmitChar(FmtOut<Ch>& out, const FmtSpec& spec, int value, bool wideArg) {
    Ch units[3];
    std::size_t count = 1;
    if (wideArg && sizeof(Ch) == 1) {
        char bytes[3];
        count = Utf8EncodeUnit((wchar)value, bytes);
        for (std::size_t i = 0; i < count; ++i)
            units[i] = (Ch)bytes[i];
    } else if (wideArg) {
        units[0] = (Ch)(wchar)value;
    } else {
        units[0] = (Ch)(u8)value;
    }
    PadBefore(out, spec, count);
    for (std::size_t i = 0; i < count; ++i)
        out.Put(units[i]);
    PadAfter(out, spec, count);
}

template <class Ch>
void EmitFloat(FmtOut<Ch>& out, const FmtSpec& spec, char conv, long double value, bool isLong) {
    // The C library renders the digits; padding is done here so that a huge
    // width costs nothing.
    char cfmt[16];
    std::size_t n = 0;
    cfmt[n++] = '%';
    if (spec.plus)
        cfmt[n++] = '+';
    if (spec.space)
        cfmt[n++] = ' ';
    if (spec.alt)
        cfmt[n++] = '#';
    cfmt[n++] = '.';
    cfmt[n++] = '*';
    if (isLong)
        cfmt[n++] = 'L';
    cfmt[n++] = conv;
    cfmt[n] = 0;
    const int prec = spec.prec;  // negative: the conversion's default

    char small[128];
    char* text = small;
    int length = isLong ? snprintf(small, sizeof(small), cfmt, prec, value)
                        : snprintf(small, sizeof(small), cfmt, prec, (double)value);
    if (length < 0)
        return;
    if ((std::size_t)length >= sizeof(small)) {
        text = (char*)MEMALLOC((std::size_t)length + 1, 0);
        length = isLong ? snprintf(text, (std::size_t)length + 1, cfmt, prec, value)
                        : snprintf(text, (std::size_t)length + 1, cfmt, prec, (double)value);
    }

    std::size_t body = (std::size_t)length;
    std::size_t head = 0;  // sign and 0x go before zero padding
    std::size_t zeros = 0;
    if (text[0] == '+' || text[0] == '-' || text[0] == ' ')
        head = 1;
    const bool finite = text[head] >= '0' && text[head] <= '9';
    if (finite && (text[head + 1] == 'x' || text[head + 1] == 'X'))
        head += 2;
    if (!spec.left && spec.zero && finite && spec.width > body) {
        zeros = spec.width - body;
        body = spec.width;
    }
    PadBefore(out, spec, body);
    out.PutAscii(text, head);
    out.Fill('0', zeros);
    out.PutAscii(text + head, (std::size_t)length - head);
    PadAfter(out, spec, body);
    if (text != small)
        MemFree(text);
}

template <class Ch>
bool IsDigit(Ch ch) {
    return ch >= '0' && ch <= '9';
}

template <class Ch>
int Format(Ch* buf, std::size_t count, const Ch* format, va_list argList) {
    constexpr bool kWideFormat = sizeof(Ch) == sizeof(wchar);
    va_list args;
    va_copy(args, argList);
    FmtOut<Ch> out(buf, count);

    const Ch* p = format;
    while (*p && !out.Overflowed()) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        const Ch* start = p++;
        FmtSpec spec;
        for (;; ++p) {
            if (*p == '-')
                spec.left = true;
            else if (*p == '+')
                spec.plus = true;
            else if (*p == ' ')
                spec.space = true;
            else if (*p == '#')
                spec.alt = true;
            else if (*p == '0')
                spec.zero = true;
            else
                break;
        }
        if (*p == '*') {
            const int w = va_arg(args, int);
            if (w < 0) {
                spec.left = true;
                spec.width = (std::size_t)(-(i64)w);
            } else {
                spec.width = (std::size_t)w;
            }
            ++p;
        } else {
            for (; IsDigit(*p); ++p) {
                if (spec.width <= INT_MAX)
                    spec.width = spec.width * 10 + (std::size_t)(*p - '0');
            }
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                const int pr = va_arg(args, int);
                spec.prec = pr < 0 ? -1 : pr;
                ++p;
            } else {
                long prec = 0;
                for (; IsDigit(*p); ++p) {
                    if (prec <= INT_MAX)
                        prec = prec * 10 + (*p - '0');
                }
                spec.prec = prec > INT_MAX ? INT_MAX : (int)prec;
            }
        }
        switch (*p) {
        case 'h':
            ++p;
            spec.len = LEN_H;
            if (*p == 'h') {
                ++p;
                spec.len = LEN_HH;
            }
            break;
        case 'l':
            ++p;
            spec.len = LEN_L;
            if (*p == 'l') {
                ++p;
                spec.len = LEN_LL;
            }
            break;
        case 'q':
            ++p;
            spec.len = LEN_LL;
            break;
        case 'L':
            ++p;
            spec.len = LEN_LONG_DOUBLE;
            break;
        case 'w':
            ++p;
            spec.len = LEN_WIDE;
            break;
        case 'z':
            ++p;
            spec.len = LEN_SIZE;
            break;
        case 't':
            ++p;
            spec.len = LEN_PTRDIFF;
            break;
        case 'j':
            ++p;
            spec.len = LEN_INTMAX;
            break;
        case 'I':
            ++p;
            if (p[0] == '6' && p[1] == '4') {
                p += 2;
                spec.len = LEN_LL;
            } else if (p[0] == '3' && p[1] == '2') {
                p += 2;
                spec.len = LEN_I32;
            } else {
                spec.len = LEN_SIZE;
            }
            break;
        default:
            break;
        }

        const Ch conv = *p;
        if (!conv)
            break;
        ++p;
        switch (conv) {
        case 'd':
        case 'i': {
            i64 v;
            switch (spec.len) {
            case LEN_HH: v = (signed char)va_arg(args, int); break;
            case LEN_H: v = (short)va_arg(args, int); break;
            case LEN_L: v = va_arg(args, long); break;
            case LEN_LL:
            case LEN_LONG_DOUBLE: v = va_arg(args, long long); break;
            case LEN_SIZE:
            case LEN_PTRDIFF: v = va_arg(args, std::ptrdiff_t); break;
            case LEN_INTMAX: v = va_arg(args, intmax_t); break;
            default: v = va_arg(args, int); break;
            }
            const u64 magnitude = v < 0 ? 0 - (u64)v : (u64)v;
            EmitInt(out, spec, magnitude, v < 0, 10, false, true);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            u64 v;
            switch (spec.len) {
            case LEN_HH: v = (unsigned char)va_arg(args, unsigned); break;
            case LEN_H: v = (unsigned short)va_arg(args, unsigned); break;
            case LEN_L: v = va_arg(args, unsigned long); break;
            case LEN_LL:
            case LEN_LONG_DOUBLE: v = va_arg(args, unsigned long long); break;
            case LEN_SIZE:
            case LEN_PTRDIFF: v = va_arg(args, std::size_t); break;
            case LEN_INTMAX: v = va_arg(args, uintmax_t); break;
            default: v = va_arg(args, unsigned); break;
            }
            const unsigned base = conv == 'u' ? 10 : conv == 'o' ? 8 : 16;
            EmitInt(out, spec, v, false, base, conv == 'X', false);
            break;
        }
        case 'p': {
            const u64 v = (uintptr_t)va_arg(args, void*);
            spec.prec = 2 * sizeof(void*);
            spec.alt = false;
            EmitInt(out, spec, v, false, 16, true, false);
            break;
        }
        case 'c':
        case 'C': {
            bool wideArg = (conv == 'c') == kWideFormat;
            if (spec.len == LEN_H || spec.len == LEN_HH)
                wideArg = false;
            else if (spec.len == LEN_L || spec.len == LEN_WIDE)
                wideArg = true;
            EmitChar(out, spec, va_arg(args, int), wideArg);
            break;
        }
        case 's':
        case 'S': {
            bool wideArg = (conv == 's') == kWideFormat;
            if (spec.len == LEN_H || spec.len == LEN_HH)
                wideArg = false;
            else if (spec.len == LEN_L || spec.len == LEN_WIDE)
                wideArg = true;
            if (wideArg)
                EmitStr(out, spec, va_arg(args, const wchar*));
            else
                EmitStr(out, spec, va_arg(args, const char*));
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (spec.len == LEN_LONG_DOUBLE)
                EmitFloat(out, spec, (char)conv, va_arg(args, long double), true);
            else
                EmitFloat(out, spec, (char)conv, va_arg(args, double), false);
            break;
        case 'n':
            // Writing through a format is never wanted: the pointer is consumed only.
            (void)va_arg(args, void*);
            break;
        case '%':
            out.Put('%');
            break;
        default:
            // Unknown conversion: shown as written.
            for (const Ch* q = start; q < p; ++q)
                out.Put(*q);
            break;
        }
    }
    va_end(args);

    if (out.Overflowed() || out.Total() > (std::size_t)INT_MAX)
        return -1;
    if (out.Total() < count)
        buf[out.Total()] = 0;
    return (int)out.Total();
}

template <class Ch>
int VPrintf(Ch* buf, unsigned chars, const Ch* format, va_list args) {
    ASSERT(format);
    if (!chars)
        return 0;
    ASSERT(buf);
    const unsigned count = chars;
    const int result = Format(buf, count, format, args);
    ASSERT(result <= (int)count);
    if (result >= 0 && result != (int)count)
        return result;
    // Cut off, or exactly full without a terminator.
    buf[count - 1] = 0;
    return (int)count - 1;
}

template <class Ch>
void AppendFormat(TGrowArray<Ch>* dest, const Ch* format, va_list args) {
    ASSERT(dest);
    ASSERT(format);
    u32 len = dest->Count();
    if (len && !dest->Ptr()[len - 1])
        --len;
    int result;
    for (u32 size = 128;; size *= 2) {
        ASSERT(size <= 0x40000000);
        dest->Grow(len + size, len + size);
        va_list copy;
        va_copy(copy, args);
        result = Format(dest->Ptr() + len, size, format, copy);
        va_end(copy);
        if (result >= 0 && (u32)result < size)
            break;
    }
    dest->SetCount(len + (u32)result + 1);
    ASSERTMSG(!dest->Ptr()[dest->Count() - 1], "!*dest->Top()");
}

}  // namespace

int StrVPrintf(wchar* buf, unsigned chars, const wchar* format, va_list args) {
    return VPrintf(buf, chars, format, args);
}

int StrVPrintfA(char* buf, unsigned chars, const char* format, va_list args) {
    return VPrintf(buf, chars, format, args);
}

int StrPrintf(wchar* buf, unsigned chars, const wchar* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = VPrintf(buf, chars, format, args);
    va_end(args);
    return result;
}

int StrPrintfA(char* buf, unsigned chars, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = VPrintf(buf, chars, format, args);
    va_end(args);
    return result;
}

unsigned StrPrintUInt64A(char* buf, unsigned chars, u64 value) {
    if (!chars)
        return 0;
    ASSERT(buf);
    char digits[20];
    unsigned count = 0;
    do {
        digits[count++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    unsigned written = 0;
    while (count && written + 1 < chars)
        buf[written++] = digits[--count];
    buf[written] = 0;
    return written;
}

void StrAppendFormatV(TGrowArray<wchar>* dest, const wchar* format, va_list args) {
    AppendFormat(dest, format, args);
}

void StrAppendFormatVA(TGrowArray<char>* dest, const char* format, va_list args) {
    AppendFormat(dest, format, args);
}

void StrAppendFormat(TGrowArray<wchar>* dest, const wchar* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormat(dest, format, args);
    va_end(args);
}

void StrAppendFormatA(TGrowArray<char>* dest, const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormat(dest, format, args);
    va_end(args);
}
