#include "export/pdf_writer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "draw/figure_stamps.h"
#include "draw/text_render.h"
#include "draw/vector_shapes.h"
#include "platform/atomic_file.h"

namespace zelkov {
namespace {

constexpr double kPointsPerPixel = 72.0 / kVectorDpi;

struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
template <typename T>
using CairoPtr = std::unique_ptr<T, CairoDeleter>;

void SetColor(cairo_t* cr, Color c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       ((c >> 16) & 0xFF) / 255.0);
}

// Faces for cairo, opened from the files the raster's text engine chose.
class FaceCache {
 public:
  cairo_font_face_t* Get(const TextFace& face) {
    const auto key = std::make_pair(face.file, face.index * 4 + face.embolden * 2 + face.oblique);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(face.file.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, face.index);
    cairo_font_face_t* made = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    unsigned synthesize = 0;
    if (face.embolden) synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (face.oblique) synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    if (synthesize) cairo_ft_font_face_set_synthesize(made, synthesize);
    return faces_.emplace(key, CairoPtr<cairo_font_face_t>(made)).first->second.get();
  }

 private:
  std::map<std::pair<std::string, int>, CairoPtr<cairo_font_face_t>> faces_;
};

class PdfPainter {
 public:
  explicit PdfPainter(cairo_t* cr) : cr_(cr) {}

  void Paint(const VectorDrawing& drawing, bool white_see_through) {
    for (const VectorItem& item : drawing.Items()) {
      if (white_see_through && IsSeeThrough(item)) continue;
      std::visit([&](const auto& it) { Draw(drawing, it, white_see_through); }, item);
    }
  }

 private:
  void Draw(const VectorDrawing&, const VectorPath& path, bool) {
    cairo_new_path(cr_);
    for (std::size_t s = 0; s < path.starts.size(); ++s) {
      const std::size_t end = s + 1 < path.starts.size() ? path.starts[s + 1] : path.points.size();
      const VectorPoint first = PixelCentre(path.points[path.starts[s]]);
      cairo_move_to(cr_, first.x, first.y);
      for (std::size_t i = path.starts[s] + 1; i < end; ++i) {
        const VectorPoint p = PixelCentre(path.points[i]);
        cairo_line_to(cr_, p.x, p.y);
      }
    }
    SetColor(cr_, path.pen.color);
    cairo_set_line_width(cr_, std::max(path.pen.width, 1));
    const double dots[] = {2, 2};
    cairo_set_dash(cr_, dots, path.pen.style == PenStyle::kDot ? 2 : 0, 0);
    cairo_set_operator(
        cr_, path.pen.mode == PenMode::kMask ? CAIRO_OPERATOR_MULTIPLY : CAIRO_OPERATOR_OVER);
    cairo_stroke(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_set_dash(cr_, nullptr, 0, 0);
  }

  void Draw(const VectorDrawing&, const VectorFill& fill, bool) {
    cairo_rectangle(cr_, fill.x1, fill.y1, fill.x2 - fill.x1, fill.y2 - fill.y1);
    SetColor(cr_, fill.color);
    cairo_fill(cr_);
  }

  void Draw(const VectorDrawing&, const VectorText& text, bool white_see_through) {
    if (!(white_see_through && (text.back & 0xFFFFFF) == kWhite) && text.width > 0) {
      cairo_rectangle(cr_, text.x, text.y, text.width, text.height);
      SetColor(cr_, text.back);
      cairo_fill(cr_);
    }
    const TextLayout layout = LayOutText(text.font, text.text);
    SetColor(cr_, text.font.color);
    cairo_set_font_size(cr_, layout.pixel_size);
    const double baseline = text.y + layout.ascent;
    // One run per stretch of glyphs from the same face.
    for (std::size_t first = 0; first < layout.glyphs.size();) {
      const int face = layout.glyphs[first].face;
      std::size_t last = first;
      while (last < layout.glyphs.size() && layout.glyphs[last].face == face) ++last;
      if (face >= 0) {
        cairo_set_font_face(cr_, faces_.Get(layout.faces[static_cast<std::size_t>(face)]));
        std::vector<cairo_glyph_t> glyphs;
        std::vector<cairo_text_cluster_t> clusters;
        for (std::size_t i = first; i < last; ++i) {
          const PlacedGlyph& g = layout.glyphs[i];
          glyphs.push_back({g.index, static_cast<double>(text.x + g.x), baseline});
          clusters.push_back({static_cast<int>(g.text_end - g.text_begin), 1});
        }
        const std::uint32_t begin = layout.glyphs[first].text_begin;
        const std::uint32_t end = layout.glyphs[last - 1].text_end;
        cairo_show_text_glyphs(cr_, layout.text.data() + begin, static_cast<int>(end - begin),
                               glyphs.data(), static_cast<int>(glyphs.size()), clusters.data(),
                               static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
      }
      first = last;
    }
  }

  // The markers of a run go into as few paths as keep the raster's order: a
  // path is filled, then rimmed, so it holds markers that do not overlap,
  // and a marker that overlaps one of them starts the next path. One cairo
  // operation per marker would take far longer.
  void Draw(const VectorDrawing& drawing, const VectorMarks& marks, bool) {
    const Figure& figure = drawing.Figures()[marks.figure];
    const FigureShape shape = ShapeOf(figure);
    const std::int64_t reach = FigureExtent(figure) + 1;
    const std::int64_t cell = 2 * reach + 1;
    std::unordered_map<std::int64_t, std::vector<Point>> batch;
    const auto key = [](std::int64_t cx, std::int64_t cy) {
      return (cx << 32) ^ (cy & 0xFFFFFFFF);
    };
    const auto cell_of = [cell](int v) { return v >= 0 ? v / cell : (v - cell + 1) / cell; };
    const auto overlaps = [&](const Point& c) {
      const std::int64_t gx = cell_of(c.x), gy = cell_of(c.y);
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
          const auto it = batch.find(key(gx + dx, gy + dy));
          if (it == batch.end()) continue;
          for (const Point& o : it->second) {
            if (std::llabs(std::int64_t{o.x} - c.x) < 2 * reach &&
                std::llabs(std::int64_t{o.y} - c.y) < 2 * reach) {
              return true;
            }
          }
        }
      }
      return false;
    };
    cairo_new_path(cr_);
    for (const Point& c : marks.centres) {
      if (!batch.empty() && overlaps(c)) {
        PaintMarks(figure);
        batch.clear();
      }
      batch[key(cell_of(c.x), cell_of(c.y))].push_back(c);
      AddShape(shape, c.x, c.y);
    }
    PaintMarks(figure);
  }

