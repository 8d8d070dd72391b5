// The text cache: string files of each language, fetched on demand and read
// whole, and the parsed strings kept for a minute after their last use.
#include <utility>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Text/Private/TextInt.h"

namespace {

// A pending file is looked at on its first poll, then every 32 ms for a
// quarter second, then every 128 ms.
constexpr u32 POLL_FAST_MS = 32;
constexpr u32 POLL_FAST_UNTIL_MS = 256;
constexpr u32 POLL_SLOW_MS = 128;

void FreeString(TextCacheString* string) {
    MemFree(string->data);
    delete string;
}

// The most recently used string stands at the end of the table's list.
void Touch(TextCache* cache, TextCacheString* string) {
    string->lastUse = cache->time;
    cache->table.MoveToTail(string);
}

void StoreRecord(TextCache* cache, u32 language, u32 textId, const u8* record, u32 length) {
    TextCacheString* string = cache->table.Find({textId, language});
    if (!string) {
        // An empty text is kept only while someone asks for it.
        if (length <= STRING_HEADER_BYTES)
            return;
        string = new TextCacheString;
        string->textId = textId;
        string->language = language;
        cache->table.Add(string);
    }
    Touch(cache, string);
    if (!string->data) {
        string->data = (u8*)MEMALLOC(length, 0);
        MemCopy(string->data, record, length);
    }
}

// Stores the file's records up to the first one that is not well formed.
// Records are found only by the lengths of those before them, so nothing
// after a damaged record can be told apart from noise.
void ReadFile(TextCache* cache, TextCacheFile* file) {
    u32 bytes = 0;
    const u8* data = (const u8*)FileLockData(file->file, &bytes);
    if (!data)
        bytes = 0;
    u64 offset = 0;
    for (u32 textId = file->firstId; textId < file->endId; ++textId) {
        StringHeader header;
        if (!TextReadStringHeader(data + offset, bytes - offset, &header)) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Invalid text string file data at language %u string %u",
                             file->language, textId);
            break;
        }
        StoreRecord(cache, file->language, textId, data + offset, header.length);
        offset += header.length;
    }
    if (data)
        FileUnlockData(file->file, data);
}

void PollFile(TextCache* cache, TextCacheFile* file, u32 ms) {
    const u32 oldTime = file->pollTime;
    file->pollTime += ms;
    const u32 step = oldTime <= POLL_FAST_UNTIL_MS ? POLL_FAST_MS : POLL_SLOW_MS;
    if (oldTime && oldTime / step == file->pollTime / step)
        return;

    const u32 fileId = ExtractArchiveFileId(file->name, nullptr);
    if (fileId && !file->downloadAsked) {
        file->downloadAsked = 1;
        ASSERTMSG(cache->m_downloadFunc, "m_downloadFunc");
        cache->m_downloadFunc(fileId);
    }
    if (!file->file) {
        file->file = FileOpen(file->name, FILE_OPEN_READ, nullptr);
        if (!file->file)
            return;
    }
    if (!FileIsLoaded(file->file))
        return;

    ReadFile(cache, file);
    HandleClose(file->file);
    file->file = nullptr;
    file->pollTime = 0;
    file->pendingLink.Unlink();
    // The strings that waited for this file are served by the update; those
    // the file could not give are answered too, with nothing.
    for (u32 textId = file->firstId; textId < file->endId; ++textId) {
        TextCacheString* string = cache->table.Find({textId, file->language});
        if (string && string->m_pendingArray.Count())
            cache->readyList.Link(string);
    }
}

// Strings that still wait for their file or are being served stay; the
// rest go once unused for longer than a minute, the oldest first.
void Evict(TextCache* cache) {
    u32 freed = 0;
    TextCacheString* string = cache->table.Head();
    while (string && freed < TEXT_CACHE_EVICT_MAX) {
        TextCacheString* next = cache->table.Next(string);
        if (string->data && !string->m_pendingArray.Count() && !string->serving) {
            if (cache->time - string->lastUse <= TEXT_CACHE_KEEP_MS)
                break;
            cache->table.Remove(string);
            FreeString(string);
            ++freed;
        }
        string = next;
    }
}

