/*
 * Implements the memory, rounding, bit, spring and 2D/3D geometry helpers, and holds the constant
 * tables that the inline approximations in the header index by bits of the float. The functions
 * keep no state between calls: results leave through the return value or through out pointers.
 * Harder cases build on simpler ones, so the in-place normalizers call the two-argument forms, the
 * segment-circle test filters the roots of the line-circle test, and the plane builder normalizes
 * its cross product. The geometry compares against exact zero, without a tolerance, so nearly
 * parallel or nearly degenerate input takes the general path.
 */
#include "Base/Rtl/RtlMath.h"

#include <cmath>
#include <cstring>

#include "Base/Os/OsErr.h"

// Result bits for the midpoint of each input interval (see the formulas in
// the header).
const u32 g_mathRecipTable[256] = {
    0x007F8040, 0x007E823D, 0x007D8631, 0x007C8C16, 0x007B93E6, 0x007A9D9D,
    0x0079A934, 0x0078B6A6, 0x0077C5EE, 0x0076D705, 0x0075E9E8, 0x0074FE91,
    0x007414FA, 0x00732D1F, 0x007246FB, 0x00716289, 0x00707FC4, 0x006F9EA8,
    0x006EBF2F, 0x006DE156, 0x006D0518, 0x006C2A70, 0x006B515A, 0x006A79D1,
    0x0069A3D2, 0x0068CF59, 0x0067FC60, 0x00672AE4, 0x00665AE2, 0x00658C54,
    0x0064BF38, 0x0063F389, 0x00632943, 0x00626063, 0x006198E5, 0x0060D2C6,
    0x00600E01, 0x005F4A93, 0x005E887A, 0x005DC7B0, 0x005D0834, 0x005C4A01,
    0x005B8D14, 0x005AD16A, 0x005A1700, 0x00595DD3, 0x0058A5DF, 0x0057EF21,
    0x00573997, 0x0056853D, 0x0055D210, 0x0055200D, 0x00546F32, 0x0053BF7C,
    0x005310E7, 0x00526371, 0x0051B717, 0x00510BD7, 0x005061AE, 0x004FB899,
    0x004F1095, 0x004E69A0, 0x004DC3B8, 0x004D1ED9, 0x004C7B02, 0x004BD830,
    0x004B3660, 0x004A9590, 0x0049F5BF, 0x004956E8, 0x0048B90B, 0x00481C24,
    0x00478032, 0x0046E532, 0x00464B22, 0x0045B201, 0x004519CB, 0x0044827F,
    0x0043EC1A, 0x0043569B, 0x0042C1FF, 0x00422E45, 0x00419B6A, 0x0041096D,
    0x0040784B, 0x003FE803, 0x003F5892, 0x003EC9F8, 0x003E3C31, 0x003DAF3C,
    0x003D2318, 0x003C97C2, 0x003C0D39, 0x003B837B, 0x003AFA86, 0x003A7258,
    0x0039EAF0, 0x0039644D, 0x0038DE6C, 0x0038594B, 0x0037D4EA, 0x00375147,
    0x0036CE5F, 0x00364C32, 0x0035CABE, 0x00354A01, 0x0034C9FA, 0x00344AA7,
    0x0033CC07, 0x00334E19, 0x0032D0DA, 0x0032544A, 0x0031D867, 0x00315D2F,
    0x0030E2A2, 0x003068BE, 0x002FEF82, 0x002F76EB, 0x002EFEFA, 0x002E87AB,
    0x002E1100, 0x002D9AF5, 0x002D258A, 0x002CB0BD, 0x002C3C8D, 0x002BC8FA,
    0x002B5601, 0x002AE3A1, 0x002A71DA, 0x002A00AA, 0x00299010, 0x0029200B,
    0x0028B099, 0x002841BA, 0x0027D36C, 0x002765AE, 0x0026F880, 0x00268BDF,
    0x00261FCC, 0x0025B445, 0x00254948, 0x0024DED5, 0x002474EB, 0x00240B89,
    0x0023A2AD, 0x00233A57, 0x0022D286, 0x00226B39, 0x0022046E, 0x00219E25,
    0x0021385D, 0x0020D315, 0x00206E4C, 0x00200A01, 0x001FA633, 0x001F42E1,
    0x001EE00A, 0x001E7DAE, 0x001E1BCB, 0x001DBA61, 0x001D596E, 0x001CF8F3,
    0x001C98ED, 0x001C395D, 0x001BDA41, 0x001B7B99, 0x001B1D63, 0x001ABF9F,
    0x001A624D, 0x001A056A, 0x0019A8F7, 0x00194CF3, 0x0018F15D, 0x00189634,
    0x00183B77, 0x0017E126, 0x00178740, 0x00172DC4, 0x0016D4B2, 0x00167C08,
    0x001623C7, 0x0015CBEC, 0x00157478, 0x00151D6A, 0x0014C6C2, 0x0014707D,
    0x00141A9D, 0x0013C51F, 0x00137005, 0x00131B4C, 0x0012C6F4, 0x001272FC,
    0x00121F65, 0x0011CC2C, 0x00117953, 0x001126D7, 0x0010D4B8, 0x001082F7,
    0x00103191, 0x000FE087, 0x000F8FD8, 0x000F3F83, 0x000EEF87, 0x000E9FE5,
    0x000E509C, 0x000E01AA, 0x000DB310, 0x000D64CC, 0x000D16DF, 0x000CC948,
    0x000C7C05, 0x000C2F18, 0x000BE27E, 0x000B9638, 0x000B4A45, 0x000AFEA5,
    0x000AB356, 0x000A6859, 0x000A1DAC, 0x0009D350, 0x00098944, 0x00093F88,
    0x0008F61A, 0x0008ACFB, 0x0008642A, 0x00081BA6, 0x0007D36F, 0x00078B84,
    0x000743E6, 0x0006FC93, 0x0006B58B, 0x00066ECD, 0x0006285A, 0x0005E231,
    0x00059C50, 0x000556B9, 0x0005116A, 0x0004CC63, 0x000487A3, 0x0004432A,
    0x0003FEF8, 0x0003BB0C, 0x00037766, 0x00033405, 0x0002F0E9, 0x0002AE12,
    0x00026B7F, 0x0002292F, 0x0001E723, 0x0001A559, 0x000163D3, 0x0001228E,
    0x0000E18B, 0x0000A0C9, 0x00006048, 0x00002008,
};
const u32 g_mathRecipSqrtTable[256] = {
    0x00B4AAB4, 0x00B3F7C9, 0x00B346ED, 0x00B29816, 0x00B1EB3B, 0x00B14052,
    0x00B09752, 0x00AFF032, 0x00AF4AE9, 0x00AEA76E, 0x00AE05BA, 0x00AD65C3,
    0x00ACC782, 0x00AC2AF0, 0x00AB9004, 0x00AAF6B7, 0x00AA5F03, 0x00A9C8E0,
    0x00A93446, 0x00A8A131, 0x00A80F98, 0x00A77F76, 0x00A6F0C4, 0x00A6637D,
    0x00A5D79A, 0x00A54D15, 0x00A4C3EA, 0x00A43C11, 0x00A3B587, 0x00A33045,
    0x00A2AC46, 0x00A22985, 0x00A1A7FE, 0x00A127AC, 0x00A0A889, 0x00A02A91,
    0x009FADC0, 0x009F3210, 0x009EB77F, 0x009E3E06, 0x009DC5A3, 0x009D4E52,
    0x009CD80D, 0x009C62D1, 0x009BEE9B, 0x009B7B67, 0x009B0930, 0x009A97F3,
    0x009A27AE, 0x0099B85B, 0x009949F8, 0x0098DC82, 0x00986FF5, 0x0098044E,
    0x0097998A, 0x00972FA5, 0x0096C69E, 0x00965E70, 0x0095F718, 0x00959095,
    0x00952AE3, 0x0094C5FF, 0x009461E7, 0x0093FE97, 0x00939C0E, 0x00933A49,
    0x0092D945, 0x00927900, 0x00921978, 0x0091BAA9, 0x00915C92, 0x0090FF30,
    0x0090A281, 0x00904684, 0x008FEB35, 0x008F9092, 0x008F369A, 0x008EDD4A,
    0x008E84A0, 0x008E2C9B, 0x008DD538, 0x008D7E75, 0x008D2851, 0x008CD2C9,
    0x008C7DDC, 0x008C2988, 0x008BD5CB, 0x008B82A4, 0x008B3010, 0x008ADE0E,
    0x008A8C9D, 0x008A3BBA, 0x0089EB64, 0x00899B9A, 0x00894C59, 0x0088FDA1,
    0x0088AF6F, 0x008861C3, 0x0088149B, 0x0087C7F5, 0x00877BD0, 0x0087302A,
    0x0086E503, 0x00869A58, 0x00865029, 0x00860674, 0x0085BD38, 0x00857474,
    0x00852C25, 0x0084E44C, 0x00849CE7, 0x008455F4, 0x00840F72, 0x0083C961,
    0x008383BF, 0x00833E8B, 0x0082F9C3, 0x0082B568, 0x00827176, 0x00822DEF,
    0x0081EAD0, 0x0081A818, 0x008165C6, 0x008123DA, 0x0080E253, 0x0080A12E,
    0x0080606D, 0x0080200C, 0x007F8060, 0x007E8358, 0x007D893A, 0x007C91F7,
    0x007B9D83, 0x007AABCF, 0x0079BCCF, 0x0078D075, 0x0077E6B5, 0x0076FF83,
    0x00761AD3, 0x0075389A, 0x007458CD, 0x00737B60, 0x0072A048, 0x0071C77C,
    0x0070F0F1, 0x00701C9D, 0x006F4A77, 0x006E7A74, 0x006DAC8D, 0x006CE0B7,
    0x006C16EA, 0x006B4F1E, 0x006A8949, 0x0069C565, 0x00690368, 0x0068434A,
    0x00678505, 0x0066C891, 0x00660DE5, 0x006554FC, 0x00649DCE, 0x0063E854,
    0x00633488, 0x00628263, 0x0061D1DE, 0x006122F3, 0x0060759C, 0x005FC9D4,
    0x005F1F93, 0x005E76D5, 0x005DCF93, 0x005D29C8, 0x005C856F, 0x005BE282,
    0x005B40FD, 0x005AA0D9, 0x005A0212, 0x005964A3, 0x0058C887, 0x00582DBA,
    0x00579436, 0x0056FBF8, 0x005664FA, 0x0055CF39, 0x00553AB0, 0x0054A75A,
    0x00541535, 0x0053843B, 0x0052F469, 0x005265BB, 0x0051D82D, 0x00514BBB,
    0x0050C062, 0x0050361D, 0x004FACEA, 0x004F24C5, 0x004E9DAA, 0x004E1796,
    0x004D9285, 0x004D0E76, 0x004C8B63, 0x004C094B, 0x004B8829, 0x004B07FC,
    0x004A88BF, 0x004A0A71, 0x00498D0D, 0x00491092, 0x004894FD, 0x00481A4A,
    0x0047A078, 0x00472783, 0x0046AF68, 0x00463826, 0x0045C1BA, 0x00454C21,
    0x0044D759, 0x0044635F, 0x0043F031, 0x00437DCD, 0x00430C31, 0x00429B59,
    0x00422B45, 0x0041BBF1, 0x00414D5C, 0x0040DF84, 0x00407266, 0x00400600,
    0x003F9A51, 0x003F2F56, 0x003EC50E, 0x003E5B76, 0x003DF28C, 0x003D8A4F,
    0x003D22BE, 0x003CBBD5, 0x003C5593, 0x003BEFF7, 0x003B8AFF, 0x003B26A9,
    0x003AC2F3, 0x003A5FDC, 0x0039FD62, 0x00399B84, 0x00393A3F, 0x0038D993,
    0x0038797D, 0x003819FD, 0x0037BB10, 0x00375CB5, 0x0036FEEC, 0x0036A1B1,
    0x00364505, 0x0035E8E5, 0x00358D50, 0x00353245,
};
// Indexed like g_mathRecipSqrtTable. MathFastSqrt adds the entry to the halved exponent instead of
// merging bits, because entries above 0x007FFFFF must carry into the exponent field. The input
// must not be negative: its sign bit would be shifted into the exponent.
const u32 g_mathSqrtTable[256] = {
    0x00355F5F, 0x003613B0, 0x0036C74F, 0x00377A3F, 0x00382C80, 0x0038DE16,
    0x00398F01, 0x003A3F45, 0x003AEEE2, 0x003B9DDB, 0x003C4C32, 0x003CF9E8,
    0x003DA6FE, 0x003E5377, 0x003EFF54, 0x003FAA98, 0x00405542, 0x0040FF56,
    0x0041A8D5, 0x004251BF, 0x0042FA18, 0x0043A1DF, 0x00444917, 0x0044EFC1,
    0x004595DE, 0x00463B71, 0x0046E079, 0x004784F9, 0x004828F2, 0x0048CC64,
    0x00496F53, 0x004A11BD, 0x004AB3A6, 0x004B550E, 0x004BF5F6, 0x004C965F,
    0x004D364B, 0x004DD5BB, 0x004E74B0, 0x004F132A, 0x004FB12C, 0x00504EB6,
    0x0050EBC9, 0x00518866, 0x0052248F, 0x0052C044, 0x00535B86, 0x0053F657,
    0x005490B6, 0x00552AA6, 0x0055C427, 0x00565D3B, 0x0056F5E1, 0x00578E1B,
    0x005825EA, 0x0058BD4E, 0x00595449, 0x0059EADC, 0x005A8106, 0x005B16CA,
    0x005BAC28, 0x005C4120, 0x005CD5B4, 0x005D69E4, 0x005DFDB2, 0x005E911D,
    0x005F2426, 0x005FB6CF, 0x00604919, 0x0060DB03, 0x00616C8E, 0x0061FDBC,
    0x00628E8D, 0x00631F01, 0x0063AF1A, 0x00643ED8, 0x0064CE3B, 0x00655D45,
    0x0065EBF6, 0x00667A4F, 0x00670850, 0x006795F9, 0x0068234D, 0x0068B04A,
    0x00693CF3, 0x0069C946, 0x006A5546, 0x006AE0F2, 0x006B6C4B, 0x006BF752,
    0x006C8208, 0x006D0C6C, 0x006D967F, 0x006E2043, 0x006EA9B7, 0x006F32DC,
    0x006FBBB2, 0x0070443B, 0x0070CC76, 0x00715464, 0x0071DC06, 0x0072635C,
    0x0072EA66, 0x00737126, 0x0073F79B, 0x00747DC6, 0x007503A8, 0x00758941,
    0x00760E91, 0x00769399, 0x0077185A, 0x00779CD3, 0x00782106, 0x0078A4F2,
    0x00792899, 0x0079ABFA, 0x007A2F16, 0x007AB1EE, 0x007B3481, 0x007BB6D1,
    0x007C38DD, 0x007CBAA7, 0x007D3C2D, 0x007DBD72, 0x007E3E75, 0x007EBF37,
    0x007F3FB8, 0x007FBFF8, 0x00803FF0, 0x0080BF71, 0x00813E74, 0x0081BCFB,
    0x00823B06, 0x0082B899, 0x008335B3, 0x0083B256, 0x00842E83, 0x0084AA3D,
    0x00852583, 0x0085A058, 0x00861ABC, 0x008694B1, 0x00870E38, 0x00878752,
    0x00880000, 0x00887843, 0x0088F01D, 0x0089678E, 0x0089DE98, 0x008A553B,
    0x008ACB79, 0x008B4152, 0x008BB6C8, 0x008C2BDC, 0x008CA08E, 0x008D14E0,
    0x008D88D2, 0x008DFC65, 0x008E6F9A, 0x008EE273, 0x008F54F0, 0x008FC711,
    0x009038D8, 0x0090AA46, 0x00911B5B, 0x00918C18, 0x0091FC7E, 0x00926C8E,
    0x0092DC48, 0x00934BAE, 0x0093BABF, 0x0094297E, 0x009497E9, 0x00950603,
    0x009573CC, 0x0095E145, 0x00964E6D, 0x0096BB47, 0x009727D2, 0x00979410,
    0x00980000, 0x00986BA4, 0x0098D6FC, 0x00994209, 0x0099ACCC, 0x009A1744,
    0x009A8173, 0x009AEB59, 0x009B54F8, 0x009BBE4E, 0x009C275D, 0x009C9026,
    0x009CF8A9, 0x009D60E7, 0x009DC8E0, 0x009E3094, 0x009E9805, 0x009EFF32,
    0x009F661C, 0x009FCCC5, 0x00A0332B, 0x00A09950, 0x00A0FF34, 0x00A164D8,
    0x00A1CA3D, 0x00A22F61, 0x00A29447, 0x00A2F8EF, 0x00A35D58, 0x00A3C184,
    0x00A42572, 0x00A48924, 0x00A4EC9A, 0x00A54FD4, 0x00A5B2D2, 0x00A61596,
    0x00A6781F, 0x00A6DA6D, 0x00A73C82, 0x00A79E5E, 0x00A80000, 0x00A8616A,
    0x00A8C29B, 0x00A92395, 0x00A98458, 0x00A9E4E3, 0x00AA4537, 0x00AAA555,
    0x00AB053D, 0x00AB64F0, 0x00ABC46D, 0x00AC23B5, 0x00AC82C8, 0x00ACE1A8,
    0x00AD4053, 0x00AD9ECA, 0x00ADFD0F, 0x00AE5B20, 0x00AEB8FF, 0x00AF16AB,
    0x00AF7426, 0x00AFD16E, 0x00B02E85, 0x00B08B6C, 0x00B0E821, 0x00B144A6,
    0x00B1A0FB, 0x00B1FD20, 0x00B25915, 0x00B2B4DB, 0x00B31072, 0x00B36BDA,
    0x00B3C713, 0x00B4221F, 0x00B47CFC, 0x00B4D7AC,
};

