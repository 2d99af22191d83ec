#include "draw/raster.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A fill larger than the caches is written with streaming stores, which
// skip reading the old lines and so run at about twice the speed of ordinary
// stores. One of a few megabytes on is spread over the cores in 2 MiB
// pieces: together they get more of the memory's speed than one, and the
// first touch of a new raster's pages (the kernel clears each) is spread too.
void FillPixels(Color* p, std::size_t n, Color color, Executor& executor) {
  constexpr std::size_t kSpreadFrom = std::size_t{1} << 21;  // pixels
  constexpr std::size_t kSpreadChunk = std::size_t{1} << 19;
  if (n >= kSpreadFrom && executor.Threads() > 1) {
    executor.RunParallel(static_cast<int>((n + kSpreadChunk - 1) / kSpreadChunk), [&](int chunk) {
      const std::size_t first = static_cast<std::size_t>(chunk) * kSpreadChunk;
      FillPixels(p + first, std::min(n - first, kSpreadChunk), color, OneThread());
    });
    return;
  }
#if defined(__SSE2__)
  constexpr std::size_t kStreamingFrom = std::size_t{1} << 19;  // pixels
  if (n >= kStreamingFrom) {
    while ((reinterpret_cast<std::uintptr_t>(p) & 15) != 0 && n > 0) {
      *p++ = color;
      --n;
    }
    const __m128i value = _mm_set1_epi32(static_cast<int>(color));
    auto* block = reinterpret_cast<__m128i*>(p);
    const std::size_t blocks = n / 4;
    for (std::size_t k = 0; k < blocks; ++k) _mm_stream_si128(block + k, value);
    _mm_sfence();
    std::fill(p + blocks * 4, p + n, color);
    return;
  }
#endif
  std::fill(p, p + n, color);
}

Raster::Raster(int width, int height, Color fill) { Reset(width, height, fill); }

void Raster::Reset(int width, int height, Color fill, Executor& executor) {
  if (width < 0 || height < 0) throw UserError("negative raster size");
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (pixels_.capacity() < count || pixels_.capacity() / 2 > count) {
    PixelStore().swap(pixels_);
    pixels_.reserve(count);
  }
  pixels_.resize(count);
  width_ = width;
  height_ = height;
  Fill(fill, executor);
}

void Raster::Fill(Color c, Executor& executor) {
  FillPixels(pixels_.data(), pixels_.size(), c, executor);
}

}  // namespace zelkov
