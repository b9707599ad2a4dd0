#pragma once
// The voice list from the first frame: at start-up the stored catalogue of backend voices and
// the studio voice's name are put into the shared voice list, and background workers bring it
// up to date (a catalogue refresh, the studio voice's status). Each start-up runs once per
// process; neither blocks beyond its own file read.

#include <functional>

namespace vl_services::voices {

// Loads "voice-catalog.json" into the voice list when it is complete, then starts a refresh.
void lazy_catalog();
// Gives the studio voice slot the name in "my-voice-studio.json", then starts the status check.
void lazy_list();

// Starts one piece of the voice services' background work (the status check, a catalogue
// refresh): on a detached thread unless start_workers_with() gave another starter.
void start_worker(std::function<void()> work);

// For tests: a starter that runs the work inline or keeps it to run later, so that no detached
// worker outlives the test; an empty one brings the detached threads back.
using WorkerStarter = std::function<void(std::function<void()>)>;
void start_workers_with(WorkerStarter starter);
// For tests: lets both start-ups run once more, as in a new process.
void rearm_startups();

}  // namespace vl_services::voices
