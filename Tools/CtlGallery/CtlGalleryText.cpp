// The gallery's content: its texts in a string file, the glyph ranges of its
// two fonts, and their definition in the frame system.
#include <utility>
#include <vector>

#include "CtlGalleryInt.h"
#include "Tools/FontRange/FontRange.h"
#include "Tools/StringFile/StringFile.h"

namespace {

// Both fonts are read from these fixed paths. When a range cannot be made from either one,
// CtlGalleryMakeContent fails and passes the error text on to its caller.
constexpr const char* BODY_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* TITLE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Cell heights in pixels; glyphs are cut at the width (a few pixels more than
// the widest, "W" and "@").
constexpr u32 BODY_CELL = 17;
// Each cell height and width is used twice, once to cut the glyphs and once to define the font in
// the frame system. Both uses must agree, so they take the numbers from here.
constexpr u32 BODY_WIDTH = 20;
constexpr u32 TITLE_CELL = 19;
constexpr u32 TITLE_WIDTH = 24;
// Printable ASCII, the gallery's Latin texts.
constexpr FrameFontRange LATIN = {0x20, 0x7E};

}  // namespace

// Mark-up texts use the tags of the mark-up control (CtlTextMl).
const GalleryText GALLERY_TEXTS[] = {
    {GALLERY_TEXT_HEADING, u"Control gallery"},
    {GALLERY_TEXT_SUBHEADING, u"Every generic control of the interface, in the game's own look"},
    {GALLERY_TEXT_KEYS, u"Tab moves the focus     Esc quits"},

    {GALLERY_TEXT_BUTTONS, u"Buttons"},
    {GALLERY_TEXT_CHOICES, u"Choices"},
    {GALLERY_TEXT_TEXT, u"Text"},
    {GALLERY_TEXT_GAUGES, u"Gauges"},
    {GALLERY_TEXT_MODEL_VIEW, u"Model view"},
    {GALLERY_TEXT_SCROLL_BARS, u"Scroll bars"},
    {GALLERY_TEXT_SCROLL_VIEW, u"Scroll view"},
    {GALLERY_TEXT_TABS, u"Tabs"},
    {GALLERY_TEXT_FRAME_LIST, u"Frame list"},
    {GALLERY_TEXT_EDITS, u"Edits"},
    {GALLERY_TEXT_LIST, u"List"},
    {GALLERY_TEXT_DROP_LIST, u"Drop list"},
    {GALLERY_TEXT_MESSAGE_DIALOG, u"Message dialog"},
    {GALLERY_TEXT_INPUT_METHOD, u"Input method"},

    {GALLERY_TEXT_SET_SAIL, u"Set sail"},
    {GALLERY_TEXT_TRADE, u"Trade"},
    {GALLERY_TEXT_LOCKED, u"Locked"},
    {GALLERY_TEXT_AUTO_RUN, u"Auto-run"},
    {GALLERY_TEXT_EMBARK, u"Embark"},
    {GALLERY_TEXT_LAST_PRESSED, u"Pressed: %str1%"},
    {GALLERY_TEXT_NOTHING_PRESSED, u"Nothing pressed yet"},

    {GALLERY_TEXT_OPTIONS, u"Options"},
    {GALLERY_TEXT_SHOW_NAMES, u"Show names"},
    {GALLERY_TEXT_AUTO_LOOT, u"Auto-loot"},
    {GALLERY_TEXT_HARDCORE, u"Hardcore"},
    {GALLERY_TEXT_TRAVEL, u"Travel"},
    {GALLERY_TEXT_WALK, u"Walk"},
    {GALLERY_TEXT_RUN, u"Run"},
    {GALLERY_TEXT_RIDE, u"Ride"},

    {GALLERY_TEXT_STATIC_SAMPLE, u"The harbour of Vell lies quiet under a copper sky; the last ferry left at dusk."},
    {GALLERY_TEXT_MARKUP_SAMPLE,
     u"<b>Mark-up</b> mixes <c=@ItemRare>rare gold</c>, <u>underlined</u> and <s>struck</s> words with "
     u"<font=$Accent>accent</font> and <font=$Dim>quiet</font> styles."},

    {GALLERY_TEXT_VOLUME, u"Volume"},
    {GALLERY_TEXT_EXPERIENCE, u"Experience"},
    {GALLERY_TEXT_NUMBER, u"%num1%"},

    {GALLERY_TEXT_TURN, u"Turn"},

    {GALLERY_TEXT_VERTICAL, u"Vertical: %num1%"},
    {GALLERY_TEXT_HORIZONTAL, u"Horizontal: %num1%"},

    {GALLERY_TEXT_LOG,
     u"<font=$Title>Ship's log</font><brx>"
     u"<b>Day 1.</b> Left Vell at first light with a hold of salt and copper. Wind from the west, sea calm.<p>"
     u"<b>Day 2.</b> Passed the Sisters by noon. The new deckhand, Elio, is sick over the rail but cheerful.<p>"
     u"<b>Day 3.</b> Fog. We sound the bell every quarter hour and keep well off the reefs of Marrow.<p>"
     u"<b>Day 4.</b> Fog lifts. A <c=@ItemRare>gold-sailed</c> sloop shadows us from the south and turns away "
     u"at dusk.<p>"
     u"<b>Day 5.</b> Storm from the north-east. Lost a spar; no one hurt. Brenna mends the sail by lamplight.<p>"
     u"<b>Day 6.</b> Landfall at Harrow Point. The harbour master wants twice the usual fee. We pay.<p>"
     u"<b>Day 7.</b> Sold the copper for a fair price and the salt for a better one. Home with the tide."},

    {GALLERY_TEXT_TAB_STATS, u"Stats"},
    {GALLERY_TEXT_TAB_SKILLS, u"Skills"},
    {GALLERY_TEXT_TAB_LORE, u"Lore"},
    {GALLERY_TEXT_PAGE_STATS,
     u"Strength <c=@ItemRare>14</c><br>Agility <c=@ItemRare>11</c><br>Wits <c=@ItemRare>9</c><br>"
     u"Resolve <c=@ItemRare>12</c>"},
    {GALLERY_TEXT_PAGE_SKILLS, u"Navigation, rank 3<br>Swordplay, rank 2<br>Haggling, rank 1"},
    {GALLERY_TEXT_PAGE_LORE,
     u"The copper sky over Vell is said to glow from the old forges under the sea, burning for a thousand "
     u"years."},

    {GALLERY_TEXT_MEMBER_FIRST + 0, u"Aldric"},
    {GALLERY_TEXT_MEMBER_FIRST + 1, u"Brenna"},
    {GALLERY_TEXT_MEMBER_FIRST + 2, u"Corvin"},
    {GALLERY_TEXT_MEMBER_FIRST + 3, u"Dagny"},
    {GALLERY_TEXT_MEMBER_FIRST + 4, u"Elio"},
    {GALLERY_TEXT_CALLING_FIRST + 0, u"Warden"},
    {GALLERY_TEXT_CALLING_FIRST + 1, u"Ranger"},
    {GALLERY_TEXT_CALLING_FIRST + 2, u"Mystic"},
    {GALLERY_TEXT_CALLING_FIRST + 3, u"Smith"},
    {GALLERY_TEXT_CALLING_FIRST + 4, u"Bard"},
    {GALLERY_TEXT_LEVEL, u"Lv %num1%"},
    {GALLERY_TEXT_SELECTED, u"Selected: %str1%"},

    {GALLERY_TEXT_CARGO, u"Cargo"},
    {GALLERY_TEXT_QUANTITY, u"Qty"},
    {GALLERY_TEXT_PRICE, u"Price"},
    {GALLERY_TEXT_GOODS_FIRST + 0, u"Salt"},
    {GALLERY_TEXT_GOODS_FIRST + 1, u"Copper"},
    {GALLERY_TEXT_GOODS_FIRST + 2, u"Amber"},
    {GALLERY_TEXT_GOODS_FIRST + 3, u"Dried fish"},
    {GALLERY_TEXT_GOODS_FIRST + 4, u"Lamp oil"},
    {GALLERY_TEXT_GOODS_FIRST + 5, u"Rope"},
    {GALLERY_TEXT_GOODS_FIRST + 6, u"Tar"},
    {GALLERY_TEXT_GOODS_FIRST + 7, u"Wool"},
    {GALLERY_TEXT_GOODS_FIRST + 8, u"Wine"},
    {GALLERY_TEXT_GOODS_FIRST + 9, u"Iron nails"},

    {GALLERY_TEXT_SAIL_TO, u"Sail to"},
    {GALLERY_TEXT_PORT_FIRST + 0, u"Vell"},
    {GALLERY_TEXT_PORT_FIRST + 1, u"Harrow Point"},
    {GALLERY_TEXT_PORT_FIRST + 2, u"Marrow"},
    {GALLERY_TEXT_PORT_FIRST + 3, u"Copper Bay"},
    {GALLERY_TEXT_PORT_FIRST + 4, u"Ashen Isle (closed)"},

    {GALLERY_TEXT_HARBOUR_FEE, u"The harbour master asks twice the usual fee to moor. Pay it?"},
    {GALLERY_TEXT_PAY, u"Pay"},
    {GALLERY_TEXT_REFUSE, u"Refuse"},
    {GALLERY_TEXT_ALWAYS_PAY, u"Always pay in this harbour"},
    {GALLERY_TEXT_BOX_TICKED, u"Box ticked"},
    {GALLERY_TEXT_BOX_CLEARED, u"Box cleared"},

    {GALLERY_TEXT_SHIP, u"Ship"},
    {GALLERY_TEXT_PASSWORD, u"Password"},
    {GALLERY_TEXT_SHIP_HINT, u"Name your ship"},
    {GALLERY_TEXT_PASSWORD_HINT, u"Kept secret"},
    {GALLERY_TEXT_NOTE_HINT, u"A note for the harbour master"},

    {GALLERY_TEXT_CANDIDATES, u"Candidates"},
    {GALLERY_TEXT_READING, u"Reading"},
};
// This counts table entries, not ids. The ids may have gaps and the table may be in any order,
// since each entry names its own id.
const u32 GALLERY_TEXT_ENTRIES = sizeof(GALLERY_TEXTS) / sizeof(GALLERY_TEXTS[0]);

namespace {

// LATIN names its last character, while the font maker is given the one after it: 0x20 to 0x7F
// here, which is 95 characters. The output string is written only on success; a failure leaves it
// as it was and the reason in error.
bool MakeRange(const char* path, u32 cell, u32 maxWidth, std::string* out, std::string* error) {
    std::vector<u8> bytes;
    if (!FontRangeMake(path, cell, maxWidth, LATIN.first, LATIN.last + 1, &bytes, error))
        return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

// TextSetDownloadFunc is given this empty function because the string file is already on disk
// before the text system is told of it.
void DownloadNothing(u32) {}  // the files are where the caller put them

// Defines one font variant from a single file holding a single character range. The extents go in
// as width, then height, the reverse of this function's own parameter order. LATIN is the same
// range the glyphs were cut from, so the definition matches the file's contents.
void DefineFont(u32 variant, const wchar* file, u32 cell, u32 maxWidth) {
    const u32 extents[2] = {maxWidth, cell};
    const wchar* names[1] = {file};
    FrameDefineFont(0, 0, variant, 0, extents, 1, names, &LATIN, 0);
}

}  // namespace

// Builds everything in memory and writes no file; the caller stores the three strings and later
// hands their paths to CtlGalleryDefineText. The body font is made first, and a failure there
// skips the title font. After a failure the content may be partly filled, so it is of use only
// when true is returned.
bool CtlGalleryMakeContent(CtlGalleryContent* content, std::string* error) {
    if (!MakeRange(BODY_FONT, BODY_CELL, BODY_WIDTH, &content->bodyFont, error) ||
        !MakeRange(TITLE_FONT, TITLE_CELL, TITLE_WIDTH, &content->titleFont, error))
        return false;
    // A file holds a record for each of its ids: the unused ones are empty.
    std::vector<std::string> records(GALLERY_STRINGS_PER_FILE, StringRecordPlain(u""));
    // The id is the index of the record, so each id in the table must be below
    // GALLERY_STRINGS_PER_FILE: the vector does not check it. If two entries shared an id, the
    // later one would replace the earlier.
    for (u32 i = 0; i < GALLERY_TEXT_ENTRIES; ++i)
        records[GALLERY_TEXTS[i].id] = StringRecordPacked(GALLERY_TEXTS[i].text);
    // The records are joined in id order, unused ones included, because a text's place in the file
    // is what identifies it.
    content->strings = StringFileJoin(records);
    return true;
}

// Runs after the frame system is up and before the gallery's frames are created, as these use the
// fonts, styles and texts defined here. The files must already be written at the given paths.
void CtlGalleryDefineText(const CtlGalleryFiles& files) {
    DefineFont(SKIN_FONT_BODY, files.bodyFont, BODY_CELL, BODY_WIDTH);
    DefineFont(SKIN_FONT_TITLE, files.titleFont, TITLE_CELL, TITLE_WIDTH);
    // The text styles are defined once both of the fonts they can draw on are known to the frame
    // system.
    SkinDefineTextStyles();
    // This is the same count the string file was built with. The two must stay equal, or an id
    // would be looked up at the wrong record or in a file that was not registered.
    TextSetDownloadFunc(&DownloadNothing, GALLERY_STRINGS_PER_FILE);
    // One file is enough because all the gallery's ids fit in its records. More ids than that
    // would need a second file here and in CtlGalleryMakeContent.
    const wchar* names[1] = {files.strings};
    TextRegisterLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, names);
}
