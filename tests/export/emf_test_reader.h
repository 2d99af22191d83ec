#pragma once
// Reads back the metafiles the EMF writer makes, independently of it: the
// records as they lie in the bytes, and the bitmaps of the StretchDIBits
// records decoded to rasters. Test use only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw/raster.h"

namespace zelkov::emf_test {

inline std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b.at(at)} | std::uint32_t{b.at(at + 1)} << 8 |
         std::uint32_t{b.at(at + 2)} << 16 | std::uint32_t{b.at(at + 3)} << 24;
}
inline std::int32_t I32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int32_t>(U32(b, at));
}
inline std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

struct Record {
  std::uint32_t type;
  std::size_t offset;  // of the record in the file
  std::uint32_t size;
};

// The records in file order; stops at a size that is not a positive multiple
// of 4 or runs past the end.
inline std::vector<Record> Records(const std::vector<std::uint8_t>& b) {
  std::vector<Record> records;
  std::size_t at = 0;
  while (at + 8 <= b.size()) {
    const Record r{U32(b, at), at, U32(b, at + 4)};
    if (r.size < 8 || r.size % 4 != 0 || at + r.size > b.size()) break;
    records.push_back(r);
    at += r.size;
  }
  return records;
}

// What a StretchDIBits record holds.
struct Blit {
  std::int32_t bounds[4];
  std::int32_t x_dest, y_dest, x_src, y_src, cx_src, cy_src;
  std::uint32_t off_bmi, cb_bmi, off_bits, cb_bits, usage, rop;
  std::int32_t cx_dest, cy_dest;
  std::int32_t width, height;
  std::uint16_t planes, bit_count;
  std::uint32_t compression, colours_used;
  Raster picture;
};

inline Blit ReadBlit(const std::vector<std::uint8_t>& b, const Record& r) {
  const std::size_t at = r.offset;
  Blit blit{};
  for (int i = 0; i < 4; ++i) blit.bounds[i] = I32(b, at + 8 + 4 * i);
  blit.x_dest = I32(b, at + 24);
  blit.y_dest = I32(b, at + 28);
  blit.x_src = I32(b, at + 32);
  blit.y_src = I32(b, at + 36);
  blit.cx_src = I32(b, at + 40);
  blit.cy_src = I32(b, at + 44);
  blit.off_bmi = U32(b, at + 48);
  blit.cb_bmi = U32(b, at + 52);
  blit.off_bits = U32(b, at + 56);
  blit.cb_bits = U32(b, at + 60);
  blit.usage = U32(b, at + 64);
  blit.rop = U32(b, at + 68);
  blit.cx_dest = I32(b, at + 72);
  blit.cy_dest = I32(b, at + 76);
  const std::size_t bmi = at + blit.off_bmi;
  EXPECT_EQ(U32(b, bmi), 40u) << "BITMAPINFOHEADER size";
  blit.width = I32(b, bmi + 4);
  blit.height = I32(b, bmi + 8);
  blit.planes = U16(b, bmi + 12);
  blit.bit_count = U16(b, bmi + 14);
  blit.compression = U32(b, bmi + 16);
  blit.colours_used = U32(b, bmi + 32);
  EXPECT_LE(blit.off_bmi + blit.cb_bmi, blit.off_bits);
  EXPECT_LE(blit.off_bits + blit.cb_bits, r.size);
  if (blit.width <= 0 || blit.height == 0 || blit.compression != 0 ||
      (blit.bit_count != 8 && blit.bit_count != 24)) {
    ADD_FAILURE() << "unexpected bitmap " << blit.width << "x" << blit.height << " at "
                  << blit.bit_count << " bits, compression " << blit.compression;
    return blit;
  }
  const int w = blit.width, h = blit.height > 0 ? blit.height : -blit.height;
  const std::size_t stride = (static_cast<std::size_t>(w) * blit.bit_count / 8 + 3) / 4 * 4;
  EXPECT_GE(blit.cb_bits, stride * h);
  const std::size_t colours = blit.colours_used ? blit.colours_used : 256;
  blit.picture = Raster(w, h);
  for (int row = 0; row < h; ++row) {
    const int y = blit.height > 0 ? h - 1 - row : row;  // positive height: bottom-up
    const std::size_t line = at + blit.off_bits + row * stride;
    for (int x = 0; x < w; ++x) {
      std::uint8_t bgr[3];
      if (blit.bit_count == 8) {
        const std::size_t index = b.at(line + x);
        EXPECT_LT(index, colours);
        const std::size_t entry = bmi + 40 + 4 * index;
        bgr[0] = b.at(entry);
        bgr[1] = b.at(entry + 1);
        bgr[2] = b.at(entry + 2);
      } else {
        for (int k = 0; k < 3; ++k) bgr[k] = b.at(line + 3 * x + k);
      }
      blit.picture.SetPixel(x, y, Color{bgr[2]} | Color{bgr[1]} << 8 | Color{bgr[0]} << 16);
    }
  }
  return blit;
}

// What a player does with these records on a white surface of the header's
// bounds: each bitmap ANDed onto it in order at its destination (the
// writer's records are 1:1). With `paint_over`, as a reader that ignores the
// raster operation: each bitmap painted over what is there, from record
// `first` on.
inline Raster PlayOntoWhite(const std::vector<std::uint8_t>& b, bool paint_over = false,
                            std::size_t first = 0) {
  Raster out(I32(b, 16) + 1, I32(b, 20) + 1, 0xFFFFFF);
  const std::vector<Record> records = Records(b);
  for (std::size_t i = first; i < records.size(); ++i) {
    const Record& r = records[i];
    if (r.type != 81) continue;
    const Blit blit = ReadBlit(b, r);
    EXPECT_EQ(blit.cx_dest, blit.picture.Width());
    EXPECT_EQ(blit.cy_dest, blit.picture.Height());
    for (int y = 0; y < blit.picture.Height(); ++y) {
      for (int x = 0; x < blit.picture.Width(); ++x) {
        const int to_x = blit.x_dest + x, to_y = blit.y_dest + y;
        EXPECT_TRUE(out.Contains(to_x, to_y));
        if (!out.Contains(to_x, to_y)) return out;
        const Color c = blit.picture.Pixel(x, y);
        out.SetPixel(to_x, to_y, paint_over ? c : out.Pixel(to_x, to_y) & c);
      }
    }
  }
  return out;
}

}  // namespace zelkov::emf_test
