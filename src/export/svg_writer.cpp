/*
 * Turns two vector drawings into one SVG text. SvgDocument writes the page header from the base
 * drawing's size, then has one SvgBuilder append the marker figures of both drawings as
 * definitions and three layers in painting order: base, plot, base again. Layer walks a drawing's
 * items and hands each to the Draw overload for its type, which writes or skips it according to
 * the current pass. Groups wait on a stack until an item in them is to be written, and marker
 * colours move up to the group when its markers agree.
 */
#include "export/svg_writer.h"

#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "draw/glyph_outlines.h"
#include "draw/text_render.h"
#include "draw/vector_shapes.h"
#include "export/vector_numbers.h"
#include "platform/atomic_file.h"
#include "text/markup_escape.h"

namespace zelkov {
namespace {

// Three bytes make four digits of 6 bits, and a remainder is padded to four: "Ma" (0x4D61) gives
// T, W, E and one '=', a single byte two digits and two '='. Without the casts to unsigned char, a
// byte of 0x80 or more could be sign-extended and spoil the digits before it.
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

// Copies the raster into a cairo surface and lets cairo encode it. The surface is flushed before
// its memory is written directly and marked dirty afterwards, as cairo requires. If the surface
// could not be made, `data` is null and no row is copied.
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
      // Color keeps red in its low byte while cairo's RGB24 keeps it in bits 16 to 23, so red and
      // blue change places: 0x332211 becomes 0x112233.
      row[x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
  }
  cairo_surface_mark_dirty(image);
  std::string png;
  cairo_surface_write_to_png_stream(image, AppendBytes, &png);
  cairo_surface_destroy(image);
  return png;
}

// The fill and stroke a marker figure's use takes.
struct MarkColours {
  std::string fill, stroke;
  bool operator==(const MarkColours&) const = default;
};

MarkColours ColoursOf(const Figure& figure) {
  return {figure.kind == Figure::kStrokes ? "none" : HexColor(figure.fill), HexColor(figure.rim)};
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The face's family, then families that stand in for it where it is not
// installed: the fixed-pitch sibling of an IPA proportional face, the Noto
// CJK face of the same style, and the generic family.
std::string FamilyList(const std::string& family) {
  const bool sans = Contains(family, "Gothic") || Contains(family, "Sans") ||
                    Contains(family, "ゴシック") || Contains(family, "Hei");
  std::vector<std::string> names = {family};
  // Drops the second P, so that IPAPGothic is followed by IPAGothic.
  if (family.rfind("IPAP", 0) == 0) names.push_back("IPA" + family.substr(4));
  names.push_back(sans ? "Noto Sans CJK JP" : "Noto Serif CJK JP");
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
        names.begin() + static_cast<std::ptrdiff_t>(i)) {
      continue;
    }
    std::string name;
    for (const char c : names[i]) {
      // A quote inside a name would end the quoted name or the attribute around it.
      if (c != '\'' && c != '"') name += c;
    }
    list += '\'';
    AppendMarkupEscaped(list, name);
    list += "', ";
  }
  list += sans ? "sans-serif" : "serif";
  return list;
}

// Which of a drawing's items a layer holds: the base drawing's fills,
// pictures and text boxes go under the plot, its lines, markers and texts
// over it; the plot holds all of its own but white fills and text boxes.
enum class Pass { kBaseUnder, kPlot, kBaseOver };

// Appends to a string the caller owns; the string and the options are held by reference and must
// outlive the builder. One builder serves a whole document, because the count of group names in
// ids_ runs on from layer to layer. Defs and Layer need the same prefix for the same drawing,
// because markers refer to their figures by it.
class SvgBuilder {
 public:
  SvgBuilder(std::string& out, const SvgOptions& options) : out_(out), options_(options) {}

