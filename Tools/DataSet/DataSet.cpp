/*
 * Builds a reproducible set of files in an older and a current generation, stores it as one binary
 * file and reads it back. DataSetBuild makes the contents, gives out the ids and packs each file
 * whole, adding a delta where an older form exists; the two dependency tables are made last,
 * because they list those ids. DataSetScript then picks a generation by its table, while both
 * share one list of files. DataSetWrite and DataSetRead have to agree word for word on the layout.
 * DataSetReadBase needs only the packed files and the current table, so it also works on a set
 * that was read from disk.
 */
#include "Tools/DataSet/DataSet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "Base/Compress/Compress.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlRandom.h"
#include "Net/FileCli/FileCli.h"

namespace {

constexpr u32 FILE_MAGIC = 0x5344564F;  // "OVDS"
constexpr u32 FILE_VERSION = 1;
// The words are magic, version, server value, current table id, older table id, program file id
// and file count. DataSetRead picks them by index, so the order in DataSetWrite is part of the
// format.
constexpr u32 FILE_HEADER_WORDS = 7;
// File id, delta base id, expanded size, checksum and packed size; the packed bytes follow
// directly.
constexpr u32 FILE_RECORD_WORDS = 5;
constexpr u64 FILE_BYTES_MAX = 1ull << 30;

// Kinds of synthetic contents, by the file's index.
enum Kind : u32 { KIND_TEXT, KIND_RANDOM, KIND_LARGE, KIND_TINY, KIND_MIXED, KINDS };

const char* const s_words[] = {"orvane", "file",  "server", "archive", "delta", "table", "depend",
                               "version", "stream", "guard",  "tower",   "river", "stone", "map"};

// Returns exactly the bytes asked for: the loop may run past the end and the last word is then
// cut. About one separator in nine is a newline.
std::vector<u8> Text(CRandom& rng, u32 bytes) {
    std::vector<u8> out;
    while (out.size() < bytes) {
        const char* word = s_words[rng.Get() % std::size(s_words)];
        out.insert(out.end(), word, word + std::strlen(word));
        out.push_back(rng.Get() % 9 ? ' ' : '\n');
    }
    out.resize(bytes);
    return out;
}

std::vector<u8> Random(CRandom& rng, u32 bytes) {
    std::vector<u8> out(bytes);
    for (u8& b : out)
        b = (u8)(rng.Get() >> 7);
    return out;
}

// A leading 'D' keeps every file of the kind that needs no expansion.
std::vector<u8> Contents(CRandom& rng, u32 kind) {
    std::vector<u8> out;
    switch (kind) {
        case KIND_TEXT: out = Text(rng, 200 + rng.Get() % 20000); break;
        case KIND_RANDOM: out = Random(rng, 100 + rng.Get() % 3000); break;
        case KIND_LARGE: out = Text(rng, 33000 + rng.Get() % 30000); break;
        case KIND_TINY: out = Random(rng, 1 + rng.Get() % 40); break;
        default: {
            out = Text(rng, 1000 + rng.Get() % 7000);
            // The noise is a quarter of the text and starts at its middle, so it always fits: in
            // 1000 bytes it replaces 500 to 749.
            const std::vector<u8> noise = Random(rng, (u32)out.size() / 4);
            std::copy(noise.begin(), noise.end(), out.begin() + (long)(out.size() / 2));
            break;
        }
    }
    // There is always a first byte, as the smallest size drawn above is 1.
    out[0] = 'D';
    return out;
}

// A newer version: a few spots overwritten and a little appended, so that a
// delta against the older one is small.
std::vector<u8> Changed(CRandom& rng, std::vector<u8> old) {
    for (int spot = 0; spot < 3; ++spot) {
        // The older contents must not be empty, because their size is the divisor here. A spot
        // near the end is cut short, and spots may overlap.
        const u32 at = rng.Get() % (u32)old.size();
        for (u32 i = at; i < old.size() && i < at + 16; ++i)
            old[i] = (u8)('a' + rng.Get() % 26);
    }
    const std::vector<u8> tail = Text(rng, 100);
    old.insert(old.end(), tail.begin(), tail.end());
    // A spot may have started at byte 0, so the lead is put back.
    old[0] = 'D';
    return old;
}

// The id's four bytes are summed after the contents, so equal contents under two ids get different
// sums.
u32 Checksum(u32 fileId, const std::vector<u8>& contents) {
    const u8 id[4] = {(u8)fileId, (u8)(fileId >> 8), (u8)(fileId >> 16), (u8)(fileId >> 24)};
    return CrcCompute(CrcCompute(0, contents.data(), contents.size()), id, sizeof(id));
}

// A deltaBaseId of 0 marks a whole form, and Whole relies on that. The checksum is of the expanded
// contents, so the whole form and the delta of one file carry the same one.
FileServerFile Form(u32 fileId, const std::vector<u8>& contents, u32 oldFileId = 0,
                    const std::vector<u8>* old = nullptr) {
    FileServerFile f;
    f.fileId = fileId;
    f.deltaBaseId = oldFileId;
    f.outputBytes = (u32)contents.size();
    f.crc = Checksum(fileId, contents);
    f.data.resize(contents.size());
    u32 bytes = 0;
    CmpCompress(contents.data(), (u32)contents.size(), f.data.data(), &bytes, old ? old->data() : nullptr,
                old ? (u32)old->size() : 0, 0);
    f.data.resize(bytes);
    return f;
}

// Lowest byte first on any host: 0x01020304 is stored as 04 03 02 01, and both word readers below
// put it together the same way.
void PutWord(std::vector<u8>* out, u32 value) {
    for (int i = 0; i < 4; ++i)
        out->push_back((u8)(value >> (8 * i)));
}

// Always false, so that a caller can return it directly; a null error only drops the text.
bool Fail(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}

bool WriteAll(int fd, const std::vector<u8>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write goes on from where it stopped and an interrupted one is tried again, but a
        // write of 0 bytes counts as failure, or the loop might never end.
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}

}  // namespace

