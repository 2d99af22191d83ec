#include "platform/raster.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "platform/error.h"
#include "platform/parallel.h"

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
    PixelStore().swap(pixels_);
    // Reserved first, so that the advice comes before any page is touched.
    pixels_.reserve(count);
    if (count * sizeof(Color) >= 2 * kHugePage)
      AdviseHugePages(pixels_.data(), count * sizeof(Color));
  }
  pixels_.resize(count);
  width_ = width;
  height_ = height;
  Fill(fill);
}

void Raster::Fill(Color c) {
  // Filling and the first touch of a sheet's pages (the kernel clears each
  // one) are worth spreading over the cores from a few megabytes on.
  constexpr std::size_t kChunk = std::size_t{1} << 19;  // 2 MiB, a huge page
  const std::size_t count = pixels_.size();
  Color* data = pixels_.data();
  if (count < 4 * kChunk) {
    std::fill(data, data + count, c);
    return;
  }
  RunParallel(static_cast<int>((count + kChunk - 1) / kChunk), [&](int chunk) {
    const std::size_t first = static_cast<std::size_t>(chunk) * kChunk;
    std::fill(data + first, data + std::min(count, first + kChunk), c);
  });
}

}  // namespace zelkov