  // Ids count from 1, as in the references that Draw writes for markers. Marker colours must stay
  // out of the shapes: a fill or stroke set here would win over the one passed down from the use
  // or its group.
  void Defs(const VectorDrawing& drawing, std::string_view prefix) {
    for (std::size_t i = 0; i < drawing.Figures().size(); ++i) {
      const Figure& figure = drawing.Figures()[i];
      const FigureShape shape = ShapeOf(figure);
      Put("<g id=\"{}figure-{}\">", prefix, i + 1);
      switch (shape.kind) {
        case Figure::kEllipse:
          Put("<ellipse cx=\"{}\" cy=\"{}\" rx=\"{}\" ry=\"{}\"/>", shape.centre.x, shape.centre.y,
              shape.rx, shape.ry);
          break;
        case Figure::kBox:
          Put("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>", shape.corner.x,
              shape.corner.y, shape.width, shape.height);
          break;
        case Figure::kPolygon:
          out_ += "<polygon points=\"";
          for (const VectorPoint& p : shape.points) Put("{} {} ", p.x, p.y);
          out_ += "\"/>";
          break;
        case Figure::kStrokes:
          out_ += "<path d=\"";
          // Points come in pairs, one stroke each: four points give two separate lines, and an
          // unpaired last point is left out.
          for (std::size_t k = 0; k + 1 < shape.points.size(); k += 2) {
            Put("M{} {}L{} {}", shape.points[k].x, shape.points[k].y, shape.points[k + 1].x,
                shape.points[k + 1].y);
          }
          out_ += "\" fill=\"none\" stroke-width=\"2\"/>";
          break;
      }
      out_ += "</g>\n";
    }
  }

