// Decoding through string files in the test archive: the cache, its polling
// and eviction, damaged files, cancelling, and the texts that come out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Text/Private/TextInt.h"
#include "Fakes/FakeArchive.h"
#include "TextTestUtil.h"
#include "Tools/StringFile/StringFile.h"

namespace {

constexpr u32 PER_FILE = 4;
// Two files of four strings for English and for German.
constexpr u32 FILE_EN = 0x5100;
constexpr u32 FILE_DE = 0x5200;

std::vector<u32>& Downloads() {
    static std::vector<u32> s_downloads;
    return s_downloads;
}

struct Result {
    void* param;
    std::u16string text;
};

std::vector<Result>& Results() {
    static std::vector<Result> s_results;
    return s_results;
}

void OnDownload(u32 fileId) {
    Downloads().push_back(fileId);
}

void OnText(void* param, const wchar* text) {
    Results().push_back({param, text});
}

int g_a, g_b;
void* const A = &g_a;
void* const B = &g_b;

class TextDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeArchiveReset();
        u32 error = 0;
        m_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
        m_context = std::make_unique<TextTestContext>();
        Downloads().clear();
        Results().clear();
        TextSetDownloadFunc(OnDownload, PER_FILE);
        Register(EN, FILE_EN);
        Register(DE, FILE_DE);
    }
    void TearDown() override {
        TextDecodeCancel(OnText, A);
        TextDecodeCancel(OnText, B);
        m_context.reset();
        FakeArchiveSetReading(false);
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
        FakeArchiveReset();
    }

    static void Register(u32 language, u32 firstFileId) {
        static wchar s_names[2][2][FILE_ID_PATH_CHARS];
        wchar(&names)[2][FILE_ID_PATH_CHARS] = s_names[language == EN ? 0 : 1];
        FileIdToPath(firstFileId, names[0]);
        FileIdToPath(firstFileId + 1, names[1]);
        const wchar* list[2] = {names[0], names[1]};
        TextRegisterLanguageFiles(language, 2, list);
    }
    void Put(u32 fileId, const std::vector<std::string>& records) {
        FakeArchivePut((ExeFileArchive*)FileGetContainer(m_archive), fileId, 0, StringFileJoin(records));
    }
    // A file of packed texts.
    void PutTexts(u32 fileId, const std::vector<std::u16string>& texts) {
        std::vector<std::string> records;
        for (const std::u16string& text : texts)
            records.push_back(StringRecordPacked(text));
        Put(fileId, records);
    }
    static std::vector<std::u16string> Texts() {
        std::vector<std::u16string> texts;
        for (const Result& result : Results())
            texts.push_back(result.text);
        return texts;
    }

    HArchive m_archive = nullptr;
    std::unique_ptr<TextTestContext> m_context;
};

using TextList = std::vector<std::u16string>;

TEST_F(TextDecodeTest, ACachedDecodeCallsBackBeforeReturning) {
    PutTexts(FILE_EN, {u"zero", u"Hello", u"two", u"three"});
    FakeArchiveSetReading(true);
    TextDecodeAsync(TextFromId(1), OnText, A);
    EXPECT_EQ(Downloads(), std::vector<u32>{FILE_EN});
    TextUpdate(16);
    EXPECT_TRUE(Results().empty());

    FakeArchiveSetReading(false);
    TextUpdate(16);  // the poll at 32 ms finds the file read
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].param, A);
    EXPECT_EQ(Results()[0].text, u"Hello");

    // The whole file was cached: its other strings come at once.
    FakeArchiveSetReading(true);
    TextDecodeAsync(TextFromId(3), OnText, B);
    EXPECT_EQ(Texts(), (TextList{u"Hello", u"three"}));
    EXPECT_EQ(Results()[1].param, B);
    EXPECT_EQ(Downloads().size(), 1u);
}

// A pending file is looked at on every poll while its poll time is 0, then
// every 32 ms for a quarter second, then every 128 ms; each row puts the file
// in place at a time and expects the text at the next look.
TEST_F(TextDecodeTest, PollingSlowsDownAfterAQuarterSecond) {
    const struct {
        u32 arriveMs;
        u32 servedMs;
    } cases[] = {{0, 0}, {10, 16}, {20, 32}, {40, 64}, {250, 256}, {260, 384}, {390, 512}};
    for (const auto& c : cases) {
        m_context.reset();
        m_context = std::make_unique<TextTestContext>();
        FileDeleteId(m_archive, FILE_EN);
        TextSetDownloadFunc(OnDownload, PER_FILE);
        Register(EN, FILE_EN);
        Results().clear();
        u32 now = 0;
        if (!c.arriveMs)
            PutTexts(FILE_EN, {u"a", u"b", u"c", u"d"});
        TextDecodeAsync(TextFromId(2), OnText, A);
        while (Results().empty() && now < 1000) {
            now += 16;
            if (now >= c.arriveMs)
                PutTexts(FILE_EN, {u"a", u"b", u"c", u"d"});
            TextUpdate(16);
        }
        EXPECT_EQ(now, c.servedMs) << "file in place at " << c.arriveMs;
        EXPECT_EQ(Texts(), TextList{u"c"});
    }
}

