#pragma once
// The My voice panel: the user's own voices as chips under "Yours", the chosen voice's row and
// studio version, and the form that records samples and makes a new voice. Its state is the
// editor's SampleRecorder.

#include "app/editor/panels/voice/my_voice_messages.h"
#include "app/editor/panels/voice/sample_recorder.h"
