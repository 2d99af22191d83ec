#include "draw/text_render.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/utf8_text.h"

namespace zelkov {
namespace {

// ---------------------------------------------------------------------------
// UTF-8

// ---------------------------------------------------------------------------
// Face names

// Folds a face name for comparison: full-width ASCII to ASCII, ASCII
// letters to lower case, all spaces (also U+3000) dropped.
std::string FoldName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const Utf8Char ch = NextUtf8(name, i);
    char32_t cp = ch.cp;
    const std::size_t next = ch.next;
    if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0;
    if (cp == ' ' || cp == 0x3000 || cp == '\t') {
    } else if (cp < 0x80) {
      out += static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp - 'A' + 'a' : cp);
    } else {
      out.append(name.substr(i, next - i));
    }
    i = next;
  }
  return out;
}

// The face used when a name matches nothing installed: a proportional
// Japanese Gothic, so that both Latin and kana/kanji labels render.
constexpr const char* kDefaultFamily = "IPAPGothic";

// Installed families to try, in order, for a face name the settings hold.
// The table is plain constants: the font may be resolved on a thread of its
// own (PrepareFont) while the program ends, and a static with a destructor,
// made by that thread, could be torn down under it at exit.
std::vector<std::string> CandidateFamilies(const std::string& name) {
  struct Alias {
    const char* folded;
    const char* families[2];  // the second may be null
  };
  static constexpr Alias kAliases[] = {
      {"ms明朝", {"IPAMincho", nullptr}},
      {"msmincho", {"IPAMincho", nullptr}},
      {"msp明朝", {"IPAPMincho", nullptr}},
      {"mspmincho", {"IPAPMincho", nullptr}},
      {"msゴシック", {"IPAGothic", nullptr}},
      {"msgothic", {"IPAGothic", nullptr}},
      {"mspゴシック", {"IPAPGothic", nullptr}},
      {"mspgothic", {"IPAPGothic", nullptr}},
      {"msuigothic", {"IPAPGothic", nullptr}},
      {"メイリオ", {"Noto Sans CJK JP", "IPAPGothic"}},
      {"meiryo", {"Noto Sans CJK JP", "IPAPGothic"}},
      {"meiryoui", {"Noto Sans CJK JP", "IPAPGothic"}},
      {"游ゴシック", {"Noto Sans CJK JP", "IPAPGothic"}},
      {"yugothic", {"Noto Sans CJK JP", "IPAPGothic"}},
      {"游明朝", {"Noto Serif CJK JP", "IPAPMincho"}},
      {"yumincho", {"Noto Serif CJK JP", "IPAPMincho"}},
  };
  const std::string folded = FoldName(name);
  for (const Alias& alias : kAliases) {
    if (folded != alias.folded) continue;
    std::vector<std::string> families;
    for (const char* family : alias.families) {
      if (family) families.emplace_back(family);
    }
    return families;
  }
  if (folded.empty()) return {};
  return {name};
}

