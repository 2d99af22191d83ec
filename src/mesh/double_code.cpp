#include "mesh/double_code.h"

#include <string>

#include "mesh/mesh_code.h"
#include "model/choices.h"
#include "platform/error.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the code part of a mesh code text stands, with its first "N" left
// out: the characters before the first "." at position 2 or later.
struct CodePart {
  std::string text;  // the whole text without its first "N"
  std::size_t length;
};

CodePart CodeOf(std::string_view raw) {
  std::string text(raw);
  if (const auto n = text.find('N'); n != std::string::npos) text.erase(n, 1);
  const auto dot = text.find('.');
  return {text, dot != kNone && dot >= 1 ? dot : text.size()};
}

bool IsDoubleCode(const CodePart& c) {
  if (c.length != 9 || c.text[8] != '5') return false;
  for (std::size_t i = 0; i < 9; ++i) {
    if (!IsDigit(c.text[i])) return false;
  }
  return true;
}

}  // namespace

bool MeshToLatLon(std::string_view text, int precision, double& lon, double& lat, double& elevation,
                  DoubleCodeForm form) {
  // Only the 5 km and 2 km cells are read from a 2 km code's digits 7 and 8.
  const Precision p = FromCode<Precision>(precision);
  if (p != Precision::kDouble && p != Precision::kFiveFold) {
    return MeshToLatLon(text, precision, lon, lat, elevation);
  }
  CodePart c = CodeOf(text);
  if (!IsDoubleCode(c)) return MeshToLatLon(text, precision, lon, lat, elevation);
  const int row = c.text[6] - '0', column = c.text[7] - '0';
  if (form == DoubleCodeForm::kPlain) {
    if (row > 4 || column > 4) {
      throw UserError(
          Tr("2 km のメッシュコード \"{}\" の7・8桁目は 0～4 です (標準形の 2 km "
             "コードなら、打点精度メニューの「２倍(2km)コードは標準形」か --jis-2km "
             "で読めます)",
             MessageExcerpt(text)));
    }
    return MeshToLatLon(text, precision, lon, lat, elevation);
  }
  if (row % 2 != 0 || column % 2 != 0) {
    throw UserError(Tr(
        "2 km のメッシュコード \"{}\" は標準形ではありません: 7・8桁目は偶数 (0, 2, 4, 6, 8) です",
        MessageExcerpt(text)));
  }
  c.text[6] = static_cast<char>('0' + row / 2);
  c.text[7] = static_cast<char>('0' + column / 2);
  return MeshToLatLon(c.text, precision, lon, lat, elevation);
}

}  // namespace zelkov
