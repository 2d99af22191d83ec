#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "text/line_reader.h"

namespace zelkov {

// Bytes handed out in pieces of every size from 1 up to `longest` in turn, as
// a pipe may hand them out; it cannot tell its size.
class PieceSource : public ByteSource {
 public:
  PieceSource(std::string bytes, std::size_t longest)
      : bytes_(std::move(bytes)), longest_(longest) {}
  std::size_t Read(char* out, std::size_t size) override {
    const std::size_t n = std::min({size, 1 + step_++ % longest_, bytes_.size() - at_});
    bytes_.copy(out, n, at_);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t longest_;
  std::size_t at_ = 0, step_ = 0;
};

// Bytes handed out as a file hands them out: as many as are asked for.
class WholeSource : public ByteSource {
 public:
  explicit WholeSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(char* out, std::size_t size) override {
    const std::size_t n = bytes_.copy(out, size, at_);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

}  // namespace zelkov
