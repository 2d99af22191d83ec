#include "export/pdf_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "draw/figure_stamps.h"
#include "draw/vector_shapes.h"
#include "export/pdf_assembly.h"
#include "export/pdf_content.h"
#include "export/pdf_text_pages.h"
#include "export/vector_numbers.h"

namespace zelkov {
namespace {

constexpr double kPointsPerPixel = 72.0 / kVectorDpi;
// Sheet pixels to a hundredth (1/30000 inch), colours to the 1/255 steps
// they hold.
constexpr int kPixelDecimals = 2;
constexpr int kColorDecimals = 4;
// Markers and polyline points a piece of content holds: enough pieces for
// every core on a large sheet, each large enough to compress well.
constexpr std::size_t kMarksPerPiece = 8192;
constexpr std::size_t kPointsPerPiece = 16384;
// zlib level of the content: the A4 sheet of 100,000 points is 2% larger
// than at level 6 (the default sheet 6%) for two thirds of the processor
// time; level 3 was 10% larger for no less time.
constexpr int kContentLevel = 4;

// The kappa of a quarter ellipse drawn as one cubic Bézier curve.
constexpr double kKappa = 4 * (std::numbers::sqrt2 - 1) / 3;

// A stroke ("RG") or fill ("rg") colour; black as pure K with `black_k`.
void PutColor(std::string& out, Color c, const char* op, bool black_k) {
  if (black_k && (c & 0xFFFFFF) == kBlack) {
    out += op[0] == 'R' ? "0 0 0 1 K\n" : "0 0 0 1 k\n";
    return;
  }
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
std::string MarkerContent(const Figure& figure, bool black_k) {
  const FigureShape shape = ShapeOf(figure);
  std::string out;
  out += figure.kind == Figure::kStrokes ? "2 w 0 J 1 j [] 0 d\n" : "1 w 0 J 1 j [] 0 d\n";
  if (figure.kind != Figure::kStrokes) PutColor(out, figure.fill, "rg", black_k);
  PutColor(out, figure.rim, "RG", black_k);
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

// Which of a drawing's items a pass writes. The base drawing is written in
// two passes around the plot drawing, so that no blend is needed: its fills,
// pictures and the boxes of its texts under the plot, its lines, markers and
// texts over it. The plot's white fills and text boxes are see-through.
enum class Pass { kBaseUnder, kPlot, kBaseOver };

// Writes the items of the drawings as content: shapes straight into the
// content stream in sheet pixels, texts and pictures onto the text pages,
// each stretch of them placed as the page's form where it stood.
class PageWriter {
 public:
  PageWriter(PdfTextPages& pages, int height, bool black_k)
      : pages_(pages), height_(height), black_k_(black_k) {}

  // The items of `drawing` that `pass` writes onto `content`; its marker
  // figures are the forms `prefix`1, `prefix`2, ...
  void Paint(const VectorDrawing& drawing, PdfContent& content, const std::string& prefix,
             Pass pass) {
    content_ = &content;
    prefix_ = &prefix;
    pass_ = pass;
    for (const VectorItem& item : drawing.Items()) {
      if (pass == Pass::kPlot && IsSeeThrough(item)) continue;
      std::visit([&](const auto& it) { Draw(it); }, item);
    }
    PlaceTextPage();
    LeavePixels();
  }

 private:
  bool Under() const { return pass_ == Pass::kBaseUnder; }
  bool Over() const { return pass_ == Pass::kBaseOver; }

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
    if (Under()) return;
    EnterPixels();
    std::string& out = content_->Text();
    PutColor(out, path.pen.color, "RG", black_k_);
    PutInt(out, std::max(path.pen.width, 1));
    out += path.pen.style == PenStyle::kDot ? "w [2 2] 0 d\n" : "w [] 0 d\n";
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
          ForEachSubpathPoint(path, s, kPixelDecimals, [&text](VectorPoint p, bool starts) {
            PutPoint(text, p.x, p.y, starts ? "m" : "l");
          });
        }
      };
      if (points >= kPointsPerPiece / 4) {
        content_->Later([write](PdfPiece& piece) { write(piece.Text(), &piece); });
      } else {
        write(content_->Text(), nullptr);
      }
      first = last;
    }
    content_->Text() += "S\n";
  }

