/*
 * Finds the core data file of a zipped Darwin Core archive and hands it out as a stream of bytes.
 * OpenArchiveCore reads meta.xml whole into memory, ReadArchiveMeta runs expat over it, and the
 * callbacks gather raw strings in a MetaParse that are checked and converted only once the parse
 * is over. The location found there names the entry to open in the same zip, and the returned
 * source then owns that zip. IsZipArchive stands apart and looks at a file's first bytes only. Bad
 * input ends in a UserError, with the handles released by their unique_ptrs.
 */
#include "data/dwc_archive.h"

#include <expat.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <optional>

#include "platform/error.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

// meta.xml is a few kilobytes; more than this is no description.
constexpr zip_uint64_t kMaxMetaBytes = std::uint64_t{16} << 20;

// An element's name without a namespace prefix.
std::string_view LocalName(const XML_Char* name) {
  const std::string_view n(name);
  // The parser is made without namespace handling, so prefixes arrive as written: "a:core" gives
  // "core".
  const std::size_t colon = n.rfind(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Expat passes names and values in turn, ended by a null. The view points into expat's memory and
// holds only during the callback, so callers copy what they keep.
std::optional<std::string_view> Attribute(const XML_Char** attributes, std::string_view key) {
  for (std::size_t i = 0; attributes[i]; i += 2) {
    if (key == attributes[i]) return std::string_view(attributes[i + 1]);
  }
  return std::nullopt;
}

// The term's last part, after its last "/" or "#".
std::string TermName(std::string_view term) {
  // "terms/decimalLatitude" gives "decimalLatitude"; a term with neither character is kept whole.
  const std::size_t cut = term.find_last_of("/#");
  return std::string(cut == std::string_view::npos ? term : term.substr(cut + 1));
}

// What meta.xml's parse gathers: the core element's attributes, files and
// fields.
struct MetaParse {
  std::string where;
  int depth = 0;
  // -1 means outside. With <core> directly under the root this becomes 2, and the end tag met at
  // depth 2 sets it back.
  int core_depth = -1;  // depth of the <core> element while inside it
  bool in_location = false;
  bool seen_core = false;
  std::string row_type;
  std::string separator = ",", enclosure = "\"";
  std::string header_lines = "0";
  std::string location;
  // Indexed by column number; a column that no element names stays an empty string.
  std::vector<std::string> headings;
  std::optional<std::string> error;

  // Runs inside expat's callback, so a bad index is stored in `error` instead of thrown through C
  // code. The parse goes on, and a later bad index replaces the message.
  void SetHeading(std::string_view index_text, std::string heading, bool identifier) {
    const std::optional<int> index = ParseInt(index_text);
    // The upper bound keeps one absurd index from making the resize below allocate a huge list.
    if (!index || *index < 0 || *index > 100000) {
      error = Tr("列の番号「{}」が読めません", MessageExcerpt(index_text));
      return;
    }
    const auto i = static_cast<std::size_t>(*index);
    // Columns may come in any order: index 3 on an empty list makes four headings, the first three
    // empty for now.
    if (headings.size() <= i) headings.resize(i + 1);
    // A column that is both the identifier and a term is headed by its term.
    if (!identifier || headings[i].empty()) headings[i] = std::move(heading);
  }
};

void StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& m = *static_cast<MetaParse*>(data);
  ++m.depth;
  const std::string_view element = LocalName(name);
  // Elements outside <core>, such as those of extensions, stop here, so their fields never mix
  // with the core's columns. A second <core> is passed over as well.
  if (m.core_depth < 0) {
    if (element == "core" && !m.seen_core) {
      m.core_depth = m.depth;
      m.seen_core = true;
      m.row_type = Attribute(attributes, "rowType").value_or("");
      m.separator = Attribute(attributes, "fieldsTerminatedBy").value_or(",");
      // A missing attribute means a double quote, while one present but empty means no enclosure;
      // ReadArchiveMeta keeps the two apart.
      m.enclosure = Attribute(attributes, "fieldsEnclosedBy").value_or("\"");
      m.header_lines = Attribute(attributes, "ignoreHeaderLines").value_or("0");
    }
    return;
  }
  if (element == "location") {
    // Only the first location with text counts; later ones are ignored.
    m.in_location = m.location.empty();
  } else if (element == "id" || element == "coreid") {
    if (const auto index = Attribute(attributes, "index")) m.SetHeading(*index, "id", true);
  } else if (element == "field") {
    // A field with a default and no index holds one value for every row:
    // no column of the file.
    const auto index = Attribute(attributes, "index");
    const auto term = Attribute(attributes, "term");
    if (index && term) m.SetHeading(*index, TermName(*term), false);
  }
}

void EndElement(void* data, const XML_Char*) {
  auto& m = *static_cast<MetaParse*>(data);
  m.in_location = false;
  if (m.depth == m.core_depth) m.core_depth = -1;
  --m.depth;
}

void CharacterData(void* data, const XML_Char* text, int size) {
  auto& m = *static_cast<MetaParse*>(data);
  // Expat may deliver one text in several pieces, so they are appended.
  if (m.in_location) m.location.append(text, static_cast<std::size_t>(size));
}

// A separator as meta.xml writes it: "\t" for a tab, as the standard
// writes it, or the character itself.
std::optional<char> OneCharacter(std::string_view text) {
  // This compares with two characters, a backslash and a "t". An empty or longer text gives
  // nothing, which ReadArchiveMeta refuses.
  if (text == "\\t") return '\t';
  if (text.size() == 1) return text[0];
  return std::nullopt;
}

std::string TrimSpace(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

[[noreturn]] void FailMeta(const std::string& where, const std::string& reason) {
  throw UserError(Tr("{} の meta.xml を読めません: {}", where, Translated(reason)));
}

struct ZipCloser {
  // Closes the archive without writing anything back, which suits one opened read-only.
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileCloser>;

// One file of a zip, read from its start to its end.
class ZipEntryBytes : public ByteSource {
 public:
  ZipEntryBytes(ZipHandle zip, ZipFileHandle file, std::uint64_t size, std::string where)
      : zip_(std::move(zip)), file_(std::move(file)), size_(size), where_(std::move(where)) {}
  std::size_t Read(char* out, std::size_t size) override {
    // May give fewer bytes than asked for, and 0 at the end. Damaged data can show up only here,
    // after earlier calls have already handed out bytes.
    const zip_int64_t got = zip_fread(file_.get(), out, size);
    if (got < 0) {
      throw UserError(fmt::format("{}: {}", where_, zip_file_strerror(file_.get())));
    }
    return static_cast<std::size_t>(got);
  }
  std::uint64_t Size() const override { return size_; }

 private:
  ZipHandle zip_;  // before the file: it goes after it
  ZipFileHandle file_;
  std::uint64_t size_;
  std::string where_;
};

// The zip's file `name`, or nothing when the zip has none of that name.
std::optional<zip_uint64_t> Locate(zip_t* zip, const std::string& name) {
  // The match is exact in case and path, so a meta.xml inside a folder is not found.
  const zip_int64_t index = zip_name_locate(zip, name.c_str(), ZIP_FL_ENC_GUESS);
  if (index < 0) return std::nullopt;
  return static_cast<zip_uint64_t>(index);
}

ZipFileHandle OpenEntry(zip_t* zip, zip_uint64_t index, const std::string& where,
                        zip_uint64_t& size) {
  zip_stat_t st;
  zip_stat_init(&st);
  // The size is used only when libzip marks it as known; it is the uncompressed size.
  if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    throw UserError(fmt::format("{}: {}", where, zip_strerror(zip)));
  }
  size = st.size;
  ZipFileHandle file(zip_fopen_index(zip, index, 0));
  if (!file) throw UserError(fmt::format("{}: {}", where, zip_strerror(zip)));
  return file;
}

}  // namespace

bool IsZipArchive(const std::string& path) {
  struct stat st {};
  // Pipes and devices are turned away before opening, since opening a pipe could block and reading
  // it would use up its bytes.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) return false;
  char magic[4] = {};
  // A file shorter than four bytes is no zip. A match says nothing of meta.xml; OpenArchiveCore
  // finds that out.
  const bool zip = std::fread(magic, 1, 4, f) == 4 && magic[0] == 'P' && magic[1] == 'K' &&
                   ((magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6));
  std::fclose(f);
  return zip;
}

ArchiveCore ReadArchiveMeta(std::string_view xml, const std::string& where) {
  MetaParse m;
  m.where = where;
  struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
  };
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree> parser(XML_ParserCreate("UTF-8"));
  if (!parser) FailMeta(where, "メモリが足りません");
  XML_SetUserData(parser.get(), &m);
  XML_SetElementHandler(parser.get(), StartElement, EndElement);
  XML_SetCharacterDataHandler(parser.get(), CharacterData);
  // XML_TRUE marks this as the whole document, so a text cut short is an error too.
  if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) ==
      XML_STATUS_ERROR) {
    FailMeta(where, Tr("{} 行目: {}", XML_GetCurrentLineNumber(parser.get()),
                       XML_ErrorString(XML_GetErrorCode(parser.get()))));
  }
  // Looked at after the parse, so malformed XML is reported ahead of a bad column index.
  if (m.error) FailMeta(where, *m.error);
  if (!m.seen_core) FailMeta(where, "core の要素がありません");
  if (TermName(m.row_type) != "Occurrence") {
    FailMeta(where, Tr("中心のファイルが出現記録 (Occurrence) ではありません ({})",
                       MessageExcerpt(m.row_type)));
  }
  ArchiveCore core;
  core.location = TrimSpace(m.location);
  if (core.location.empty()) FailMeta(where, "中心のファイルの名前 (location) がありません");
  const std::optional<char> separator = OneCharacter(m.separator);
  // A quote or line end cannot also separate fields, as it would be ambiguous in a row.
  if (!separator || *separator == '"' || *separator == '\n' || *separator == '\r') {
    FailMeta(where, Tr("区切り「{}」は読めません", MessageExcerpt(m.separator)));
  }
  if (!m.enclosure.empty() && m.enclosure != "\"") {
    FailMeta(where, Tr("欄の囲み「{}」は読めません", MessageExcerpt(m.enclosure)));
  }
  // By now the enclosure is either empty or one double quote, so testing for empty settles the
  // flag.
  core.dialect = {*separator, !m.enclosure.empty()};
  const std::optional<int> header_lines = ParseInt(TrimSpace(m.header_lines));
  if (!header_lines || *header_lines < 0) {
    FailMeta(where, Tr("ignoreHeaderLines「{}」が読めません", MessageExcerpt(m.header_lines)));
  }
  core.header_lines = static_cast<std::size_t>(*header_lines);
  core.headings = std::move(m.headings);
  return core;
}

