#pragma once
// The body of an agent turn's worker thread, and the thread that runs it.

#include "app/editor/panels/agent/agent_turn.h"

namespace vorelle::agent {

// Runs the engine's turn on the record with the resolved model, then sends Finished with the
// conversation the turn handed back and asks for a frame.
void run_agent_worker(TurnStart start);

// Runs the worker on a new detached thread; false when the system could not make one.
bool start_worker_thread(TurnStart start);

}  // namespace vorelle::agent
