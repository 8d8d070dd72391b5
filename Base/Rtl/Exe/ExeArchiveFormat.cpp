// Bytes of the container format, read and written field by field.
#include "Base/Rtl/Exe/Private/ExeArchive.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlProp.h"

// Converts header and MFT entry fields between structs and little-endian bytes at fixed offsets,
// so the disk format depends on neither the host's byte order nor struct padding. The read and
// write functions for a structure mirror each other and must change together. The two CRC
// functions leave out the bytes that are filled in or rewritten after the CRC is taken.
u16 ExeArchiveGet16(const u8* p) {
    return (u16)(p[0] | (p[1] << 8));
}

u32 ExeArchiveGet32(const u8* p) {
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}

u64 ExeArchiveGet64(const u8* p) {
    return (u64)ExeArchiveGet32(p) | ((u64)ExeArchiveGet32(p + 4) << 32);
}

void ExeArchivePut16(u8* p, u16 v) {
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
}

void ExeArchivePut32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = (u8)(v >> (8 * i));
}

void ExeArchivePut64(u8* p, u64 v) {
    ExeArchivePut32(p, (u32)v);
    ExeArchivePut32(p + 4, (u32)(v >> 32));
}

// Differs by program id, so HeaderLoad rejects an archive whose signature was made with another
// id.
u32 ExeArchiveSignature() {
    return ARCHIVE_SIGNATURE_BASE + ProgramGetId();
}

// Needs a power of two for blockSize: 1000 with 512 gives 1511 with the low nine bits cleared,
// 1024. The mask is widened before it is inverted, to keep the upper half of bytes.
u64 ExeArchiveRoundUp(u64 bytes, u32 blockSize) {
    return (bytes + blockSize - 1) & ~(u64)(blockSize - 1);
}

void ExeArchiveEntryRead(ExeArchiveEntry* entry, const u8* src) {
    entry->offset = ExeArchiveGet64(src);
    entry->size = ExeArchiveGet32(src + 8);
    entry->extraBytes = ExeArchiveGet16(src + 12);
    entry->flags = src[14];
    entry->stream = src[15];
    entry->nextStream = ExeArchiveGet32(src + 16);
    entry->crc = ExeArchiveGet32(src + 20);
}

void ExeArchiveEntryWrite(u8* dst, const ExeArchiveEntry& entry) {
    ExeArchivePut64(dst, entry.offset);
    ExeArchivePut32(dst + 8, entry.size);
    ExeArchivePut16(dst + 12, entry.extraBytes);
    dst[14] = entry.flags;
    dst[15] = entry.stream;
    ExeArchivePut32(dst + 16, entry.nextStream);
    ExeArchivePut32(dst + 20, entry.crc);
}

void ExeArchiveHeaderRead(ExeArchiveHeader* header, const u8* src) {
    header->signature = ExeArchiveGet32(src);
    header->headerBytes = ExeArchiveGet32(src + 4);
    header->blockSize = ExeArchiveGet32(src + 8);
    header->headerCrc = ExeArchiveGet32(src + 12);
    header->mftOffset = ExeArchiveGet64(src + 16);
    header->mftBytes = ExeArchiveGet32(src + 24);
    header->headerFlags = ExeArchiveGet32(src + 28);
}

void ExeArchiveHeaderWrite(u8* dst, const ExeArchiveHeader& header) {
    ExeArchivePut32(dst, header.signature);
    ExeArchivePut32(dst + 4, header.headerBytes);
    ExeArchivePut32(dst + 8, header.blockSize);
    ExeArchivePut32(dst + 12, header.headerCrc);
    ExeArchivePut64(dst + 16, header.mftOffset);
    ExeArchivePut32(dst + 24, header.mftBytes);
    ExeArchivePut32(dst + 28, header.headerFlags);
}

u32 ExeArchiveHeaderCrc(const ExeArchiveHeader& header) {
    u8 bytes[ARCHIVE_HEADER_BYTES];
    ExeArchiveHeaderWrite(bytes, header);
    // Signature, header size and block size; the CRC itself and the tail that commits rewrite stay
    // out.
    return CrcCompute(0, bytes, 12);
}

// The gap is the MFT's own entry, which stores this CRC. bytes must be at least MFT_CRC_SKIP_END,
// or the second length wraps.
u32 ExeArchiveMftCrc(const u8* mft, u32 bytes) {
    u32 crc = CrcCompute(0, mft, MFT_CRC_SKIP_BEGIN);
    return CrcCompute(crc, mft + MFT_CRC_SKIP_END, bytes - MFT_CRC_SKIP_END);
}