TEST_F(TextDecodeTest, StringsAreKeptForAMinuteAfterTheirLastUse) {
    PutTexts(FILE_EN, {u"zero", u"one", u"two", u"three"});
    TextDecodeAsync(TextFromId(1), OnText, A);
    ASSERT_EQ(Texts(), TextList{u"one"});
    FakeArchiveSetReading(true);  // from now on only the cache answers

    TextUpdate(60000);
    TextDecodeAsync(TextFromId(1), OnText, A);  // 60000 ms old: still there
    EXPECT_EQ(Results().size(), 2u);
    TextUpdate(60000);  // the strings never used since the read go
    TextDecodeAsync(TextFromId(2), OnText, A);
    EXPECT_EQ(Results().size(), 2u);
    TextDecodeCancel(OnText, A);

    TextUpdate(1);  // string 1 is now 60001 ms old
    TextDecodeAsync(TextFromId(1), OnText, A);
    EXPECT_EQ(Results().size(), 2u);

    // Once the file can be read again the evicted string is decoded anew.
    FakeArchiveSetReading(false);
    TextUpdate(32);
    EXPECT_EQ(Texts(), (TextList{u"one", u"one", u"one"}));
}

// A string waiting for a file that never comes does not hold up the
// eviction of older strings behind it.
TEST_F(TextDecodeTest, AMissingFileDoesNotStopEviction) {
    TextDecodeAsync(TextFromId(PER_FILE), OnText, B);  // the second file never comes
    PutTexts(FILE_EN, {u"zero", u"one", u"two", u"three"});
    TextDecodeAsync(TextFromId(1), OnText, A);
    ASSERT_EQ(Texts(), TextList{u"one"});
    FakeArchiveSetReading(true);
    TextUpdate(60001);
    TextDecodeAsync(TextFromId(1), OnText, A);
    EXPECT_EQ(Results().size(), 1u);
}

// A run that ends while a decode waits for a file the data set lacks: the
// decode ends with its context, unanswered.
TEST_F(TextDecodeTest, ADecodeStillWaitingEndsWithItsContext) {
    TextDecodeAsync(TextFromId(1), OnText, A);
    TextDecodeAsync(TextFromId(PER_FILE), OnText, B);
    TextUpdate(16);
    ASSERT_EQ(Downloads(), (std::vector<u32>{FILE_EN, FILE_EN + 1}));
    m_context.reset();
    m_context = std::make_unique<TextTestContext>();
    EXPECT_TRUE(Results().empty());
    // The new context decodes as ever once the file is there.
    TextSetDownloadFunc(OnDownload, PER_FILE);
    Register(EN, FILE_EN);
    PutTexts(FILE_EN, {u"zero", u"one", u"two", u"three"});
    TextDecodeAsync(TextFromId(1), OnText, A);
    EXPECT_EQ(Texts(), TextList{u"one"});
}

