#pragma once
// The project loader: one open request (a project folder, a package of the other editor, a
// story template, a template file, a video file or a Loom link) becomes a project folder on the
// job's own thread, which then sends it, or why it failed, as its one message.

#include <filesystem>
#include <memory>

#include "app/projects/project_jobs.h"
#include "vl_core/result.h"
#include "vl_import/import_places.h"

namespace vorelle::projects {

using vl_import::ImportPlaces;

// The import library's folders with the companion tool beside the program.
ImportPlaces default_import_places();

// The request's project folder, classified in this order: a Loom link, "template:<id>" of a
// known story template, "template-file:<path>", a video file, else a path that is opened as it
// is (a package of the other editor is imported first); a path with nothing at it fails with
// the system's error for it. Writes done and total; reads cancel.
vl::Result<std::filesystem::path, JobError> import_step(const std::filesystem::path& request, OpenProgress& progress,
                                                        const ImportPlaces& places);

// The worker body: the step, the clean-up of appended video no slice uses, then the folder
// checked to be a package; one message, one repaint.
void loader_job(vl::Channel<LoaderMsg>::Sender tx, const std::filesystem::path& request,
                std::shared_ptr<OpenProgress> progress, const ImportPlaces& places);

}  // namespace vorelle::projects
