#include "platform/raster.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "platform/error.h"

namespace zelkov {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

// Asks the kernel to back the memory with 2 MiB pages where it can: a sheet
// of tens of megabytes then costs tens of page faults on its first touch,
// not thousands. Only the whole huge pages inside the block are advised.
void AdviseHugePages(void* data, std::size_t bytes) {
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace

Raster::Raster(int width, int height, Color fill) { Reset(width, height, fill); }

void Raster::Reset(int width, int height, Color fill) {
  if (width < 0 || height < 0) throw UserError("negative raster size");
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (pixels_.capacity() < count || pixels_.capacity() / 2 > count) {
    std::vector<Color>().swap(pixels_);
    // Reserved first, so that the advice comes before any page is touched.
    pixels_.reserve(count);
    if (count * sizeof(Color) >= 2 * kHugePage)
      AdviseHugePages(pixels_.data(), count * sizeof(Color));
  }
  pixels_.assign(count, fill);
  width_ = width;
  height_ = height;
}

void Raster::Fill(Color c) { std::fill(pixels_.begin(), pixels_.end(), c); }

}  // namespace zelkov
