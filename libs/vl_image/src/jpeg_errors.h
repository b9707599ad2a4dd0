#pragma once
// libjpeg reports a failure by calling its error manager, which must not return: the decoder and
// the encoder both use this one, which keeps the failure's text and jumps back to the caller's
// setjmp. Warnings are dropped.

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace vl_image::jpeg {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

inline void on_error(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  cinfo->err->format_message(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

inline void on_message(j_common_ptr, int) {}

// The manager to set as a codec's `err` before it is created.
inline jpeg_error_mgr* error_manager(ErrorManager& errors) {
  jpeg_error_mgr* base = jpeg_std_error(&errors.base);
  base->error_exit = on_error;
  base->emit_message = on_message;
  return base;
}

}  // namespace vl_image::jpeg
