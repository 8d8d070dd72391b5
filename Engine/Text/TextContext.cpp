// The thread's text context in its property slot, its scratch buffers and
// its settings.
#include "TextInt.h"

#include "Base/Os/OsInit.h"

namespace {

void* TextContextCreate() {
    return new TextContext;
}

void TextContextDestroy(void* object) {
    delete static_cast<TextContext*>(object);
}

void FreeBuffers(TList<TextBuffer>* list) {
    while (TextBuffer* buffer = list->Head())
        delete buffer;  // its link leaves the list
}

}  // namespace

// The context owns its buffers, used and free, so coded strings still held in them end with it.
TextContext::~TextContext() {
    FreeBuffers(&usedList);
    FreeBuffers(&freeList);
}

// Creates the context on first use when the slot is still empty.
TextContext* TextContextGet() {
    TextContext* context = static_cast<TextContext*>(PropGet(PROP_SLOT_TEXT));
    if (!context) {
        context = new TextContext;
        PropSet(PROP_SLOT_TEXT, context);
    }
    return context;
}

void TextStaticInit() {
    BaseStaticInit();
    PropRegisterCreateProc(PROP_SLOT_TEXT, TextContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_TEXT, TextContextDestroy);
}

TextBuffer* TextBufferTake(TextContext* context) {
    TextBuffer* buffer = context->freeList.Head();
    if (buffer) {
        ASSERTMSG(context->m_freeCount, "m_freeCount");
        --context->m_freeCount;
        // Linking takes the buffer off the free list, so both counts must follow the move.
        context->usedList.Link(buffer, LIST_LINK_BEFORE);
    } else {
        buffer = new TextBuffer;
        context->usedList.Link(buffer, LIST_LINK_BEFORE);
    }
    ++context->usedCount;
    // A reused buffer still holds its last text, to which BeginPart would join.
    buffer->Shrink(0);
    return buffer;
}

// Ends the life of the coded strings in this thread's scratch buffers: later takes overwrite them.
void TextReleaseBuffers() {
    TextContext* context = TextContextGet();
    while (TextBuffer* buffer = context->usedList.Head())
        context->freeList.Link(buffer, LIST_LINK_BEFORE);
    context->m_freeCount += context->usedCount;
    context->usedCount = 0;
    // Limits what is kept after a burst: with TEXT_FREE_BUFFERS_MAX + 2 free, two are deleted.
    while (context->m_freeCount > TEXT_FREE_BUFFERS_MAX) {
        delete context->freeList.Head();
        --context->m_freeCount;
    }
}

u32 TextGetLanguage() {
    return TextContextGet()->language;
}

void TextSetLanguage(u32 language) {
    ASSERTMSG(language < TEXT_LANGUAGES, "language < LANGUAGES");
    // A decode copies the language when it starts, so a change reaches later decodes only.
    TextContextGet()->language = language;
}

void TextSetPlayerSex(u32 sex) {
    TextContextGet()->playerSex = sex;
}

void TextSetEncryptedIds(u32 count, const u32* bitmap) {
    ASSERT(bitmap || !count);
    TextContext* context = TextContextGet();
    // Once nonzero the count is fixed; TextSetStringTable must name the same one, whichever comes
    // first.
    ASSERTMSG(!context->strCount || (context->strCount == count),
              "!context->strCount || (context->strCount == count)");
    context->strCount = count;
    // The pointer is kept, not a copy, so the bitmap must outlive its use by this context.
    context->encryptedIds = bitmap;
}

// The main module names the string count through its constant string table;
// it leaves the enciphered-id bitmap as it is.
void TextSetStringTable(u32 count, const wchar* const* table) {
    ASSERT(table || !count);
    TextContext* context = TextContextGet();
    ASSERTMSG(!context->strCount || (context->strCount == count),
              "!context->strCount || (context->strCount == count)");
    context->strCount = count;
}
