#include "draw/text_render.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace zelkov {
namespace {

Font Named(const std::string& name, int size = 10) {
  Font font;
  font.name = name;
  font.size = size;
  return font;
}

// The family names fontconfig reads from a font file, joined by '|'.
std::string FamiliesOf(const std::string& file) {
  int count = 0;
  FcPattern* pattern =
      FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
  if (!pattern) return "(unreadable " + file + ")";
  std::string families;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    families += std::string("|") + reinterpret_cast<const char*>(family);
  }
  FcPatternDestroy(pattern);
  return families + "|";
}

int CountNot(const Raster& raster, Color colour) {
  return static_cast<int>(raster.Pixels().size() -
                          std::count(raster.Pixels().begin(), raster.Pixels().end(), colour));
}

TEST(TextRender, HeightDependsOnTheFaceNotOnTheText) {
  for (const char* name : {"IPAPGothic", "DejaVu Sans", "ＭＳ 明朝"}) {
    const Font font = Named(name, 12);
    const int height = MeasureText(font, "").height;
    EXPECT_GT(height, 0) << name;
    EXPECT_EQ(MeasureText(font, "").width, 0) << name;
    for (const char* text : {"a", "gjpq", "ÅÉ|", "三面分布図", "-"}) {
      EXPECT_EQ(MeasureText(font, text).height, height) << name << " " << text;
    }
  }
  // 12 pt at 96 dpi is 16 px; ascent + descent of these faces is close to it.
  const int height = MeasureText(Named("IPAPGothic", 12), "x").height;
  EXPECT_GE(height, 15);
  EXPECT_LE(height, 20);
}

