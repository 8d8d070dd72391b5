// An archive engine over a byte vector: writes land at once, flushes and
// markers are queued and completed by Drain (or at once when sync is set),
// and every call is logged so that tests can check the order of a commit.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "Base/Rtl/Exe/Private/ExeArchive.h"
#include "Base/Rtl/RtlCrc.h"

struct ExeMemFile {
    std::vector<u8> bytes;
    std::vector<std::string> ops;  // "W offset bytes", "F", "N"
    std::deque<u32> completions;
    CExeArchive* archive = nullptr;
    bool sync = false;   // complete flushes and markers inside the call
    bool log = false;    // record ops
    bool readOnly = false;
    bool failReads = false;  // the disk refuses every read

    static ExeMemFile* Self(void* owner) { return (ExeMemFile*)owner; }

    static void Complete(ExeMemFile* f, u32 code) {
        if (f->sync && f->archive)
            ExeArchiveNotify(f->archive, code);
        else
            f->completions.push_back(code);
    }
    static void Flush(void* owner) {
        ExeMemFile* f = Self(owner);
        if (f->log)
            f->ops.push_back("F");
        Complete(f, EXE_ARCHIVE_NOTIFY_FLUSH);
    }
    static void QueueNotify(void* owner) {
        ExeMemFile* f = Self(owner);
        if (f->log)
            f->ops.push_back("N");
        Complete(f, EXE_ARCHIVE_NOTIFY_MARKER);
    }
    static bool ReadSync(void* owner, u64 offset, void* buffer, u32 bytes) {
        ExeMemFile* f = Self(owner);
        if (f->failReads || offset > f->bytes.size() || bytes > f->bytes.size() - offset)
            return false;
        std::memcpy(buffer, f->bytes.data() + offset, bytes);
        return true;
    }
    static void ReadAsync(void* owner, u64 offset, void* buffer, u32 bytes) {
        if (!ReadSync(owner, offset, buffer, bytes))
            std::memset(buffer, 0, bytes);
    }
    static void Write(void* owner, u64 offset, const void* data, u32 bytes) {
        ExeMemFile* f = Self(owner);
        if (f->log)
            f->ops.push_back("W " + std::to_string(offset) + " " + std::to_string(bytes));
        if (f->bytes.size() < offset + bytes)
            f->bytes.resize(offset + bytes);
        std::memcpy(f->bytes.data() + offset, data, bytes);
    }

    ExeArchiveCallbacks Callbacks() const {
        if (readOnly)
            return {nullptr, ReadAsync, ReadSync, nullptr, nullptr, nullptr};
        return {Flush, ReadAsync, ReadSync, QueueNotify, Write, Write};
    }

    CExeArchive* Open(bool create, ExeFileProgressProc progress = nullptr) {
        archive = ExeArchiveOpen(bytes.size(), create, Callbacks(), progress, this);
        Drain();
        return archive;
    }
    void Drain() {
        while (archive && !completions.empty()) {
            u32 code = completions.front();
            completions.pop_front();
            ExeArchiveNotify(archive, code);
        }
    }
    // As the file layer closes a modified archive: truncated to its logical end.
    void Close() {
        Drain();
        u64 end = ExeArchiveClose(archive);
        archive = nullptr;
        bytes.resize(end);
    }

    void Put(u32 fileId, u32 stream, const std::string& data, u32 extraBytes = 0) {
        ExeArchiveWriteStream(archive, fileId, stream, data.data(), (u32)data.size(), extraBytes);
        Drain();
    }
    // The stored bytes, or "<none>" when absent and "<bad crc>" when damaged.
    std::string Get(u32 fileId, u32 stream) {
        u32 size, extra, id;
        if (!ExeArchiveFindStream(archive, fileId, stream, &size, &extra, &id))
            return "<none>";
        if (!size)
            return "";
        std::string data(size, '\0');
        u32 crc = ExeArchiveReadStream(archive, id, data.data());
        return CrcCompute(0, data.data(), size) == crc ? data : "<bad crc>";
    }

