#include "export/pdf_writer.h"

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

#include "draw/figure_stamps.h"
#include "draw/vector_shapes.h"
#include "export/pdf_assembly.h"
#include "export/pdf_content.h"
#include "export/pdf_text_pages.h"

namespace zelkov {
namespace {

constexpr double kPointsPerPixel = 72.0 / kVectorDpi;
// Sheet pixels to a thousandth, colours to the 1/255 steps they hold.
constexpr int kPixelDecimals = 3;
constexpr int kColorDecimals = 4;
// Markers and polyline points a piece of content holds: enough pieces for
// every core on a large sheet, each large enough to compress well.
constexpr std::size_t kMarksPerPiece = 8192;
constexpr std::size_t kPointsPerPiece = 16384;
// zlib level of the content: the file grows by a few percent over level 6
// and takes half the time.
constexpr int kContentLevel = 3;

// The kappa of a quarter ellipse drawn as one cubic Bézier curve.
constexpr double kKappa = 4 * (std::numbers::sqrt2 - 1) / 3;

void PutColor(std::string& out, Color c, const char* op) {
  PutNumber(out, (c & 0xFF) / 255.0, kColorDecimals);
  PutNumber(out, ((c >> 8) & 0xFF) / 255.0, kColorDecimals);
  PutNumber(out, ((c >> 16) & 0xFF) / 255.0, kColorDecimals);
  out += op;
  out += '\n';
}

void PutPoint(std::string& out, double x, double y, const char* op) {
  PutNumber(out, x, kPixelDecimals);
  PutNumber(out, y, kPixelDecimals);
  out += op;
  out += '\n';
}

// The path of one marker figure around its origin, the top left corner of
// its centre pixel, filled and rimmed (or stroked alone).
std::string MarkerContent(const Figure& figure) {
  const FigureShape shape = ShapeOf(figure);
  std::string out;
  out += figure.kind == Figure::kStrokes ? "2 w 0 J 1 j [] 0 d\n" : "1 w 0 J 1 j [] 0 d\n";
  if (figure.kind != Figure::kStrokes) PutColor(out, figure.fill, "rg");
  PutColor(out, figure.rim, "RG");
  switch (shape.kind) {
    case Figure::kEllipse: {
      const double cx = shape.centre.x, cy = shape.centre.y, rx = shape.rx, ry = shape.ry;
      const double kx = kKappa * rx, ky = kKappa * ry;
      PutPoint(out, cx + rx, cy, "m");
      const double curves[4][6] = {{cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry},
                                   {cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy},
                                   {cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry},
                                   {cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy}};
      for (const auto& c : curves) {
        for (const double v : c) PutNumber(out, v, kPixelDecimals);
        out += "c\n";
      }
      out += "b\n";
      break;
    }
    case Figure::kBox:
      for (const double v : {shape.corner.x, shape.corner.y, shape.width, shape.height}) {
        PutNumber(out, v, kPixelDecimals);
      }
      out += "re b\n";
      break;
    case Figure::kPolygon:
      for (std::size_t i = 0; i < shape.points.size(); ++i) {
        PutPoint(out, shape.points[i].x, shape.points[i].y, i == 0 ? "m" : "l");
      }
      out += "b\n";
      break;
    case Figure::kStrokes:
      for (std::size_t i = 0; i + 1 < shape.points.size(); i += 2) {
        PutPoint(out, shape.points[i].x, shape.points[i].y, "m");
        PutPoint(out, shape.points[i + 1].x, shape.points[i + 1].y, "l");
      }
      out += "S\n";
      break;
  }
  return out;
}

// Writes the items of the drawings as content: shapes straight into the
// content stream in sheet pixels, texts and pictures onto the text pages,
// each stretch of them placed as the page's form where it stood.
class PageWriter {
 public:
  PageWriter(PdfTextPages& pages, int height) : pages_(pages), height_(height) {}

  // The items of `drawing` onto `content`; its marker figures are the forms
  // `prefix`1, `prefix`2, ... With `white_see_through`, white fills and text
  // boxes are left out.
  void Paint(const VectorDrawing& drawing, PdfContent& content, const std::string& prefix,
             bool white_see_through) {
    content_ = &content;
    prefix_ = &prefix;
    see_through_ = white_see_through;
    for (const VectorItem& item : drawing.Items()) {
      if (white_see_through && IsSeeThrough(item)) continue;
      std::visit([&](const auto& it) { Draw(it); }, item);
    }
    PlaceTextPage();
    LeavePixels();
  }

 private:
  // Sheet pixels, y down, for the shapes; the text pages are placed in the
  // page's own coordinates.
  void EnterPixels() {
    PlaceTextPage();
    if (in_pixels_) return;
    std::string& out = content_->Text();
    out += "q ";
    PutNumber(out, kPointsPerPixel, 6);
    out += "0 0 ";
    PutNumber(out, -kPointsPerPixel, 6);
    out += "0 ";
    PutNumber(out, height_ * kPointsPerPixel, 6);
    out += "cm 0 J 1 j\n";
    in_pixels_ = true;
  }
  void LeavePixels() {
    if (!in_pixels_) return;
    content_->Text() += "Q\n";
    in_pixels_ = false;
  }
  void PlaceTextPage() {
    if (!pages_.PageUsed()) return;
    LeavePixels();
    std::string& out = content_->Text();
    out += "/T";
    out += std::to_string(pages_.EndPage());
    out += " Do\n";
  }