// A font prepared on its thread while other threads measure with it and
// with others: every measure is what it is once nothing runs beside it.
TEST(TextRender, PreparingAFontWhileOthersDrawChangesNothing) {
  const std::vector<Font> fonts = {Named("ＭＳ Ｐ明朝", 11), Named("IPAPGothic", 9),
                                   Named("ＭＳ ゴシック", 14)};
  std::vector<std::vector<int>> widths(fonts.size());
  std::vector<std::thread> threads;
  PrepareFont(fonts[0]);
  for (std::size_t t = 0; t < fonts.size(); ++t) {
    threads.emplace_back([&, t] {
      PrepareFont(fonts[t]);
      for (const char* text : {"三面分布図", "139°45′", "グループ 1"})
        widths[t].push_back(MeasureText(fonts[t], text).width);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < fonts.size(); ++t) {
    std::vector<int> alone;
    for (const char* text : {"三面分布図", "139°45′", "グループ 1"})
      alone.push_back(MeasureText(fonts[t], text).width);
    EXPECT_EQ(widths[t], alone) << fonts[t].name;
    EXPECT_GT(alone[0], 0);
  }
}

TEST(TextRender, WidthIsTheSumOfTheParts) {
  const Font font = Named("ＭＳ Ｐゴシック", 9);
  const struct {
    const char* whole;
    const char* left;
    const char* right;
  } cases[] = {
      {"35°40'", "35°", "40'"},
      {"三面分布図", "三面", "分布図"},
      {"E139°", "E", "139°"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MeasureText(font, c.whole).width,
              MeasureText(font, c.left).width + MeasureText(font, c.right).width)
        << c.whole;
  }
  EXPECT_GT(MeasureText(Named("DejaVu Sans", 20), "W").width,
            MeasureText(Named("DejaVu Sans", 10), "W").width);
}

TEST(TextRender, WindowsFaceNamesMapToInstalledJapaneseFaces) {
  const struct {
    const char* name;
    const char* family;
  } cases[] = {
      {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"ＭＳ 明朝", "IPAMincho"},
      {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"},
      {"MS Mincho", "IPAMincho"},        {"MS PMincho", "IPAPMincho"},
      {"MS Gothic", "IPAGothic"},        {"ms pgothic", "IPAPGothic"},
      {"ＭＳ　明朝", "IPAMincho"},  // ideographic space
  };
  for (const auto& c : cases) {
    const std::string file = ResolvedFontFile(Named(c.name));
    EXPECT_NE(FamiliesOf(file).find(std::string("|") + c.family + "|"), std::string::npos)
        << c.name << " -> " << file << " " << FamiliesOf(file);
  }
  // Meiryo maps to a Gothic, whichever Japanese Gothic is installed.
  EXPECT_NE(FamiliesOf(ResolvedFontFile(Named("メイリオ"))).find("Gothic"), std::string::npos);
}

TEST(TextRender, UnknownNamesFallBackToTheDefaultFace) {
  const std::string fallback = ResolvedFontFile(Named("IPAPGothic"));
  ASSERT_NE(FamiliesOf(fallback).find("|IPAPGothic|"), std::string::npos) << fallback;
  for (const char* name : {"No Such Face 123", "", "Tahoma"}) {
    EXPECT_EQ(std::filesystem::canonical(ResolvedFontFile(Named(name))),
              std::filesystem::canonical(fallback))
        << name;
  }
  // A face that is installed is taken as asked, bold included.
  Font bold = Named("DejaVu Sans");
  bold.bold = true;
  EXPECT_NE(FamiliesOf(ResolvedFontFile(bold)).find("|DejaVu Sans|"), std::string::npos);
  EXPECT_NE(ResolvedFontFile(bold), ResolvedFontFile(Named("DejaVu Sans")));
}

TEST(TextRender, KanjiMissingInALatinFaceComeFromAFallbackFace) {
  const Font latin = Named("DejaVu Sans", 12);
  ASSERT_NE(FamiliesOf(ResolvedFontFile(latin)).find("|DejaVu Sans|"), std::string::npos);
  const TextExtent extent = MeasureText(latin, "三面分布図");
  // Full-width glyphs are about one em (16 px) wide each.
  EXPECT_GE(extent.width, 5 * 12);
  // Missing-glyph boxes all look alike; real kanji differ from one another.
  std::vector<PixelStore> drawn;
  for (const char* kanji : {"三", "面", "分", "布", "図"}) {
    Raster raster(extent.height + 4, extent.height + 4);
    DrawText(raster, latin, 2, 2, kanji);
    EXPECT_GT(CountNot(raster, kWhite), 20) << kanji;
    for (const auto& other : drawn) EXPECT_NE(raster.Pixels(), other) << kanji;
    drawn.push_back(raster.Pixels());
  }
}

TEST(TextRender, PaintsOnlyCoverageInTheFontColour) {
  Font font = Named("DejaVu Sans", 24);
  font.color = 0x123456;
  const Color under = 0x00FF00;
  Raster raster(60, 60, under);
  const TextExtent extent = MeasureText(font, "■I");
  DrawText(raster, font, 10, 12, "■I");
  int full = 0;
  for (int y = 0; y < raster.Height(); ++y) {
    for (int x = 0; x < raster.Width(); ++x) {
      const Color p = raster.Pixel(x, y);
      const bool inside = x >= 10 && x < 10 + extent.width && y >= 12 && y < 12 + extent.height;
      if (!inside) {
        ASSERT_EQ(p, under) << x << "," << y;
        continue;
      }
      full += p == font.color;
      // Every channel lies between the old pixel and the font colour.
      for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned v = (p >> shift) & 0xFF, a = (under >> shift) & 0xFF,
                       b = (font.color >> shift) & 0xFF;
        ASSERT_GE(v, std::min(a, b));
        ASSERT_LE(v, std::max(a, b));
      }
    }
  }
  EXPECT_GT(full, 100);  // the square is one solid area
}

TEST(TextRender, StylesChangeThePixels) {
  // IPAPGothic has neither bold nor italic, so both are synthesised.
  const auto paint = [](bool bold, bool italic) {
    Font font = Named("IPAPGothic", 14);
    font.bold = bold;
    font.italic = italic;
    Raster raster(80, 30);
    DrawText(raster, font, 2, 2, "Ill");
    return raster;
  };
  const Raster regular = paint(false, false);
  EXPECT_GT(CountNot(paint(true, false), kWhite), CountNot(regular, kWhite));
  EXPECT_NE(paint(false, true).Pixels(), regular.Pixels());
}

TEST(TextRender, APieceOfTheSheetShowsWhatTheWholeSheetShowsThere) {
  // Glyphs away from the raster are never rendered; every one that reaches
  // into it must still be painted, in each style and with fallback faces.
  const std::string text = "Wjg三面ÅÉ|fi分布図";
  for (const bool italic : {false, true}) {
    Font font = Named("DejaVu Sans", 30);
    font.italic = italic;
    font.bold = italic;
    const TextExtent extent = MeasureText(font, text);
    Raster whole(extent.width + 40, extent.height + 40);
    DrawText(whole, font, 20, 20, text);
    const int side = 17;
    for (int top = 0; top + side <= whole.Height(); top += 13) {
      for (int left = 0; left + side <= whole.Width(); left += 11) {
        Raster piece(side, side);
        DrawText(piece, font, 20 - left, 20 - top, text);
        for (int y = 0; y < side; ++y) {
          for (int x = 0; x < side; ++x) {
            ASSERT_EQ(piece.Pixel(x, y), whole.Pixel(left + x, top + y))
                << "italic " << italic << ", piece at " << left << "," << top << ": " << x << ","
                << y;
          }
        }
      }
    }
  }
}

TEST(TextRender, LongTextsAtTheLargestSizeTakeNoMemoryForWhatIsNotShown) {
  // 120 different kanji at the largest size would hold over a gigabyte of coverage;
  // measuring needs none of it, and a small sheet shows one or two glyphs.
  std::string text;
  for (char32_t cp = 0x4E00; cp < 0x4E00 + 120 * 3; cp += 3) {
    text += static_cast<char>(0xE0 | (cp >> 12));
    text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  }
  const Font font = Named("IPAGothic", 100000);
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_GT(MeasureText(font, text).width, 120 * 3000);
  Raster raster(600, 800);
  DrawText(raster, font, -100, -2000, text);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 300 * 1024) << "kB more at the peak";
  EXPECT_GT(CountNot(raster, kWhite), 0) << "the first glyph reaches into the sheet";
}

TEST(TextRender, ClipsAtTheEdgesAndSurvivesBadInput) {
  const Font font = Named("ＭＳ Ｐゴシック", 20);
  const struct {
    int x, y;
  } places[] = {{-8, -8}, {5, 5}, {-1000, 3}, {INT_MAX - 5, 0}, {INT_MIN, INT_MIN}, {0, INT_MAX}};
  for (const auto& at : places) {
    Raster raster(10, 10);
    DrawText(raster, font, at.x, at.y, "W三g");
    EXPECT_EQ(raster.Pixels().size(), 100u);
  }
  Raster empty;
  DrawText(empty, font, 0, 0, "abc");

  // Invalid UTF-8 measures as U+FFFD per bad sequence, never as nothing or more.
  const int replacement = MeasureText(font, "\xEF\xBF\xBD").width;
  EXPECT_EQ(MeasureText(font, "\xFF").width, replacement);
  EXPECT_EQ(MeasureText(font, "a\xE4\xB8").width, MeasureText(font, "a").width + replacement);
  EXPECT_EQ(MeasureText(font, "\xC0\xAF").width, 2 * replacement);  // overlong '/'
  Raster raster(40, 40);
  DrawText(raster, font, 0, 0, std::string_view("\xF4\x90\x80\x80\xED\xA0\x80\0x", 9));
}

}  // namespace
}  // namespace zelkov
