/*
 * Scales a sheet down by averaging blocks of pixels and packs the result as PNG bytes. Both
 * Thumbnail overloads end in MakeThumbnail, which merges the base and plot layers pixel by pixel
 * while it sums. The overload with a ready base thumbnail lets it copy output rows that the plot
 * does not touch, and falls back to the full computation when the sizes do not match.
 */
#include "atlas/thumbnail.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "export/image_io.h"
#include "export/png_encoder.h"

namespace zelkov {
namespace {

// The first of n source pixels that output pixel i of m covers.
int BlockStart(int i, int n, int m) { return static_cast<int>(static_cast<long long>(i) * n / m); }

// `base_thumbnail` and `differs` are either both given or both null; `differs` is read only when
// the former is set.
Raster MakeThumbnail(const Raster& base, const Raster& plot, const Raster* base_thumbnail,
                     const std::vector<std::uint8_t>* differs) {
  if (base.Empty()) return {};
  const int width = base.Width(), height = base.Height();
  const int w = ThumbnailWidth(width);
  const int h = std::max(1, static_cast<int>(static_cast<long long>(height) * w / width));
  // Column blocks [start[x], end[x]); a block is at least one pixel.
  std::vector<int> start(w), end(w);
  for (int x = 0; x < w; ++x) {
    start[x] = BlockStart(x, width, w);
    // Neighbouring blocks share their boundary, so no column is lost or counted twice: 10 columns
    // into 4 give [0,2), [2,5), [5,7) and [7,10).
    end[x] = std::max(start[x] + 1, BlockStart(x + 1, width, w));
  }
  const int plot_width = std::min(width, plot.Width());
  Raster small(w, h);
  std::vector<std::uint64_t> sums(3 * static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    const int y0 = BlockStart(y, height, h);
    const int y1 = std::max(y0 + 1, BlockStart(y + 1, height, h));
    // With the plot white in all source rows of this block, ANDing it on would change nothing, so
    // the base's own row is already the answer.
    if (base_thumbnail && std::none_of(differs->begin() + y0, differs->begin() + y1,
                                       [](std::uint8_t d) { return d != 0; })) {
      std::copy(base_thumbnail->Row(y), base_thumbnail->Row(y) + w, small.Row(y));
      continue;
    }
    std::fill(sums.begin(), sums.end(), 0);
    for (int sy = y0; sy < y1; ++sy) {
      const Color* b = base.Row(sy);
      const Color* p = sy < plot.Height() ? plot.Row(sy) : nullptr;
      for (int x = 0; x < w; ++x) {
        std::uint64_t r = 0, g = 0, bl = 0;
        for (int sx = start[x]; sx < end[x]; ++sx) {
          // Where the plot layer is smaller than the base, the base pixel stands alone, as if the
          // plot were white there.
          const Color c = p && sx < plot_width ? b[sx] & p[sx] : b[sx];
          r += c & 0xFF;
          g += (c >> 8) & 0xFF;
          bl += (c >> 16) & 0xFF;
        }
        sums[3 * x] += r;
        sums[3 * x + 1] += g;
        sums[3 * x + 2] += bl;
      }
    }
    Color* out = small.Row(y);
    for (int x = 0; x < w; ++x) {
      // Blocks differ in size by rounding, so the divisor is worked out for each; the division
      // drops the fraction.
      const auto n =
          static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(end[x] - start[x]);
      out[x] = static_cast<Color>((sums[3 * x] / n) | ((sums[3 * x + 1] / n) << 8) |
                                  ((sums[3 * x + 2] / n) << 16));
    }
  }
  return small;
}

}  // namespace

int ThumbnailWidth(int sheet_width) {
  constexpr int kMarkerPixels = 2 * kDefaultMarkerSize;
  // Rounded up, since rounding down could leave the marker narrower than kLeastMarkerPixels.
  const long long scaled =
      (static_cast<long long>(sheet_width) * kLeastMarkerPixels + kMarkerPixels - 1) /
      kMarkerPixels;
  // The inner max keeps the upper bound from falling below 1, which std::clamp requires.
  return static_cast<int>(std::clamp<long long>(scaled, 1, std::max(1, sheet_width)));
}

Raster Thumbnail(const Raster& base, const Raster& plot) {
  return MakeThumbnail(base, plot, nullptr, nullptr);
}

Raster Thumbnail(const Raster& base, const Raster& plot, const Raster& base_thumbnail,
                 const std::vector<std::uint8_t>& differs) {
  if (base.Empty()) return {};
  // Must follow the same size formula as MakeThumbnail, which copies whole rows and indexes
  // `differs` without checking. The empty base has returned above, so the division by its width is
  // sound.
  const bool fits = base_thumbnail.Width() == ThumbnailWidth(base.Width()) &&
                    differs.size() == static_cast<std::size_t>(base.Height()) &&
                    base_thumbnail.Height() ==
                        std::max(1, static_cast<int>(static_cast<long long>(base.Height()) *
                                                     base_thumbnail.Width() / base.Width()));
  return fits ? MakeThumbnail(base, plot, &base_thumbnail, &differs) : Thumbnail(base, plot);
}

std::string ThumbnailPng(const Raster& thumbnail) {
  std::string bytes;
  const auto rows = [&](int y, std::uint8_t* rgb) {
    ToRgb(thumbnail.Row(y), thumbnail.Width(), rgb);
  };
  EncodePng(
      thumbnail.Width(), thumbnail.Height(), rows, 6, PngFilter::kNone,
      [&](const std::uint8_t* data, std::size_t size) {
        // The encoder may hand over its output in several pieces, so they are appended in order.
        bytes.append(reinterpret_cast<const char*>(data), size);
      },
      OneThread());
  return bytes;
}

}  // namespace zelkov