// All random contents come from one generator seeded by the options, so the order of the draws is
// part of the result: one more draw early on changes every later random file.
DataSet DataSetBuild(const DataSetOptions& options) {
    DataSet set;
    CRandom rng;
    rng.Seed(options.seed);
    const u32 count = std::min<u32>(options.fileCount, DATASET_FILES_MAX);
    // Base ids that an added file may not take: the two reserved ones and the count + 1 generated
    // ones, including the last, which only the older generation has.
    std::set<u32> used{FILECLI_BASE_DEPEND_TABLE, FILECLI_BASE_PROGRAM};
    for (u32 i = 0; i <= count; ++i)
        used.insert(DATASET_FIRST_BASE_ID + i);
    u32 nextFileId = DATASET_FIRST_FILE_ID;
    // The counter starts above every added base id, its top bit masked off: an added id of 5000
    // makes the first file id at least 5001.
    for (u32 id : options.extraBaseIds)
        nextFileId = std::max(nextFileId, (id & 0x7FFFFFFF) + 1);
    auto newFileId = [&] {
        if (nextFileId == options.programFileId)
            ++nextFileId;
        return nextFileId++;
    };
    // The client keeps a file it holds under the same base and file id, so an
    // added file whose contents change must change its id: it is taken from
    // the contents, above every id the counter hands out.
    const u32 hashedFirst = nextFileId + 2 * (count + 1) + 8;
    // The counter's share below hashedFirst is two ids, older and current, for each of the count +
    // 1 files, and 8 more for the program file and a skipped id. This set holds the ids already
    // taken above it.
    std::set<u32> hashedIds;
    auto contentFileId = [&](u32 baseId, const std::vector<u8>& contents, const std::vector<u32>& dependIds = {}) {
        // With no room left up to FILE_ID_MAX the id comes from the counter, and then does not
        // follow the contents.
        if (hashedFirst >= FILE_ID_MAX)
            return newFileId();
        // Both ends count: from 1000 to 1999 the span is 1000, and a key of 2345 gives id 1345.
        const u32 span = FILE_ID_MAX + 1 - hashedFirst;
        u32 key = Checksum(baseId, contents);
        for (const u32 dependId : dependIds) {
            const u8 word[4] = {(u8)dependId, (u8)(dependId >> 8), (u8)(dependId >> 16), (u8)(dependId >> 24)};
            key = CrcCompute(key, word, sizeof(word));
        }
        u32 id = hashedFirst + key % span;
        // A taken id moves on to the next, wrapping at the end of the range. The insert is part of
        // the test, so the id that ends the loop is already reserved.
        while (id == options.programFileId || !hashedIds.insert(id).second)
            id = id == FILE_ID_MAX ? hashedFirst : id + 1;
        return id;
    };

    // Every tenth file is new in the current generation, every third of the
    // others changed; the last base id is only in the older one.
    for (u32 i = 0; i <= count; ++i) {
        DataSetEntry e;
        e.baseId = DATASET_FIRST_BASE_ID + i;
        // Dependencies point only to lower base ids, so the generated files cannot form a cycle.
        // File 3 depends on files 2 and 1, file 5 on file 1.
        if (i % 7 == 3 && i >= 2)
            e.depends = {e.baseId - 1, e.baseId - 2};
        else if (i % 7 == 5 && i >= 4)
            e.depends = {e.baseId - 4};
        const std::vector<u8> contents = Contents(rng, i % KINDS);
        if (i % 10 != 9) {
            e.oldFileId = newFileId();
            e.oldContents = contents;
            set.files.push_back(Form(e.oldFileId, e.oldContents));
        }
        if (i == count) {
            set.left.push_back(e);
            continue;
        }
        // A fileId left at 0 asks the next loop for an id. File 0 keeps its older id and contents,
        // file 1 is changed, and files 9 and 19 are new, the latter although 19 % 3 is 1.
        if (!e.oldFileId) {
            e.contents = contents;
        } else if (i % 3 == 1) {
            e.contents = Changed(rng, contents);
        } else {
            e.fileId = e.oldFileId;
            e.contents = contents;
        }
        set.entries.push_back(e);
    }
    for (DataSetEntry& e : set.entries) {
        if (e.fileId)
            continue;
        e.fileId = newFileId();
        set.files.push_back(Form(e.fileId, e.contents));
        // A changed file gets two forms under one id, the whole one and the delta, so it can be
        // had with or without the older version. A new file has only the whole one.
        if (e.oldFileId)
            set.files.push_back(Form(e.fileId, e.contents, e.oldFileId, &e.oldContents));
    }
    std::vector<DataSetEntry> extras;
    for (size_t i = 0; i < options.extraBaseIds.size(); ++i) {
        const u32 baseId = options.extraBaseIds[i];
        // Skips 0, ids with the top bit set, and ids already in use, among them a repeat in the
        // list itself. The index still advances, so the other option lists stay in step.
        if (!baseId || (baseId & 0x80000000) || !used.insert(baseId).second)
            continue;
        DataSetEntry e;
        e.baseId = baseId;
        const u32 bytes = i < options.extraBytes.size() ? std::min<u32>(options.extraBytes[i], FILESRV_FILE_MAX_BYTES) : 0;
        // Contents that are given win over a size and are taken as they are. Without either, the
        // file gets 1 to 40 random bytes.
        if (i < options.extraContents.size() && !options.extraContents[i].empty()) {
            e.contents = options.extraContents[i];
        } else {
            e.contents = bytes ? Random(rng, bytes) : Contents(rng, KIND_TINY);
            e.contents[0] = 'D';
        }
        if (i < options.extraDepends.size())
            e.depends = options.extraDepends[i];
        extras.push_back(std::move(e));
    }
    // A client expands a file once, when its version arrives, and a map's
    // expansion reads its props' models: so an added file's id also follows
    // the ids of the files it depends on, and through theirs everything
    // below them. A dependency met again on its own chain adds nothing.
    std::map<u32, size_t> extraAt;
    // The list of extras no longer grows from here on, so these indexes and the references taken
    // during the recursion stay valid.
    for (size_t i = 0; i < extras.size(); ++i)
        extraAt[extras[i].baseId] = i;
    std::map<u32, u32> givenIds;
    for (const DataSetEntry& e : set.entries)
        givenIds[e.baseId] = e.fileId;
    std::set<u32> naming;
    const auto extraFileId = [&](auto&& self, DataSetEntry& e) -> u32 {
        // An entry with an id is finished. One without, but already in naming, is still being
        // worked on further up the chain, and its 0 is dropped by the caller. If A and B depend on
        // each other and A comes first, B's id follows its contents alone and A's follows its own
        // contents and B's id.
        if (e.fileId || !naming.insert(e.baseId).second)
            return e.fileId;
        std::vector<u32> dependIds;
        // A dependency found among neither the added nor the generated files gives 0 and has no
        // effect on the id.
        for (const u32 dep : e.depends) {
            const auto extra = extraAt.find(dep);
            const auto given = givenIds.find(dep);
            const u32 id = extra != extraAt.end() ? self(self, extras[extra->second])
                           : given != givenIds.end() ? given->second
                                                     : 0;
            if (id)
                dependIds.push_back(id);
        }
        e.fileId = contentFileId(e.baseId, e.contents, dependIds);
        return e.fileId;
    };
    for (DataSetEntry& e : extras) {
        // Files already named as a dependency of an earlier one return at once. Added files have
        // no older id, so they appear only in the current generation.
        extraFileId(extraFileId, e);
        set.files.push_back(Form(e.fileId, e.contents));
    }
    for (DataSetEntry& e : extras)
        set.entries.push_back(std::move(e));

    // A client takes a table it holds under the same id as current, so the
    // table's id follows its contents too.
    const std::vector<u8> oldTable = DataSetTable(set, true), table = DataSetTable(set, false);
    // Even if the two tables' sums met, hashedIds would keep their ids apart.
    set.oldDepTableId = contentFileId(FILECLI_BASE_DEPEND_TABLE, oldTable);
    set.depTableId = contentFileId(FILECLI_BASE_DEPEND_TABLE, table);
    set.files.push_back(Form(set.oldDepTableId, oldTable));
    set.files.push_back(Form(set.depTableId, table));
    set.files.push_back(Form(set.depTableId, table, set.oldDepTableId, &oldTable));
    // The program file is listed in neither table; both generations name it through the script.
    set.programFileId = options.programFileId ? options.programFileId : newFileId();
    set.files.push_back(Form(set.programFileId, Contents(rng, KIND_MIXED)));
    return set;
}