// A damaged file: the log line, the strings before the damage decode, and
// every other request waiting for the file is answered with the empty text.
// Records are found by the lengths of those before them, so nothing after the
// first bad record is trusted.
TEST_F(TextDecodeTest, DamagedFilesAreLoggedAndAnswerEveryRequest) {
    const std::string good = StringRecordPacked(u"good");
    const std::string ab("\x0a\x00\x00\x00\x10\x00\x61\x00\x62\x00", 10);
    const struct {
        std::string file;
        u32 badId;  // the first string the file cannot give
        const char16_t* first;  // the text of string 0
    } cases[] = {
        {good, 1, u"good"},
        {good + std::string("\x07\x00\x00\x00\x08", 5), 1, u"good"},
        {good + StringRecordRaw(5, 0, 8, ""), 1, u"good"},
        {good + StringRecordRaw(9, 0, 8, "ab"), 1, u"good"},
        {good + StringRecordRaw(7, 0, 0, "a"), 1, u"good"},
        {good + StringRecordRaw(7, 0, 17, "a"), 1, u"good"},
        {good + good + good, 3, u"good"},
        {ab + std::string("\xff\xff\x00\x00\x10\x00", 6) + std::string(10, 'x'), 1, u"ab"},
        {std::string("\x10\x00\x00", 3), 0, u""},
        {"", 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.badId);
        m_context.reset();
        m_context = std::make_unique<TextTestContext>();
        TextSetDownloadFunc(OnDownload, PER_FILE);
        Register(EN, FILE_EN);
        Results().clear();
        LogThrottleFlush();
        FakeArchivePut((ExeFileArchive*)FileGetContainer(m_archive), FILE_EN, 0, c.file);
        FakeArchiveSetReading(true);
        TextTestLog log;
        for (u32 textId = 0; textId < PER_FILE; ++textId)
            TextDecodeAsync(TextFromId(textId), OnText, A);
        FakeArchiveSetReading(false);
        TextUpdate(32);
        TextList expected;
        for (u32 textId = 0; textId < PER_FILE; ++textId)
            expected.push_back(textId >= c.badId ? u"" : textId ? u"good" : c.first);
        EXPECT_EQ(Texts(), expected);
        EXPECT_EQ(log.Text(), u"Invalid text string file data at language 0 string " +
                                  std::u16string(1, (char16_t)(u'0' + c.badId)) + u"\n");
    }

    // Asking again reads the file again: a repaired file gives its strings.
    Results().clear();
    TextDecodeAsync(TextFromId(PER_FILE - 1), OnText, A);
    PutTexts(FILE_EN, {u"zero", u"one", u"two", u"three"});
    TextDecodeAsync(TextFromId(PER_FILE - 1), OnText, B);
    EXPECT_EQ(Texts(), (TextList{u"", u"three"}));
}

TEST_F(TextDecodeTest, CancelledDecodesAreNotCalledBack) {
    TextDecodeAsync(TextFromId(1), OnText, A);
    TextDecodeAsync(TextFromId(2), OnText, A);  // independent of the first
    TextDecodeAsync(TextFromId(3), OnText, B);
    TextDecodeCancel(OnText, A);
    PutTexts(FILE_EN, {u"zero", u"one", u"two", u"three"});
    TextUpdate(32);
    ASSERT_EQ(Texts(), TextList{u"three"});
    EXPECT_EQ(Results()[0].param, B);

    // The same function and param twice: two calls.
    TextDecodeAsync(TextFromId(1), OnText, A);
    TextDecodeAsync(TextFromId(2), OnText, A);
    EXPECT_EQ(Texts(), (TextList{u"three", u"one", u"two"}));
}

// A callback may cancel its own kind and decode again.
TEST_F(TextDecodeTest, CallbacksMayDecodeAgain) {
    PutTexts(FILE_EN, {u"zero", u"one", u"two", u"three"});
    static u32 s_depth;
    s_depth = 0;
    auto again = [](void* param, const wchar* text) {
        Results().push_back({param, text});
        TextDecodeCancel(reinterpret_cast<TextDecodeFunc>(param), param);
        if (++s_depth < 3)
            TextDecodeAsync(TextFromId(s_depth), reinterpret_cast<TextDecodeFunc>(param), param);
    };
    const TextDecodeFunc func = again;
    TextDecodeAsync(TextFromId(0), func, reinterpret_cast<void*>(func));
    EXPECT_EQ(Texts(), (TextList{u"zero", u"one", u"two"}));
}

TEST_F(TextDecodeTest, IdsPastTheFilesGiveAnEmptyText) {
    TextTestLog log;
    TextDecodeAsync(TextFromId(2 * PER_FILE), OnText, A);
    EXPECT_EQ(Texts(), TextList{u""});
    EXPECT_EQ(log.Text(), u"Text: string 8 is past the string files of language 0\n");

    TextSetLanguage(5);  // no files at all
    TextDecodeAsync(TextFromId(1), OnText, A);
    EXPECT_EQ(Texts(), (TextList{u"", u""}));
}

TEST_F(TextDecodeTest, ControlCharactersGiveAnEmptyText) {
    Put(FILE_EN, {StringRecordPlain(u"a\tb"), StringRecordPlain(u"line\nfeed"), StringRecordPlain(u""),
                  StringRecordPlain(u"")});
    TextTestLog log;
    TextDecodeAsync(TextFromId(0), OnText, A);
    TextDecodeAsync(TextFromId(1), OnText, A);
    EXPECT_EQ(Texts(), (TextList{u"", u"line\nfeed"}));
    EXPECT_EQ(log.Text(), u"Invalid string:\n0061 001a 0062 \n");
}

