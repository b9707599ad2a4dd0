/*
 * Fills the import places with the known recordings and projects folders.
 */
#include "vl_import/import_places.h"

#include "vl_core/known_folders.h"

namespace vl_import {

ImportPlaces default_import_places() {
  ImportPlaces places;
  places.recordings = vl::recordings_dir();
  places.projects = vl::projects_dir();
  return places;
}

}  // namespace vl_import
