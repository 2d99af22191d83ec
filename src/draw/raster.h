#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/parallel.h"

namespace zelkov {

// Memory of `bytes`, at least kHugePageBytes, in whole 2 MiB pages on a
// 2 MiB boundary, which the kernel is asked to back with huge pages: a
// sheet's first touch then costs a page fault per 2 MiB, not per 4 KiB (on a
// virtual machine a small fault costs microseconds). Throws std::bad_alloc.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
void* AllocateHugePages(std::size_t bytes);
void FreeHugePages(void* data, std::size_t bytes) noexcept;

// Under AddressSanitizer rasters stay on the heap, where it checks their
// bounds.
#if defined(__SANITIZE_ADDRESS__)
#define ZELKOV_RASTERS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELKOV_RASTERS_ON_HEAP 1
#endif
#endif
#if defined(ZELKOV_RASTERS_ON_HEAP)
inline constexpr std::size_t kHugePagesFrom = static_cast<std::size_t>(-1);
#else
inline constexpr std::size_t kHugePagesFrom = kHugePageBytes;
#endif

// An allocator whose vector leaves new elements unset when it grows, so that
// a large raster is first touched by the threads that fill it; from 2 MiB
// on, its memory is in huge pages.
template <class T>
struct UnsetOnGrowth : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetOnGrowth<U>;
  };
  UnsetOnGrowth() = default;
  template <class U>
  UnsetOnGrowth(const UnsetOnGrowth<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  T* allocate(std::size_t n) {
    if (n < kHugePagesFrom / sizeof(T)) return std::allocator<T>::allocate(n);
    if (n > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateHugePages(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n < kHugePagesFrom / sizeof(T)) {
      std::allocator<T>::deallocate(p, n);
    } else {
      FreeHugePages(p, n * sizeof(T));
    }
  }
};
using PixelStore = std::vector<Color, UnsetOnGrowth<Color>>;

// Sets n pixels from p on to `color`; a sheet-sized run on the executor's
// threads.
void FillPixels(Color* p, std::size_t n, Color color, Executor& executor);

// A plain 32-bit raster of 0x00BBGGRR pixels, row-major, origin top left.
class Raster {
 public:
  Raster() = default;
  Raster(int width, int height, Color fill = kWhite);

  // A fresh picture of every pixel `fill`. The memory of the old one is
  // reused when it is large enough and not more than twice what is needed,
  // so a window drawing sheet after sheet allocates once. A sheet-sized
  // raster is filled on the executor's threads.
  void Reset(int width, int height, Color fill = kWhite, Executor& executor = ProcessExecutor());

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Color* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const Color* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  Color Pixel(int x, int y) const { return Row(y)[x]; }
  // Writes one pixel; outside the raster nothing happens.
  void SetPixel(int x, int y, Color c) {
    if (Contains(x, y)) Row(y)[x] = c;
  }
  void Fill(Color c, Executor& executor = ProcessExecutor());

  const PixelStore& Pixels() const { return pixels_; }
  PixelStore& Pixels() { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  PixelStore pixels_;
};

}  // namespace zelkov