// True when one of the pattern's family names is `family` (folded): fontconfig
// always returns some font, and a substitute of another family is no match.
bool HasFamily(FcPattern* pattern, const std::string& family) {
  const std::string wanted = FoldName(family);
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    if (FoldName(reinterpret_cast<const char*>(value)) == wanted) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Faces, resolved fonts and glyphs

struct OpenFace {
  FT_Face face = nullptr;
  int pixel_size = 0;  // the size last set on the face
  std::string file;
  int index = 0;
};

// One face of a resolved font, with the styles FreeType has to synthesise
// because the file lacks them.
struct FaceUse {
  OpenFace* open = nullptr;
  bool embolden = false;
  bool oblique = false;
};

struct ResolvedFont {
  int id = 0;
  bool bold = false;
  bool italic = false;
  std::string file;                // the primary face's file
  FcFontSet* sorted = nullptr;     // fontconfig's ranking, for fallback faces
  std::vector<FaceUse> faces;      // faces[0] is the primary face
  std::vector<int> face_of_entry;  // sorted entry -> index in faces, -1 if not open
  int primary_entry = -1;
};

struct Glyph {
  int advance = 0;
  // Where the ink can lie, relative to the pen and the baseline (y up), known
  // before rendering: the outline's box out to whole pixels and one more.
  int ink_left = 0, ink_right = 0, ink_bottom = 0, ink_top = 0;
  bool rendered = false;  // the coverage below is made (or the glyph has none)
  int left = 0;           // bitmap origin relative to the pen and the baseline
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> coverage;
};

struct VerticalMetrics {
  int ascent = 0;
  int descent = 0;
};

constexpr std::size_t kMaxCachedGlyphs = 200000;
// A glyph at the largest size holds up to 16 MB of coverage, so the cache is
// bounded by its bytes too.
constexpr std::size_t kMaxCachedBytes = std::size_t{256} << 20;

class TextEngine {
 public:
  TextEngine() {
    FcInit();
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }

  std::mutex& mutex() { return mutex_; }

  ResolvedFont& Resolve(const Font& font) {
    if (last_ && last_name_ == font.name && last_->bold == font.bold &&
        last_->italic == font.italic) {
      return *last_;
    }
    std::string key = font.name;
    key += '\0';
    key += font.bold ? 'b' : '-';
    key += font.italic ? 'i' : '-';
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
      it = fonts_.emplace(std::move(key), MakeFont(font)).first;
    }
    last_ = it->second.get();
    last_name_ = font.name;
    return *last_;
  }

  VerticalMetrics Metrics(ResolvedFont& font, int pixel_size) {
    const std::uint64_t key = (static_cast<std::uint64_t>(font.id) << 16) | pixel_size;
    auto it = metrics_.find(key);
    if (it != metrics_.end()) return it->second;
    VerticalMetrics m{pixel_size, 0};
    if (!font.faces.empty() && SetSize(*font.faces[0].open, pixel_size)) {
      const FT_Size_Metrics& sm = font.faces[0].open->face->size->metrics;
      m.ascent = static_cast<int>((sm.ascender + 32) >> 6);
      m.descent = static_cast<int>((-sm.descender + 32) >> 6);
      if (m.ascent + m.descent <= 0) m = {pixel_size, 0};
    }
    metrics_.emplace(key, m);
    return m;
  }

  // The glyph's advance and ink box; its coverage too `with_coverage`. The
  // reference stays valid until the next call: the cache is dropped whole
  // when it would outgrow its bounds.
  const Glyph& GetGlyph(ResolvedFont& font, int pixel_size, char32_t cp, bool with_coverage) {
    const std::uint64_t key = (static_cast<std::uint64_t>(font.id) << 33) |
                              (static_cast<std::uint64_t>(pixel_size) << 21) | cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end() && (it->second.rendered || !with_coverage)) return it->second;
    Glyph glyph = LoadGlyph(font, pixel_size, cp, with_coverage);
    if (glyphs_.size() >= kMaxCachedGlyphs ||
        cached_bytes_ + glyph.coverage.size() > kMaxCachedBytes) {
      glyphs_.clear();
      cached_bytes_ = 0;
    }
    Glyph& kept = glyphs_[key];
    cached_bytes_ += glyph.coverage.size() - kept.coverage.size();
    kept = std::move(glyph);
    return kept;
  }

  const FaceUse* FaceOf(ResolvedFont& font, char32_t cp) { return FaceFor(font, cp); }

 private:
  std::unique_ptr<ResolvedFont> MakeFont(const Font& font) {
    auto resolved = std::make_unique<ResolvedFont>();
    resolved->id = next_id_++;
    resolved->bold = font.bold;
    resolved->italic = font.italic;
    std::vector<std::string> families = CandidateFamilies(font.name);
    families.push_back(kDefaultFamily);
    for (const std::string& family : families) {
      if (Attach(*resolved, family, true)) return resolved;
    }
    // No Japanese Gothic installed: take whatever sans fontconfig offers.
    Attach(*resolved, "sans-serif", false);
    return resolved;
  }

  // Sorts the installed fonts for `family` in the font's style and opens the
  // best one as the primary face. With `exact`, a best match of another
  // family counts as failure.
  bool Attach(ResolvedFont& font, const std::string& family, bool exact) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Prefer Japanese glyph shapes for the fallback of kanji and kana.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted) return false;
    for (int i = 0; i < sorted->nfont; ++i) {
      if (exact && !HasFamily(sorted->fonts[i], family)) break;
      if (OpenFace* open = OpenEntry(sorted->fonts[i])) {
        font.sorted = sorted;
        font.face_of_entry.assign(sorted->nfont, -1);
        font.primary_entry = i;
        font.face_of_entry[i] = 0;
        font.faces.push_back(MakeUse(font, sorted->fonts[i], open));
        FcChar8* file = nullptr;
        FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file);
        font.file = reinterpret_cast<const char*>(file);
        return true;
      }
    }
    FcFontSetDestroy(sorted);
    return false;
  }

  static FaceUse MakeUse(const ResolvedFont& font, FcPattern* pattern, OpenFace* open) {
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    FaceUse use;
    use.open = open;
    use.embolden = font.bold && weight < FC_WEIGHT_DEMIBOLD;
    use.oblique = font.italic && slant == FC_SLANT_ROMAN;
    return use;
  }

  OpenFace* OpenEntry(FcPattern* pattern) {
    FcChar8* file = nullptr;
    int index = 0;
    if (!library_ || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) {
      return nullptr;
    }
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    std::pair<std::string, int> key{reinterpret_cast<const char*>(file), index};
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    FT_Face face = nullptr;
    std::unique_ptr<OpenFace> open;
    if (FT_New_Face(library_, key.first.c_str(), index, &face) == 0) {
      open = std::make_unique<OpenFace>();
      open->face = face;
      open->file = key.first;
      open->index = index;
    }
    // A file FreeType cannot open is remembered as such.
    OpenFace* result = open.get();
    faces_.emplace(std::move(key), std::move(open));
    return result;
  }

  // The face that draws `cp`: the primary face if it has the character, else
  // the first face in fontconfig's ranking whose charset holds it, else the
  // primary face's missing-glyph box.
  const FaceUse* FaceFor(ResolvedFont& font, char32_t cp) {
    if (font.faces.empty()) return nullptr;
    if (FT_Get_Char_Index(font.faces[0].open->face, cp) != 0) return &font.faces[0];
    for (int i = 0; i < font.sorted->nfont; ++i) {
      if (i == font.primary_entry) continue;
      FcPattern* entry = font.sorted->fonts[i];
      FcCharSet* charset = nullptr;
      if (FcPatternGetCharSet(entry, FC_CHARSET, 0, &charset) != FcResultMatch ||
          !FcCharSetHasChar(charset, cp)) {
        continue;
      }
      if (font.face_of_entry[i] < 0) {
        OpenFace* open = OpenEntry(entry);
        if (!open) continue;
        font.face_of_entry[i] = static_cast<int>(font.faces.size());
        font.faces.push_back(MakeUse(font, entry, open));
      }
      const FaceUse& use = font.faces[font.face_of_entry[i]];
      if (FT_Get_Char_Index(use.open->face, cp) != 0) return &use;
    }
    return &font.faces[0];
  }

  static bool SetSize(OpenFace& open, int pixel_size) {
    if (open.pixel_size == pixel_size) return true;
    if (FT_Set_Pixel_Sizes(open.face, 0, pixel_size) != 0) {
      // A bitmap-only face has fixed strikes; take the first one.
      if (open.face->num_fixed_sizes <= 0 || FT_Select_Size(open.face, 0) != 0) {
        open.pixel_size = 0;
        return false;
      }
    }
    open.pixel_size = pixel_size;
    return true;
  }

  // Loads a glyph for its advance and ink box; rendering its coverage, the
  // costly part at large sizes, only `with_coverage`.
  Glyph LoadGlyph(ResolvedFont& font, int pixel_size, char32_t cp, bool with_coverage) {
    Glyph glyph;
    glyph.rendered = true;  // a glyph that fails to load has no ink
    const FaceUse* use = FaceFor(font, cp);
    if (!use || !SetSize(*use->open, pixel_size)) return glyph;
    FT_Face face = use->open->face;
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 &&
        FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) {
      return glyph;
    }
    FT_GlyphSlot slot = face->glyph;
    if (use->oblique && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Oblique(slot);
    if (use->embolden) FT_GlyphSlot_Embolden(slot);
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
      CopyCoverage(slot, glyph);
      SetInkToBitmap(glyph);
      return glyph;
    }
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_BBox box;
      FT_Outline_Get_CBox(&slot->outline, &box);
      glyph.ink_left = static_cast<int>(box.xMin >> 6) - 1;
      glyph.ink_bottom = static_cast<int>(box.yMin >> 6) - 1;
      glyph.ink_right = static_cast<int>((box.xMax + 63) >> 6) + 1;
      glyph.ink_top = static_cast<int>((box.yMax + 63) >> 6) + 1;
    } else {
      // No box to know in advance: rendered at once.
      with_coverage = true;
    }
    glyph.rendered = false;
    if (!with_coverage) return glyph;
    glyph.rendered = true;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    CopyCoverage(slot, glyph);
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) SetInkToBitmap(glyph);
    return glyph;
  }

  static void SetInkToBitmap(Glyph& glyph) {
    glyph.ink_left = glyph.left;
    glyph.ink_right = glyph.left + glyph.width;
    glyph.ink_top = glyph.top;
    glyph.ink_bottom = glyph.top - glyph.rows;
  }

  static void CopyCoverage(FT_GlyphSlot slot, Glyph& glyph) {
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if ((!gray && !mono) || bitmap.width == 0 || bitmap.rows == 0) return;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
    for (int r = 0; r < glyph.rows; ++r) {
      const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
      std::uint8_t* dst = glyph.coverage.data() + static_cast<std::size_t>(r) * glyph.width;
      for (int c = 0; c < glyph.width; ++c) {
        if (gray) {
          // Scale to 0..255 whatever the number of grey levels.
          const unsigned levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
          dst[c] = static_cast<std::uint8_t>(std::min(255u, src[c] * 255u / levels));
        } else {
          dst[c] = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
        }
      }
    }
  }

  struct PairHash {
    std::size_t operator()(const std::pair<std::string, int>& key) const {
      return std::hash<std::string>()(key.first) ^ (static_cast<std::size_t>(key.second) << 1);
    }
  };

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  int next_id_ = 1;
  std::unordered_map<std::pair<std::string, int>, std::unique_ptr<OpenFace>, PairHash> faces_;
  std::unordered_map<std::string, std::unique_ptr<ResolvedFont>> fonts_;
  std::unordered_map<std::uint64_t, VerticalMetrics> metrics_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::size_t cached_bytes_ = 0;  // coverage held by glyphs_
  ResolvedFont* last_ = nullptr;
  std::string last_name_;
};

