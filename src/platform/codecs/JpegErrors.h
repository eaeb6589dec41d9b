#pragma once
// libjpeg reports a fatal error by calling error_exit, which must not return.
// Ours keeps the library's message and jumps back to the caller's setjmp.

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace codecs::detail {

struct JpegErrorManager {
    jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};

    static JpegErrorManager* of(j_common_ptr cinfo) { return reinterpret_cast<JpegErrorManager*>(cinfo->err); }
};

inline void jpegErrorExit(j_common_ptr cinfo) {
    JpegErrorManager* err = JpegErrorManager::of(cinfo);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

}  // namespace codecs::detail