std::vector<u8> DataSetTable(const DataSet& set, bool older) {
    std::set<u32> present;
    auto each = [&](auto&& fn) {
        for (const DataSetEntry& e : set.entries)
            fn(e);
        if (older)
            for (const DataSetEntry& e : set.left)
                fn(e);
    };
    // The bases present are gathered first, because a record may name a dependency whose own
    // record comes later.
    each([&](const DataSetEntry& e) {
        if (!older || e.oldFileId)
            present.insert(e.baseId);
    });
    std::vector<u8> out;
    PutWord(&out, 0);
    each([&](const DataSetEntry& e) {
        const u32 fileId = older ? e.oldFileId : e.fileId;
        if (!fileId)
            return;
        PutWord(&out, fileId);
        PutWord(&out, e.baseId);
        // Only dependencies of the same generation are listed. With a count above 10, file 10
        // depends on files 9 and 8, but 9 has no older version, so the older table lists just 8.
        for (u32 dep : e.depends)
            if (present.count(dep))
                PutWord(&out, dep);
        // The 0 ends the record, so a dependency id can never be 0.
        PutWord(&out, 0);
    });
    return out;
}

FileServerScript DataSetScript(const DataSet& set, bool older) {
    FileServerScript script;
    script.serverValue = set.serverValue;
    script.depTableId = older ? set.oldDepTableId : set.depTableId;
    script.programFileId = set.programFileId;
    script.files = set.files;
    return script;
}

