/*
 * Registers GDAL's drivers and turns GDAL's last error into message text for the readers.
 */
#include "terrain_tool/gdal_support.h"

#include <cpl_error.h>
#include <gdal.h>

namespace zelkov {

void InitGdal() {
  // A function-local static is initialised once, even when threads call at the same time.
  static const bool done = [] {
    CPLSetErrorHandler(CPLQuietErrorHandler);
    GDALAllRegister();
    return true;
  }();
  (void)done;
}

std::string GdalFailure(const std::string& path, const std::string& fallback) {
  const char* reported = CPLGetLastErrorMsg();
  // The text is copied before the reset below clears it, so a later failure cannot repeat this
  // reason.
  std::string reason = reported && *reported ? reported : fallback;
  CPLErrorReset();
  return path + ": " + reason;
}

}  // namespace zelkov