  void Draw(const VectorPath& path) {
    EnterPixels();
    std::string& out = content_->Text();
    PutColor(out, path.pen.color, "RG");
    PutInt(out, std::max(path.pen.width, 1));
    out += path.pen.style == PenStyle::kDot ? "w [2 2] 0 d\n" : "w [] 0 d\n";
    const bool multiply = path.pen.mode == PenMode::kMask;
    if (multiply) out += "/Gm gs\n";
    // Pieces of whole subpaths.
    const std::size_t subpaths = path.starts.size();
    const auto end_of = [&](std::size_t s) {
      return s + 1 < subpaths ? path.starts[s + 1] : path.points.size();
    };
    for (std::size_t first = 0; first < subpaths;) {
      std::size_t last = first;
      std::size_t points = 0;
      while (last < subpaths && (points == 0 || points < kPointsPerPiece)) {
        points += end_of(last) - path.starts[last];
        ++last;
      }
      const auto write = [&path, first, last](std::string& text, PdfPiece* piece) {
        for (std::size_t s = first; s < last; ++s) {
          if (piece) piece->Spill();
          const std::size_t end =
              s + 1 < path.starts.size() ? path.starts[s + 1] : path.points.size();
          if (end - path.starts[s] < 2) continue;
          for (std::size_t i = path.starts[s]; i < end; ++i) {
            const VectorPoint p = PixelCentre(path.points[i]);
            PutPoint(text, p.x, p.y, i == path.starts[s] ? "m" : "l");
          }
        }
      };
      if (points >= kPointsPerPiece / 4) {
        content_->Later([write](PdfPiece& piece) { write(piece.Text(), &piece); });
      } else {
        write(content_->Text(), nullptr);
      }
      first = last;
    }
    content_->Text() += multiply ? "S /Gn gs\n" : "S\n";
  }

  void Draw(const VectorFill& fill) {
    EnterPixels();
    std::string& out = content_->Text();
    PutColor(out, fill.color, "rg");
    for (const int v : {fill.x1, fill.y1, fill.x2 - fill.x1, fill.y2 - fill.y1}) PutInt(out, v);
    out += "re f\n";
  }

  void Draw(const VectorText& text) {
    const bool box = !(see_through_ && (text.back & 0xFFFFFF) == kWhite) && text.width > 0;
    LeavePixels();
    pages_.Text(text, box);
  }

  void Draw(const VectorPicture& picture) {
    LeavePixels();
    pages_.Picture(picture);
  }

  // Each marker places its figure's form at its centre, in drawing order,
  // as the raster draws them one after another.
  void Draw(const VectorMarks& marks) {
    EnterPixels();
    const std::string name = *prefix_ + std::to_string(marks.figure + 1);
    for (std::size_t first = 0; first < marks.centres.size(); first += kMarksPerPiece) {
      const std::size_t end = std::min(marks.centres.size(), first + kMarksPerPiece);
      content_->Later([&marks, name, first, end](PdfPiece& piece) {
        for (std::size_t i = first; i < end; ++i) {
          piece.Spill();
          std::string& text = piece.Text();
          text += "q 1 0 0 1 ";
          PutInt(text, marks.centres[i].x);
          PutInt(text, marks.centres[i].y);
          text += "cm ";
          text += name;
          text += " Do Q\n";
        }
      });
    }
  }

  void Draw(const VectorGroupBegin&) {}
  void Draw(const VectorGroupEnd&) {}

  PdfTextPages& pages_;
  int height_;
  PdfContent* content_ = nullptr;
  const std::string* prefix_ = nullptr;
  bool see_through_ = false;
  bool in_pixels_ = false;
};

void AddMarkerForms(const VectorDrawing& drawing, const std::string& prefix,
                    std::vector<PdfForm>& forms) {
  for (std::size_t i = 0; i < drawing.Figures().size(); ++i) {
    const Figure& figure = drawing.Figures()[i];
    const double reach = FigureExtent(figure) + 2;
    forms.push_back({prefix + std::to_string(i + 1),
                     MarkerContent(figure),
                     {-reach, -reach, reach + 1, reach + 1}});
  }
}

}  // namespace

void WritePdf(const VectorDrawing& base, const VectorDrawing& plot, const std::string& path) {
  PdfTextPages pages(base.Width(), base.Height());
  PageWriter writer(pages, base.Height());
  PdfSheet sheet;
  sheet.width = base.Width() * kPointsPerPixel;
  sheet.height = base.Height() * kPointsPerPixel;
  const std::string base_prefix = "/Mb", plot_prefix = "/M";
  AddMarkerForms(base, base_prefix, sheet.forms);
  AddMarkerForms(plot, plot_prefix, sheet.forms);

  PdfContent page, group;
  writer.Paint(base, page, base_prefix, false);
  // The plot layer multiplied over the base: its white lets the base
  // through and a dark line below stays dark, as the layers merge on a
  // raster.
  writer.Paint(plot, group, plot_prefix, true);
  page.Text() += "q /Gm gs /Plot Do Q\n";
  sheet.content = page.Deflate(kContentLevel);
  sheet.group = group.Deflate(kContentLevel);
  sheet.text_pages = pages.PagesDone();
  sheet.text_document = pages.Finish();
  WritePdfSheet(sheet, path);
}

}  // namespace zelkov
