#include "export/svg_writer.h"

#include <cairo.h>
#include <fmt/format.h>

#include <iterator>
#include <map>

#include "draw/text_render.h"
#include "draw/vector_shapes.h"
#include "platform/atomic_file.h"
#include "text/markup_escape.h"

namespace zelkov {
namespace {

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string PngBytes(const Raster& r) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.Width(), r.Height());
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < r.Height() && data; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    const Color* from = r.Row(y);
    for (int x = 0; x < r.Width(); ++x) {
      const Color c = from[x];
      row[x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
  }
  cairo_surface_mark_dirty(image);
  std::string png;
  cairo_surface_write_to_png_stream(image, AppendBytes, &png);
  cairo_surface_destroy(image);
  return png;
}

class SvgBuilder {
 public:
  explicit SvgBuilder(std::string& out) : out_(out) {}

  void Defs(const VectorDrawing& drawing, std::string_view prefix) {
    for (std::size_t i = 0; i < drawing.Figures().size(); ++i) {
      const Figure& figure = drawing.Figures()[i];
      const FigureShape shape = ShapeOf(figure);
      Put("<g id=\"{}figure-{}\">", prefix, i + 1);
      const std::string fill = HexColor(figure.fill), rim = HexColor(figure.rim);
      switch (shape.kind) {
        case Figure::kEllipse:
          Put("<ellipse cx=\"{}\" cy=\"{}\" rx=\"{}\" ry=\"{}\" fill=\"{}\" stroke=\"{}\"/>",
              shape.centre.x, shape.centre.y, shape.rx, shape.ry, fill, rim);
          break;
        case Figure::kBox:
          Put("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\" stroke=\"{}\"/>",
              shape.corner.x, shape.corner.y, shape.width, shape.height, fill, rim);
          break;
        case Figure::kPolygon:
          out_ += "<polygon points=\"";
          for (const VectorPoint& p : shape.points) Put("{} {} ", p.x, p.y);
          Put("\" fill=\"{}\" stroke=\"{}\"/>", fill, rim);
          break;
        case Figure::kStrokes:
          out_ += "<path d=\"";
          for (std::size_t k = 0; k + 1 < shape.points.size(); k += 2) {
            Put("M{} {}L{} {}", shape.points[k].x, shape.points[k].y, shape.points[k + 1].x,
                shape.points[k + 1].y);
          }
          Put("\" fill=\"none\" stroke=\"{}\" stroke-width=\"2\"/>", rim);
          break;
      }
      out_ += "</g>\n";
    }
  }

  void Layer(const VectorDrawing& drawing, std::string_view id, std::string_view prefix,
             bool white_see_through) {
    Put("<g id=\"{}\" inkscape:groupmode=\"layer\" inkscape:label=\"{}\"", id, id);
    if (white_see_through) out_ += " style=\"mix-blend-mode:multiply\"";
    out_ += ">\n";
    int open = 0;
    for (const VectorItem& item : drawing.Items()) {
      if (white_see_through && IsSeeThrough(item)) continue;
      if (const auto* begin = std::get_if<VectorGroupBegin>(&item)) {
        const std::string unique = UniqueId(begin->name);
        Put("<g id=\"{}\" inkscape:label=\"{}\">\n", unique, begin->name);
        ++open;
      } else if (std::holds_alternative<VectorGroupEnd>(item)) {
        if (open > 0) {
          out_ += "</g>\n";
          --open;
        }
      } else {
        std::visit([&](const auto& it) { Draw(it, prefix, white_see_through); }, item);
      }
    }
    for (; open > 0; --open) out_ += "</g>\n";
    out_ += "</g>\n";
  }

 private:
  template <typename... Args>
  void Put(fmt::format_string<Args...> format, Args&&... args) {
    fmt::format_to(std::back_inserter(out_), format, std::forward<Args>(args)...);
  }

  std::string UniqueId(const std::string& name) {
    const int n = ++ids_[name];
    return n == 1 ? name : fmt::format("{}-{}", name, n);
  }

