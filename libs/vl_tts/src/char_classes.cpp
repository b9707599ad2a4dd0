/*
 * Tests ICU's Uppercase and Lowercase properties, which also cover some non-letters such as
 * circled letters.
 */
#include "char_classes.h"

#include <unicode/uchar.h>

namespace vl_tts::chars {

bool is_uppercase(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

bool is_lowercase(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

}  // namespace vl_tts::chars
