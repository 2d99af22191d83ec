#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_codec.h"

namespace zelkov {

// A settings file in INI layout, edited the way the classic profile
// functions edit one: a value is replaced in place or added at the end of its
// section, and every line the caller does not write keeps its bytes.
//
// "[Name]" opens a section; "key=value" splits at the first "=", with blanks
// around key and value dropped and a value wrapped in double quotes
// unwrapped. Section and key names match without regard to ASCII case; of
// duplicates, the first wins. Lines starting with ";" are comments.
class IniFile {
 public:
  // Loads `path`; a missing file (or an empty path) reads as empty. Throws
  // UserError when the file exists but cannot be read, is no regular file (a
  // FIFO would keep the program waiting, a device may never end) or is over
  // kMaxFileBytes.
  explicit IniFile(std::string path);
  // The file `path` holding `bytes`, without touching the disk.
  IniFile(std::string path, std::string_view bytes);

  // Values are read up to 2047 bytes, cut at a character boundary.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value) const;
  // Decimal, or hexadecimal after "0x"/"0X" or "$"; empty or unreadable
  // values give the default.
  int ReadInteger(std::string_view section, std::string_view key, int default_value) const;
  // An integer; anything but 0 is on.
  bool ReadBool(std::string_view section, std::string_view key, bool default_value) const;
  double ReadFloat(std::string_view section, std::string_view key, double default_value) const;

  // A value with blanks at either end, or one wrapped in double quotes, is
  // written in quotes so that it reads back unchanged. Line breaks cannot be
  // stored and are written as blanks.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteFloat(std::string_view section, std::string_view key, double value);

  bool SectionExists(std::string_view section) const;
  bool KeyExists(std::string_view section, std::string_view key) const;

  // Writes the whole file at once: every line not written to keeps its
  // bytes; a changed or added line is written in the encoding the file was
  // read in (UTF-8 without mark for a new file; without a mark, lines are
  // read one by one as UTF-8 or CP932, and a file is CP932 when its lines
  // beyond ASCII are), or in UTF-8 when CP932 cannot hold it. Throws
  // UserError "<path> に書き込めません".
  void Save() const;
  // The bytes Save writes.
  std::string Bytes() const;

  const std::string& Path() const { return path_; }
  TextEncoding Encoding() const { return encoding_; }

  static constexpr std::size_t kMaxValueBytes = 2047;
  // A settings file of the program runs to a few kilobytes; this leaves room
  // for any comments a user keeps in one, and keeps its lines' memory small.
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

 private:
  enum class Kind { kOther, kSection, kKey };
  struct Line {
    std::string text;                // UTF-8, without its line end
    std::optional<std::string> raw;  // the bytes as read, while the line is unchanged
    std::string end;                 // "\r\n", "\n" or "" for a last line without one
    Kind kind = Kind::kOther;
    std::string name;  // section or key name as spelled in the file
  };
  struct Range {
    std::size_t header;  // index of the "[Name]" line
    std::size_t end;     // one past the section's last line
  };

  static Line MakeLine(std::string text, std::string end);
  void Parse(std::string_view bytes);
  std::optional<Range> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;
  std::optional<std::string_view> FindValue(std::string_view section, std::string_view key) const;
  void Insert(std::size_t index, std::string text);

  std::string path_;
  TextEncoding encoding_ = TextEncoding::kUtf8;
  std::string line_end_ = "\r\n";  // for lines this class adds
  std::vector<Line> lines_;
  // Indices of the section lines in `lines_`, in order, so that a lookup
  // passes over the sections instead of every line.
  std::vector<std::size_t> sections_;
};

}  // namespace zelkov
