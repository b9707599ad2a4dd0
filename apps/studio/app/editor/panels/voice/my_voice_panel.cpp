/*
 * Drops the recorder, the meter with its levels, and the form's error, leaving the form's other
 * fields as they are.
 */
#include "app/editor/panels/voice/my_voice_panel.h"

#include "app/editor/panels/editor_panels.h"

namespace vorelle::voice {

void reset_form(MyVoicePanel& panel, editor::MyVoiceForm& form) {
  panel.recorder.reset();
  panel.meter.reset();
  panel.meter_levels.clear();
  form.error.reset();
}

}  // namespace vorelle::voice