  void Fill(int x1, int y1, int x2, int y2, Color color) {
    EnterPixels();
    std::string& out = content_->Text();
    PutColor(out, color, "rg", black_k_);
    for (const int v : {x1, y1, x2 - x1, y2 - y1}) PutInt(out, v);
    out += "re f\n";
  }

  void Draw(const VectorFill& fill) {
    if (Over()) return;
    Fill(fill.x1, fill.y1, fill.x2, fill.y2, fill.color);
  }

  // Under the plot a base text leaves its box, over it its letters.
  void Draw(const VectorText& text) {
    const bool box = text.width > 0 && !(pass_ == Pass::kPlot && (text.back & 0xFFFFFF) == kWhite);
    if (Under()) {
      if (box) Fill(text.x, text.y, text.x + text.width, text.y + text.height, text.back);
      return;
    }
    LeavePixels();
    pages_.Text(text, box && !Over());
  }

  void Draw(const VectorPicture& picture) {
    if (Over()) return;
    LeavePixels();
    pages_.Picture(picture);
  }

  // Each marker places its figure's form at its centre, in drawing order,
  // as the raster draws them one after another.
  void Draw(const VectorMarks& marks) {
    if (Under()) return;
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
  bool black_k_;
  PdfContent* content_ = nullptr;
  const std::string* prefix_ = nullptr;
  Pass pass_ = Pass::kPlot;
  bool in_pixels_ = false;
};

void AddMarkerForms(const VectorDrawing& drawing, const std::string& prefix, bool black_k,
                    std::vector<PdfForm>& forms) {
  for (std::size_t i = 0; i < drawing.Figures().size(); ++i) {
    const Figure& figure = drawing.Figures()[i];
    const double reach = FigureExtent(figure) + 2;
    forms.push_back({prefix + std::to_string(i + 1),
                     MarkerContent(figure, black_k),
                     {-reach, -reach, reach + 1, reach + 1}});
  }
}

}  // namespace

void WritePdf(const VectorDrawing& base, const VectorDrawing& plot, const std::string& path,
              const PdfOptions& options) {
  PdfTextPages pages(base.Width(), base.Height());
  PageWriter writer(pages, base.Height(), options.black_k);
  PdfSheet sheet;
  const PrintPage page_of_sheet = PageOrSheet(options.page, base.Width(), base.Height());
  sheet.width = page_of_sheet.WidthPt();
  sheet.height = page_of_sheet.HeightPt();
  sheet.black_k = options.black_k;
  const std::string base_prefix = "/Mb", plot_prefix = "/M";
  AddMarkerForms(base, base_prefix, options.black_k, sheet.forms);
  AddMarkerForms(plot, plot_prefix, options.black_k, sheet.forms);

  PdfContent page;
  // The content is the sheet at 300 dpi; on a page of another size or with
  // the sheet elsewhere, one transform scales it to its printed size and
  // puts it in its place, clipped to it.
  const double width_pt = base.Width() * kPointsPerPixel,
               height_pt = base.Height() * kPointsPerPixel;
  const bool placed = std::abs(sheet.width - width_pt) > 1e-9 ||
                      std::abs(sheet.height - height_pt) > 1e-9 || page_of_sheet.left_mm != 0 ||
                      page_of_sheet.top_mm != 0;
  if (placed) {
    std::string& out = page.Text();
    const double scale = page_of_sheet.sheet_width_mm * PrintPage::kPointsPerMm / width_pt;
    out += "q ";
    for (const double v :
         {scale, 0.0, 0.0, scale, page_of_sheet.left_mm * PrintPage::kPointsPerMm,
          (page_of_sheet.height_mm - page_of_sheet.top_mm - page_of_sheet.sheet_height_mm) *
              PrintPage::kPointsPerMm}) {
      PutNumber(out, v, 6);
    }
    out += "cm 0 0 ";
    PutNumber(out, width_pt, 6);
    PutNumber(out, height_pt, 6);
    out += "re W n\n";
  }
  writer.Paint(base, page, base_prefix, Pass::kBaseUnder);
  writer.Paint(plot, page, plot_prefix, Pass::kPlot);
  writer.Paint(base, page, base_prefix, Pass::kBaseOver);
  if (placed) page.Text() += "Q\n";
  sheet.content = page.Deflate(kContentLevel);
  sheet.text_pages = pages.PagesDone();
  sheet.text_document = pages.Finish();
  WritePdfSheet(sheet, path);
}

}  // namespace zelkov
