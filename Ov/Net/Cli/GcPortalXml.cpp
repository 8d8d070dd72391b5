// The portal's XML reader and request-body writer.
#include "GcPortalXml.h"

#include <cstring>

#include "Base/Os/OsSys.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlStr.h"

namespace {

bool IsSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// Where the text from pos on first holds what, or bytes.
u32 Find(const char* text, u32 bytes, u32 pos, const char* what) {
    const u32 whatBytes = (u32)std::strlen(what);
    while (pos + whatBytes <= bytes) {
        const void* at = std::memchr(text + pos, what[0], bytes - pos - whatBytes + 1);
        if (!at)
            break;
        pos = (u32)((const char*)at - text);
        if (!std::memcmp(text + pos, what, whatBytes))
            return pos;
        ++pos;
    }
    return bytes;
}

bool StartsWith(const char* text, u32 bytes, u32 pos, const char* what) {
    const u32 whatBytes = (u32)std::strlen(what);
    return pos + whatBytes <= bytes && !std::memcmp(text + pos, what, whatBytes);
}

u32 Utf8Encode(u32 code, char* out) {
    if (code < 0x80) {
        out[0] = (char)code;
        return 1;
    }
    if (code < 0x800) {
        out[0] = (char)(0xC0 | code >> 6);
        out[1] = (char)(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = (char)(0xE0 | code >> 12);
        out[1] = (char)(0x80 | ((code >> 6) & 0x3F));
        out[2] = (char)(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | code >> 18);
    out[1] = (char)(0x80 | ((code >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((code >> 6) & 0x3F));
    out[3] = (char)(0x80 | (code & 0x3F));
    return 4;
}

// A reference after its '&' up to its ';' (exclusive): the character's UTF-8.
u32 DecodeReference(const char* ref, u32 refBytes, char* out) {
    static const struct {
        const char* name;
        char ch;
    } kNamed[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& named : kNamed) {
        if (refBytes == std::strlen(named.name) && !std::memcmp(ref, named.name, refBytes)) {
            out[0] = named.ch;
            return 1;
        }
    }
    if (refBytes < 2 || ref[0] != '#')
        return 0;
    const bool hex = ref[1] == 'x';
    u32 i = hex ? 2 : 1;
    if (i >= refBytes || refBytes - i > 8)
        return 0;
    u32 code = 0;
    for (; i < refBytes; ++i) {
        const char ch = ref[i];
        u32 digit;
        if (ch >= '0' && ch <= '9')
            digit = (u32)(ch - '0');
        else if (hex && ch >= 'a' && ch <= 'f')
            digit = (u32)(ch - 'a' + 10);
        else if (hex && ch >= 'A' && ch <= 'F')
            digit = (u32)(ch - 'A' + 10);
        else
            return 0;
        code = code * (hex ? 16 : 10) + digit;
    }
    if (!code || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return Utf8Encode(code, out);
}

// Text with references replaced, terminated; false as GcXmlDoc::Text.
bool Decode(const char* text, u32 bytes, char* out, u32 size, u32* written) {
    if (!size)
        return false;
    u32 n = 0;
    for (u32 i = 0; i < bytes;) {
        const char ch = text[i];
        if (ch == '<')
            return false;
        if (ch != '&') {
            if (n + 1 >= size)
                return false;
            out[n++] = ch;
            ++i;
            continue;
        }
        u32 end = i + 1;
        while (end < bytes && end - i <= 10 && text[end] != ';')
            ++end;
        if (end >= bytes || text[end] != ';')
            return false;
        char utf8[4];
        const u32 length = DecodeReference(text + i + 1, end - i - 1, utf8);
        if (!length || n + length >= size)
            return false;
        std::memcpy(out + n, utf8, length);
        n += length;
        i = end + 1;
    }
    out[n] = 0;
    if (written)
        *written = n;
    return true;
}

}  // namespace

//============================================================================
// Reader
//============================================================================
bool GcXmlDoc::Fail(const char* why) {
    m_error = why;
    m_elements.clear();
    return false;
}

// Whitespace, comments and processing instructions; false at a malformed one.
bool GcXmlDoc::SkipMisc(u32* pos) const {
    u32 p = *pos;
    for (;;) {
        while (p < m_bytes && IsSpace(m_text[p]))
            ++p;
        if (StartsWith(m_text, m_bytes, p, "<?")) {
            p = Find(m_text, m_bytes, p + 2, "?>");
            if (p >= m_bytes)
                return false;
            p += 2;
        } else if (StartsWith(m_text, m_bytes, p, "<!--")) {
            p = Find(m_text, m_bytes, p + 4, "-->");
            if (p >= m_bytes)
                return false;
            p += 3;
        } else {
            break;
        }
    }
    *pos = p;
    return true;
}

bool GcXmlDoc::Parse(const char* text, u32 bytes) {
    m_text = text;
    m_bytes = bytes;
    m_error = "";
    m_elements.clear();
    u32 pos = 0;
    if (StartsWith(text, bytes, 0, "\xEF\xBB\xBF"))
        pos = 3;
    if (!SkipMisc(&pos))
        return Fail("unterminated comment or processing instruction");
    if (pos >= bytes || text[pos] != '<')
        return Fail("no root element");

    u32 stack[GC_XML_DEPTH_MAX];
    u32 lastChild[GC_XML_DEPTH_MAX];  // of each open element, for linking siblings
    u32 depth = 0;
    for (;;) {
        if (pos >= bytes)
            return Fail("unclosed element");
        if (text[pos] != '<') {
            if (!depth)
                return Fail("no root element");
            const void* next = std::memchr(text + pos, '<', bytes - pos);
            if (!next)
                return Fail("unclosed element");
            pos = (u32)((const char*)next - text);
            continue;
        }
        if (StartsWith(text, bytes, pos, "<!--") || StartsWith(text, bytes, pos, "<?")) {
            if (!SkipMisc(&pos))
                return Fail("unterminated comment or processing instruction");
            continue;
        }
        if (pos + 1 < bytes && text[pos + 1] == '!')
            return Fail("unsupported markup");
        if (pos + 1 < bytes && text[pos + 1] == '/') {
            // End tag: it must close the open element.
            if (!depth)
                return Fail("no root element");
            const u32 tagStart = pos;
            u32 p = pos + 2;
            const u32 name = p;
            while (p < bytes && !IsSpace(text[p]) && text[p] != '>')
                ++p;
            GcXmlElement& open = m_elements[stack[depth - 1]];
            if (p - name != open.nameBytes || std::memcmp(text + name, text + open.name, open.nameBytes))
                return Fail("end tag does not match");
            while (p < bytes && IsSpace(text[p]))
                ++p;
            if (p >= bytes || text[p] != '>')
                return Fail("malformed end tag");
            open.contentBytes = tagStart - open.content;
            pos = p + 1;
            if (--depth == 0)
                break;
            continue;
        }
        // Start tag.
        u32 p = pos + 1;
        const u32 name = p;
        while (p < bytes && !IsSpace(text[p]) && text[p] != '>' && text[p] != '/') {
            const char ch = text[p];
            if (ch == '<' || ch == '"' || ch == '\'' || ch == '=' || ch == '&')
                return Fail("malformed element name");
            ++p;
        }
        if (p == name)
            return Fail("malformed element name");
        const u32 nameBytes = p - name;
        const u32 attrs = p;
        char quote = 0;
        for (; p < bytes; ++p) {
            const char ch = text[p];
            if (quote) {
                if (ch == quote)
                    quote = 0;
                else if (ch == '<')
                    return Fail("malformed attribute value");
            } else if (ch == '"' || ch == '\'') {
                quote = ch;
            } else if (ch == '>') {
                break;
            } else if (ch == '<') {
                return Fail("malformed start tag");
            }
        }
        if (p >= bytes)
            return Fail("unterminated start tag");
        const bool empty = text[p - 1] == '/' && p - 1 >= attrs;
        if (depth >= GC_XML_DEPTH_MAX)
            return Fail("elements nested too deeply");
        if (m_elements.size() >= GC_XML_ELEMENTS_MAX)
            return Fail("too many elements");
        const u32 index = (u32)m_elements.size();
        m_elements.push_back({name, nameBytes, attrs, (empty ? p - 1 : p) - attrs, p + 1, 0, GC_XML_NONE, GC_XML_NONE});
        if (depth) {
            u32& last = lastChild[depth - 1];
            if (last == GC_XML_NONE)
                m_elements[stack[depth - 1]].firstChild = index;
            else
                m_elements[last].nextSibling = index;
            last = index;
        }
        pos = p + 1;
        if (empty) {
            if (!depth)
                break;
            continue;
        }
        stack[depth] = index;
        lastChild[depth] = GC_XML_NONE;
        ++depth;
    }
    if (!SkipMisc(&pos))
        return Fail("unterminated comment or processing instruction");
    if (pos != bytes)
        return Fail("content after the root element");
    return true;
}

bool GcXmlDoc::NameIs(u32 element, const char* name) const {
    const GcXmlElement& el = m_elements[element];
    return std::strlen(name) == el.nameBytes && !std::memcmp(m_text + el.name, name, el.nameBytes);
}

bool GcXmlDoc::NameIsI(u32 element, const char* name) const {
    const GcXmlElement& el = m_elements[element];
    return std::strlen(name) == el.nameBytes && !StrCmpIA(m_text + el.name, name, el.nameBytes);
}

u32 GcXmlDoc::Child(u32 element, const char* name) const {
    for (u32 child = FirstChild(element); child != GC_XML_NONE; child = NextSibling(child)) {
        if (NameIs(child, name))
            return child;
    }
    return GC_XML_NONE;
}

bool GcXmlDoc::Text(u32 element, char* out, u32 size, u32* bytes) const {
    const GcXmlElement& el = m_elements[element];
    return Decode(m_text + el.content, el.contentBytes, out, size, bytes);
}

bool GcXmlDoc::Attr(u32 element, const char* name, char* out, u32 size) const {
    const GcXmlElement& el = m_elements[element];
    const char* p = m_text + el.attrs;
    const char* const end = p + el.attrBytes;
    const u32 nameBytes = (u32)std::strlen(name);
    while (p < end) {
        while (p < end && IsSpace(*p))
            ++p;
        const char* attrName = p;
        while (p < end && *p != '=' && !IsSpace(*p))
            ++p;
        const u32 attrNameBytes = (u32)(p - attrName);
        while (p < end && IsSpace(*p))
            ++p;
        if (p >= end || *p != '=')
            return false;  // an attribute without a value: nothing after it is read
        ++p;
        while (p < end && IsSpace(*p))
            ++p;
        const char* value;
        const char* valueEnd;
        if (p < end && (*p == '"' || *p == '\'')) {
            const char quote = *p++;
            value = p;
            while (p < end && *p != quote)
                ++p;
            if (p >= end)
                return false;
            valueEnd = p++;
        } else {
            value = p;
            while (p < end && !IsSpace(*p))
                ++p;
            valueEnd = p;
        }
        if (attrNameBytes == nameBytes && !std::memcmp(attrName, name, nameBytes))
            return Decode(value, (u32)(valueEnd - value), out, size, nullptr);
    }
    return false;
}

//============================================================================
// Writer
//============================================================================
GcXmlBody::GcXmlBody(u32 capacity) : m_data((char*)MemAlloc(capacity + 1, 0, __FILE__, __LINE__)), m_capacity(capacity) {
    m_data[0] = 0;
}

GcXmlBody::~GcXmlBody() {
    OsSecureZeroMemory(m_data, m_capacity + 1);
    MemFree(m_data);
}

void GcXmlBody::Raw(const char* text, u32 bytes) {
    if (m_overflow || bytes > m_capacity - m_bytes) {
        m_overflow = true;
        return;
    }
    std::memcpy(m_data + m_bytes, text, bytes);
    m_bytes += bytes;
    m_data[m_bytes] = 0;
}

void GcXmlBody::Raw(const char* text) {
    Raw(text, (u32)std::strlen(text));
}

void GcXmlBody::Escaped(const char* text, u32 bytes) {
    u32 from = 0;
    for (u32 i = 0; i < bytes; ++i) {
        const char* reference;
        switch (text[i]) {
            case '&': reference = "&amp;"; break;
            case '<': reference = "&lt;"; break;
            case '>': reference = "&gt;"; break;
            case '"': reference = "&quot;"; break;
            case '\'': reference = "&apos;"; break;
            default: continue;
        }
        Raw(text + from, i - from);
        Raw(reference);
        from = i + 1;
    }
    Raw(text + from, bytes - from);
}

void GcXmlBody::Escaped(const char* text) {
    Escaped(text, (u32)std::strlen(text));
}

void GcXmlBody::EscapedWide(const wchar* text) {
    const u32 bytes = StrUtf8Bytes(text);
    char* utf8 = (char*)MemAlloc(bytes, 0, __FILE__, __LINE__);
    const u32 written = StrToUtf8(utf8, text, bytes);
    Escaped(utf8, written);
    OsSecureZeroMemory(utf8, bytes);
    MemFree(utf8);
}
