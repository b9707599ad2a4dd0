#pragma once
// The editor the application shell shows (app/editor/).
#include "app/editor/editor.h"