std::unique_ptr<ByteSource> OpenArchiveCore(const std::string& path, ArchiveCore& core) {
  int error = 0;
  ZipHandle zip(zip_open(path.c_str(), ZIP_RDONLY, &error));
  if (!zip) {
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    // No zip_t exists to ask for the message, so it comes from a temporary error object and is
    // copied before that is released.
    const std::string reason = zip_error_strerror(&e);
    zip_error_fini(&e);
    throw UserError(Tr("{}: zip として開けません: {}", path, reason));
  }
  const std::optional<zip_uint64_t> meta = Locate(zip.get(), "meta.xml");
  if (!meta) {
    throw UserError(
        Tr("{}: meta.xml がありません (Darwin Core アーカイブの zip ではありません)", path));
  }
  zip_uint64_t meta_size = 0;
  {
    ZipFileHandle file = OpenEntry(zip.get(), *meta, path, meta_size);
    // Checked before the buffer is allocated; it also keeps the length within the int that
    // XML_Parse takes.
    if (meta_size > kMaxMetaBytes) FailMeta(path, "大きすぎます");
    std::string xml(static_cast<std::size_t>(meta_size), '\0');
    const zip_int64_t got = zip_fread(file.get(), xml.data(), xml.size());
    if (got < 0 || static_cast<zip_uint64_t>(got) != meta_size) {
      throw UserError(fmt::format("{}: {}", path, zip_file_strerror(file.get())));
    }
    // `core` is overwritten here, so it is already changed if finding or opening the data file
    // fails below.
    core = ReadArchiveMeta(xml, path);
  }
  const std::optional<zip_uint64_t> index = Locate(zip.get(), core.location);
  if (!index) {
    throw UserError(
        Tr("{}: meta.xml の名前の {} がありません", path, MessageExcerpt(core.location)));
  }
  const std::string where = Tr("{} の {}", path, core.location);
  zip_uint64_t size = 0;
  ZipFileHandle file = OpenEntry(zip.get(), *index, where, size);
  // The zip moves along with the file because the entry can be read only while its archive is
  // open. The stream starts at the entry's first byte: header lines are not skipped, only counted
  // in core.header_lines.
  return std::make_unique<ZipEntryBytes>(std::move(zip), std::move(file), size, where);
}

}  // namespace zelkov