// Created once and never destroyed: faces and fontconfig data stay valid for
// the whole process, also while other static objects are torn down.
TextEngine& Engine() {
  static TextEngine* engine = new TextEngine();
  return *engine;
}

// The font resolved ahead by PrepareFont, on a thread of its own. Reading
// fontconfig's configuration (dozens of XML files), sorting the installed
// fonts and opening the face take some milliseconds that can overlap work
// that draws no text.
class FontPreparation {
 public:
  ~FontPreparation() { Wait(); }

  void Start(const Font& font) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (thread_.joinable()) return;
    try {
      thread_ = std::thread([font] {
        try {
          TextEngine& engine = Engine();
          const std::lock_guard<std::mutex> engine_hold(engine.mutex());
          engine.Resolve(font);
        } catch (...) {
          // The first real use resolves the font again and reports.
        }
      });
      running_.store(true, std::memory_order_release);
    } catch (const std::system_error&) {
      // No thread to spare: the font is resolved when first used.
    }
  }

  // Returns once no preparation runs; cheap when none was started.
  void Wait() {
    if (!running_.load(std::memory_order_acquire)) return;
    const std::lock_guard<std::mutex> hold(lock_);
    if (thread_.joinable()) thread_.join();
    running_.store(false, std::memory_order_release);
  }

 private:
  std::mutex lock_;
  std::thread thread_;
  std::atomic<bool> running_{false};
};

