/*
 * Drops the recorder, the meter, its levels and the form's error; other form fields stay.
 */
#include "app/my_voice/my_voice_panel.h"

#include "app/editor/editor.h"

namespace vorelle::my_voice {

void reset_form(MyVoicePanel& panel, editor::MyVoiceForm& form) {
  panel.recorder.reset();
  panel.meter.reset();
  panel.meter_levels.clear();
  form.error.reset();
}

}  // namespace vorelle::my_voice