// Orders two areas by their first differing byte, taken as unsigned. Zero bytes compare equal.
int MemCmp(const void* a, const void* b, std::size_t bytes) {
    const u8* pa = (const u8*)a;
    const u8* pb = (const u8*)b;
    std::size_t i = 0;
    for (; i + 4 <= bytes; i += 4) {
        // The words go through memcpy because the areas need not be aligned to 4 bytes.
        u32 wa, wb;
        std::memcpy(&wa, pa + i, 4);
        std::memcpy(&wb, pb + i, 4);
        // A differing word only ends the fast loop; i still points at its start, so the byte loop
        // finds the deciding byte. Comparing the words themselves would order by the last byte on
        // a little-endian machine: 01 02 00 00 against 02 01 00 00 must give -1, yet reads as
        // 0x0201 against 0x0102.
        if (wa != wb)
            break;
    }
    // Also handles the last one to three bytes when the size is not a multiple of 4.
    for (; i < bytes; ++i) {
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
    }
    return 0;
}

void MemCopy(void* dst, const void* src, std::size_t bytes) {
    // The C library wants valid pointers even for a size of zero. With this test a caller may pass
    // null for an empty area; MemSet and MemZero do the same.
    if (bytes)
        std::memcpy(dst, src, bytes);
}

void MemSet(void* dst, u8 value, std::size_t bytes) {
    if (bytes)
        std::memset(dst, value, bytes);
}