    // Fixture editing, on the bytes as they lie.
    ExeArchiveHeader Header() const {
        ExeArchiveHeader h;
        ExeArchiveHeaderRead(&h, bytes.data());
        return h;
    }
    void SetHeader(ExeArchiveHeader h, bool fixCrc = true) {
        if (fixCrc)
            h.headerCrc = ExeArchiveHeaderCrc(h);
        ExeArchiveHeaderWrite(bytes.data(), h);
    }
    // The MFT the header names: entry 0 holds the descriptor's sequence in crc.
    std::vector<ExeArchiveEntry> Mft(u64 offset = ~0ull) const {
        ExeArchiveHeader h = Header();
        if (offset == ~0ull)
            offset = h.mftOffset;
        u32 count = ExeArchiveGet32(bytes.data() + offset + 12);
        std::vector<ExeArchiveEntry> entries(count);
        for (u32 i = 1; i < count; ++i)
            ExeArchiveEntryRead(&entries[i], bytes.data() + offset + i * MFT_ENTRY_BYTES);
        entries[0].crc = ExeArchiveGet32(bytes.data() + offset + 4);
        return entries;
    }
    // Writes entries back as an MFT at offset with a matching checksum.
    void SetMft(const std::vector<ExeArchiveEntry>& entries, u64 offset = ~0ull) {
        if (offset == ~0ull)
            offset = Header().mftOffset;
        u32 size = (u32)entries.size() * MFT_ENTRY_BYTES;
        std::vector<u8> image(size, 0);
        ExeArchivePut32(image.data(), MFT_SIGNATURE);
        ExeArchivePut32(image.data() + 4, entries[0].crc);
        ExeArchivePut32(image.data() + 12, (u32)entries.size());
        for (u32 i = 1; i < entries.size(); ++i)
            ExeArchiveEntryWrite(image.data() + i * MFT_ENTRY_BYTES, entries[i]);
        ExeArchiveEntry mft = entries[INDEX_MFT];
        mft.crc = ExeArchiveMftCrc(image.data(), size);
        ExeArchiveEntryWrite(image.data() + MFT_CRC_SKIP_BEGIN, mft);
        if (bytes.size() < offset + size)
            bytes.resize(offset + size);
        std::memcpy(bytes.data() + offset, image.data(), size);
    }
    // Zeroes every byte that the current MFT does not refer to, so that no
    // earlier MFT is left for a scan to find.
    void Scrub() {
        std::vector<ExeArchiveEntry> mft = Mft();
        std::vector<u8> kept(bytes.size(), 0);
        for (u32 i = 1; i < mft.size(); ++i) {
            if (mft[i].size)
                std::memcpy(kept.data() + mft[i].offset, bytes.data() + mft[i].offset, mft[i].size);
        }
        bytes.swap(kept);
    }
    // Directory records of an MFT, and writing them back with a matching crc.
    std::vector<ExeArchiveDirRecord> Directory(const std::vector<ExeArchiveEntry>& mft) const {
        std::vector<ExeArchiveDirRecord> records(mft[INDEX_DIRECTORY].size / DIR_RECORD_BYTES);
        const u8* p = bytes.data() + mft[INDEX_DIRECTORY].offset;
        for (u32 i = 0; i < records.size(); ++i)
            records[i] = {ExeArchiveGet32(p + 8 * i), ExeArchiveGet32(p + 8 * i + 4)};
        return records;
    }
    void SetDirectory(std::vector<ExeArchiveEntry>* mft, const std::vector<ExeArchiveDirRecord>& records) {
        ExeArchiveEntry& dir = (*mft)[INDEX_DIRECTORY];
        ASSERT(records.size() * DIR_RECORD_BYTES <= ExeArchiveRoundUp(dir.size, Header().blockSize));
        dir.size = (u32)records.size() * DIR_RECORD_BYTES;
        u8* p = bytes.data() + dir.offset;
        for (u32 i = 0; i < records.size(); ++i) {
            ExeArchivePut32(p + 8 * i, records[i].fileId);
            ExeArchivePut32(p + 8 * i + 4, records[i].mftIndex);
        }
        dir.crc = CrcCompute(0, p, dir.size);
        SetMft(*mft);
    }
};
