#pragma once
#include <memory>
#include <string>

#include "draw/vector_drawing.h"

namespace zelkov {

// The texts and pictures of a PDF sheet, drawn by cairo, which embeds the
// faces the raster draws with as subsets: a document of pages of the sheet's
// size (in sheet pixels at 300 dpi), each holding the texts and pictures
// that come together in drawing order, so that a page placed as a form
// where they stood draws them in their place between the other shapes.
class PdfTextPages {
 public:
  PdfTextPages(int width, int height);
  ~PdfTextPages();
  PdfTextPages(const PdfTextPages&) = delete;
  PdfTextPages& operator=(const PdfTextPages&) = delete;

  // A text with its box unless `box` is false.
  void Text(const VectorText& text, bool box);
  void Picture(const VectorPicture& picture);

  // Whether anything was drawn on the current page.
  bool PageUsed() const { return used_; }
  // The index of the current page, then a new page (when it was used).
  int EndPage();
  // Pages ended so far.
  int PagesDone() const { return page_; }

  // The document's bytes; nothing may be drawn after.
  std::string Finish();

 private:
  struct Cairo;
  std::unique_ptr<Cairo> cairo_;
  int page_ = 0;
  bool used_ = false;
};

}  // namespace zelkov