void MemZero(void* dst, std::size_t bytes) {
    if (bytes)
        std::memset(dst, 0, bytes);
}

float MathCeil(float val) {
    return std::ceil(val);
}

float MathFloor(float val) {
    return std::floor(val);
}

float MathRoundF(float val) {
    return std::round(val);
}

i32 MathCeilToInt(float val) {
    // The cast alone would cut toward zero, so the rounding comes first. The result must fit an
    // i32, because the language leaves an out-of-range cast undefined.
    return (i32)std::ceil(val);
}

i32 MathFloorToInt(float val) {
    // Differs from a plain cast for negative fractions: -1.5 gives -2, where the cast alone would
    // give -1.
    return (i32)std::floor(val);
}

i32 MathRound(float val) {
    // std::round takes halves away from zero whatever the current rounding mode: 2.5 gives 3 and
    // -2.5 gives -3.
    return (i32)std::round(val);
}

u32 MathRoundToUnsigned(float val) {
    // -0.5 is the lowest input whose result is still 0; anything lower would floor to -1, which a
    // u32 cannot hold.
    ASSERT(val >= -0.5f);
    // In double, so that values just below one half do not round up.
    return (u32)std::floor((double)val + 0.5);
}

u32 MathCeilToUnsigned(float val) {
    // Inputs between -1 and 0 are allowed because their ceiling is zero: -0.25 gives 0.
    ASSERT(val > -1);
    return (u32)std::ceil(val);
}

