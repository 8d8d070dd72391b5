// The portal's XML: a reader of its reply documents and a writer of its
// request bodies. The reader takes a whole document in one pass into a flat
// list of elements (names, attributes and contents stay where they are in the
// text) and refuses anything that is not well-formed or passes its limits;
// the writer escapes every text it inserts and wipes its buffer, since
// request bodies carry passwords.
#pragma once

#include <vector>

#include "Base/Rtl/RtlTypes.h"

constexpr u32 GC_XML_DEPTH_MAX = 32;        // nesting of elements, the root counting 1
constexpr u32 GC_XML_ELEMENTS_MAX = 16384;  // elements of one document
constexpr u32 GC_XML_NONE = 0xFFFFFFFF;     // no element

struct GcXmlElement {
    u32 name;
    u32 nameBytes;
    u32 attrs;  // the start tag after its name, up to its '>' or '/>'
    u32 attrBytes;
    u32 content;  // between the start and the end tag; 0 bytes for an empty element
    u32 contentBytes;
    u32 firstChild;
    u32 nextSibling;
};

class GcXmlDoc {
public:
    // A document: a prolog of declarations, comments and processing
    // instructions, one root element, then only these again. Document type
    // declarations and CDATA sections are refused. The text must outlive the
    // document. False, with Error(), when the text is not such a document.
    bool Parse(const char* text, u32 bytes);
    const char* Error() const { return m_error; }

    u32 Root() const { return m_elements.empty() ? GC_XML_NONE : 0; }
    u32 Count() const { return (u32)m_elements.size(); }
    bool NameIs(u32 element, const char* name) const;
    bool NameIsI(u32 element, const char* name) const;  // ASCII case ignored
    u32 FirstChild(u32 element) const { return m_elements[element].firstChild; }
    u32 NextSibling(u32 element) const { return m_elements[element].nextSibling; }
    // The first child of that exact name.
    u32 Child(u32 element, const char* name) const;
    // The content as terminated text with its references replaced; false when
    // it holds markup or a malformed reference, or needs more than size - 1
    // bytes. *bytes (if given) gets the length.
    bool Text(u32 element, char* out, u32 size, u32* bytes = nullptr) const;
    // An attribute's value, as Text; false when the element has none of that name.
    bool Attr(u32 element, const char* name, char* out, u32 size) const;

private:
    bool Fail(const char* why);
    bool SkipMisc(u32* pos) const;

    const char* m_text = nullptr;
    u32 m_bytes = 0;
    const char* m_error = "";
    std::vector<GcXmlElement> m_elements;
};

// A request body of a fixed capacity that never moves (so no copy of a
// secret is left behind in freed memory) and is wiped when destroyed. Text
// that does not fit marks it overflowed instead of being cut.
class GcXmlBody {
public:
    explicit GcXmlBody(u32 capacity);
    ~GcXmlBody();
    GcXmlBody(const GcXmlBody&) = delete;
    GcXmlBody& operator=(const GcXmlBody&) = delete;

    void Raw(const char* text);
    void Raw(const char* text, u32 bytes);
    // & < > " and ' as references.
    void Escaped(const char* text, u32 bytes);
    void Escaped(const char* text);
    // The UTF-8 form of wide text, escaped.
    void EscapedWide(const wchar* text);

    bool Overflowed() const { return m_overflow; }
    const char* Data() const { return m_data; }
    u32 Bytes() const { return m_bytes; }

private:
    char* m_data;
    u32 m_capacity;
    u32 m_bytes = 0;
    bool m_overflow = false;
};