void Serve(TextContext* context) {
    TextCache& cache = context->cache;
    TGrowArray<TextDecodeRequest*> waiting(64);
    while (TextCacheString* string = cache.readyList.Head()) {
        string->readyLink.Unlink();
        // Requests that the callbacks add wait for the next turn of the string.
        std::swap(waiting, string->m_pendingArray);
        ++string->serving;
        for (u32 index = waiting.Count(); index-- > 0;)
            TextDecodeOnString(context, waiting[index], string->textId, string->data);
        --string->serving;
        waiting.Shrink(0);
        // A string its file could not give is asked of the file anew each time.
        if (!string->data && !string->serving && !string->m_pendingArray.Count() && !string->readyLink.IsLinked()) {
            cache.table.Remove(string);
            FreeString(string);
        }
    }
}

}  // namespace

TextCache::~TextCache() {
    while (TextCacheString* string = table.Head()) {
        table.Remove(string);
        FreeString(string);
    }
    for (TArray<TextCacheFile>& files : m_fileArray) {
        for (TextCacheFile& file : files) {
            if (file.file)
                HandleClose(file.file);
            MemFree((void*)file.name);
        }
    }
}

bool TextReadStringHeader(const u8* data, u64 bytesLeft, StringHeader* header) {
    if (bytesLeft < STRING_HEADER_BYTES)
        return false;
    header->length = (u16)(data[0] | (data[1] << 8));
    header->base = (u16)(data[2] | (data[3] << 8));
    header->bitsPerChar = data[4];
    header->unused = data[5];
    return header->length >= STRING_HEADER_BYTES && header->length <= bytesLeft && header->bitsPerChar >= 1 &&
           header->bitsPerChar <= STRING_BITS_MAX;
}

bool TextCacheRequest(TextContext* context, u32 language, u32 textId, TextDecodeRequest* request) {
    TextCache& cache = context->cache;
    ASSERTMSG(language < TEXT_LANGUAGES, "language < arrsize(m_fileArray)");
    // Ids come from servers and string files too: one past the files is an
    // empty text, not a stop.
    if ((u64)textId >= (u64)cache.m_stringsPerFile * cache.m_fileArray[language].Count()) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Text: string %u is past the string files of language %u",
                         textId, language);
        return false;
    }
    TextCacheString* string = cache.table.Find({textId, language});
    if (!string) {
        string = new TextCacheString;
        string->textId = textId;
        string->language = language;
        cache.table.Add(string);
    }
    Touch(&cache, string);
    string->m_pendingArray.Add(request);
    if (string->data)
        cache.readyList.Link(string);
    else
        cache.pendingFileList.Link(&cache.m_fileArray[language][textId / cache.m_stringsPerFile]);
    return true;
}

void TextSetDownloadFunc(TextDownloadFunc downloadFunc, u32 stringsPerFile) {
    TextCache& cache = TextContextGet()->cache;
    cache.m_downloadFunc = downloadFunc;
    cache.m_stringsPerFile = stringsPerFile;
}

void TextRegisterLanguageFiles(u32 language, u32 fileCount, const wchar* const* names) {
    TextCache& cache = TextContextGet()->cache;
    ASSERTMSG(language < TEXT_LANGUAGES, "language < LANGUAGES");
    ASSERTMSG(!cache.m_fileArray[language].Count(), "!m_fileArray[language].Count()");
    ASSERTMSG(cache.m_stringsPerFile, "m_stringsPerFile");
    ASSERT((u64)fileCount * cache.m_stringsPerFile <= 0xFFFFFFFFu);
    ASSERT(names || !fileCount);
    TArray<TextCacheFile>& files = cache.m_fileArray[language];
    files.SetCountExact(fileCount);
    for (u32 index = 0; index < fileCount; ++index) {
        TextCacheFile& file = files[index];
        ASSERT(names[index]);
        file.name = StrDup(names[index]);
        file.language = language;
        file.firstId = index * cache.m_stringsPerFile;
        file.endId = file.firstId + cache.m_stringsPerFile;
    }
}

void TextUpdate(u32 ms) {
    TextContext* context = TextContextGet();
    TextCache& cache = context->cache;
    cache.time += ms;
    Evict(&cache);
    for (TextCacheFile* file = cache.pendingFileList.Head(); file;) {
        TextCacheFile* next = cache.pendingFileList.Next(file);
        PollFile(&cache, file, ms);
        file = next;
    }
    Serve(context);
}