u32 MathFloorToUnsigned(float val) {
    ASSERT(val >= 0);
    return (u32)std::floor(val);
}

u32 MathHighBitPos(u32 x) {
    // __builtin_clz is undefined for 0, hence the test. For 40 (binary 101000) there are 26
    // leading zeros, so the result is 31 - 26 = 5. A caller that must tell 0 from 1 has to check
    // for itself.
    return x ? 31 - (u32)__builtin_clz(x) : 0;
}

u32 MathLowBitPos(u32 x) {
    // __builtin_ctz is undefined for 0 too. 40 gives 3; 0 gives the same answer as 0x80000000.
    return x ? (u32)__builtin_ctz(x) : 31;
}



// Updates value and velocity in place, so both arrays must persist between steps. smoothTime is a
// divisor and must not be zero. With smoothTime 1, dt 0.5, value 1, target 0 and velocity 0: omega
// is 2, x is 1, decay is 0.375, and the step leaves value 0.75 and velocity -0.75.
void MathDampSprings(float smoothTime, float dt, u32 count, float* value, const float* target, float* velocity) {
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Computed once, since it depends only on the shared smoothTime and dt. For x >= 0 the
    // denominator is at least 1, so decay never exceeds 1; a dt of 0 gives exactly 1 and leaves
    // the springs as they were.
    const float decay = 1.0f / (1.0f + x + 0.5f * x * x + 0.16666667f * x * x * x);
    for (u32 i = 0; i < count; ++i) {
        // Both new values derive from the old offset and old velocity, so change and temp must be
        // taken before value[i] and velocity[i] are overwritten.
        const float change = value[i] - target[i];
        const float temp = (velocity[i] + omega * change) * dt;
        value[i] = target[i] + (change + temp) * decay;
        velocity[i] = (velocity[i] - omega * temp) * decay;
    }
}


