/*
 * Records drawing calls as a list of shapes that keeps the order of the calls. The surface adds
 * its pen, font, brush colour and position to each call and hands it to the drawing, which extends
 * the last item when pen or figure match and otherwise appends a new one. Line starts come from a
 * position kept to a fraction of a pixel beside the whole-pixel one.
 */
#include "draw/vector_drawing.h"

#include "text/number_conv.h"

namespace zelkov {
namespace {

// A path stores one pen for all its subpaths, so a difference in any of these fields has to start
// a new path.
bool SamePen(const Pen& a, const Pen& b) {
  return a.color == b.color && a.width == b.width && a.style == b.style && a.mode == b.mode;
}

}  // namespace

void VectorDrawing::Clear(int width, int height) {
  width_ = width;
  height_ = height;
  items_.clear();
  // Marks hold indices into figures_, so the two lists have to be emptied together.
  figures_.clear();
  last_figure_ = 0;
}

void VectorDrawing::Line(const Pen& pen, PathPoint from, PathPoint to) {
  if (from == to) return;
  if (!items_.empty()) {
    // Only the last item may grow: adding to an earlier path would move the line below whatever
    // was drawn in between.
    if (auto* path = std::get_if<VectorPath>(&items_.back()); path && SamePen(path->pen, pen)) {
      // The start index is taken before `from` is pushed. Lines (0,0)-(5,0), (5,0)-(5,5) and
      // (9,9)-(9,12) give five points and starts {0, 3}.
      if (path->points.back() != from) {
        path->starts.push_back(static_cast<std::uint32_t>(path->points.size()));
        path->points.push_back(from);
      }
      path->points.push_back(to);
      return;
    }
  }
  items_.emplace_back(VectorPath{pen, {from, to}, {0}});
}

void VectorDrawing::Fill(int x1, int y1, int x2, int y2, Color color) {
  if (x1 <= 0 && y1 <= 0 && x2 >= width_ && y2 >= height_) {
    items_.clear();
    figures_.clear();
    last_figure_ = 0;
    if (color == kWhite) return;
  }
  if (x2 <= x1 || y2 <= y1) return;
  items_.emplace_back(VectorFill{x1, y1, x2, y2, color});
}

void VectorDrawing::Text(int x, int y, int width, int height, const Font& font, Color back,
                         std::string_view text) {
  items_.emplace_back(VectorText{x, y, width, height, font, back, std::string(text)});
}

std::uint32_t VectorDrawing::FigureIndex(const Figure& figure) {
  // Repeated markers skip the search. The bounds test covers an empty table, where last_figure_ is
  // 0 but there is no entry.
  if (last_figure_ < figures_.size() && figures_[last_figure_] == figure) return last_figure_;
  for (std::uint32_t i = 0; i < figures_.size(); ++i) {
    if (figures_[i] == figure) return last_figure_ = i;
  }
  figures_.push_back(figure);
  return last_figure_ = static_cast<std::uint32_t>(figures_.size() - 1);
}

void VectorDrawing::Mark(const Figure& figure, int x, int y) {
  const std::uint32_t index = FigureIndex(figure);
  if (!items_.empty()) {
    if (auto* marks = std::get_if<VectorMarks>(&items_.back()); marks && marks->figure == index) {
      marks->centres.push_back({x, y});
      return;
    }
  }
  items_.emplace_back(VectorMarks{index, {{x, y}}});
}

void VectorDrawing::Picture(const Raster& picture) {
  items_.clear();
  figures_.clear();
  last_figure_ = 0;
  items_.emplace_back(VectorPicture{std::make_shared<const Raster>(picture)});
}

void VectorDrawing::BeginGroup(std::string_view name) {
  items_.emplace_back(VectorGroupBegin{std::string(name)});
}

void VectorDrawing::EndGroup() {
  // A group that got nothing is dropped with its start.
  if (!items_.empty() && std::holds_alternative<VectorGroupBegin>(items_.back())) {
    // Nested empty groups vanish too: after begin, begin, end, end, the first end pops the inner
    // start and the second finds the outer one last.
    items_.pop_back();
    return;
  }
  items_.emplace_back(VectorGroupEnd{});
}

void VectorSurface::Reset(int width, int height) {
  drawing_.Clear(width, height);
  ResetState();
}

void VectorSurface::MoveTo(int x, int y) {
  pos_ = {x, y};
  exact_.Set(pos_, {static_cast<float>(x), static_cast<float>(y)});
}

void VectorSurface::LineTo(int x, int y) {
  drawing_.Line(pen_, exact_.At(pos_), {static_cast<float>(x), static_cast<float>(y)});
  MoveTo(x, y);
}

void VectorSurface::MoveToExact(double x, double y) {
  // The rounded point is the key under which exact_ keeps the fraction: after (10.4, 7) pos_ is
  // (10, 7), and the next line starts at 10.4.
  pos_ = {RoundHalfEven(x), RoundHalfEven(y)};
  exact_.Set(pos_, {static_cast<float>(x), static_cast<float>(y)});
}

void VectorSurface::LineToExact(double x, double y) {
  const PathPoint to{static_cast<float>(x), static_cast<float>(y)};
  // The line has to be recorded before the move, which overwrites its start.
  drawing_.Line(pen_, exact_.At(pos_), to);
  MoveToExact(x, y);
}

void VectorSurface::FillRect(int x1, int y1, int x2, int y2) {
  drawing_.Fill(x1, y1, x2, y2, brush_.color);
}

void VectorSurface::TextOut(int x, int y, std::string_view utf8) {
  drawing_.Text(x, y, TextWidth(utf8), TextHeight(utf8), font_, brush_.color, utf8);
}

// An ellipse, a box or a figure without points leaves `pos` as it was. A polygon ends on its first
// corner, where its outline closes.
void LeavePenAsAfterFigure(const Figure& figure, int x, int y, Pen& pen, Point& pos) {
  pen.style = PenStyle::kSolid;
  pen.width = 1;
  pen.color = figure.rim;
  if (figure.kind == Figure::kPolygon && figure.count > 0) {
    pos = {x + figure.points[0].x, y + figure.points[0].y};
  } else if (figure.kind == Figure::kStrokes && figure.count > 0) {
    const Point& end = figure.points[static_cast<std::size_t>(figure.count - 1)];
    pos = {x + end.x, y + end.y};
  }
}

void VectorSurface::DrawFigure(const Figure& figure, int x, int y) {
  drawing_.Mark(figure, x, y);
  // This moves pos_ without telling exact_, so the next line starts on the whole pixel unless pos_
  // still equals the point exact_ was set with.
  LeavePenAsAfterFigure(figure, x, y, pen_, pos_);
}

}  // namespace zelkov
