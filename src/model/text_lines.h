#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelkov {

// Lines of text in blocks of at most kBlockBytes (a longer line has a block
// of its own), each block one string that holds its lines each ended by LF,
// and where each line starts in it. A line costs its bytes and three more,
// so millions of lines fit in about the size of the file they came from; changing a few lines
// rewrites only the blocks that hold them, whatever the number of lines. A line never holds an LF.
class TextLines {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

  TextLines() = default;
  TextLines(std::initializer_list<std::string_view> lines);
  TextLines(const std::vector<std::string>& lines);  // NOLINT: lines are lines

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // const, so that an assignment to a line does not compile as a no-op.
  const std::string_view operator[](std::size_t i) const;
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[count_ - 1]; }
  std::vector<std::string> ToVector() const;

  void clear();
  void push_back(std::string_view line);
  // Appends the lines of `text`, each ended by an LF (the last one too).
  void AppendEnded(std::string_view text);
  // Lines [first, first + count) replaced by `with`.
  void Replace(std::size_t first, std::size_t count, std::span<const std::string> with);

  // Changes with every change of the lines (and differs between any two
  // texts that were ever held by any TextLines), so a view can tell whether
  // what it shows is still what the lines hold.
  std::uint64_t Revision() const { return revision_; }

  // The blocks in order, for reading in bulk: block k holds lines
  // BlockFirstLine(k) on, each ended by LF.
  std::size_t BlockCount() const { return blocks_.size(); }
  std::string_view BlockText(std::size_t k) const { return blocks_[k].text; }
  std::size_t BlockFirstLine(std::size_t k) const { return first_line_[k]; }
  std::size_t BlockLineCount(std::size_t k) const { return blocks_[k].starts.size(); }
  // Where line i of block k starts in BlockText(k).
  std::size_t LineStart(std::size_t k, std::size_t i) const { return blocks_[k].starts[i]; }

  // Lines in order, as views valid until the lines change.
  class Iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    Iterator(const TextLines* lines, std::size_t i) : lines_(lines), i_(i) {}
    std::string_view operator*() const;
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }

   private:
    const TextLines* lines_;
    std::size_t i_;
    mutable std::size_t block_ = 0;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, count_}; }

  bool operator==(const TextLines& other) const;
  friend bool operator==(const TextLines& a, const std::vector<std::string>& b);

 private:
  // A line starts within the first kBlockBytes of its block.
  using Start = std::uint16_t;
  static_assert(kBlockBytes - 1 <= std::numeric_limits<Start>::max());
  struct Block {
    std::string text;
    std::vector<Start> starts;
  };
  // The block holding line i, i < size().
  std::size_t BlockOf(std::size_t i) const;
  void AppendToLast(std::string_view line);
  void Renumber(std::size_t from_block);
  void Touch();

  std::vector<Block> blocks_;
  std::vector<std::size_t> first_line_;  // per block
  std::size_t count_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace zelkov