// dst may be the same vector as src: the scaled vector is built completely before it is assigned.
void MathNormalize(Vec3* dst, const Vec3& src) {
    float lenSq = src.x * src.x + src.y * src.y + src.z * src.z;
    // Guards the division. A vector so short that its squares underflow to 0 also becomes zero, as
    // does one with a NaN component, since the comparison is then false.
    if (lenSq > 0) {
        float scale = 1.0f / std::sqrt(lenSq);
        *dst = {src.x * scale, src.y * scale, src.z * scale};
    } else {
        *dst = {0, 0, 0};
    }
}

void MathNormalizeInPlace(Vec3* v) {
    MathNormalize(v, *v);
}

// The 2D twin of MathNormalize, with the same zero handling and the same freedom to alias.
void MathNormalize2d(Vec2* dst, const Vec2& src) {
    float lenSq = src.x * src.x + src.y * src.y;
    if (lenSq > 0) {
        float scale = 1.0f / std::sqrt(lenSq);
        *dst = {src.x * scale, src.y * scale};
    } else {
        *dst = {0, 0};
    }
}

void MathNormalize2dInPlace(Vec2* v) {
    MathNormalize2d(v, *v);
}

void MathClosestPointOnSegment(Vec3* out, const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 ab = {b.x - a.x, b.y - a.y, b.z - a.z};
    // t is the projection of p - a onto ab, still scaled by the squared length. Comparing it with
    // 0 and lenSq settles both end cases before any division, and a segment of zero length gives t
    // = 0 and returns a.
    float t = (p.x - a.x) * ab.x + (p.y - a.y) * ab.y + (p.z - a.z) * ab.z;
    float lenSq = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    if (t <= 0) {
        *out = a;
    } else if (t >= lenSq) {
        *out = b;
    } else {
        // Reached only with 0 < t < lenSq, so lenSq is positive. For a = (0,0,0), b = (4,0,0) and
        // p = (1,3,0), t is 4, lenSq is 16, s is 0.25 and the result is (1,0,0).
        float s = t / lenSq;
        *out = {a.x + ab.x * s, a.y + ab.y * s, a.z + ab.z * s};
    }
}

