/*
 * Draws texts and pictures onto a cairo PDF surface whose output collects in a string in memory.
 * Drawing marks the current page as used, and EndPage closes only a used page, so the indexes it
 * returns for used pages match the pages of the document. Cairo keeps errors in its context and
 * surface, so the drawing calls leave them there and Finish turns them into a UserError.
 */
#include "export/pdf_text_pages.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <utility>
#include <vector>

#include "draw/text_render.h"
#include "draw/vector_shapes.h"
#include "platform/error.h"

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

// Color holds red in its lowest byte: 0x0000FF gives (1, 0, 0).
void SetColor(cairo_t* cr, Color c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       ((c >> 16) & 0xFF) / 255.0);
}

// Faces for cairo, opened from the files the raster's text engine chose.
class FaceCache {
 public:
  cairo_font_face_t* Get(const TextFace& face) {
    // The face index and the two style flags share one integer: index 1, emboldened and not
    // oblique, gives 4 + 2 + 0 = 6.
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

// Cairo calls this as it produces output, with the string's address as the closure, so the string
// must stay in place while the surface lives.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Members are destroyed in reverse order, so the context and surface go before `bytes`, which the
// surface may still write to as it closes.
struct PdfTextPages::Cairo {
  std::string bytes;
  CairoPtr<cairo_surface_t> surface;
  CairoPtr<cairo_t> cr;
  FaceCache faces;
};

PdfTextPages::PdfTextPages(int width, int height) : cairo_(std::make_unique<Cairo>()) {
  cairo_->surface.reset(cairo_pdf_surface_create_for_stream(
      AppendBytes, &cairo_->bytes, width * kPointsPerPixel, height * kPointsPerPixel));
  cairo_pdf_surface_set_metadata(cairo_->surface.get(), CAIRO_PDF_METADATA_CREATOR, "Zelkov_M");
  cairo_->cr.reset(cairo_create(cairo_->surface.get()));
  cairo_t* cr = cairo_->cr.get();
  // From here on drawing is in sheet pixels: at 300 dpi one is 0.24 points, so a width of 2480
  // becomes 595.2.
  cairo_scale(cr, kPointsPerPixel, kPointsPerPixel);
  cairo_font_options_t* options = cairo_font_options_create();
  // Without hinting, outlines and metrics aren't fitted to a device grid, which a scalable page
  // doesn't have.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

PdfTextPages::~PdfTextPages() = default;

void PdfTextPages::Text(const VectorText& text, bool box) {
  cairo_t* cr = cairo_->cr.get();
  used_ = true;
  if (box && text.width > 0) {
    cairo_rectangle(cr, text.x, text.y, text.width, text.height);
    SetColor(cr, text.back);
    cairo_fill(cr);
  }
  const TextLayout layout = LayOutText(text.font, text.text);
  SetColor(cr, text.font.color);
  cairo_set_font_size(cr, layout.pixel_size);
  const double baseline = text.y + layout.ascent;
  // One run per stretch of glyphs from the same face.
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  for (std::size_t first = 0; first < layout.glyphs.size();) {
    const int face = layout.glyphs[first].face;
    std::size_t last = first;
    while (last < layout.glyphs.size() && layout.glyphs[last].face == face) ++last;
    // Glyphs with a negative face index are skipped, but `first` still moves past them.
    if (face >= 0) {
      cairo_set_font_face(cr, cairo_->faces.Get(layout.faces[static_cast<std::size_t>(face)]));
      glyphs.clear();
      clusters.clear();
      for (std::size_t i = first; i < last; ++i) {
        const PlacedGlyph& g = layout.glyphs[i];
        glyphs.push_back({g.index, static_cast<double>(text.x + g.x), baseline});
        // Each glyph is a cluster of its own, which ties it to its bytes of the text for searching
        // and copying. The byte counts must add up to the length passed below, or cairo sets an
        // error on the context.
        clusters.push_back({static_cast<int>(g.text_end - g.text_begin), 1});
      }
      const std::uint32_t begin = layout.glyphs[first].text_begin;
      const std::uint32_t end = layout.glyphs[last - 1].text_end;
      cairo_show_text_glyphs(cr, layout.text.data() + begin, static_cast<int>(end - begin),
                             glyphs.data(), static_cast<int>(glyphs.size()), clusters.data(),
                             static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
    }
    first = last;
  }
}

void PdfTextPages::Picture(const VectorPicture& picture) {
  const Raster& r = *picture.picture;
  // An empty picture draws nothing and leaves the page's used state as it was.
  if (r.Empty()) return;
  used_ = true;
  cairo_t* cr = cairo_->cr.get();
  CairoPtr<cairo_surface_t> image(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.Width(), r.Height()));
  cairo_surface_flush(image.get());
  unsigned char* data = cairo_image_surface_get_data(image.get());
  if (!data) throw UserError("PDF: no memory for a picture of the sheet");
  const int stride = cairo_image_surface_get_stride(image.get());
  for (int y = 0; y < r.Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    const Color* from = r.Row(y);
    for (int x = 0; x < r.Width(); ++x) {
      const Color c = from[x];
      // Swaps red and blue for cairo's RGB24, which has red in the higher byte: 0x112233 becomes
      // 0x332211.
      row[x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
  }
  cairo_surface_mark_dirty(image.get());
  cairo_set_source_surface(cr, image.get(), 0, 0);
  // Picture pixels keep hard edges when a reader scales them, rather than being blended with their
  // neighbours.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
}

int PdfTextPages::EndPage() {
  // For an unused page this is the index the next used page will get.
  const int page = page_;
  if (used_) {
    cairo_show_page(cairo_->cr.get());
    ++page_;
    used_ = false;
  }
  return page;
}

std::string PdfTextPages::Finish() {
  // The context's status is read before the context is released; finishing the surface then writes
  // the rest of the document into `bytes`.
  const cairo_status_t status = cairo_status(cairo_->cr.get());
  cairo_->cr.reset();
  cairo_surface_finish(cairo_->surface.get());
  const cairo_status_t finished = cairo_surface_status(cairo_->surface.get());
  if (status != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
    throw UserError(std::string("PDF: ") +
                    cairo_status_to_string(status != CAIRO_STATUS_SUCCESS ? status : finished));
  }
  cairo_->surface.reset();
  return std::move(cairo_->bytes);
}

}  // namespace zelkov
