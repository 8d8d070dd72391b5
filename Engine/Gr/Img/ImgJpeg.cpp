// JPEG writer for screenshots: libjpeg-turbo stands in for the platform's
// encoder (baseline, quality 95) and its output is appended to the file
// data as it comes.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Img/Private/ImgFilePrivate.h"

namespace {

// Encodes one XRGB 8888 image as JPEG and appends the bytes to an ImgFileData. ImgJpegEncode
// drives libjpeg, which calls back into the Stream functions to hand over compressed data through
// one fixed buffer. Fatal library errors go to ErrorExit, which logs them and jumps back into
// ImgJpegEncode, where the encoder and the stream are released and 0 is returned.
constexpr int JPEG_QUALITY = 95;
constexpr u32 STREAM_BUFFER_BYTES = 0x4000;

// The output stream: libjpeg fills the buffer, each full buffer is written.
struct CImgJpegStream {
    // Must stay the first member: the callbacks cast cinfo->dest back to the whole stream.
    jpeg_destination_mgr mgr;
    ImgFileData* file;
    JOCTET buffer[STREAM_BUFFER_BYTES];
};

void StreamInit(j_compress_ptr cinfo) {
    CImgJpegStream* s = (CImgJpegStream*)cinfo->dest;
    s->mgr.next_output_byte = s->buffer;
    s->mgr.free_in_buffer = STREAM_BUFFER_BYTES;
}

boolean StreamEmpty(j_compress_ptr cinfo) {
    CImgJpegStream* s = (CImgJpegStream*)cinfo->dest;
    u32 written;
    // libjpeg counts the whole buffer as full at this call, whatever free_in_buffer says, so all
    // of it is written.
    ImgJpegStreamWrite(s->file, s->buffer, STREAM_BUFFER_BYTES, &written);
    s->mgr.next_output_byte = s->buffer;
    s->mgr.free_in_buffer = STREAM_BUFFER_BYTES;
    return TRUE;
}

void StreamTerm(j_compress_ptr cinfo) {
    CImgJpegStream* s = (CImgJpegStream*)cinfo->dest;
    u32 written;
    // Writes what has gathered since the last full buffer; jpeg_finish_compress calls this at the
    // end.
    ImgJpegStreamWrite(s->file, s->buffer, (u32)(STREAM_BUFFER_BYTES - s->mgr.free_in_buffer), &written);
}

// libjpeg's default error handler ends the process; failures return 0 here.
struct ErrorTrap {
    // Must come first as well, since ErrorExit casts cinfo->err to the trap.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    LogMsgA(LOG_ERROR, "ImgJpegEncode: %s\n", text);
    // libjpeg does not expect error_exit to return, so control leaves by the jump.
    std::longjmp(((ErrorTrap*)cinfo->err)->jump, 1);
}

void OutputMessage(j_common_ptr) {}

}  // namespace

u32 ImgJpegStreamWrite(ImgFileData* file, const void* bytes, u32 count, u32* written) {
    file->Append((const u8*)bytes, count);
    *written = count;
    return 0;
}

u32 ImgJpegEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                  ImgFileData* file) {
    (void)palette;
    if (format != GR_FORMAT_XRGB8888 || levels != 1 || !dims.x || !dims.y)
        return 0;
    if (dims.x > JPEG_MAX_DIMENSION || dims.y > JPEG_MAX_DIMENSION)
        return 0;
    jpeg_compress_struct cinfo;
    ErrorTrap trap;
    CImgJpegStream* stream = new CImgJpegStream;
    stream->file = file;
    cinfo.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = ErrorExit;
    trap.mgr.output_message = OutputMessage;
    // Set up before the first library call that can fail this way. stream is assigned earlier and
    // not changed afterwards, so it still holds its value after the jump. Chunks already appended
    // to file stay there.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&cinfo);
        delete stream;
        return 0;
    }
    jpeg_create_compress(&cinfo);
    stream->mgr.init_destination = StreamInit;
    stream->mgr.empty_output_buffer = StreamEmpty;
    stream->mgr.term_destination = StreamTerm;
    cinfo.dest = &stream->mgr;
    cinfo.image_width = dims.x;
    cinfo.image_height = dims.y;
    // XRGB 8888 in memory: blue, green, red, unused.
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    // Reads in_color_space and resets the sampling factors, so it must stand between the two.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, JPEG_QUALITY, TRUE);
    // Full-resolution chroma: screenshots keep their fine colour detail.
    for (int c = 0; c < cinfo.num_components; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = (std::size_t)dims.x * 4;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = (JSAMPROW)(bits[0] + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    delete stream;
    return 1;
}