  void PaintMarks(const Figure& figure) {
    cairo_set_line_width(cr_, figure.kind == Figure::kStrokes ? 2 : 1);
    if (figure.kind != Figure::kStrokes) {
      SetColor(cr_, figure.fill);
      cairo_fill_preserve(cr_);
    }
    SetColor(cr_, figure.rim);
    cairo_stroke(cr_);
  }

  void AddShape(const FigureShape& shape, double x, double y) {
    switch (shape.kind) {
      case Figure::kEllipse:
        cairo_new_sub_path(cr_);
        if (shape.rx == shape.ry) {
          cairo_arc(cr_, x + shape.centre.x, y + shape.centre.y, shape.rx, 0, 2 * std::numbers::pi);
        } else {
          cairo_save(cr_);
          cairo_translate(cr_, x + shape.centre.x, y + shape.centre.y);
          cairo_scale(cr_, shape.rx, shape.ry);
          cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
          cairo_restore(cr_);
        }
        cairo_close_path(cr_);
        break;
      case Figure::kBox:
        cairo_rectangle(cr_, x + shape.corner.x, y + shape.corner.y, shape.width, shape.height);
        break;
      case Figure::kPolygon:
        cairo_move_to(cr_, x + shape.points[0].x, y + shape.points[0].y);
        for (std::size_t i = 1; i < shape.points.size(); ++i) {
          cairo_line_to(cr_, x + shape.points[i].x, y + shape.points[i].y);
        }
        cairo_close_path(cr_);
        break;
      case Figure::kStrokes:
        for (std::size_t i = 0; i + 1 < shape.points.size(); i += 2) {
          cairo_move_to(cr_, x + shape.points[i].x, y + shape.points[i].y);
          cairo_line_to(cr_, x + shape.points[i + 1].x, y + shape.points[i + 1].y);
        }
        break;
    }
  }

  void Draw(const VectorDrawing&, const VectorPicture& picture, bool) {
    const Raster& r = *picture.picture;
    if (r.Empty()) return;
    CairoPtr<cairo_surface_t> image(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.Width(), r.Height()));
    cairo_surface_flush(image.get());
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int y = 0; y < r.Height(); ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      const Color* from = r.Row(y);
      for (int x = 0; x < r.Width(); ++x) {
        const Color c = from[x];
        row[x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      }
    }
    cairo_surface_mark_dirty(image.get());
    cairo_set_source_surface(cr_, image.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_paint(cr_);
  }

  void Draw(const VectorDrawing&, const VectorGroupBegin&, bool) {}
  void Draw(const VectorDrawing&, const VectorGroupEnd&, bool) {}

  cairo_t* cr_;
  FaceCache faces_;
};

struct StreamTarget {
  AtomicFile* file;
  std::exception_ptr error;
};

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* target = static_cast<StreamTarget*>(closure);
  if (target->error) return CAIRO_STATUS_WRITE_ERROR;
  try {
    target->file->Write(data, length);
  } catch (...) {
    target->error = std::current_exception();
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void WritePdf(const VectorDrawing& base, const VectorDrawing& plot, const std::string& path) {
  AtomicFile file(path);
  StreamTarget target{&file, nullptr};
  {
    CairoPtr<cairo_surface_t> surface(cairo_pdf_surface_create_for_stream(
        WriteToFile, &target, base.Width() * kPointsPerPixel, base.Height() * kPointsPerPixel));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Zelkov_M");
    CairoPtr<cairo_t> cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), kPointsPerPixel, kPointsPerPixel);
    cairo_rectangle(cr.get(), 0, 0, base.Width(), base.Height());
    cairo_clip(cr.get());
    cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr.get(), options);
    cairo_font_options_destroy(options);
    PdfPainter painter(cr.get());
    painter.Paint(base, false);
    cairo_push_group(cr.get());
    painter.Paint(plot, true);
    cairo_pop_group_to_source(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_MULTIPLY);
    cairo_paint(cr.get());
    const cairo_status_t status = cairo_status(cr.get());
    cr.reset();
    cairo_surface_finish(surface.get());
    if (target.error) std::rethrow_exception(target.error);
    const cairo_status_t finished = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
      file.Fail(cairo_status_to_string(status != CAIRO_STATUS_SUCCESS ? status : finished));
    }
  }
  file.Commit();
}

}  // namespace zelkov
