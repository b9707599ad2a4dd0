#pragma once
// The editor the application shell shows (app/editor/), with its panels.
#include "app/editor/editor.h"
#include "app/editor/screen/editor_panels.h"
