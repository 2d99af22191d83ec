// Compares two renderings of the same sheet's PDF (pdftoppm -r 300, cropped
// to the sheet): the share of each one's dark pixels that have a dark pixel
// of the other within 1 px, and whether the markers whose centre the PNG
// shows in the group's fill colour on white ground have the same colour at
// their centre in both. Prints one line; exits 1 when less than 99.5% of
// either side's dark pixels are matched or a marker centre differs.
//   pdf_compare BEFORE.png AFTER.png [zelkov render options...]
// With --lines-under-markers RENDERING.png [options...] it prints instead the
// share of the base map's dark line pixels under markers (dark on the base
// layer, not white on the plot layer) that the rendering shows dark: what an
// editor that imported the picture kept of the lines the markers cover.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/draw_map.h"
#include "app/startup.h"
#include "cli/render_options.h"
#include "export/image_io.h"
#include "export/picture_export.h"
#include "support/scripted_ui.h"

namespace zelkov {
namespace {

bool Dark(Color c) {
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return r * 299 + g * 587 + b * 114 < 128 * 1000;
}

// The share of `from`'s dark pixels with a dark pixel of `to` within 1 px;
// those without one are painted `mark` on `misses` when it is given.
double Matched(const Raster& from, const Raster& to, long& dark, Raster* misses, Color mark) {
  dark = 0;
  long near = 0;
  for (int y = 0; y < from.Height(); ++y) {
    for (int x = 0; x < from.Width(); ++x) {
      if (!Dark(from.Pixel(x, y))) continue;
      ++dark;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy) {
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          found = to.Contains(x + dx, y + dy) && Dark(to.Pixel(x + dx, y + dy));
        }
      }
      near += found;
      if (!found && misses) misses->SetPixel(x, y, mark);
      if (!found && std::getenv("PDF_COMPARE_SAMPLES") && near + 40 > dark && near + 20 < dark)
        std::printf("miss %d,%d from %06x to %06x\n", x, y, from.Pixel(x, y), to.Pixel(x, y));
    }
  }
  return dark == 0 ? 1.0 : static_cast<double>(near) / static_cast<double>(dark);
}

bool AllAround(const Raster& r, Point c, int reach, Color color) {
  for (int y = c.y - reach; y <= c.y + reach; ++y) {
    for (int x = c.x - reach; x <= c.x + reach; ++x) {
      if (!r.Contains(x, y) || r.Pixel(x, y) != color) return false;
    }
  }
  return true;
}

MainForm Drawn(std::vector<std::string> args) {
  args.insert(args.end(), {"-o", "unused.png"});
  const RenderOptions options = ParseRenderOptions(args);
  MainForm form;
  StartForm(form, ZELKOV_DATA, options.ini);
  form.editor.HoldsText = false;
  form.layers.KeepShapes(true);
  ApplyRenderOptions(options, form);
  ScriptedUi ui;
  DrawMap(form, ui, true);
  return form;
}

int LinesUnderMarkers(int argc, char** argv) {
  const Raster shown = ReadImage(argv[2]);
  const MainForm form = Drawn(std::vector<std::string>(argv + 3, argv + argc));
  const Raster& base = form.layers.CanvasM.Pixels();
  const Raster& plot = form.layers.CanvasP.Pixels();
  long under = 0, kept = 0;
  for (int y = 0; y < base.Height(); ++y) {
    for (int x = 0; x < base.Width(); ++x) {
      if (!Dark(base.Pixel(x, y)) || (plot.Pixel(x, y) & 0xFFFFFF) == kWhite) continue;
      if (!shown.Contains(x, y)) continue;
      ++under;
      kept += Dark(shown.Pixel(x, y));
    }
  }
  std::printf("dark base pixels under markers %ld, shown dark %ld (%.1f%%)\n", under, kept,
              under ? 100.0 * static_cast<double>(kept) / static_cast<double>(under) : 100.0);
  return 0;
}

int Compare(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--lines-under-markers") {
    return LinesUnderMarkers(argc, argv);
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: pdf_compare BEFORE.png AFTER.png [render options...]\n");
    return 2;
  }
  const Raster before = ReadImage(argv[1]), after = ReadImage(argv[2]);
  const MainForm form = Drawn(std::vector<std::string>(argv + 3, argv + argc));
  const Raster merged = MergeLayers(form.layers);

  // PDF_COMPARE_MISSES=FILE.png: the unmatched dark pixels, red for those
  // of BEFORE, blue for those of AFTER, over a light copy of AFTER.
  const char* misses_path = std::getenv("PDF_COMPARE_MISSES");
  std::optional<Raster> misses;
  if (misses_path) {
    misses.emplace(after);
    for (Color& c : misses->Pixels()) c = Dark(c) ? 0xC0C0C0 : kWhite;
  }
  long dark_before = 0, dark_after = 0;
  Raster* miss = misses ? &*misses : nullptr;
  const double before_in_after = Matched(before, after, dark_before, miss, 0x0000FF);
  const double after_in_before = Matched(after, before, dark_after, miss, 0xFF0000);
  if (misses) WritePng(*misses, misses_path);
  const VectorDrawing& plot = form.layers.CanvasP.Drawing();
  long centres = 0, same = 0;
  for (const VectorItem& item : plot.Items()) {
    const auto* marks = std::get_if<VectorMarks>(&item);
    if (!marks) continue;
    const Figure& figure = plot.Figures()[marks->figure];
    if (figure.kind == Figure::kStrokes) continue;
    for (const Point& c : marks->centres) {
      if (!AllAround(merged, c, 1, figure.fill) ||
          !AllAround(form.layers.CanvasM.Pixels(), c, 3, kWhite) || !before.Contains(c.x, c.y) ||
          !after.Contains(c.x, c.y)) {
        continue;
      }
      ++centres;
      same += before.Pixel(c.x, c.y) == after.Pixel(c.x, c.y);
    }
  }
  const bool pass = before_in_after >= 0.995 && after_in_before >= 0.995 && same == centres;
  std::printf(
      "dark before %ld, %.4f matched; dark after %ld, %.4f matched; marker centres %ld/%ld "
      "the same: %s\n",
      dark_before, before_in_after, dark_after, after_in_before, same, centres,
      pass ? "match" : "DIFFER");
  return pass ? 0 : 1;
}

}  // namespace
}  // namespace zelkov

int main(int argc, char** argv) { return zelkov::Compare(argc, argv); }