FontPreparation& Preparation() {
  static FontPreparation preparation;
  return preparation;
}

// The engine, once a preparation begun by PrepareFont has ended. Its thread
// holds the engine's lock while it works, as every call below does, so the
// wait only ends that thread early.
TextEngine& ReadyEngine() {
  Preparation().Wait();
  return Engine();
}

int PixelSize(const Font& font) { return PixelsOfPoints(font.size); }

Color Blend(Color under, Color over, unsigned coverage) {
  if (coverage >= 255) return over;
  const unsigned rest = 255 - coverage;
  Color out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned a = (over >> shift) & 0xFF;
    const unsigned b = (under >> shift) & 0xFF;
    out |= static_cast<Color>((a * coverage + b * rest + 127) / 255) << shift;
  }
  return out;
}

void PaintGlyph(Raster& raster, const Glyph& glyph, long long left, long long top, Color color) {
  const long long x0 = std::max(0LL, left);
  const long long y0 = std::max(0LL, top);
  const long long x1 = std::min<long long>(raster.Width(), left + glyph.width);
  const long long y1 = std::min<long long>(raster.Height(), top + glyph.rows);
  for (long long y = y0; y < y1; ++y) {
    const std::uint8_t* src = glyph.coverage.data() + (y - top) * glyph.width;
    Color* row = raster.Row(static_cast<int>(y));
    for (long long x = x0; x < x1; ++x) {
      const unsigned coverage = src[x - left];
      if (coverage != 0) row[x] = Blend(row[x], color, coverage);
    }
  }
}

}  // namespace

