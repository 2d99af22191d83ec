#pragma once
#include <array>
#include <ostream>
#include <streambuf>

#include "platform/atomic_file.h"

namespace zelkov {

// An output stream onto an AtomicFile, for writers that take a std::ostream.
// A write that fails throws the AtomicFile's UserError out of the stream
// operation that made it; flush() hands all that was written to the file,
// whose Commit() then puts it in place.
class AtomicFileStream : public std::ostream {
 public:
  explicit AtomicFileStream(AtomicFile& file);

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(AtomicFile& file);

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    void Drain();

    AtomicFile& file_;
    std::array<char, 1 << 16> bytes_;
  };

  Buffer buffer_;
};

}  // namespace zelkov