// Also reports where the nearest point lies, as a fraction from a (0) to b (1), after clamping.
// With a = (0,0), b = (4,0) and p = (6,0) the raw fraction 1.5 becomes 1 and the result is 2
// squared, 4.
float MathDistSqPointSegment2dParam(const Vec2& p, const Vec2& a, const Vec2& b, float* t) {
    Vec2 ab = {b.x - a.x, b.y - a.y};
    float s = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y);
    if (s < 0)
        s = 0;
    else if (s > 1)
        s = 1;
    float dx = a.x + ab.x * s - p.x;
    float dy = a.y + ab.y * s - p.y;
    *t = s;
    return dx * dx + dy * dy;
}

float MathDistSqPointSegment2d(const Vec2& p, const Vec2& a, const Vec2& b) {
    float t;
    return MathDistSqPointSegment2dParam(p, a, b, &t);
}

// Taking the cross product of the line equation with one direction removes that direction's
// unknown, which leaves one division each for t and u. For p = (0,0), dirP = (1,0), q = (2,-1) and
// dirQ = (0,1), cross is 1, t is 2 and u is 1, so the lines meet at (2,0).
bool MathIntersectLines2d(const Vec2& p, const Vec2& dirP, const Vec2& q, const Vec2& dirQ, float* t, float* u) {
    float cross = dirP.x * dirQ.y - dirP.y * dirQ.x;
    // On false, t and u are left unwritten. Coincident lines also count as parallel here.
    if (cross == 0)
        return false;
    Vec2 pq = {q.x - p.x, q.y - p.y};
    *t = (pq.x * dirQ.y - pq.y * dirQ.x) / cross;
    *u = (pq.x * dirP.y - pq.y * dirP.x) / cross;
    return true;
}

