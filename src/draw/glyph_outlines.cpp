/*
 * Turns one glyph into SVG path text: FreeType loads it and walks its contours, calling back into
 * small functions that append to the caller's string. They share a sink that holds the glyph's
 * origin and whether a contour is open. Opened faces stay in one cache, used under a lock.
 */
#include "draw/glyph_outlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <fmt/format.h>

#include <map>
#include <mutex>
#include <utility>

namespace zelkov {
namespace {

// The faces opened for outlines, kept for the process: a sheet's texts use
// a few.
class OutlineFaces {
 public:
  OutlineFaces() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  ~OutlineFaces() {
    // Faces go before the library, because FT_Done_FreeType destroys those it still owns and their
    // handles would then dangle.
    for (auto& [key, face] : faces_) {
      if (face) FT_Done_Face(face);
    }
    if (library_) FT_Done_FreeType(library_);
  }
  OutlineFaces(const OutlineFaces&) = delete;
  OutlineFaces& operator=(const OutlineFaces&) = delete;

  FT_Face Get(const TextFace& face) {
    const auto key = std::make_pair(face.file, face.index);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    FT_Face opened = nullptr;
    if (library_ && FT_New_Face(library_, face.file.c_str(), face.index, &opened) != 0) {
      opened = nullptr;
    }
    // A failed open is stored as null too, so that file is not tried again for each glyph.
    return faces_.emplace(key, opened).first->second;
  }

 private:
  FT_Library library_ = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces_;
};

struct PathSink {
  std::string* out;
  double x, baseline;
  bool open = false;
};

// FreeType's points are in 1/64 pixel with y up: at x 10 and baseline 20, (96, 128) with 'M' gives
// M11.500 18.000. A space as op continues the command before it.
void Put(PathSink& sink, char op, const FT_Vector* v) {
  fmt::format_to(std::back_inserter(*sink.out), "{}{:.3f} {:.3f}", op, sink.x + v->x / 64.0,
                 sink.baseline - v->y / 64.0);
}

int MoveTo(const FT_Vector* to, void* user) {
  auto& sink = *static_cast<PathSink*>(user);
  // No callback marks a contour's end, so the next start closes it; AppendGlyphOutline closes the
  // last.
  if (sink.open) *sink.out += 'Z';
  Put(sink, 'M', to);
  sink.open = true;
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  Put(*static_cast<PathSink*>(user), 'L', to);
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto& sink = *static_cast<PathSink*>(user);
  Put(sink, 'Q', control);
  Put(sink, ' ', to);
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto& sink = *static_cast<PathSink*>(user);
  Put(sink, 'C', c1);
  Put(sink, ' ', c2);
  Put(sink, ' ', to);
  return 0;
}

}  // namespace

void AppendGlyphOutline(std::string& out, const TextFace& face, unsigned index, int pixel_size,
                        double x, double baseline) {
  static std::mutex mutex;
  static OutlineFaces faces;
  // Held to the end, since the size and the glyph slot belong to the shared face and the next load
  // overwrites them.
  std::lock_guard lock(mutex);
  FT_Face ft = faces.Get(face);
  if (!ft || FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixel_size)) != 0) return;
  if (FT_Load_Glyph(ft, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return;
  FT_GlyphSlot slot = ft->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  if (face.oblique) FT_GlyphSlot_Oblique(slot);
  if (face.embolden) FT_GlyphSlot_Embolden(slot);
  const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  PathSink sink{&out, x, baseline};
  FT_Outline_Decompose(&slot->outline, &funcs, &sink);
  if (sink.open) out += 'Z';
}

}  // namespace zelkov