// Parameters and nested strings are substituted bottom-up, then the grammar
// of the decode's language applies.
TEST_F(TextDecodeTest, NestedStringsDecodeInTheirLanguage) {
    PutTexts(FILE_EN, {u"zero", u"Ann", u"two", u"three"});
    PutTexts(FILE_EN + 1, {u"%str1% pays %num1% coin[s].", u"", u"", u""});
    PutTexts(FILE_DE, {u"null", u"Anna", u"zwei", u"drei"});
    PutTexts(FILE_DE + 1, {u"%str1% zahlt %num1% Münze[n].", u"", u"", u""});
    const wchar* coded = TextFormat(PER_FILE, TEXT_PARAM_CODED1, TextFromId(1), TEXT_PARAM_NUM1, 1234567, 0);

    TextDecodeAsync(coded, OnText, A);
    EXPECT_TRUE(Results().empty());  // the outer string's file is read at the next update
    TextUpdate(16);
    TextSetLanguage(DE);
    TextDecodeAsync(coded, OnText, A);
    TextUpdate(16);
    EXPECT_EQ(Texts(), (TextList{u"Ann pays 1,234,567 coins.", u"Anna zahlt 1.234.567 Münzen."}));

    // Both languages stay cached side by side.
    TextDecodeAsync(TextFormat(PER_FILE, TEXT_PARAM_CODED1, TextFromId(1), TEXT_PARAM_NUM1, 1, 0), OnText, B);
    TextSetLanguage(EN);
    TextDecodeAsync(TextFormat(PER_FILE, TEXT_PARAM_CODED1, TextFromId(1), TEXT_PARAM_NUM1, 1, 0), OnText, B);
    EXPECT_EQ(Texts()[2], u"Anna zahlt 1 Münze.");
    EXPECT_EQ(Texts()[3], u"Ann pays 1 coin.");
}

// An enciphered string is read with the key its coded string carries.
TEST_F(TextDecodeTest, EncipheredStringsUseTheKeyOfTheirCodedString) {
    constexpr u64 KEY = 0x0123456789ABCDEFull;
    Put(FILE_EN, {StringRecordPacked(u"zero"), StringRecordEncipher(StringRecordPlain(u"secret plain"), KEY),
                  StringRecordEncipher(StringRecordPacked(u"secret packed"), KEY), StringRecordPacked(u"three")});
    for (u32 textId : {1u, 2u}) {
        TGrowArray<wchar> coded;
        TextWriteValue(&coded, textId);
        TextWriteValue(&coded, KEY);
        coded.Add(TERM_FINAL);
        TextDecodeAsync(coded.Ptr(), OnText, A);
    }
    EXPECT_EQ(Texts(), (TextList{u"secret plain", u"secret packed"}));
}

// A text id named by several parts, at one depth or at several, fills each
// of them; an enciphered part keeps its key while its parameters decode.
TEST_F(TextDecodeTest, SharedIdsAndKeyedPartsWithParametersDecodeWhole) {
    constexpr u64 KEY = 0x0123456789ABCDEFull;
    Put(FILE_EN, {StringRecordPacked(u"zero"), StringRecordPacked(u"Ann"), StringRecordPacked(u"%str1% and %str2%"),
                  StringRecordPacked(u"(%str1%)")});
    Put(FILE_EN + 1, {StringRecordEncipher(StringRecordPacked(u"secret %str1%"), KEY), StringRecordPacked(u""),
                      StringRecordPacked(u""), StringRecordPacked(u"")});
    TextDecodeAsync(TextFormat(2, TEXT_PARAM_CODED1, TextFromId(1), TEXT_PARAM_CODED2,
                               TextFormat(3, TEXT_PARAM_CODED1, TextFromId(1), TEXT_PARAM_END), TEXT_PARAM_END),
                    OnText, A);
    TextDecodeAsync(TextFormat(2, TEXT_PARAM_CODED1, TextFormat(3, TEXT_PARAM_CODED1, TextFromId(1), TEXT_PARAM_END),
                               TEXT_PARAM_CODED2, TextFromId(3), TEXT_PARAM_END),
                    OnText, A);
    TGrowArray<wchar> keyed;
    TextWriteValue(&keyed, PER_FILE);
    TextWriteValue(&keyed, KEY);
    keyed.Add((wchar)(WORD_VALUE_BASE + TEXT_PARAM_CODED1));
    TextWriteValue(&keyed, 3);
    keyed.Add(TERM_INTERMEDIATE);
    keyed.Add(TERM_FINAL);
    TextDecodeAsync(keyed.Ptr(), OnText, A);
    TextUpdate(16);
    EXPECT_EQ(Texts(), (TextList{u"Ann and (Ann)", u"(Ann) and ()", u"secret ()"}));
}

