/*
 * Turns the results of an atlas run into a CSV table and an HTML contact sheet. Both texts are
 * built completely in memory from the same list of sheets and then handed over in one call, so the
 * two agree. Keys pass through ShownKey first and are then quoted for the spreadsheet or escaped
 * for HTML, while links are made relative to the index folder and percent-encoded.
 */
#include "atlas/atlas_index.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "atlas/sheet_files.h"
#include "atlas/sheet_names.h"
#include "atlas/thumbnail.h"
#include "data/table_text.h"
#include "text/catalogue.h"
#include "text/markup_escape.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Works on the path texts alone, without touching the disk: folder "out" and "out/a/b.png" give
// "a/b.png". Where no relative form exists, as between an absolute and a relative path, the path
// is kept as it is.
std::string RelativeTo(const std::string& folder, const std::string& path) {
  const fs::path rel = fs::path(path).lexically_relative(folder);
  return rel.empty() ? path : rel.string();
}

// The min keeps the unsigned subtraction from wrapping: 10 records with 8 points give 2, and 8
// records with 10 points give 0.
std::size_t Skipped(const AtlasSheet& s) {
  return s.ok ? s.records - std::min(s.records, s.points) : 0;
}

}  // namespace

std::string HtmlText(const std::string& text) {
  std::string out;
  AppendMarkupEscaped(out, text);
  return out;
}

std::string UrlPath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    // Plain char may be signed, so bytes of 0x80 and up are made unsigned before they are compared
    // and printed. Each byte of a UTF-8 character is encoded by itself: E3 81 82 becomes
    // %E3%81%82.
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    out += plain ? std::string(1, c) : fmt::format("%{:02X}", u);
  }
  return out;
}

std::vector<CommandFile> IndexFiles(const std::string& folder) {
  return {{"index.csv", (fs::path(folder) / "index.csv").string()},
          {"index.html", (fs::path(folder) / "index.html").string()}};
}

std::string ShownKey(const std::string& key) {
  std::string out;
  out.reserve(key.size());
  for (const char c : key) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text whole; a tab becomes \x09.
    if (u < 0x20 || u == 0x7F) {
      out += fmt::format("\\x{:02X}", u);
    } else {
      out += c;
    }
  }
  return out;
}

void WriteAtlasIndexes(const std::string& folder, const std::vector<AtlasSheet>& sheets,
                       int thumbnail_width, bool keys_as_is) {
  // The columns must stay in the order of the fields below. A hex escape takes in every hex digit
  // after it, so a first heading beginning with a to f or a digit would need the literal split
  // after \xBF.
  std::string csv = "\xEF\xBB\xBFkey,records,skipped,groups,file,message,rows_beyond_group_6\r\n";
  std::size_t failed = 0;
  for (const AtlasSheet& s : sheets) {
    failed += s.ok ? 0 : 1;
    csv += fmt::format("{},{},{},{},{},{},{}\r\n", SpreadsheetTextField(ShownKey(s.key)), s.records,
                       s.ok ? std::to_string(Skipped(s)) : "", s.groups,
                       SpreadsheetTextField(s.ok ? RelativeTo(folder, s.path) : ""),
                       SpreadsheetTextField(s.message), s.beyond_sixth_group);
  }

  // The contact sheet in the program's language.
  const std::string title = HtmlText(Tr("分布図一覧"));
  const std::string counts = HtmlText(Tr("{} 枚 (描けなかったもの {} 枚)", sheets.size(), failed));
  // Doubled braces come out as single ones in the CSS. The numbered arguments let the width and
  // the title each appear twice.
  std::string html = fmt::format(
      "<!DOCTYPE html>\n<html lang=\"{1}\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>{2}</title>\n<style>\n"
      "body {{ font-family: sans-serif; margin: 1em; }}\n"
      ".sheets {{ display: flex; flex-wrap: wrap; gap: 12px; }}\n"
      "figure {{ margin: 0; width: {0}px; }}\n"
      "figure img {{ width: {0}px; border: 1px solid #ccc; }}\n"
      "figcaption {{ font-size: 13px; overflow-wrap: anywhere; }}\n"
      ".failed figcaption {{ color: #b00020; }}\n"
      "</style>\n</head>\n<body>\n<h1>{2}</h1>\n"
      "<p>{3}</p>\n<div class=\"sheets\">\n",
      thumbnail_width, MessageLanguage() == Language::kEnglish ? "en" : "ja", title, counts);
  for (const AtlasSheet& s : sheets) {
    if (s.ok) {
      const std::string href = UrlPath(RelativeTo(folder, s.path));
      // Made from the raw key, with the same keys_as_is as when the picture was written; the shown
      // key could name a different file.
      const std::string thumb = UrlPath("thumbs/" + KeyFileName(s.key, keys_as_is) + ".png");
      const std::string key = HtmlText(ShownKey(s.key));
      const std::string beyond =
          s.beyond_sixth_group == 0
              ? ""
              : Tr("、グループ 7 以降の行 {} 行を描きませんでした", s.beyond_sixth_group);
      // The key is already escaped when it enters the caption, so escaping the caption again would
      // show "&amp;" for "&".
      html += fmt::format(
          "<figure><a href=\"{}\"><img src=\"{}\" alt=\"{}\" loading=\"lazy\"></a>"
          "<figcaption>{}</figcaption></figure>\n",
          href, thumb, key, Tr("{} ({} 件{})", key, s.points, beyond));
    } else {
      html += fmt::format("<figure class=\"failed\"><figcaption>{}: {}</figcaption></figure>\n",
                          HtmlText(ShownKey(s.key)), HtmlText(s.message));
    }
  }
  html += "</div>\n</body>\n</html>\n";
  WriteFilesTogether({{(fs::path(folder) / "index.html").string(), html},
                      {(fs::path(folder) / "index.csv").string(), csv}});
}

void RemoveAtlasIndexes(const std::string& folder) {
  for (const char* name : {"index.csv", "index.html"}) {
    // A file that is absent or cannot be removed is passed over without an error.
    std::error_code ec;
    fs::remove(fs::path(folder) / name, ec);
  }
}

}  // namespace zelkov
