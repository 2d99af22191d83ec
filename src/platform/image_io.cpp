#include "platform/image_io.h"

#include "platform/error.h"

// Placeholder until the libpng writer lands.
namespace zelkov {
void WritePng(const Raster&, const std::string& path, int) {
  throw UserError(path + " に書き込めません");
}
Raster ReadImage(const std::string& path) { throw UserError(path + ": not a picture"); }
}  // namespace zelkov
