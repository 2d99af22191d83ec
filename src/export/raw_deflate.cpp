/*
 * Compresses pieces of data into a vector the caller owns: after Reset and an optional Prime, each
 * Add of a stream must get the same vector, since used_ is an offset into it and the bytes past
 * Used() are only spare room.
 */
#include "export/raw_deflate.h"

#include <algorithm>
#include <string>

#include "platform/error.h"

namespace zelkov {

RawDeflater::RawDeflater(int level, const char* what) : level_(level), what_(what) {
  if (deflateInit2(&z_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw UserError(std::string(what_) + ": zlib could not start compressing");
  }
}

RawDeflater::~RawDeflater() { deflateEnd(&z_); }

void RawDeflater::Reset() {
  if (deflateReset(&z_) != Z_OK) Fail();
  used_ = 0;
}

void RawDeflater::Prime(const std::uint8_t* data, std::size_t size) {
  if (deflateSetDictionary(&z_, data, static_cast<uInt>(size)) != Z_OK) Fail();
}

void RawDeflater::Add(const std::uint8_t* data, std::size_t size, int flush,
                      std::vector<std::uint8_t>& out) {
  z_.next_in = const_cast<Bytef*>(data);
  z_.avail_in = static_cast<uInt>(size);
  // A full buffer may mean that output is still pending, so the loop runs until some room is left
  // over. A call that finds nothing more to do returns Z_BUF_ERROR, which is harmless here.
  do {
    if (out.size() - used_ < 4096) out.resize(std::max<std::size_t>(2 * out.size(), 1 << 16));
    z_.next_out = out.data() + used_;
    z_.avail_out = static_cast<uInt>(out.size() - used_);
    const int status = deflate(&z_, flush);
    if (status == Z_STREAM_ERROR) Fail();
    used_ = out.size() - z_.avail_out;
  } while (z_.avail_out == 0 || z_.avail_in > 0);
}

void RawDeflater::Fail() const {
  throw UserError(std::string(what_) + ": zlib failed while compressing");
}

std::vector<std::uint8_t> ZlibHeader(int level) {
  const unsigned hint = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  const unsigned cmf = 0x78;
  unsigned flg = hint << 6;
  // Makes cmf * 256 + flg a multiple of 31, which zlib readers check: at level 6, 30720 + 128
  // leaves 3, so 28 is added and flg becomes 0x9C.
  flg += 31 - (cmf * 256 + flg) % 31;
  return {static_cast<std::uint8_t>(cmf), static_cast<std::uint8_t>(flg)};
}

}  // namespace zelkov
