#pragma once
// Starting an export from the settings' "Export" button: the output file, the project saved,
// the export-details thread and the export job started, the record following the job.

#include "app/jobs/export_record.h"
#include "ui/interact.h"

#include <filesystem>

namespace vorelle::ui {
class Context;
}
namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::jobs {

// VL_EXPORT_OUT as it is when set; else the projects folder, the package folder's stem (the
// project's name when the folder has no name) and the settings' extension.
std::filesystem::path output_path(const Export& e, const std::filesystem::path& package,
                                  const std::string& project_name);

// The export of the saved project (start_when_shown saves it first; the export goes on
// whatever the save's outcome): starts "export-details" and the job, and fills the record. `device_known`: the computer has a
// device id, without which no export is shared. A thread that cannot start leaves the record
// not running, the error as its result.
void start_export(Export& e, const editor::EditorView& view, bool device_known);

// Once per frame before the window: the export asked for by a click on "Export" is saved once
// the busy screen has been drawn, and starts (start_export) once that save is written.
void start_when_shown(ui::Context& ctx, Export& e, const editor::EditorView& view);

// The footer: "Export" (hover: where it saves; a click asks for the export) and "Cancel"
// (closes the settings).
void run(ui::Context& ctx, Export& e, const editor::EditorView& view, ui::Rect area);
// The dialog's "Export" button, active in every state of the dialog; the caller gives it the
// hover text and acts on the click.
ui::Response export_button(ui::Context& ctx);

// "Cancel" beside a running share upload: sets `stop_upload`.
void upload_cancel_button(ui::Context& ctx, bool& stop_upload);

}  // namespace vorelle::jobs