  // The layer `id` of the items of `drawing` that `pass` holds; nothing when
  // it holds none. Groups are opened as their first item comes, so a group
  // with nothing in this layer is left out.
  void Layer(const VectorDrawing& drawing, std::string_view id, std::string_view prefix,
             Pass pass) {
    const std::size_t start = out_.size();
    Put("<g id=\"{}\" inkscape:groupmode=\"layer\" inkscape:label=\"{}\">\n", id, id);
    const std::size_t header = out_.size();
    prefix_ = prefix;
    pass_ = pass;
    groups_.clear();
    const std::vector<VectorItem>& items = drawing.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const VectorItem& item = items[i];
      if (pass == Pass::kPlot && IsSeeThrough(item)) continue;
      if (const auto* begin = std::get_if<VectorGroupBegin>(&item)) {
        // The colours are found now, by scanning ahead, because the group's tag may have to be
        // written before its first marker is reached.
        groups_.push_back({begin->name, GroupColours(drawing, i), false});
      } else if (std::holds_alternative<VectorGroupEnd>(item)) {
        // An end without a begin is ignored. A group in which nothing was drawn never got its
        // opening tag, so it must not get a closing one.
        if (!groups_.empty()) {
          if (groups_.back().open) out_ += "</g>\n";
          groups_.pop_back();
        }
      } else {
        std::visit([&](const auto& it) { Draw(it, drawing); }, item);
      }
    }
    // Groups still on the stack when the items run out are closed here, to keep the XML well
    // formed.
    for (; !groups_.empty(); groups_.pop_back()) {
      if (groups_.back().open) out_ += "</g>\n";
    }
    if (out_.size() == header) {
      out_.resize(start);
    } else {
      out_ += "</g>\n";
    }
  }

 private:
  struct Group {
    std::string name;
    std::optional<MarkColours> colours;
    bool open;
  };

  template <typename... Args>
  void Put(fmt::format_string<Args...> format, Args&&... args) {
    fmt::format_to(std::back_inserter(out_), format, std::forward<Args>(args)...);
  }

  // The first use of a name keeps it, the second gets "-2", the third "-3". A base group with
  // items both under and over the plot is opened once in each of those layers, so its second
  // element is numbered.
  std::string UniqueId(const std::string& name) {
    const int n = ++ids_[name];
    return n == 1 ? name : fmt::format("{}-{}", name, n);
  }

  // The colours of every marker in the group that starts at items[begin],
  // when they are all the same and this pass draws them.
  std::optional<MarkColours> GroupColours(const VectorDrawing& drawing, std::size_t begin) const {
    // This pass draws no markers, so colours on the group would only have to be cancelled again on
    // each box.
    if (pass_ == Pass::kBaseUnder) return std::nullopt;
    std::optional<MarkColours> found;
    int depth = 0;
    for (std::size_t j = begin; j < drawing.Items().size(); ++j) {
      const VectorItem& item = drawing.Items()[j];
      if (std::holds_alternative<VectorGroupBegin>(item)) {
        ++depth;
      } else if (std::holds_alternative<VectorGroupEnd>(item)) {
        if (--depth == 0) break;
      } else if (const auto* marks = std::get_if<VectorMarks>(&item)) {
        const MarkColours colours = ColoursOf(drawing.Figures()[marks->figure]);
        if (found && *found != colours) return std::nullopt;
        found = colours;
      }
    }
    return found;
  }

  // Opens the groups that wait for their first item.
  void OpenGroups() {
    // Goes from the outermost group inwards, so that the tags nest as the drawing does. It is
    // called after a Draw's early returns, since a group once opened stays in the file.
    for (Group& g : groups_) {
      if (g.open) continue;
      Put("<g id=\"{}\" inkscape:label=\"{}\"", UniqueId(g.name), g.name);
      if (g.colours) Put(" fill=\"{}\" stroke=\"{}\"", g.colours->fill, g.colours->stroke);
      out_ += ">\n";
      g.open = true;
    }
  }

  // Inside a group that sets the markers' rim, a filled shape or a text
  // must not take it.
  std::string_view NoStroke() const { return Inherited() ? " stroke=\"none\"" : ""; }

  // The colours a use inherits from its groups.
  std::optional<MarkColours> Inherited() const {
    // The innermost group with colours decides, as in SVG's own inheritance; groups without any
    // pass on those around them.
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) {
      if (it->colours) return it->colours;
    }
    return std::nullopt;
  }

  void Draw(const VectorPath& path, const VectorDrawing&) {
    if (pass_ == Pass::kBaseUnder) return;
    std::string d;
    for (std::size_t s = 0; s < path.starts.size(); ++s) {
      ForEachSubpathPoint(path, s, kDecimals, [&d](VectorPoint p, bool first) {
        if (first) d += 'M';
        PutNumber(d, p.x, kDecimals);
        PutNumber(d, p.y, kDecimals);
        // One L is enough for a subpath: the pairs of numbers that follow it are read as further
        // line ends.
        if (first) d += 'L';
      });
    }
    if (d.empty()) return;
    d.pop_back();
    OpenGroups();
    out_ += "<path d=\"";
    out_ += d;
    // A pen width of 0 is drawn one pixel wide, because a stroke width of 0 shows nothing in SVG.
    Put("\" fill=\"none\" stroke=\"{}\" stroke-width=\"{}\" stroke-linejoin=\"round\"",
        HexColor(path.pen.color), std::max(path.pen.width, 1));
    if (path.pen.style == PenStyle::kDot) out_ += " stroke-dasharray=\"2 2\"";
    out_ += "/>\n";
  }

  void Box(int x, int y, int width, int height, Color color) {
    OpenGroups();
    Put("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"{}/>\n", x, y, width, height,
        HexColor(color), NoStroke());
  }

  void Draw(const VectorFill& fill, const VectorDrawing&) {
    if (pass_ == Pass::kBaseOver) return;
    Box(fill.x1, fill.y1, fill.x2 - fill.x1, fill.y2 - fill.y1, fill.color);
  }

  // Under the plot a base text leaves its box, over it its letters.
  void Draw(const VectorText& text, const VectorDrawing&) {
    // A white box in the plot counts as see-through and is left out, or it would hide the base map
    // beneath it. The mask ignores the top byte of the colour.
    const bool box = text.width > 0 && !(pass_ == Pass::kPlot && (text.back & 0xFFFFFF) == kWhite);
    if (box && pass_ != Pass::kBaseOver) Box(text.x, text.y, text.width, text.height, text.back);
    if (pass_ == Pass::kBaseUnder) return;
    const TextLayout layout = LayOutText(text.font, text.text);
    const double baseline = text.y + layout.ascent;
    if (options_.text_as_paths) {
      std::string d;
      for (const PlacedGlyph& g : layout.glyphs) {
        if (g.face < 0) continue;
        AppendGlyphOutline(d, layout.faces[static_cast<std::size_t>(g.face)], g.index,
                           layout.pixel_size, text.x + g.x, baseline);
      }
      if (d.empty()) return;
      OpenGroups();
      Put("<path d=\"{}\" fill=\"{}\"{}/>\n", d, HexColor(text.font.color), NoStroke());
      return;
    }
    // Runs of glyphs of one face, each placed where the layout starts it.
    struct Run {
      int face;
      int x;
      std::string chars;
    };
    std::vector<Run> runs;
    for (const PlacedGlyph& g : layout.glyphs) {
      const std::string_view ch(layout.text.data() + g.text_begin, g.text_end - g.text_begin);
      // Control characters cannot stand in XML; they draw nothing anyway.
      if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x20) continue;
      // A new run starts where the face changes. Because its x comes from the layout, glyph widths
      // that differ in a viewer's font do not shift the runs after it.
      if (runs.empty() || runs.back().face != g.face) runs.push_back({g.face, text.x + g.x, {}});
      AppendMarkupEscaped(runs.back().chars, ch);
    }
    if (runs.empty()) return;
    const auto family_of = [&](int face) {
      return FamilyList(face >= 0 ? layout.faces[static_cast<std::size_t>(face)].family
                                  : std::string("sans-serif"));
    };
    OpenGroups();
    Put("<text xml:space=\"preserve\" x=\"{}\" y=\"{}\" font-family=\"{}\" font-size=\"{}\" "
        "fill=\"{}\"{}{}{}>",
        runs.front().x, baseline, family_of(runs.front().face), layout.pixel_size,
        HexColor(text.font.color), NoStroke(), text.font.bold ? " font-weight=\"bold\"" : "",
        text.font.italic ? " font-style=\"italic\"" : "");
    out_ += runs.front().chars;
    for (std::size_t i = 1; i < runs.size(); ++i) {
      Put("<tspan x=\"{}\"", runs[i].x);
      // Compared with the first run and not the previous one, since a tspan inherits from the text
      // element: with faces A, B, A only the second run needs a family.
      if (runs[i].face != runs.front().face) Put(" font-family=\"{}\"", family_of(runs[i].face));
      out_ += '>';
      out_ += runs[i].chars;
      out_ += "</tspan>";
    }
    out_ += "</text>\n";
  }

  void Draw(const VectorMarks& marks, const VectorDrawing& drawing) {
    if (pass_ == Pass::kBaseUnder) return;
    OpenGroups();
    const MarkColours colours = ColoursOf(drawing.Figures()[marks.figure]);
    const std::optional<MarkColours> inherited = Inherited();
    std::string own;
    // Colours go on each use only where no group carries them or the group's differ; an empty
    // optional compares as different.
    if (inherited != colours)
      own = fmt::format(" fill=\"{}\" stroke=\"{}\"", colours.fill, colours.stroke);
    for (const Point& c : marks.centres) {
      Put("<use xlink:href=\"#{}figure-{}\" x=\"{}\" y=\"{}\"{}/>\n", prefix_, marks.figure + 1,
          c.x, c.y, own);
    }
  }

  void Draw(const VectorPicture& picture, const VectorDrawing&) {
    if (pass_ == Pass::kBaseOver) return;
    const Raster& r = *picture.picture;
    if (r.Empty()) return;
    OpenGroups();
    Put("<image x=\"0\" y=\"0\" width=\"{}\" height=\"{}\" preserveAspectRatio=\"none\" "
        "style=\"image-rendering:pixelated\" xlink:href=\"data:image/png;base64,",
        r.Width(), r.Height());
    out_ += Base64(PngBytes(r));
    out_ += "\"/>\n";
  }

  // Layer handles both group items before it visits, but std::visit needs a Draw that compiles for
  // every type in the variant.
  void Draw(const VectorGroupBegin&, const VectorDrawing&) {}
  void Draw(const VectorGroupEnd&, const VectorDrawing&) {}

  // Path coordinates in sheet pixels to a hundredth (1/30000 inch).
  static constexpr int kDecimals = 2;

  std::string& out_;
  const SvgOptions& options_;
  std::map<std::string, int> ids_;
  std::vector<Group> groups_;
  std::string_view prefix_;
  Pass pass_ = Pass::kPlot;
};

}  // namespace