TextExtent MeasureText(const Font& font, std::string_view utf8) {
  TextEngine& engine = ReadyEngine();
  std::lock_guard<std::mutex> lock(engine.mutex());
  ResolvedFont& resolved = engine.Resolve(font);
  const int pixel_size = PixelSize(font);
  const VerticalMetrics metrics = engine.Metrics(resolved, pixel_size);
  long long width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char ch = NextUtf8(utf8, i);
    const char32_t cp = ch.cp;
    i = ch.next;
    width += engine.GetGlyph(resolved, pixel_size, cp, false).advance;
  }
  return {static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX)),
          metrics.ascent + metrics.descent};
}

void DrawText(Raster& raster, const Font& font, int x, int y, std::string_view utf8) {
  if (raster.Empty()) return;
  TextEngine& engine = ReadyEngine();
  std::lock_guard<std::mutex> lock(engine.mutex());
  ResolvedFont& resolved = engine.Resolve(font);
  const int pixel_size = PixelSize(font);
  const long long baseline =
      static_cast<long long>(y) + engine.Metrics(resolved, pixel_size).ascent;
  long long pen = x;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char ch = NextUtf8(utf8, i);
    const char32_t cp = ch.cp;
    i = ch.next;
    // Only glyphs whose ink can reach the raster are rendered: at large sizes
    // most of a long text lies beyond the sheet.
    const Glyph* glyph = &engine.GetGlyph(resolved, pixel_size, cp, false);
    const int advance = glyph->advance;
    if (pen + glyph->ink_right > 0 && pen + glyph->ink_left < raster.Width() &&
        baseline - glyph->ink_bottom > 0 && baseline - glyph->ink_top < raster.Height()) {
      if (!glyph->rendered) glyph = &engine.GetGlyph(resolved, pixel_size, cp, true);
      if (!glyph->coverage.empty()) {
        PaintGlyph(raster, *glyph, pen + glyph->left, baseline - glyph->top, font.color & 0xFFFFFF);
      }
    }
    pen += advance;
  }
}

TextLayout LayOutText(const Font& font, std::string_view utf8) {
  TextEngine& engine = ReadyEngine();
  std::lock_guard<std::mutex> lock(engine.mutex());
  ResolvedFont& resolved = engine.Resolve(font);
  TextLayout layout;
  layout.pixel_size = PixelSize(font);
  layout.ascent = engine.Metrics(resolved, layout.pixel_size).ascent;
  long long pen = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char ch = NextUtf8(utf8, i);
    const char32_t cp = ch.cp;
    i = ch.next;
    const int advance = engine.GetGlyph(resolved, layout.pixel_size, cp, false).advance;
    const FaceUse* use = engine.FaceOf(resolved, cp);
    PlacedGlyph glyph;
    glyph.x = static_cast<int>(std::clamp<long long>(pen, INT_MIN, INT_MAX));
    glyph.text_begin = static_cast<std::uint32_t>(layout.text.size());
    AppendUtf8(layout.text, cp);
    glyph.text_end = static_cast<std::uint32_t>(layout.text.size());
    if (use) {
      const TextFace face{use->open->file, use->open->index,
                          use->open->face->family_name ? use->open->face->family_name : "",
                          use->embolden, use->oblique};
      auto it = std::find(layout.faces.begin(), layout.faces.end(), face);
      if (it == layout.faces.end()) it = layout.faces.insert(layout.faces.end(), face);
      glyph.face = static_cast<int>(it - layout.faces.begin());
      glyph.index = FT_Get_Char_Index(use->open->face, cp);
    }
    layout.glyphs.push_back(glyph);
    pen += advance;
  }
  return layout;
}

void PrepareFont(const Font& font) { Preparation().Start(font); }

std::string ResolvedFontFile(const Font& font) {
  TextEngine& engine = ReadyEngine();
  std::lock_guard<std::mutex> lock(engine.mutex());
  return engine.Resolve(font).file;
}

}  // namespace zelkov

// GCC says __SANITIZE_ADDRESS__; clang 14 only answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZELKOV_LSAN_SUPPRESSIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELKOV_LSAN_SUPPRESSIONS 1
#endif
#endif

#if defined(ZELKOV_LSAN_SUPPRESSIONS)
// fontconfig's configuration parser loses a few hundred bytes once per
// process while it reads its XML files. The library is built without frame
// pointers, so the leak's stack ends inside it and only its name can tell it
// apart; everything this file keeps from fontconfig stays reachable.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
