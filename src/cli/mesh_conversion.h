#pragma once
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "data/points_out.h"
#include "mesh/double_code.h"
#include "text/line_reader.h"

namespace zelkov {

// How `zelkov mesh` converts codes: at which precision, reading 9-digit
// codes in which form, and into lines or into the codes' cells.
struct MeshConversion {
  int precision = 1;
  DoubleCodeForm form = DoubleCodeForm::kPlain;
  bool cells = false;  // collect the codes' cells (MeshCells) instead of writing lines
};

// The cells of the codes when `MeshConversion::cells`, and the codes that do
// not reach the precision, which have none.
struct MeshCells {
  PlottedPoints cells;
  std::vector<std::string> dropped;
};

// Standard input is read in blocks of this size, each converted on all
// cores; a line may be as long as a data file's.
inline constexpr std::size_t kMeshBlockBytes = std::size_t{4} << 20;
LineRules MeshInputRules(std::size_t block_bytes = kMeshBlockBytes);

// The codes as given, one line each on `out` ("CODE\tLON\tLAT\tELEVATION", or
// "CODE\t-" short of the precision), and the message of a code that cannot
// be read on `err`, where its line would stand. False when there was such a
// message. Throws UserError when a write to `out` fails.
bool ConvertCodes(std::span<const std::string> codes, const MeshConversion& how, MeshCells& cells,
                  std::ostream& out, std::ostream& err);

// The same for the codes of a text, one per line (empty lines skipped); the
// messages name the lines. Lines are converted in pieces on all cores and
// written in order. Throws UserError for a line the reader refuses (too
// long, a read error) after writing every line before it, and when a write
// to `out` fails.
bool ConvertCodeLines(LineReader& lines, const MeshConversion& how, MeshCells& cells,
                      std::ostream& out, std::ostream& err);

}  // namespace zelkov
