#pragma once
#include <string>
#include <vector>

#include "export/pdf_content.h"

namespace zelkov {

// A form of the sheet's own drawing: its name in the page's resources
// ("/M1"), its content stream (not compressed) and its box.
struct PdfForm {
  std::string name;
  std::string content;
  double box[4];
};

// What a PDF sheet is made of: the document of text pages (PdfTextPages),
// of which the first `text_pages` are placed as forms "/T0", "/T1", ...;
// the page's content stream, compressed as one zlib stream; and the forms it
// places. With `black_k` the text pages' black is made pure K as the
// content's is.
struct PdfSheet {
  std::string text_document;
  int text_pages = 0;
  double width = 0, height = 0;  // of the page in points
  DeflatedContent content;
  std::vector<PdfForm> forms;
  bool black_k = false;
};

// Puts the sheet together as a one-page PDF: the text pages' document with
// its first page taken for the sheet, the other pages turned into forms and
// dropped, and everything else the sheet's; the fonts and file structure
// stay cairo's. The file is written through an AtomicFile; a failure throws
// UserError naming `path`.
void WritePdfSheet(const PdfSheet& sheet, const std::string& path);

}  // namespace zelkov