bool MathSegmentsIntersect2d(const Vec2& a, const Vec2& dirA, const Vec2& b, const Vec2& dirB) {
    // t = tNum / cross and u = uNum / cross must both lie in [0, 1].
    float cross = dirA.x * dirB.y - dirA.y * dirB.x;
    Vec2 ab = {b.x - a.x, b.y - a.y};
    float tNum = ab.x * dirB.y - ab.y * dirB.x;
    float uNum = ab.x * dirA.y - ab.y * dirA.x;
    // Either the directions are parallel or at least one segment is a single point. A nonzero
    // numerator then means that the segments do not share a line.
    if (cross == 0) {
        if (tNum != 0 || uNum != 0)
            return false;  // parallel, apart
        // Collinear: do the projections onto dirA overlap?
        float lenSq = dirA.x * dirA.x + dirA.y * dirA.y;
        // s0 and s1 are the ends of the second segment projected onto dirA, where the first
        // segment covers 0 to lenSq. For a = (0,0), dirA = (4,0), b = (6,0) and dirB = (-3,0) they
        // are 24 and 12 against 0 to 16, so the segments overlap.
        float s0 = ab.x * dirA.x + ab.y * dirA.y;
        float s1 = s0 + dirB.x * dirA.x + dirB.y * dirA.y;
        // With a zero dirA every projection is 0 and the overlap test would always succeed, so
        // point a is tested against the second segment instead. If that is a point too, the two
        // must coincide.
        if (lenSq == 0) {
            float lenSqB = dirB.x * dirB.x + dirB.y * dirB.y;
            if (lenSqB == 0)
                return ab.x == 0 && ab.y == 0;
            // The projection of a - b onto dirB; the minus is there because ab runs from a to b.
            float r = -(ab.x * dirB.x + ab.y * dirB.y);
            return r >= 0 && r <= lenSqB;
        }
        // dirB may run against dirA, so the two ends are sorted first.
        float lo = s0 < s1 ? s0 : s1;
        float hi = s0 < s1 ? s1 : s0;
        return hi >= 0 && lo <= lenSq;
    }
    // Making cross positive while flipping both numerators keeps the quotients and lets one pair
    // of bounds serve both signs: tNum = -1 with cross = -2 becomes 1 and 2, still t = 0.5.
    if (cross < 0) {
        cross = -cross;
        tNum = -tNum;
        uNum = -uNum;
    }
    return tNum >= 0 && tNum <= cross && uNum >= 0 && uNum <= cross;
}

