/*
 * Exercises the Os layer against the real system: locks, file times, the system record, locale
 * defaults, stored credentials, names and hashes. Most tests call one function with fixed inputs
 * and compare exact results. Tests that depend on the environment change it through EnvVar, whose
 * destructor puts the old value back. The credential tests share one file on disk, found through
 * CredFile, so they begin by deleting or overwriting what an earlier test left. They observe
 * results through the callbacks OnRead and OnResult, which write into a variable owned by the
 * test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/OsLock.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSys.h"
#include "Base/Os/OsTestFifo.h"
#include "Base/Private/OsLocale.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlStr.h"

namespace {
// Sets one environment variable for a scope and restores it.
class EnvVar {
public:
    // A null value removes the variable for the scope instead of setting it to an empty string.
    EnvVar(const char* name, const char* value) : m_name(name) {
        const char* old = getenv(name);
        m_had = old != nullptr;
        // The old value is copied before the variable is changed, because the pointer from getenv
        // may no longer be valid after setenv or unsetenv.
        if (old)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Kept as a pointer, not copied, so the name has to outlive the object; the tests pass string
    // literals.
    const char* m_name;
    // Tells a variable that was unset from one that was set to an empty string; m_old is empty in
    // both cases.
    bool m_had;
    std::string m_old;
};

// XDG_CONFIG_HOME must be set before this is called, since a std::string cannot be built from a
// null pointer.
std::string CredFile() {
    return std::string(getenv("XDG_CONFIG_HOME")) + "/Orvane/Orvane.cred";
}
}  // namespace

//============================================================================
// Locks
//============================================================================
TEST(OsLock, SharedEntriesCountAndRelease) {
    CLock lock;
    lock.EnterRead();
    lock.EnterRead();
    // Status counts the readers inside, so two nested entries from one thread give 2 and need two
    // leaves.
    EXPECT_EQ(2u, lock.Status());
    lock.LeaveRead();
    lock.LeaveRead();
    EXPECT_EQ(0u, lock.Status());

    // Four threads make 40000 enter and leave pairs in total. One lost update to the count would
    // leave Status other than 0 at the end.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&lock] {
            for (int i = 0; i < 10000; ++i) {
                lock.EnterRead();
                lock.LeaveRead();
            }
        });
    }
    // The threads use the lock by reference, so they have to end before it is read for the last
    // time and destroyed.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(0u, lock.Status());
}

// Each block runs in a child process, and the text is matched against what the child writes to its
// error output.
TEST(OsLockDeathTest, MisuseIsFatal) {
    EXPECT_DEATH(
        {
            CLock lock;
            lock.LeaveRead();
        },
        "CLock: reader not owned");
    // Entering is legal here; the check fires when the lock is destroyed at the end of the block
    // with a reader still inside.
    EXPECT_DEATH(
        {
            CLock lock;
            lock.EnterRead();
        },
        "!m_status");
}

//============================================================================
// Time
//============================================================================
TEST(OsTime, DescRoundTripsAndRejectsBadDates) {
    // 2024-02-29 13:45:07 UTC, a Thursday.
    const OsTimeDesc leap{2024, 2, 29, 4, 13, 45, 7};
    // File times count 100 ns steps from 1601. The expected value is the Unix time in seconds
    // times 10000000, plus 116444736000000000 for the years from 1601 to 1970.
    const u64 ft = OsDescToFileTime(leap);
    EXPECT_EQ((1709214307ull) * 10000000 + 116444736000000000ull, ft);
    OsTimeDesc back;
    // 9999999 steps is one short of a full second, so the description must still read 13:45:07.
    OsTimeToDesc(ft + 9999999, &back);  // sub-second parts are dropped
    // Compares the whole struct, so the computed day of the week (4) has to match too.
    EXPECT_EQ(0, memcmp(&leap, &back, sizeof(back)));
    // The earliest file time.
    OsTimeToDesc(0, &back);
    EXPECT_EQ(1601u, back.year);
    EXPECT_EQ(1u, back.month);
    EXPECT_EQ(1u, back.dayOfWeek);  // a Monday
    // The first instant is itself 0, the same value that a rejected date gives, so a caller cannot
    // tell the two apart by the result.
    EXPECT_EQ(0ull, OsDescToFileTime(OsTimeDesc{1601, 1, 1, 0, 0, 0, 0}));

    // Each row breaks one limit: a day past the end of its month, month 0 or 13, hour 24, minute
    // or second 60, or a year before 1601. 1900 is no leap year, being divisible by 100 but not by
    // 400.
    const OsTimeDesc bad[] = {
        {2023, 2, 30, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},
        {2023, 13, 1, 0, 0, 0, 0}, {2023, 0, 1, 0, 0, 0, 0},  {2023, 4, 31, 0, 0, 0, 0},
        {2023, 1, 1, 0, 24, 0, 0}, {2023, 1, 1, 0, 0, 60, 0}, {2023, 1, 1, 0, 0, 0, 60},
        {1600, 12, 31, 0, 0, 0, 0},
    };
    for (const OsTimeDesc& d : bad)
        EXPECT_EQ(0ull, OsDescToFileTime(d)) << d.year << "-" << d.month << "-" << d.day;
    // 2000 is divisible by 400 and so has a 29 February. That day was a Tuesday, yet the 0 given
    // as day of the week does not get the date refused.
    EXPECT_NE(0ull, OsDescToFileTime(OsTimeDesc{2000, 2, 29, 0, 0, 0, 0}));
}

TEST(OsTime, LocalDescFollowsTheZone) {
    OsTimeDesc d;
    {
        // In a POSIX zone string the sign is reversed: UTC-2 is two hours ahead of UTC. 23:30 on
        // 31 December 2020 becomes 01:30 on 1 January 2021, which moves the hour, day, month and
        // year at once.
        EnvVar tz("TZ", "UTC-2");
        tzset();
        OsTimeToLocalDesc(OsDescToFileTime(OsTimeDesc{2020, 12, 31, 0, 23, 30, 0}), &d);
    }
    // Runs after the inner scope has restored TZ, so that the C library picks up the old zone
    // again for later tests.
    tzset();
    EXPECT_EQ(2021u, d.year);
    EXPECT_EQ(1u, d.month);
    EXPECT_EQ(1u, d.day);
    EXPECT_EQ(1u, d.hour);
}

TEST(OsTime, PackedTimes) {
    // A packed time holds days in the low 16 bits and minutes in the high 16. Zero is the start of
    // 1900, which is 109207 days after 1601: 109207 * 86400 * 10000000 = 94354848000000000.
    EXPECT_EQ(94354848000000000ull, OsTimePackedToFileTime(0));
    OsTimeDesc d;
    OsTimeToDesc(OsTimePackedToFileTime(0), &d);
    EXPECT_EQ(1900u, d.year);
    // Day 45000 since 1900 is 2023-03-17 (counting 1900-01-01 as day 0); 90 minutes.
    OsTimeToDesc(OsTimePackedToFileTime((90u << 16) | 45000u), &d);
    EXPECT_EQ(2023u, d.year);
    EXPECT_EQ(3u, d.month);
    EXPECT_EQ(17u, d.day);
    EXPECT_EQ(1u, d.hour);
    EXPECT_EQ(30u, d.minute);
}

TEST(OsTime, FormatFlags) {
    // The cases show the bits: 1 for a 24-hour H, 2 for a 12-hour h, 4 for a two-digit hour. So hh
    // with tt is 2 + 4 = 6, and in HH:mm tt the tt changes nothing because H has settled the
    // clock.
    struct Case {
        const char* format;
        u32 flags;
    } cases[] = {
        {"h:mm:ss tt", 2}, {"HH:mm:ss", 5}, {"hh:mm tt", 6}, {"H:mm", 1}, {"HH:mm tt", 5},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.flags, OsTimeFormatFlagsFromFormat(c.format)) << c.format;

    EXPECT_EQ("HH:mm:ss", OsTimeFormatFromStrftime("%H:%M:%S", nullptr));
    // %r stands for the locale's own 12-hour format, which is passed as the second argument and
    // converted in its place.
    EXPECT_EQ("hh:mm:ss tt", OsTimeFormatFromStrftime("%r", "%I:%M:%S %p"));
    EXPECT_EQ("H:mm", OsTimeFormatFromStrftime("%-k:%M", nullptr));
    EXPECT_EQ("HHmm", OsTimeFormatFromStrftime("%Hh%M", nullptr));  // a literal h is dropped

    // The C locale writes times as %H:%M:%S, a 24-hour clock with two digits, hence 1 + 4 = 5.
    EnvVar all("LC_ALL", "C");
    EXPECT_EQ(5u, OsGetTimeFormatFlags());
}

TEST(OsTime, TicksConvert) {
    const u64 a = OsTimeGetTicks();
    const u64 b = OsTimeGetTicks();
    EXPECT_LE(a, b);
    // Ticks are nanoseconds: 1500000000 of them make 1500 ms.
    EXPECT_EQ(1500u, OsTimeTicksToMs(1500000000ull));
    EXPECT_EQ(2500000u, OsTimeTicksToUs(2500000000ull));
}

//============================================================================
// System information
//============================================================================
TEST(OsSysInfo, RecordHeaderCpuAndStoredBlocks) {
    // Zeroed first, because the copies below bring no terminator; the zero after the 12 characters
    // of the description comes from here.
    OsGraphicsInfo g{};
    g.word1 = 0x10de;
    g.word2 = 0x1234;
    g.videoMemoryMb = 512;
    memcpy(g.description, "Test Adapter", 12);
    memcpy(g.driver, "0123456789abcdef", 16);  // 16 characters, no terminator
    OsSetGraphicsInfo(g);
    // The name is longer than its field in the record, which tests the cut.
    OsSetSoundInfo("A sound device name that is much too long", "Vendor", 64, 32, 2);

    OsSystemInfo info;
    // Filled with a pattern so that a field or padding byte the call leaves unwritten shows up as
    // 0xcc instead of passing as zero.
    memset(&info, 0xcc, sizeof(info));
    OsGetSystemInfo(&info);
    EXPECT_EQ(3, info.version);
    EXPECT_EQ(180, info.size);
    EXPECT_GE(info.processors, 1);
    EXPECT_TRUE(info.cpuFeatures & CPU_FEATURE_SSE2);  // every x86-64 processor
    EXPECT_NE(0, info.cpuVendor[0]);
    EXPECT_GT(info.memoryMb, 0u);
    EXPECT_GT(info.osMajor, 0);
    EXPECT_EQ(0, info.directXLevel);
    EXPECT_EQ(0x10deu, info.graphicsWord1);
    EXPECT_EQ(0x1234u, info.graphicsWord2);
    EXPECT_EQ(512u, info.videoMemoryMb);
    EXPECT_STREQ("Test Adapter", info.graphicsDescription);
    // All 20 bytes of the field are compared: the 16 characters, then zeros, although the source
    // had no terminator.
    EXPECT_EQ(0, memcmp(info.graphicsDriver, "0123456789abcdef\0\0\0\0", 20));
    // The first 24 characters survive the cut.
    EXPECT_EQ(0, memcmp(info.soundName, "A sound device name that", 24));
    EXPECT_STREQ("Vendor", info.soundVendor);
    // The last argument sits in the low bits, 64 is shifted by 4 and 32 by 16: 0x2 + 0x400 +
    // 0x200000 = 0x200402.
    EXPECT_EQ(2u | (64u << 4) | (32u << 16), info.soundSettings);
    EXPECT_EQ(0, info.pad0);
    EXPECT_EQ(0, info.pad2[0]);
    // A clock speed is expected just where the processor reports a time stamp counter.
    if (info.cpuFeatures & CPU_FEATURE_TSC) {
        EXPECT_GT(info.cpuMhz, 0);
    }

    // The direct query has to agree with the record. The vendor is 12 bytes without a terminator,
    // so it is compared with memcmp and not as a string.
    u16 features = 0, signature = 0;
    char vendor[12];
    OsGetCpuInfo(&features, vendor, &signature);
    EXPECT_EQ(info.cpuFeatures, features);
    EXPECT_EQ(info.cpuSignature, signature);
    EXPECT_EQ(0, memcmp(vendor, info.cpuVendor, 12));
}

TEST(OsSysInfo, Versions) {
    // Starts as 1, 1 so that the zeros below prove the call wrote both halves.
    OsFileVersion v{1, 1};
    OsGetFileVersion(u"/proc/self/exe", &v);
    EXPECT_EQ(0u, v.ms);
    EXPECT_EQ(0u, v.ls);
    // Two parts are packed in each half, the higher one in the upper 16 bits: 5.1 in the first and
    // 2600.901 in the second.
    const OsFileVersion d3d8{(5u << 16) | 1, (2600u << 16) | 901};
    EXPECT_TRUE(OsVersionAtLeast(d3d8, 5, 1, 2600, 901));
    EXPECT_TRUE(OsVersionAtLeast(d3d8, 5, 1, 2600, 881));
    EXPECT_FALSE(OsVersionAtLeast(d3d8, 5, 1, 2600, 902));
    EXPECT_FALSE(OsVersionAtLeast(d3d8, 4, 8, 1, 901));  // another major part
    // Minor part 1 is above 0 and decides the comparison, so the larger 9999 parts after it do not
    // count.
    EXPECT_TRUE(OsVersionAtLeast(d3d8, 5, 0, 9999, 9999));
}

//============================================================================
// Locale defaults
//============================================================================
TEST(OsLocale, LanguageFromLocaleNames) {
    // The language part decides, except for zh, where the territory does: TW, HK and MO give 6, CN
    // and SG give 7, and a bare zh falls back to 0. ca, eu and gl share 5 with es.
    struct Case {
        const char* name;
        u32 language;
    } cases[] = {
        {"ko_KR.UTF-8", 1}, {"fr_FR", 2},       {"fr_CA.UTF-8", 2}, {"de_DE@euro", 3},
        {"it_IT", 4},       {"es_ES", 5},       {"ca_ES", 5},       {"eu_ES", 5},
        {"gl_ES", 5},       {"zh_TW.UTF-8", 6}, {"zh_HK", 6},       {"zh_MO", 6},
        {"zh_CN.UTF-8", 7}, {"zh_SG", 7},       {"zh", 0},          {"ja_JP", 8},
        {"pl_PL", 9},       {"ru_RU.KOI8-R", 10}, {"en_US.UTF-8", 0}, {"C", 0},
        {"POSIX", 0},       {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.language, OsLanguageFromLocaleName(c.name)) << c.name;

    // LC_ALL is removed first because it outranks the other two. The order tested is LC_ALL, then
    // LC_MESSAGES, then LANG.
    EnvVar all("LC_ALL", nullptr);
    EnvVar messages("LC_MESSAGES", "zh_TW.UTF-8");
    EnvVar lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(6u, OsGetDefaultLanguage());
    {
        EnvVar all2("LC_ALL", "zh_SG");
        EXPECT_EQ(7u, OsGetDefaultLanguage());
    }
    // A second guard on the same variable works because locals are destroyed in reverse order:
    // this one puts zh_TW.UTF-8 back, then the first restores the value from before the test.
    EnvVar noMessages("LC_MESSAGES", nullptr);
    EXPECT_EQ(3u, OsGetDefaultLanguage());
    EXPECT_EQ(0u, OsGetCodePageId());
}

TEST(OsLocale, CountryFromTerritory) {
    // The territory decides, not the language: US and CA give 0, KR gives 1, and another territory
    // or none gives -1.
    EXPECT_EQ(0, OsCountryFromLocaleName("en_US.UTF-8"));
    EXPECT_EQ(0, OsCountryFromLocaleName("fr_CA"));
    EXPECT_EQ(1, OsCountryFromLocaleName("ko_KR.UTF-8"));
    EXPECT_EQ(-1, OsCountryFromLocaleName("de_DE"));
    EXPECT_EQ(-1, OsCountryFromLocaleName("C"));
    EnvVar all("LC_ALL", "ko_KR.UTF-8");
    EXPECT_EQ(1, OsGetDefaultCountry());
}

//============================================================================
// Credentials
//============================================================================
namespace {
// Counts calls as well as contents, so a test can tell a callback that got null from one that was
// not called.
struct ReadResult {
    int calls = 0;
    bool got = false;
    std::u16string user;
    std::u16string secret;
};

// A null cred reports that nothing could be read. The strings are copied so that the test can
// compare them after OsCredRead has returned.
void OnRead(const OsCred* cred, void* userData) {
    ReadResult* r = static_cast<ReadResult*>(userData);
    ++r->calls;
    r->got = cred != nullptr;
    if (cred) {
        r->user = cred->userName;
        r->secret = cred->secret;
    }
}

// Uses values unlike a plain 0 or 1, so a test can see that the caller gets back what the callback
// returned.
int OnResult(bool done, void* userData) {
    *static_cast<int*>(userData) = done ? 1 : 2;
    return done ? 100 : 200;
}
}  // namespace

TEST(OsCred, WriteReadDeleteRoundTrip) {
    // Starts from no stored credential, whatever an earlier test left.
    OsCredDelete(nullptr, nullptr);
    ReadResult none;
    OsCredRead(OnRead, &none);
    EXPECT_EQ(1, none.calls);
    EXPECT_FALSE(none.got);

    int seen = 0;
    EXPECT_EQ(100, OsCredWrite(u"player@example.org", u"p\u00e4ss w\u20acrd", OnResult, &seen));
    EXPECT_EQ(1, seen);
    struct stat st;
    ASSERT_EQ(0, stat(CredFile().c_str(), &st));
    // Readable and writable by the owner, with no rights for group or others.
    EXPECT_EQ(0600u, st.st_mode & 0777);

    ReadResult r;
    OsCredRead(OnRead, &r);
    EXPECT_EQ(1, r.calls);
    ASSERT_TRUE(r.got);
    EXPECT_EQ(std::u16string(u"player@example.org"), r.user);
    EXPECT_EQ(std::u16string(u"p\u00e4ss w\u20acrd"), r.secret);

    // A second write replaces the first.
    EXPECT_EQ(1, OsCredWrite(u"other", u"x", nullptr, nullptr));
    ReadResult r2;
    OsCredRead(OnRead, &r2);
    EXPECT_EQ(std::u16string(u"other"), r2.user);

    EXPECT_EQ(100, OsCredDelete(OnResult, &seen));
    // Nothing is left to delete the second time, so the callback hears false and its 200 comes
    // back.
    EXPECT_EQ(200, OsCredDelete(OnResult, &seen));
    EXPECT_EQ(2, seen);
    ReadResult gone;
    OsCredRead(OnRead, &gone);
    EXPECT_EQ(1, gone.calls);
    EXPECT_FALSE(gone.got);
}

TEST(OsCred, MalformedFilesReadAsNothing) {
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. After these 8 bytes come two little-endian 32-bit counts, for the user name and the
    // secret, and then the data.
    const std::string header = std::string("OvCr\1\0\0\0", 8);
    const std::string cases[] = {
        "",
        "OvCr",
        header + std::string("\1\0\0\0\2\0\0\0", 8) + "a",               // truncated
        header + std::string("\0\0\0\0\0\0\0\0", 8),                       // empty secret
        header + std::string("\0\0\0\0\3\0\0\0", 8) + "abc",             // odd secret
        header + std::string("\xff\xff\xff\xff\2\0\0\0", 8) + "ab",      // huge user name
        std::string("XXXX\1\0\0\0\0\0\0\0\2\0\0\0ab", 18),                   // bad magic
        header + std::string("\0\0\0\0\2\0\0\0", 8) + "ab" + "extra",    // trailing bytes
    };
    wchar dir[MAX_PATH];
    PathGetConfigDir(dir, MAX_PATH);
    for (const std::string& bytes : cases) {
        // O_CREAT makes the file but not its folder, which must exist by now. O_TRUNC drops the
        // bytes of the previous case, and mode 0600 keeps the permissions from being the reason
        // for a refusal.
        const int fd = open(CredFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ((ssize_t)bytes.size(), write(fd, bytes.data(), bytes.size()));
        close(fd);
        ReadResult r;
        OsCredRead(OnRead, &r);
        EXPECT_EQ(1, r.calls);
        EXPECT_FALSE(r.got) << bytes.size();
    }
    // The smallest valid file.
    const std::string ok = header + std::string("\0\0\0\0\2\0\0\0", 8) + std::string("a\0", 2);
    const int fd = open(CredFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_EQ((ssize_t)ok.size(), write(fd, ok.data(), ok.size()));
    close(fd);
    ReadResult r;
    OsCredRead(OnRead, &r);
    ASSERT_TRUE(r.got);
    // The 18 bytes are the header, counts 0 and 2, and one UTF-16 unit, low byte first. An empty
    // user name is valid, while an empty secret was refused above.
    EXPECT_EQ(std::u16string(u""), r.user);
    EXPECT_EQ(std::u16string(u"a"), r.secret);
    OsCredDelete(nullptr, nullptr);
}

TEST(OsCred, RefusedWhereOthersCouldReadOrPlantIt) {
    ASSERT_EQ(1, OsCredWrite(u"player", u"secret", nullptr, nullptr));
    const std::string file = CredFile();
    const std::string folder = file.substr(0, file.rfind('/'));
    // Each refused row loosens one mode and keeps the other private, so a refusal points to a
    // single cause.
    struct Case {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
        bool read;
    } cases[] = {
        {"private", 0600, 0700, true},
        {"group may read", 0640, 0700, false},
        {"others may read", 0604, 0700, false},
        {"others may write", 0602, 0700, false},
        {"folder writable by the group", 0600, 0770, false},
        {"folder writable by others", 0600, 0707, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, chmod(file.c_str(), c.fileMode));
        ASSERT_EQ(0, chmod(folder.c_str(), c.folderMode));
        ReadResult r;
        OsCredRead(OnRead, &r);
        EXPECT_EQ(1, r.calls);
        EXPECT_EQ(c.read, r.got);
        // A folder that others can write to also blocks writing, which then returns 0.
        if (c.folderMode != 0700) {
            EXPECT_EQ(0, OsCredWrite(u"player", u"secret", nullptr, nullptr)) << "written into a shared folder";
        }
    }
    // The last case left the folder at 0707. Without this reset the link and the FIFO would be
    // refused because of the folder, and the checks below would prove nothing.
    ASSERT_EQ(0, chmod(folder.c_str(), 0700));
    ASSERT_EQ(0, chmod(file.c_str(), 0600));

    // A link in the file's place is not followed, even to a private file.
    const std::string target = folder + "/target.cred";
    // The moved file is still valid and private, so following the link would have produced a
    // credential.
    ASSERT_EQ(0, rename(file.c_str(), target.c_str()));
    ASSERT_EQ(0, symlink(target.c_str(), file.c_str()));
    ReadResult linked;
    OsCredRead(OnRead, &linked);
    EXPECT_FALSE(linked.got);
    ASSERT_EQ(0, unlink(file.c_str()));
    ASSERT_EQ(0, unlink(target.c_str()));

    // A FIFO in its place is refused at once, not waited on.
    MakeFifo(file);
    ReadResult fifo;
    // If the read does block, the helper's watch thread opens the FIFO after three seconds to free
    // it, and the result is false.
    EXPECT_TRUE(ReturnsWithoutWaiting(file, [&] { OsCredRead(OnRead, &fifo); })) << "waited on a FIFO";
    EXPECT_EQ(1, fifo.calls);
    EXPECT_FALSE(fifo.got);
    OsCredDelete(nullptr, nullptr);
}

//============================================================================
// GUIDs, names, memory, hashes
//============================================================================
TEST(OsNames, GuidsAreRandomVersion4) {
    u8 a[16], b[16];
    ASSERT_TRUE(OsCreateGuid(a));
    ASSERT_TRUE(OsCreateGuid(b));
    EXPECT_NE(0, memcmp(a, b, 16));
    // The version is in the high half of byte 7, not byte 6, because the 16-bit field holding it
    // is stored low byte first. The top two bits of byte 8, binary 10, are the variant.
    EXPECT_EQ(0x40, a[7] & 0xf0);
    EXPECT_EQ(0x80, a[8] & 0xc0);
}

TEST(OsNames, ComputerAndUserNames) {
    wchar name[64];
    OsGetComputerName(arrsize(name), name);
    EXPECT_NE(0, name[0]);
    OsGetUserName(arrsize(name), name);
    EXPECT_NE(0, name[0]);
    // Room for two characters and the terminator, so a longer name has to be cut.
    wchar tiny[3];
    OsGetUserName(arrsize(tiny), tiny);
    EXPECT_LE(StrLen(tiny), 2u);
}

TEST(OsNames, SecureZeroAndGrantAll) {
    char buf[32];
    memset(buf, 0x5a, sizeof(buf));
    // Clears bytes 1 to 30 and leaves one byte on either side as a guard against writing too far.
    OsSecureZeroMemory(buf + 1, 30);
    EXPECT_EQ(0x5a, buf[0]);
    EXPECT_EQ(0x5a, buf[31]);
    for (int i = 1; i < 31; ++i)
        EXPECT_EQ(0, buf[i]);

    // Files stay private to the user.
    const std::string path = std::string(getenv("HOME")) + "/grant";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    // UTF-8 text never needs more UTF-16 units than it has bytes, so the byte count plus a
    // terminator is enough.
    std::vector<wchar> wide(path.size() + 1);
    StrFromUtf8(wide.data(), path.c_str(), (unsigned)wide.size());
    OsFileGrantAll(wide.data());
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    unlink(path.c_str());
}

TEST(OsHash, BytesShareTheDwordTable) {
    u32 h = 0;
    // No input gives the start value, and the null pointer is not read when the length is 0.
    HashBytes(&h, nullptr, 0);
    EXPECT_EQ(0x325D1EAEu, h);
    for (u32 key : {0u, 1u, 0x12345678u, 0xffffffffu}) {
        // h still holds the previous result here, yet the hash equals HashDword of the key alone:
        // the call starts afresh and does not continue from h.
        HashBytes(&h, &key, 4);
        EXPECT_EQ(HashDword(key), h) << key;
    }
    // One step by hand.
    const u8 byte = 0x41;
    HashBytes(&h, &byte, 1);
    const u32 seed = 0x325D1EAE;
    // One step adds to the hash the XOR of the table entry for its top byte (0x32 here), the entry
    // for the input byte, and the hash shifted right by 6.
    EXPECT_EQ(seed + (g_hashTable[seed >> 24] ^ g_hashTable[0x41] ^ (seed >> 6)), h);
}

// The inputs are chosen so that products and quotients are exact in a float, which allows
// comparing for equality.
TEST(OsVec, ComponentWise) {
    const float a[2] = {3.0f, -8.0f};
    const float b[2] = {2.0f, 4.0f};
    float out[2];
    Vec2Mul(out, a, b);
    EXPECT_EQ(6.0f, out[0]);
    EXPECT_EQ(-32.0f, out[1]);
    Vec2Div(out, a, b);
    EXPECT_EQ(1.5f, out[0]);
    EXPECT_EQ(-2.0f, out[1]);
}
