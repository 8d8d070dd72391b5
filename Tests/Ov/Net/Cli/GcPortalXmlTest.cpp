// The portal's XML reader on well-formed and malformed documents, its
// limits, the text and attributes it hands out, and the request writer's
// escaping.
#include <gtest/gtest.h>

#include <string>

#include "GcPortalXml.h"

namespace {

bool Parses(const std::string& text) {
    GcXmlDoc doc;
    return doc.Parse(text.data(), (u32)text.size());
}

std::string Nested(u32 depth) {
    std::string text;
    for (u32 i = 0; i < depth; ++i)
        text += "<e>";
    for (u32 i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

struct DocCase {
    const char* name;
    std::string text;
    bool accepted;
};

TEST(GcPortalXmlTest, WellFormedOrRefused) {
    const DocCase cases[] = {
        {"declaration, comments, BOM", "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><Reply/>\n<!-- end -->", true},
        {"'<' inside an attribute value", "<Reply b='<'/>", false},
        {"quoted '>' in a value", "<Reply a=\"x>y\" b='z'><A/></Reply>", true},
        {"nested elements of one name", "<Reply><A><A>x</A></A></Reply>", true},
        {"processing instruction inside", "<Reply><?pi x?><A/></Reply>", true},
        {"empty text", "", false},
        {"only a declaration", "<?xml version=\"1.0\"?>", false},
        {"text before the root", "x<Reply/>", false},
        {"text after a comment before the root", "<!-- c -->x<Reply/>", false},
        {"two roots", "<Reply/><Reply/>", false},
        {"text after the root", "<Reply/>x", false},
        {"mismatched end tag", "<Reply><A></B></Reply>", false},
        {"end tag first", "</Reply>", false},
        {"unclosed", "<Reply><A>", false},
        {"unterminated start tag", "<Reply", false},
        {"unterminated comment", "<Reply><!-- </Reply>", false},
        {"document type", "<!DOCTYPE Reply [<!ENTITY e \"x\">]><Reply>&e;</Reply>", false},
        {"CDATA", "<Reply><![CDATA[x]]></Reply>", false},
        {"empty name", "<><Reply/>", false},
        {"'<' in a name", "<Re<ply/>", false},
        {"32 levels", Nested(GC_XML_DEPTH_MAX), true},
        {"33 levels", Nested(GC_XML_DEPTH_MAX + 1), false},
    };
    for (const DocCase& c : cases)
        EXPECT_EQ(Parses(c.text), c.accepted) << c.name;
}

TEST(GcPortalXmlTest, ElementCountLimit) {
    std::string text = "<Reply>";
    for (u32 i = 1; i < GC_XML_ELEMENTS_MAX; ++i)
        text += "<a/>";
    EXPECT_TRUE(Parses(text + "</Reply>"));
    EXPECT_FALSE(Parses(text + "<a/></Reply>"));
}

TEST(GcPortalXmlTest, ChildrenTextAndAttributes) {
    const std::string text =
        "<Reply code = \"4&amp;2\" line='-7' bare=9 flag>"
        "<Row><Alias>One &lt;&#65;&#x263A;&gt;</Alias></Row>"
        "<Other/><Row><Alias></Alias><Alias>b<i/></Alias></Row></Reply>";
    GcXmlDoc doc;
    ASSERT_TRUE(doc.Parse(text.data(), (u32)text.size())) << doc.Error();
    const u32 root = doc.Root();
    EXPECT_TRUE(doc.NameIs(root, "Reply"));
    EXPECT_FALSE(doc.NameIs(root, "reply"));
    EXPECT_TRUE(doc.NameIsI(root, "rEPLY"));

    char value[32];
    ASSERT_TRUE(doc.Attr(root, "code", value, sizeof(value)));
    EXPECT_STREQ(value, "4&2");
    ASSERT_TRUE(doc.Attr(root, "line", value, sizeof(value)));
    EXPECT_STREQ(value, "-7");
    ASSERT_TRUE(doc.Attr(root, "bare", value, sizeof(value)));
    EXPECT_STREQ(value, "9");
    EXPECT_FALSE(doc.Attr(root, "flag", value, sizeof(value)));
    EXPECT_FALSE(doc.Attr(root, "missing", value, sizeof(value)));

    const u32 row = doc.Child(root, "Row");
    ASSERT_NE(row, GC_XML_NONE);
    const u32 alias = doc.Child(row, "Alias");
    u32 bytes = 0;
    ASSERT_TRUE(doc.Text(alias, value, sizeof(value), &bytes));
    EXPECT_STREQ(value, "One <A\xE2\x98\xBA>");
    EXPECT_EQ(bytes, 10u);
    // Exactly the room it needs, then one byte less.
    EXPECT_TRUE(doc.Text(alias, value, 11));
    EXPECT_FALSE(doc.Text(alias, value, 10));

    const u32 other = doc.NextSibling(row);
    EXPECT_TRUE(doc.NameIs(other, "Other"));
    EXPECT_EQ(doc.FirstChild(other), GC_XML_NONE);
    ASSERT_TRUE(doc.Text(other, value, sizeof(value), &bytes));
    EXPECT_EQ(bytes, 0u);
    const u32 row2 = doc.NextSibling(other);
    EXPECT_EQ(doc.NextSibling(row2), GC_XML_NONE);
    const u32 empty = doc.FirstChild(row2);
    ASSERT_TRUE(doc.Text(empty, value, sizeof(value), &bytes));
    EXPECT_EQ(bytes, 0u);
    EXPECT_FALSE(doc.Text(doc.NextSibling(empty), value, sizeof(value)));  // holds markup
    EXPECT_EQ(doc.Child(root, "Alias"), GC_XML_NONE);                     // children only
}

TEST(GcPortalXmlTest, MalformedReferencesAreNoText) {
    for (const char* content : {"&foo;", "&amp", "a & b", "&#0;", "&#xD800;", "&#x110000;", "&#12a;", "&#;",
                                "&#x;", "&#000000065;"}) {
        const std::string text = std::string("<A>") + content + "</A>";
        GcXmlDoc doc;
        ASSERT_TRUE(doc.Parse(text.data(), (u32)text.size())) << content;
        char out[32];
        EXPECT_FALSE(doc.Text(doc.Root(), out, sizeof(out))) << content;
    }
}

TEST(GcPortalXmlTest, BodyEscapesAndNeverCuts) {
    GcXmlBody body(64);
    body.Raw("<N>");
    body.Escaped("a&b<c>\"d'");
    body.EscapedWide(u"\u00e9&");
    body.Raw("</N>");
    EXPECT_FALSE(body.Overflowed());
    EXPECT_EQ(std::string(body.Data(), body.Bytes()), "<N>a&amp;b&lt;c&gt;&quot;d&apos;\xC3\xA9&amp;</N>");

    GcXmlBody small(8);
    small.Raw("1234567");
    small.Escaped("&");
    EXPECT_TRUE(small.Overflowed());
    EXPECT_EQ(std::string(small.Data(), small.Bytes()), "1234567");
    small.Raw("8");  // nothing after an overflow
    EXPECT_EQ(small.Bytes(), 7u);
}

}  // namespace
