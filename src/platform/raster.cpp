#include "platform/raster.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "platform/error.h"
#include "platform/parallel.h"

namespace zelkov {
namespace {

std::size_t WholeHugePages(std::size_t bytes) {
  return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}

}  // namespace

// A mapping one huge page longer than needed, trimmed to the 2 MiB boundary
// inside it.
void* AllocateHugePages(std::size_t bytes) {
  const std::size_t size = WholeHugePages(bytes);
  void* mapped = mmap(nullptr, size + kHugePageBytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::size_t after = start + size + kHugePageBytes - (aligned + size);
  if (after > 0) munmap(reinterpret_cast<void*>(aligned + size), after);
  void* data = reinterpret_cast<void*>(aligned);
  madvise(data, size, MADV_HUGEPAGE);  // only advice: small pages still work
  return data;
}

void FreeHugePages(void* data, std::size_t bytes) noexcept {
  if (data) munmap(data, WholeHugePages(bytes));
}

Raster::Raster(int width, int height, Color fill) { Reset(width, height, fill); }

void Raster::Reset(int width, int height, Color fill) {
  if (width < 0 || height < 0) throw UserError("negative raster size");
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (pixels_.capacity() < count || pixels_.capacity() / 2 > count) {
    PixelStore().swap(pixels_);
    pixels_.reserve(count);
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