std::string SvgDocument(const VectorDrawing& base, const VectorDrawing& plot,
                        const SvgOptions& options) {
  std::string out;
  // Page, scale and view box come from the base drawing alone; the plot is laid over it in the
  // same pixel coordinates.
  const PrintPage page = PageOrSheet(options.page, base.Width(), base.Height());
  // The view box is the page in sheet pixels, the sheet's corner at (0, 0);
  // the page that is the sheet is exactly its pixels, any other is given to
  // a thousandth of a pixel.
  const auto number = [](double v) {
    // The cast also turns -0.0, which negating a zero margin gives, into a plain "0".
    return v == std::round(v) ? fmt::format("{}", static_cast<long long>(v))
                              : fmt::format("{:.3f}", v);
  };
  // Sheet pixels per millimetre each way. A sheet 1000 px and 100 mm wide gives 10, so a left
  // margin of 55 mm starts the view box at x = -550, and a 210 mm page makes it 2100 wide.
  const double across = base.Width() / page.sheet_width_mm;
  const double down = base.Height() / page.sheet_height_mm;
  const std::string left = number(-page.left_mm * across), top = number(-page.top_mm * down);
  // The ratio of page to sheet is taken before multiplying: where the two are equal it is exactly
  // 1 and the pixel count stays whole, which going through `across` could miss by a rounding
  // error.
  fmt::format_to(std::back_inserter(out),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                 "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                 "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" "
                 "width=\"{:.3f}mm\" height=\"{:.3f}mm\" viewBox=\"{} {} {} {}\">\n",
                 page.width_mm, page.height_mm, left, top,
                 number(base.Width() * (page.width_mm / page.sheet_width_mm)),
                 number(base.Height() * (page.height_mm / page.sheet_height_mm)));
  SvgBuilder builder(out, options);
  out += "<defs>\n";
  // Both drawings number their figures from 1, so the prefix keeps base-figure-1 apart from
  // figure-1.
  builder.Defs(base, "base-");
  builder.Defs(plot, "");
  out += "</defs>\n";
  fmt::format_to(std::back_inserter(out),
                 "<rect id=\"paper\" x=\"{}\" y=\"{}\" width=\"100%\" height=\"100%\" "
                 "fill=\"#ffffff\"/>\n",
                 left, top);
  builder.Layer(base, "base-fills", "base-", Pass::kBaseUnder);
  builder.Layer(plot, "plot-layer", "", Pass::kPlot);
  builder.Layer(base, "base-layer", "base-", Pass::kBaseOver);
  out += "</svg>\n";
  return out;
}

void WriteSvg(const VectorDrawing& base, const VectorDrawing& plot, const std::string& path,
              const SvgOptions& options) {
  // The whole text is built before the write begins, so an exception while building it leaves
  // `path` untouched.
  WriteFileAtomically(path, SvgDocument(base, plot, options));
}

}  // namespace zelkov