TEST(TextUnpack, RecordsGiveTheirText) {
    TextTestContext scope;
    TextContext* context = TextContextGet();
    auto unpack = [&](const std::string& record, u64 key = 0) {
        TextUnpackString(context, (const u8*)record.data(), (u32)record.size(), key);
        return std::u16string(context->stringText.Ptr(), context->stringText.Count());
    };
    const std::u16string nul(1, u'\0');
    // Packed indices 1 to 31, 32 (the base), and beyond.
    std::string table(6, '\0');
    for (u32 index = 1; index < 34; ++index)
        table += (char)index;
    EXPECT_EQ(unpack(StringRecordRaw(6 + 33, 0x41, 8, table.substr(6))),
              std::u16string(u"0123456strnum()[]<>%#/:-'\" ,.!\nAB") + nul);

    const struct {
        std::string record;
        std::u16string text;  // with every terminating 0
    } cases[] = {
        {StringRecordRaw(6, 0, 8, ""), nul},
        {StringRecordRaw(6, 0, 16, ""), nul},
        // Width 7, seven bytes: nine characters, the last 0.
        {StringRecordRaw(13, 0x100, 7, std::string("\x20\x10\x08\x04\x02\x81\x40", 7)),
         std::u16string(u"\x100\x100\x100\x100\x100\x100\x100\x100") + nul},
        {StringRecordRaw(7, 0x3A9, 6, "\x20"), std::u16string(u"\x3A9") + nul},  // index 32: the base
        {StringRecordRaw(7, 0, 6, "\x1B"), std::u16string(u" ") + nul},  // index 27: a space
        {StringRecordRaw(7, 0, 5, "\xFF"), std::u16string(u"\n6") + nul},  // 8 / 5 + 1 characters, then a 0
        // An odd payload of width 16 is packed, not plain.
        {StringRecordRaw(9, 0, 16, std::string("\x17\x00\x00", 3)), std::u16string(u":") + nul},
        {StringRecordPlain(u"Plain Ω"), std::u16string(u"Plain Ω") + nul},
        {StringRecordPacked(u"Packed text"), std::u16string(u"Packed text") + nul},
        {StringRecordPacked(u"검은 [은는] 나"), std::u16string(u"검은 [은는] 나") + nul},
        {StringRecordPacked(u"42"), std::u16string(u"42") + nul + nul},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unpack(c.record), c.text) << TextTestHex(std::u16string(c.record.begin(), c.record.end()));

    // A key deciphers the payload; the header stays as it is.
    const std::string enciphered = StringRecordEncipher(StringRecordPacked(u"hidden"), 77777);
    EXPECT_EQ(unpack(enciphered, 77777), std::u16string(u"hidden") + nul);
    EXPECT_NE(unpack(enciphered, 77778), std::u16string(u"hidden") + nul);
}

// Every width reads its indices bit by bit from the low end, with zeros past
// the payload, whatever the payload's length.
TEST(TextUnpack, EveryWidthReadsItsIndicesInBitOrder) {
    TextTestContext scope;
    TextContext* context = TextContextGet();
    const wchar table[32] = {0,    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u's', u't', u'r',
                             u'n', u'u', u'm', u'(', u')', u'[', u']', u'<', u'>', u'%', u'#',
                             u'/', u':', u'-', u'\'', u'"', u' ', u',', u'.', u'!', u'\n'};
    u32 seed = 12345;
    for (u32 bits = 1; bits <= 16; ++bits) {
        for (u32 bytes : {1u, 2u, 3u, 7u, 40u}) {
            std::string payload(bytes, '\0');
            for (char& byte : payload)
                byte = (char)((seed = seed * 1103515245 + 12345) >> 16);
            std::u16string want;
            for (u64 bit = 0; want.size() < bytes * 8 / bits + 1; bit += bits) {
                u32 index = 0;
                for (u32 k = 0; k < bits; ++k) {
                    const u64 at = bit + k;
                    if (at / 8 < bytes && ((u8)payload[at / 8] >> (at % 8) & 1))
                        index |= 1u << k;
                }
                want += index < 32 ? table[index] : (wchar)(0x100 + index - 32);
            }
            if (want.back())
                want += u'\0';
            TextUnpackString(context, (const u8*)StringRecordRaw((u16)(6 + bytes), 0x100, (u8)bits, payload).data(),
                             6 + bytes, 0);
            EXPECT_EQ(std::u16string(context->stringText.Ptr(), context->stringText.Count()), want)
                << bits << " bits, " << bytes << " bytes";
        }
    }
}

}  // namespace