bool DataSetWrite(const DataSet& set, const std::string& folder, std::string* error) {
    // Creates only the last folder of the path; one that exists is fine.
    if (mkdir(folder.c_str(), 0700) && errno != EEXIST)
        return Fail(error, "cannot create " + folder + ": " + std::strerror(errno));
    std::vector<u8> out;
    for (u32 word : {FILE_MAGIC, FILE_VERSION, set.serverValue, set.depTableId, set.oldDepTableId,
                     set.programFileId, (u32)set.files.size()})
        PutWord(&out, word);
    for (const FileServerFile& f : set.files) {
        for (u32 word : {f.fileId, f.deltaBaseId, f.outputBytes, f.crc, (u32)f.data.size()})
            PutWord(&out, word);
        out.insert(out.end(), f.data.begin(), f.data.end());
    }
    // Written aside and renamed, so that a reader never meets half a set.
    const std::string path = folder + "/" DATASET_FILE_NAME, temp = path + ".new";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail(error, "cannot create " + temp + ": " + std::strerror(errno));
    // The data is flushed before the rename, so the final name does not come to point at contents
    // that are not yet on disk.
    const bool written = WriteAll(fd, out) && fsync(fd) == 0;
    close(fd);
    if (!written || rename(temp.c_str(), path.c_str())) {
        // On failure only the temporary file goes; a set written earlier stays under its name.
        unlink(temp.c_str());
        return Fail(error, "cannot write " + path + ": " + std::strerror(errno));
    }
    return true;
}

