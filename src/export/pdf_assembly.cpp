/*
 * Builds a one-page PDF out of a PDF of text pages and drawing content supplied by the caller.
 * WritePdfSheet parses the text document from memory, Assemble turns its leading pages into form
 * XObjects and puts a new page in place of the old ones, and QPDFWriter streams the result through
 * FilePipe into an AtomicFile. Much of the data is read only while the writer runs, so the sheet
 * passed in must stay unchanged until then. Commit comes last, after the writer has finished.
 */
#include "export/pdf_assembly.h"

#include <exception>
#include <memory>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/error.h"

namespace zelkov {
namespace {

using Handle = QPDFObjectHandle;

// qpdf's output, straight into the temporary file.
class FilePipe final : public Pipeline {
 public:
  explicit FilePipe(AtomicFile& file) : Pipeline("sheet file", nullptr), file_(file) {}
  void write(unsigned char const* data, size_t length) override { file_.Write(data, length); }
  // Nothing to flush here: WritePdfSheet commits the file itself once the writer has returned.
  void finish() override {}

 private:
  AtomicFile& file_;
};

// Rewrites the black that cairo writes as RGB ("0 0 0 rg", "0 0 0 RG") as
// pure K; every other token passes as it is.
class BlackToK final : public QPDFObjectHandle::TokenFilter {
 public:
  // Numbers and the spaces after them are held back until the operator that uses them is known.
  // For "0 0 0 rg" the buffer has three numbers, all zero, and is replaced whole; "0 0 0.5 rg" has
  // only two zeros, so it is written out unchanged ahead of its operator.
  void handleToken(QPDFTokenizer::Token const& token) override {
    const auto type = token.getType();
    if (type == QPDFTokenizer::tt_integer || type == QPDFTokenizer::tt_real) {
      numbers_.push_back(token);
      // Compared by value, so 0, 0.0 and -0 count alike.
      zeros_ += std::stod(token.getValue()) == 0;
      return;
    }
    if (type == QPDFTokenizer::tt_space && !numbers_.empty()) {
      numbers_.push_back(token);
      return;
    }
    const bool rgb = token.isWord("rg") || token.isWord("RG");
    if (rgb && zeros_ == 3 && Count() == 3) {
      write(token.isWord("rg") ? "0 0 0 1 k" : "0 0 0 1 K");
    } else {
      for (const auto& t : numbers_) writeToken(t);
      writeToken(token);
    }
    numbers_.clear();
    zeros_ = 0;
  }
  // Numbers with no operator after them would otherwise be lost at the end of the stream.
  void handleEOF() override {
    for (const auto& t : numbers_) writeToken(t);
    numbers_.clear();
  }

 private:
  int Count() const {
    int n = 0;
    for (const auto& t : numbers_) n += t.getType() != QPDFTokenizer::tt_space;
    return n;
  }
  std::vector<QPDFTokenizer::Token> numbers_;
  int zeros_ = 0;
};

// Rounds to three decimals, so 841.88976 is written as 841.89.
Handle Box(const double (&box)[4]) {
  return Handle::newArray(
      std::vector<Handle>{Handle::newReal(box[0], 3), Handle::newReal(box[1], 3),
                          Handle::newReal(box[2], 3), Handle::newReal(box[3], 3)});
}

// A stream whose compressed bytes qpdf reads from `content` as it writes.
Handle FlateStream(QPDF& pdf, const DeflatedContent& content) {
  // The lambda keeps a reference, so `content` must outlive the writer's run.
  Handle stream = Handle::newStream(&pdf);
  stream.replaceStreamData(
      [&content](Pipeline* out) {
        content.WriteTo(
            [out](const std::uint8_t* data, std::size_t size) { out->write(data, size); });
        out->finish();
      },
      Handle::newName("/FlateDecode"), Handle::newNull());
  return stream;
}

Handle FormDictionary(Handle stream, Handle box, Handle resources) {
  Handle dict = stream.getDict();
  dict.replaceKey("/Type", Handle::newName("/XObject"));
  dict.replaceKey("/Subtype", Handle::newName("/Form"));
  dict.replaceKey("/BBox", box);
  if (!resources.isNull()) dict.replaceKey("/Resources", resources);
  return stream;
}

void Assemble(QPDF& pdf, const PdfSheet& sheet) {
  QPDFPageDocumentHelper document(pdf);
  std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
  // One page is needed even when text_pages is 0, because the sheet's page is copied from the
  // first.
  if (pages.empty() || static_cast<int>(pages.size()) < sheet.text_pages) {
    throw UserError("PDF: the text pages are missing");
  }
  Handle xobjects = Handle::newDictionary();
  for (int i = 0; i < sheet.text_pages; ++i) {
    Handle form = pages[static_cast<std::size_t>(i)].getFormXObjectForPage(false);
    // Drawn straight onto the sheet, as the texts are on a raster.
    form.getDict().removeKey("/Group");
    // Each form gets its own filter, since a filter carries buffered numbers between tokens.
    if (sheet.black_k) form.addTokenFilter(std::make_shared<BlackToK>());
    xobjects.replaceKey("/T" + std::to_string(i), form);
  }
  // The sheet's page is a copy of the first, whose content its form still
  // reads when the file is written; the text pages go.
  QPDFPageObjectHelper sheet_page = pages.front().shallowCopyPage();
  document.addPage(sheet_page, false);
  for (QPDFPageObjectHelper& text_page : pages) document.removePage(text_page);

  for (const PdfForm& form : sheet.forms) {
    // Names share one dictionary with /T0, /T1 and so on; a form with the same name would replace
    // that text page.
    xobjects.replaceKey(form.name, FormDictionary(Handle::newStream(&pdf, form.content),
                                                  Box(form.box), Handle::newNull()));
  }
  Handle resources = Handle::newDictionary();
  resources.replaceKey("/XObject", xobjects);
  Handle page = sheet_page.getObjectHandle();
  page.replaceKey("/MediaBox", Box({0, 0, sheet.width, sheet.height}));
  page.replaceKey("/Contents", FlateStream(pdf, sheet.content));
  page.replaceKey("/Resources", resources);
}

}  // namespace

void WritePdfSheet(const PdfSheet& sheet, const std::string& path) {
  AtomicFile file(path);
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // qpdf does not copy this buffer and reads objects from it on demand.
    pdf.processMemoryFile("text pages", sheet.text_document.data(), sheet.text_document.size());
    Assemble(pdf, sheet);
    FilePipe pipe(file);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&pipe);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
  } catch (const UserError&) {
    // Keeps the message of a UserError as it is; other exceptions are reported through the file.
    throw;
  } catch (const std::exception& e) {
    file.Fail(e.what());
  }
  file.Commit();
}

}  // namespace zelkov