  void Draw(const VectorPath& path, std::string_view, bool) {
    out_ += "<path d=\"";
    for (std::size_t s = 0; s < path.starts.size(); ++s) {
      const std::size_t end = s + 1 < path.starts.size() ? path.starts[s + 1] : path.points.size();
      const VectorPoint first = PixelCentre(path.points[path.starts[s]]);
      Put("M{} {}L", first.x, first.y);
      for (std::size_t i = path.starts[s] + 1; i < end; ++i) {
        const VectorPoint p = PixelCentre(path.points[i]);
        Put("{} {} ", p.x, p.y);
      }
    }
    Put("\" fill=\"none\" stroke=\"{}\" stroke-width=\"{}\" stroke-linejoin=\"round\"",
        HexColor(path.pen.color), std::max(path.pen.width, 1));
    if (path.pen.style == PenStyle::kDot) out_ += " stroke-dasharray=\"2 2\"";
    if (path.pen.mode == PenMode::kMask) out_ += " style=\"mix-blend-mode:multiply\"";
    out_ += "/>\n";
  }

  void Draw(const VectorFill& fill, std::string_view, bool) {
    Put("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"/>\n", fill.x1, fill.y1,
        fill.x2 - fill.x1, fill.y2 - fill.y1, HexColor(fill.color));
  }

  void Draw(const VectorText& text, std::string_view, bool white_see_through) {
    if (!(white_see_through && (text.back & 0xFFFFFF) == kWhite) && text.width > 0) {
      Put("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"/>\n", text.x, text.y,
          text.width, text.height, HexColor(text.back));
    }
    const TextLayout layout = LayOutText(text.font, text.text);
    std::string xs, chars;
    for (const PlacedGlyph& g : layout.glyphs) {
      const std::string_view ch(layout.text.data() + g.text_begin, g.text_end - g.text_begin);
      // Control characters cannot stand in XML; they draw nothing anyway.
      if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x20) continue;
      fmt::format_to(std::back_inserter(xs), "{}{}", xs.empty() ? "" : " ", text.x + g.x);
      AppendMarkupEscaped(chars, ch);
    }
    if (chars.empty()) return;
    std::string family = "sans-serif";
    for (const PlacedGlyph& g : layout.glyphs) {
      if (g.face >= 0) {
        family = layout.faces[static_cast<std::size_t>(g.face)].family;
        break;
      }
    }
    std::string escaped_family;
    AppendMarkupEscaped(escaped_family, family);
    Put("<text xml:space=\"preserve\" x=\"{}\" y=\"{}\" font-family=\"{}\" font-size=\"{}\" "
        "fill=\"{}\"{}{}>",
        xs, text.y + layout.ascent, escaped_family, layout.pixel_size, HexColor(text.font.color),
        text.font.bold ? " font-weight=\"bold\"" : "",
        text.font.italic ? " font-style=\"italic\"" : "");
    out_ += chars;
    out_ += "</text>\n";
  }

  void Draw(const VectorMarks& marks, std::string_view prefix, bool) {
    for (const Point& c : marks.centres) {
      Put("<use xlink:href=\"#{}figure-{}\" x=\"{}\" y=\"{}\"/>\n", prefix, marks.figure + 1, c.x,
          c.y);
    }
  }

  void Draw(const VectorPicture& picture, std::string_view, bool) {
    const Raster& r = *picture.picture;
    if (r.Empty()) return;
    Put("<image x=\"0\" y=\"0\" width=\"{}\" height=\"{}\" preserveAspectRatio=\"none\" "
        "style=\"image-rendering:pixelated\" xlink:href=\"data:image/png;base64,",
        r.Width(), r.Height());
    out_ += Base64(PngBytes(r));
    out_ += "\"/>\n";
  }

  void Draw(const VectorGroupBegin&, std::string_view, bool) {}
  void Draw(const VectorGroupEnd&, std::string_view, bool) {}

  std::string& out_;
  std::map<std::string, int> ids_;
};

}  // namespace

std::string SvgDocument(const VectorDrawing& base, const VectorDrawing& plot) {
  std::string out;
  const double mm_per_pixel = 25.4 / kVectorDpi;
  fmt::format_to(std::back_inserter(out),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                 "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                 "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" "
                 "width=\"{:.3f}mm\" height=\"{:.3f}mm\" viewBox=\"0 0 {} {}\">\n",
                 base.Width() * mm_per_pixel, base.Height() * mm_per_pixel, base.Width(),
                 base.Height());
  SvgBuilder builder(out);
  out += "<defs>\n";
  builder.Defs(base, "base-");
  builder.Defs(plot, "");
  out += "</defs>\n";
  out += "<rect id=\"paper\" x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  builder.Layer(base, "base-layer", "base-", false);
  builder.Layer(plot, "plot-layer", "", true);
  out += "</svg>\n";
  return out;
}

void WriteSvg(const VectorDrawing& base, const VectorDrawing& plot, const std::string& path) {
  WriteFileAtomically(path, SvgDocument(base, plot));
}

}  // namespace zelkov