// Solves a·t² + b·t + c = 0 for the line through p. For a unit circle at the origin, p = (-2,0)
// and dir = (4,0): a = 16, b = -16, c = 3, disc = 64, so t1 = 0.25 and t2 = 0.75. dir need not be
// a unit vector; the roots are in multiples of its length.
bool MathIntersectLineCircle2d(const MathCircle& circle, const Vec2& p, const Vec2& dir, float* t1, float* t2) {
    float a = dir.x * dir.x + dir.y * dir.y;
    if (a == 0)
        return false;
    Vec2 off = {p.x - circle.x, p.y - circle.y};
    float b = 2 * (off.x * dir.x + off.y * dir.y);
    float c = off.x * off.x + off.y * off.y - circle.radius * circle.radius;
    float disc = b * b - 4 * a * c;
    // t1 and t2 stay unwritten when there is no root. A tangent line has disc = 0 and yields two
    // equal roots.
    if (disc < 0)
        return false;
    float root = std::sqrt(disc);
    *t1 = (-b - root) / (2 * a);
    *t2 = (-b + root) / (2 * a);
    return true;
}

// The roots are passed on unclamped, so after a true result one or both may lie outside 0 to 1.
// Callers must check each before using it as a point on the segment.
bool MathIntersectSegmentCircle2d(const MathCircle& circle, const Vec2& p, const Vec2& dir, float* t1, float* t2) {
    if (!MathIntersectLineCircle2d(circle, p, dir, t1, t2))
        return false;
    if (*t1 >= 0 && *t1 <= 1)
        return true;
    if (*t2 >= 0 && *t2 <= 1)
        return true;
    // No crossing lies on the segment itself. Roots on either side of it mean that the whole
    // segment is inside the circle.
    return *t1 < 0 && *t2 > 1;
}

// Points on the plane satisfy n·p + d = 0. The order of the points picks the side the normal
// faces: (0,1,5), (0,0,5), (1,0,5) give n = (0,0,1) and d = -5, and swapping p0 with p2 flips all
// four signs.
void MathPlaneFromPoints(MathPlane* out, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    Vec3 u = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    Vec3 v = {p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
    Vec3 n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    // Must come before d is computed, so that d is a true distance along a unit normal.
    MathNormalizeInPlace(&n);
    out->nx = n.x;
    out->ny = n.y;
    out->nz = n.z;
    out->d = -(n.x * p0.x + n.y * p0.y + n.z * p0.z);
}
