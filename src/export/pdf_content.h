#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "export/vector_numbers.h"

namespace zelkov {

// Where a piece's text is written on a worker thread: Text() to append to,
// and Spill() now and then, which hands what it holds to the compressor once
// there is enough of it, so a piece's whole text never exists at once.
class PdfPiece {
 public:
  virtual ~PdfPiece() = default;
  std::string& Text() { return text_; }
  void Spill() {
    if (text_.size() >= kSpillBytes) Compress();
  }

 protected:
  static constexpr std::size_t kSpillBytes = std::size_t{1} << 15;
  virtual void Compress() = 0;
  std::string text_;
};

// A content stream compressed as one zlib stream, in parts.
class DeflatedContent {
 public:
  DeflatedContent() = default;
  DeflatedContent(int level, std::vector<std::vector<std::uint8_t>> parts, std::uint32_t adler);
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // Hands the stream's bytes to `write` in order.
  void WriteTo(const std::function<void(const std::uint8_t*, std::size_t)>& write) const;

 private:
  int level_ = 6;
  std::vector<std::vector<std::uint8_t>> parts_;
  std::uint32_t adler_ = 1;
  std::size_t size_ = 0;
};

// A content stream made in pieces: text written now, and pieces whose text
// is made later on a worker thread (the markers of a long run, a long
// polyline). Deflate makes the pieces' text and compresses them on all cores
// into one zlib stream, each piece as it is made.
class PdfContent {
 public:
  // The text at the end of the stream, to append to now.
  std::string& Text();
  // A piece whose text `make` writes, on any thread, after everything this
  // content holds now and before what comes next. What it reads must live
  // until Deflate returns.
  void Later(std::function<void(PdfPiece&)> make);
  bool Empty() const;

  // The stream compressed at zlib `level` (1-9).
  DeflatedContent Deflate(int level);

 private:
  struct Piece {
    std::string text;
    std::function<void(PdfPiece&)> make;
  };
  std::vector<Piece> pieces_;
};

}  // namespace zelkov
