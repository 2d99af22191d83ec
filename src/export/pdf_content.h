#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkov {

// Numbers as a content stream writes them: rounded to `decimals` digits
// after the point (halves to even), trailing zeros dropped, no "-0".
// Followed by a space.
void PutNumber(std::string& out, double value, int decimals);
void PutInt(std::string& out, long long value);

// A content stream made in pieces: text written now, and pieces whose text
// is made later on a worker thread (the markers of a long run, a long
// polyline). Deflate makes the pieces' text and compresses them on all cores
// into one zlib stream, each piece as it is made, so the whole text never
// exists at once.
class PdfContent {
 public:
  // The text at the end of the stream, to append to now.
  std::string& Text();
  // A piece whose text `make` appends to the string it is given, on any
  // thread, after everything this content holds now and before what comes
  // next. What it reads must live until Deflate returns.
  void Later(std::function<void(std::string&)> make);
  bool Empty() const;

  // The stream compressed at zlib `level` (1-9), as one zlib stream.
  std::string Deflate(int level);

 private:
  struct Piece {
    std::string text;
    std::function<void(std::string&)> make;
  };
  std::vector<Piece> pieces_;
};

}  // namespace zelkov
