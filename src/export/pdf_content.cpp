/*
 * Gathers a stream as a list of pieces and compresses them in parallel, one Packer to a piece.
 * Results land in slots chosen by piece index, so the order in which threads finish doesn't
 * matter, and the Adler-32 values are combined afterwards in index order. DeflatedContent keeps
 * the parts apart and adds the zlib header and check only as it writes them.
 */
#include "export/pdf_content.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>

#include "export/raw_deflate.h"
#include "platform/parallel.h"

namespace zelkov {

// A piece with a maker takes no direct text, since Deflate puts held text ahead of what the maker
// writes. The reference lasts only until another piece is added, as the vector may then move its
// strings.
std::string& PdfContent::Text() {
  if (pieces_.empty() || pieces_.back().make) pieces_.emplace_back();
  return pieces_.back().text;
}

void PdfContent::Later(std::function<void(PdfPiece&)> make) {
  pieces_.push_back({std::string(), std::move(make)});
}

bool PdfContent::Empty() const {
  for (const Piece& p : pieces_) {
    if (p.make || !p.text.empty()) return false;
  }
  return true;
}

DeflatedContent::DeflatedContent(int level, std::vector<std::vector<std::uint8_t>> parts,
                                 std::uint32_t adler)
    : level_(level), parts_(std::move(parts)), adler_(adler) {
  // Two bytes of zlib header and four of Adler-32: parts of 100 and 50 bytes give 156.
  size_ = 6;
  for (const auto& p : parts_) size_ += p.size();
}

void DeflatedContent::WriteTo(
    const std::function<void(const std::uint8_t*, std::size_t)>& write) const {
  if (size_ == 0) return;
  const std::vector<std::uint8_t> header = ZlibHeader(level_);
  write(header.data(), header.size());
  for (const auto& p : parts_) {
    if (!p.empty()) write(p.data(), p.size());
  }
  std::uint8_t check[4];
  // The check goes out high byte first: 0x11223344 is written as 11 22 33 44.
  for (int i = 0; i < 4; ++i) check[i] = static_cast<std::uint8_t>(adler_ >> (24 - 8 * i));
  write(check, sizeof check);
}

namespace {

// One piece compressed on the thread that makes it.
class Packer final : public PdfPiece {
 public:
  Packer(int level, bool last) : last_(last) {
    // The thread keeps one compressor for reuse at the same level; a Packer only borrows it, so
    // two must not be in use on one thread at once.
    thread_local std::unique_ptr<RawDeflater> kept;
    if (kept && kept->Level() == level) {
      kept->Reset();
    } else {
      kept = std::make_unique<RawDeflater>(level, "PDF");
    }
    deflater_ = kept.get();
  }

  // The piece's compressed bytes, ending on a byte boundary (or the stream's
  // end when it is the last), its Adler-32 and length.
  std::vector<std::uint8_t> Finish() {
    if (!text_.empty() || last_) Put(last_ ? Z_FINISH : Z_SYNC_FLUSH);
    out_.resize(deflater_->Used());
    return std::move(out_);
  }
  uLong adler() const { return adler_; }
  std::size_t raw() const { return raw_; }

 protected:
  void Compress() override { Put(Z_NO_FLUSH); }

 private:
  void Put(int flush) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text_.data());
    adler_ = adler32_z(adler_, data, text_.size());
    raw_ += text_.size();
    deflater_->Add(data, text_.size(), flush, out_);
    text_.clear();
  }

  RawDeflater* deflater_;
  bool last_;
  std::vector<std::uint8_t> out_;
  uLong adler_ = 1;
  std::size_t raw_ = 0;
};

}  // namespace

DeflatedContent PdfContent::Deflate(int level) {
  // Without pieces, one empty last piece still has to end the stream.
  if (pieces_.empty()) pieces_.emplace_back();
  const int count = static_cast<int>(pieces_.size());
  std::vector<std::vector<std::uint8_t>> parts(pieces_.size());
  // A skipped piece keeps {1, 0}, the Adler-32 and length of no bytes, which leaves the combined
  // value unchanged.
  std::vector<std::pair<uLong, std::size_t>> checks(pieces_.size(), {1, 0});
  ProcessExecutor().RunParallel(count, [&](int i) {
    Piece& piece = pieces_[static_cast<std::size_t>(i)];
    const bool last = i + 1 == count;
    if (!piece.make && piece.text.empty() && !last) return;
    Packer packer(level, last);
    packer.Text() = std::move(piece.text);
    if (piece.make) piece.make(packer);
    parts[static_cast<std::size_t>(i)] = packer.Finish();
    checks[static_cast<std::size_t>(i)] = {packer.adler(), packer.raw()};
  });
  pieces_.clear();
  uLong adler = 1;
  for (const auto& [check, raw] : checks) {
    adler = adler32_combine(adler, check, static_cast<z_off_t>(raw));
  }
  return DeflatedContent(level, std::move(parts), static_cast<std::uint32_t>(adler));
}

}  // namespace zelkov
