#include "platform/atomic_stream.h"

#include <cstddef>

namespace zelkov {

AtomicFileStream::AtomicFileStream(AtomicFile& file) : std::ostream(nullptr), buffer_(file) {
  rdbuf(&buffer_);
  // A failed write is rethrown as the AtomicFile's error rather than only
  // marking the stream bad.
  exceptions(std::ios::badbit);
}

AtomicFileStream::Buffer::Buffer(AtomicFile& file) : file_(file) {
  setp(bytes_.data(), bytes_.data() + bytes_.size());
}

void AtomicFileStream::Buffer::Drain() {
  file_.Write(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(bytes_.data(), bytes_.data() + bytes_.size());
}

AtomicFileStream::Buffer::int_type AtomicFileStream::Buffer::overflow(int_type c) {
  Drain();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize AtomicFileStream::Buffer::xsputn(const char* s, std::streamsize n) {
  if (n <= epptr() - pptr()) return std::streambuf::xsputn(s, n);
  // Longer than the room left: what is buffered goes first, then the text
  // itself, uncopied.
  Drain();
  file_.Write(s, static_cast<std::size_t>(n));
  return n;
}

int AtomicFileStream::Buffer::sync() {
  Drain();
  return 0;
}

}  // namespace zelkov
