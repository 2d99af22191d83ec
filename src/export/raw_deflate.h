#pragma once
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelkov {

// Raw deflate (no zlib header or check value) into a growing buffer, for
// streams compressed in pieces on several threads and joined: each piece but
// the last ends on a byte boundary with an empty stored block (Z_SYNC_FLUSH),
// as parallel gzip tools do, and the caller writes ZlibHeader before the
// pieces and the combined Adler-32 after them. `what` names the file kind in
// the UserError a zlib failure throws ("PNG", "PDF").
class RawDeflater {
 public:
  RawDeflater(int level, const char* what);
  ~RawDeflater();
  RawDeflater(const RawDeflater&) = delete;
  RawDeflater& operator=(const RawDeflater&) = delete;

  int Level() const { return level_; }
  // Ready for a new stream at the same level, with the memory of the last.
  void Reset();
  void Prime(const std::uint8_t* data, std::size_t size);
  // Compresses `size` bytes into out[Used() ...], growing `out` as needed.
  void Add(const std::uint8_t* data, std::size_t size, int flush, std::vector<std::uint8_t>& out);
  std::size_t Used() const { return used_; }

 private:
  [[noreturn]] void Fail() const;
  z_stream z_{};
  int level_;
  const char* what_;
  std::size_t used_ = 0;
};

// The two bytes that open a zlib stream of 32 KiB window at `level`, with
// the level hint zlib itself writes.
std::vector<std::uint8_t> ZlibHeader(int level);

}  // namespace zelkov
