#include "export/pdf_content.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>

#include "export/raw_deflate.h"
#include "platform/parallel.h"

namespace zelkov {

void PutNumber(std::string& out, double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::nearbyint(value * scale);
  if (rounded == 0) {
    out += "0 ";
    return;
  }
  if (std::fabs(rounded) < 9e15) {
    // Whole units of the last decimal: integer digits, then the point put in.
    char digits[24];
    long long units = static_cast<long long>(rounded);
    const bool negative = units < 0;
    if (negative) units = -units;
    int drop = 0;
    while (drop < decimals && units % 10 == 0) {
      units /= 10;
      ++drop;
    }
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, units);
    (void)ec;
    const int length = static_cast<int>(end - digits);
    const int fraction = decimals - drop;
    if (negative) out += '-';
    if (fraction == 0) {
      out.append(digits, end);
    } else if (length > fraction) {
      out.append(digits, digits + (length - fraction));
      out += '.';
      out.append(digits + (length - fraction), end);
    } else {
      out += "0.";
      out.append(static_cast<std::size_t>(fraction - length), '0');
      out.append(digits, end);
    }
    out += ' ';
    return;
  }
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  (void)ec;
  out.append(buffer, end);
  out += ' ';
}

void PutInt(std::string& out, long long value) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, end);
  out += ' ';
}

std::string& PdfContent::Text() {
  if (pieces_.empty() || pieces_.back().make) pieces_.emplace_back();
  return pieces_.back().text;
}

void PdfContent::Later(std::function<void(std::string&)> make) {
  pieces_.push_back({std::string(), std::move(make)});
}

bool PdfContent::Empty() const {
  for (const Piece& p : pieces_) {
    if (p.make || !p.text.empty()) return false;
  }
  return true;
}

namespace {

struct Packed {
  std::vector<std::uint8_t> bytes;
  uLong adler = 1;
  std::size_t raw = 0;
};

}  // namespace

std::string PdfContent::Deflate(int level) {
  if (pieces_.empty()) pieces_.emplace_back();
  const int count = static_cast<int>(pieces_.size());
  std::vector<Packed> packed(pieces_.size());
  RunParallel(count, [&](int i) {
    Piece& piece = pieces_[static_cast<std::size_t>(i)];
    if (piece.make) piece.make(piece.text);
    Packed& out = packed[static_cast<std::size_t>(i)];
    const bool last = i + 1 == count;
    if (piece.text.empty() && !last) return;
    thread_local std::unique_ptr<RawDeflater> deflater;
    if (deflater && deflater->Level() == level) {
      deflater->Reset();
    } else {
      deflater = std::make_unique<RawDeflater>(level, "PDF");
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(piece.text.data());
    out.raw = piece.text.size();
    out.adler = adler32_z(1, data, out.raw);
    std::vector<std::uint8_t> room;
    deflater->Add(data, out.raw, last ? Z_FINISH : Z_SYNC_FLUSH, room);
    room.resize(deflater->Used());
    out.bytes = std::move(room);
    std::string().swap(piece.text);
  });
  pieces_.clear();

  std::size_t total = 6;
  for (const Packed& p : packed) total += p.bytes.size();
  std::string stream;
  stream.reserve(total);
  const std::vector<std::uint8_t> header = ZlibHeader(level);
  stream.append(header.begin(), header.end());
  uLong adler = 1;
  for (const Packed& p : packed) {
    stream.append(p.bytes.begin(), p.bytes.end());
    adler = adler32_combine(adler, p.adler, static_cast<z_off_t>(p.raw));
  }
  for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>((adler >> shift) & 0xFF);
  return stream;
}

}  // namespace zelkov
