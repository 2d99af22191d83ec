/*
 * Keeps lines packed in blocks of LF-ended text and finds, appends and replaces them. A lookup
 * searches first_line_, the number of each block's first line, for the block and then indexes its
 * starts. The appending methods share AppendToLast, while Replace builds new blocks on the side,
 * swaps them in and calls Renumber. Each change ends in Touch, which gives the text a new
 * revision.
 */
#include "model/text_lines.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace zelkov {
namespace {

// Counted up before use, so 0 stays the revision of a text that has never changed.
std::atomic<std::uint64_t> revisions{0};

// Blocks smaller than this take in the block after them when lines change.
constexpr std::size_t kSmallBlock = TextLines::kBlockBytes / 4;

}  // namespace

TextLines::TextLines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) push_back(line);
}

TextLines::TextLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) push_back(line);
}

void TextLines::Touch() { revision_ = ++revisions; }

std::size_t TextLines::BlockOf(std::size_t i) const {
  const auto after = std::upper_bound(first_line_.begin(), first_line_.end(), i);
  return static_cast<std::size_t>(after - first_line_.begin()) - 1;
}

const std::string_view TextLines::operator[](std::size_t i) const {
  const std::size_t k = BlockOf(i);
  const Block& b = blocks_[k];
  const std::size_t j = i - first_line_[k];
  const std::size_t start = b.starts[j];
  const std::size_t end = j + 1 < b.starts.size() ? b.starts[j + 1] : b.text.size();
  return std::string_view(b.text).substr(start, end - 1 - start);
}

// Moves block_ on from where the last read left it, so a whole pass needs no binary search per
// line.
std::string_view TextLines::Iterator::operator*() const {
  while (i_ >= lines_->first_line_[block_] + lines_->blocks_[block_].starts.size()) ++block_;
  const Block& b = lines_->blocks_[block_];
  const std::size_t j = i_ - lines_->first_line_[block_];
  const std::size_t start = b.starts[j];
  const std::size_t end = j + 1 < b.starts.size() ? b.starts[j + 1] : b.text.size();
  return std::string_view(b.text).substr(start, end - 1 - start);
}

std::vector<std::string> TextLines::ToVector() const {
  std::vector<std::string> lines;
  lines.reserve(count_);
  for (const std::string_view line : *this) lines.emplace_back(line);
  return lines;
}

void TextLines::clear() {
  blocks_.clear();
  first_line_.clear();
  count_ = 0;
  Touch();
}

// Leaves the revision alone, so that callers can add many lines and call Touch once.
void TextLines::AppendToLast(std::string_view line) {
  if (blocks_.empty() || (!blocks_.back().starts.empty() &&
                          blocks_.back().text.size() + line.size() + 1 > kBlockBytes)) {
    if (!blocks_.empty()) blocks_.back().starts.shrink_to_fit();
    blocks_.emplace_back();
    blocks_.back().text.reserve(std::max(kBlockBytes, line.size() + 1));
    first_line_.push_back(count_);
  }
  Block& b = blocks_.back();
  // Fits 16 bits: a line joins a filled block only if the total stays within 65536 bytes, so it
  // starts at 65535 at most.
  b.starts.push_back(static_cast<Start>(b.text.size()));
  b.text.append(line);
  b.text.push_back('\n');
  ++count_;
}

void TextLines::push_back(std::string_view line) {
  AppendToLast(line);
  Touch();
}

void TextLines::AppendEnded(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
    const std::size_t end =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
    // The lines that still fit the last block go in with one copy.
    if (!blocks_.empty() && !blocks_.back().starts.empty()) {
      Block& b = blocks_.back();
      // The min keeps the subtraction from wrapping when an overlong line has made the block
      // bigger than kBlockBytes; room is then 0.
      const std::size_t room = kBlockBytes - std::min(kBlockBytes, b.text.size());
      if (end + 1 - at <= room) {
        std::size_t run_end = at;
        const std::size_t limit = std::min(text.size(), at + room);
        while (run_end < limit) {
          const void* next = std::memchr(text.data() + run_end, '\n', limit - run_end);
          if (!next) break;
          // b.text has not grown yet, so the start is its old size plus the offset in the run: 10
          // bytes held and an offset of 4 give 14.
          b.starts.push_back(static_cast<Start>(b.text.size() + run_end - at));
          run_end = static_cast<std::size_t>(static_cast<const char*>(next) - text.data()) + 1;
          ++count_;
        }
        if (run_end > at) {
          b.text.append(text.substr(at, run_end - at));
          at = run_end;
          continue;
        }
      }
    }
    // Takes a line that needs a new block, or a last line without an LF, which gets one here.
    AppendToLast(text.substr(at, end - at));
    at = end + 1;
  }
  Touch();
}

void TextLines::Renumber(std::size_t from_block) {
  first_line_.resize(blocks_.size());
  for (std::size_t k = from_block; k < blocks_.size(); ++k) {
    first_line_[k] = k == 0 ? 0 : first_line_[k - 1] + blocks_[k - 1].starts.size();
  }
  count_ = blocks_.empty() ? 0 : first_line_.back() + blocks_.back().starts.size();
}

void TextLines::Replace(std::size_t first, std::size_t count, std::span<const std::string> with) {
  if (count == 0 && with.empty()) return;
  // The blocks [k0, k1) that hold the lines, or the last block for lines
  // added at the end; a small block takes in the next one.
  std::size_t k0 = blocks_.size();
  std::size_t k1 = blocks_.size();
  if (!blocks_.empty()) {
    k0 = first < count_ ? BlockOf(first) : blocks_.size() - 1;
    k1 = (count > 0 ? BlockOf(first + count - 1) : k0) + 1;
    std::size_t bytes = 0;
    for (std::size_t k = k0; k < k1; ++k) bytes += blocks_[k].text.size();
    if (bytes < kSmallBlock && k1 < blocks_.size()) ++k1;
  }
  TextLines packed;
  const std::size_t base = k0 < blocks_.size() ? first_line_[k0] : count_;
  const std::size_t end = k1 > k0 ? first_line_[k1 - 1] + blocks_[k1 - 1].starts.size() : base;
  for (std::size_t i = base; i < first; ++i) packed.AppendToLast((*this)[i]);
  for (const std::string& line : with) packed.AppendToLast(line);
  for (std::size_t i = first + count; i < end; ++i) packed.AppendToLast((*this)[i]);
  for (Block& b : packed.blocks_) {
    b.text.shrink_to_fit();
    b.starts.shrink_to_fit();
  }
  // The old blocks must last until here, as packed was filled from views into them.
  blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(k0),
                blocks_.begin() + static_cast<std::ptrdiff_t>(k1));
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(k0),
                 std::make_move_iterator(packed.blocks_.begin()),
                 std::make_move_iterator(packed.blocks_.end()));
  Renumber(k0);
  Touch();
}

// Goes line by line, as equal texts can be split into blocks differently, depending on how they
// were built.
bool TextLines::operator==(const TextLines& other) const {
  if (count_ != other.count_) return false;
  for (std::size_t i = 0; i < count_; ++i) {
    if ((*this)[i] != other[i]) return false;
  }
  return true;
}

bool operator==(const TextLines& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace zelkov