// The caller's set is assigned only once everything has been checked, so a failure leaves it
// untouched. The entries and left lists are not in the file, so DataSetTable has nothing to list
// for a set read this way.
bool DataSetRead(const std::string& folder, DataSet* set, std::string* error) {
    const std::string path = folder + "/" DATASET_FILE_NAME;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, "cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    std::vector<u8> bytes;
    // Type and size are checked before memory is taken for the contents.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (u64)st.st_size <= FILE_BYTES_MAX) {
        bytes.resize((size_t)st.st_size);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += (size_t)n;
        }
        // After a read that ended early only the bytes received are kept, and the checks below
        // report the truncation.
        bytes.resize(done);
    } else {
        close(fd);
        return Fail(error, path + " is not a regular file of at most 1 GiB");
    }
    close(fd);

    size_t pos = 0;
    auto word = [&](u32* value) {
        // pos never passes the end, so the subtraction cannot wrap; adding 4 to pos instead would
        // need its own check.
        if (bytes.size() - pos < 4)
            return false;
        const u8* p = bytes.data() + pos;
        *value = (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
        pos += 4;
        return true;
    };
    u32 header[FILE_HEADER_WORDS];
    for (u32& w : header)
        if (!word(&w))
            return Fail(error, path + ": truncated header");
    if (header[0] != FILE_MAGIC || header[1] != FILE_VERSION)
        return Fail(error, path + ": not a data set of this version");
    const u32 count = header[6];
    if (count > 2 * DATASET_FILES_MAX + 8)
        return Fail(error, path + ": too many files");
    DataSet out;
    out.serverValue = header[2];
    out.depTableId = header[3];
    out.oldDepTableId = header[4];
    out.programFileId = header[5];
    for (u32 i = 0; i < count; ++i) {
        u32 r[FILE_RECORD_WORDS];
        for (u32& w : r)
            if (!word(&w))
                return Fail(error, path + ": truncated at file " + std::to_string(i));
        FileServerFile f;
        f.fileId = r[0];
        f.deltaBaseId = r[1];
        f.outputBytes = r[2];
        f.crc = r[3];
        const u32 size = r[4];
        // The packed size is held against the bytes that remain before any are copied, so a
        // damaged record cannot lead past the buffer.
        if (!f.fileId || !f.outputBytes || f.outputBytes > FILESRV_FILE_MAX_BYTES || !size ||
            size > FILESRV_FILE_MAX_BYTES || bytes.size() - pos < size)
            return Fail(error, path + ": bad sizes of file " + std::to_string(i));
        f.data.assign(bytes.begin() + (long)pos, bytes.begin() + (long)(pos + size));
        pos += size;
        out.files.push_back(std::move(f));
    }
    if (pos != bytes.size())
        return Fail(error, path + ": bytes after the last file");
    *set = std::move(out);
    return true;
}

namespace {

// The whole form of a file expanded; false when the set has none or it does not expand.
bool Whole(const DataSet& set, u32 fileId, std::vector<u8>* out) {
    for (const FileServerFile& f : set.files) {
        // Deltas are passed over, as they need their older file to expand. The first whole form
        // with the id decides, and out may be overwritten even when the result is false.
        if (f.fileId != fileId || f.deltaBaseId)
            continue;
        out->assign(f.outputBytes, 0);
        return CmpDecompress(out->data(), f.outputBytes, f.data.data(), (u32)f.data.size(), nullptr, 0) &&
               Checksum(fileId, *out) == f.crc;
    }
    return false;
}

}  // namespace

bool DataSetReadBase(const DataSet& set, u32 baseId, std::vector<u8>* contents, std::string* error,
                     std::vector<u32>* depends) {
    std::vector<u8> table;
    // Only the current table is searched, so a base id that just the older generation has is not
    // found.
    if (!Whole(set, set.depTableId, &table) || table.size() % 4)
        return Fail(error, "the data set's dependency table does not expand");
    // Word 0, then {file id, base id, its dependencies, 0} for each file.
    const size_t words = table.size() / 4;
    auto word = [&](size_t i) {
        const u8* p = table.data() + 4 * i;
        return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
    };
    // With the words 0, 40, 7, 5, 0, 41, 8, 0 and base id 8, the first record is file 40 at base 7
    // with dependency 5; its 0 at index 4 leads to index 5, where file 41 matches.
    for (size_t i = 1; i + 1 < words;) {
        const u32 fileId = word(i), base = word(i + 1);
        const bool found = base == baseId;
        if (found && depends)
            depends->clear();
        i += 2;
        // Records differ in length, so the dependencies of those that do not match are walked too,
        // to reach the next one.
        for (; i < words && word(i); ++i)
            if (found && depends)
                depends->push_back(word(i));
        ++i;  // the record's 0
        if (found) {
            if (!Whole(set, fileId, contents))
                return Fail(error, "the data set's file " + std::to_string(fileId) + " does not expand");
            return true;
        }
    }
    return Fail(error, "the data set has no file at base id " + std::to_string(baseId));
}
