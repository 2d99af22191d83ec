/*
 * Shows a long text through a plain text edit that holds only a stretch of its lines, from first_
 * on for held_ lines. Edits in the box go to the model at once through OnContentsChange, while
 * scrolling or moving the caret near the edge of the stretch makes HoldLinesAround load another
 * one. Large changes go to the model first and are then reloaded. The remembered revision tells
 * the box's own edits from changes made elsewhere, and all_selected_ stands for a selection larger
 * than the box can hold.
 */
#include "gui/editor_text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QUrl>
#include <algorithm>
#include <string>
#include <vector>

#include "gui/qt_convert.h"

namespace zelkov {
namespace {

// Text as the box takes it in: a line ends at CR LF, LF, CR or a paragraph
// separator.
QStringList TextLinesOf(QString text) {
  // CR LF goes first; otherwise its CR would become a line end of its own and each such line would
  // be followed by an empty one. Empty text gives one empty line, so the list is never empty.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  text.replace(QChar::ParagraphSeparator, QChar('\n'));
  return text.split(QChar('\n'));
}

std::vector<std::string> Utf8Lines(const QStringList& lines) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(lines.size()));
  for (const QString& line : lines) out.push_back(FromQString(line));
  return out;
}

QString ShownText(const DataEditor& editor, std::size_t i) {
  const std::string_view line = ShownLine(editor, i);
  return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

}  // namespace

EditorTextBox::EditorTextBox(DataEditor& editor, QWidget* parent)
    : QPlainTextEdit(parent), editor_(editor) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The bar belongs to the parent, which places it beside the box.
  bar_ = new QScrollBar(Qt::Vertical, parent);
  bar_->setObjectName("LineBar");
  connect(document(), &QTextDocument::contentsChange, this, &EditorTextBox::OnContentsChange);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &EditorTextBox::OnInnerScroll);
  connect(bar_, &QScrollBar::valueChanged, this, &EditorTextBox::OnBarMoved);
  HoldLinesAround(0, {0, 0}, {0, 0});
}

// The final line end is compared on its own because it is kept outside Lines and its revision.
bool EditorTextBox::ModelChangedElsewhere() const {
  return editor_.Lines.Revision() != shown_revision_ || editor_.FinalLineEnd != shown_final_;
}

// To be called after each change the box itself makes to the model; otherwise the box would take
// its own edit for a foreign one, stop following the scroll bars and reload at the next Refresh.
void EditorTextBox::Remember() {
  shown_revision_ = editor_.Lines.Revision();
  shown_final_ = editor_.FinalLineEnd;
  shown_count_ = ShownLineCount(editor_);
}

std::size_t EditorTextBox::VisibleLines() const {
  const int line = std::max(1, fontMetrics().lineSpacing());
  return static_cast<std::size_t>(std::max(1, viewport()->height() / line));
}

std::size_t EditorTextBox::CaretLine() const { return first_ + textCursor().blockNumber(); }
int EditorTextBox::CaretColumn() const { return textCursor().positionInBlock(); }

// Turns a position in the box into a line of the whole text and a column. It relies on first_, so
// places must be taken before another stretch is loaded.
EditorTextBox::Place EditorTextBox::PlaceOf(int position) const {
  const QTextBlock block = document()->findBlock(position);
  return {first_ + static_cast<std::size_t>(block.blockNumber()), position - block.position()};
}

// Loads the stretch around line `top`, puts `top` at the upper edge of the view and restores the
// selection. Places count in lines of the whole text, so they stay valid across the load.
// setPlainText also drops the undo history, whose steps would belong to the old stretch.
void EditorTextBox::HoldLinesAround(std::size_t top, Place caret, Place anchor) {
  const std::size_t total = ShownLineCount(editor_);
  const std::size_t n = std::min(kHeldLines, total);
  // The place shown goes a third of the way down the lines held: a reader
  // goes on down more often than back up.
  std::size_t first = top > n / 3 ? top - n / 3 : 0;
  // Near the end the stretch is moved up to stay full: with 1000 lines, 300 held and top 950, 850
  // becomes 700. As n is at most total, the difference cannot wrap.
  first = std::min(first, total - n);
  QString text;
  for (std::size_t i = first; i < first + n; ++i) {
    if (i > first) text += QChar('\n');
    text += ShownText(editor_, i);
  }
  const int across = horizontalScrollBar()->value();
  // Loading sets off the change and scroll handlers. Without this flag they would write the new
  // stretch over model lines at a wrong offset or start another load.
  loading_ = true;
  setPlainText(text);
  first_ = first;
  held_ = document()->blockCount();
  const std::size_t last = first_ + static_cast<std::size_t>(held_) - 1;
  // A caret outside the stretch moves to the start of the top line and its selection is dropped.
  // If only the anchor lies outside, it goes to the nearest held line.
  if (caret.line < first_ || caret.line > last) {
    caret = {std::clamp(top, first_, last), 0};
    anchor = caret;
  }
  auto position = [&](Place p) {
    const QTextBlock block =
        document()->findBlockByNumber(static_cast<int>(std::clamp(p.line, first_, last) - first_));
    // A block's length includes its separator: "abc" has length 4, so the last column is 3.
    return block.position() + std::clamp(p.column, 0, block.length() - 1);
  };
  QTextCursor cursor(document());
  // The anchor is set first and the caret then moved away from it, which keeps the direction of
  // the selection.
  cursor.setPosition(position(anchor));
  cursor.setPosition(position(caret), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  // Scrolled after the cursor is set, since setting it may move the view.
  verticalScrollBar()->setValue(static_cast<int>(std::max(top, first_) - first_));
  horizontalScrollBar()->setValue(across);
  loading_ = false;
  Remember();
  UpdateBar();
}

// The bar's value is the top visible line of the whole text: 1000 lines with 40 visible give a
// range of 0 to 960. Its signals are blocked so that setting it does not come back as a move by
// the user.
void EditorTextBox::UpdateBar() {
  const std::size_t total = ShownLineCount(editor_);
  const std::size_t visible = VisibleLines();
  const QSignalBlocker block(bar_);
  bar_->setRange(0, static_cast<int>(total > visible ? total - visible : 0));
  bar_->setPageStep(static_cast<int>(visible));
  bar_->setSingleStep(1);
  bar_->setValue(static_cast<int>(first_) + verticalScrollBar()->value());
}

// Tells whether the view is within kMargin lines of an edge with more text beyond it. The real
// start and end of the text do not count, as there is nothing more to load there. With 300 lines
// held, 40 visible and a margin of 50, an inner value of 211 is near the lower edge, since 211 +
// 40 + 50 is over 300.
bool EditorTextBox::NearHeldEdge(int inner_value) const {
  const std::size_t v = static_cast<std::size_t>(std::max(0, inner_value));
  const bool more_above = first_ > 0;
  const bool more_below = first_ + static_cast<std::size_t>(held_) < ShownLineCount(editor_);
  return (more_above && v < kMargin) ||
         (more_below && v + VisibleLines() + kMargin > static_cast<std::size_t>(held_));
}

void EditorTextBox::OnInnerScroll(int value) {
  // After a change made elsewhere the held lines no longer match the model, so nothing is loaded
  // until Refresh.
  if (loading_ || ModelChangedElsewhere()) return;
  if (NearHeldEdge(value)) {
    const QTextCursor c = textCursor();
    HoldLinesAround(first_ + static_cast<std::size_t>(value), PlaceOf(c.position()),
                    PlaceOf(c.anchor()));
    return;
  }
  UpdateBar();
}

void EditorTextBox::OnBarMoved(int value) {
  if (loading_ || ModelChangedElsewhere()) return;
  const std::size_t top = static_cast<std::size_t>(std::max(0, value));
  if (top >= first_ && top + VisibleLines() <= first_ + static_cast<std::size_t>(held_) &&
      !NearHeldEdge(static_cast<int>(top - first_))) {
    // Moving the inner bar calls OnInnerScroll, which brings the outer bar into step.
    verticalScrollBar()->setValue(static_cast<int>(top - first_));
    return;
  }
  const QTextCursor c = textCursor();
  HoldLinesAround(top, PlaceOf(c.position()), PlaceOf(c.anchor()));
}

// Finds the blocks that the change touched and puts them in place of the model lines they came
// from. Enter in block 3 of 10 touches blocks 3 and 4 and makes 11, so 2 - 1 = 1 old line becomes
// 2. Backspace at the start of block 4 leaves 9 and touches only block 3, so 1 + 1 = 2 old lines
// become 1.
void EditorTextBox::OnContentsChange(int position, int removed, int added) {
  (void)removed;
  if (loading_) return;
  QTextDocument* doc = document();
  const int count = doc->blockCount();
  const QTextBlock from = doc->findBlock(position);
  QTextBlock to = doc->findBlock(position + added);
  // The reported range can reach past the last block, as Qt may count the closing separator.
  if (!to.isValid()) to = doc->lastBlock();
  const int b0 = from.blockNumber();
  const int b1 = to.blockNumber();
  const int old_blocks = std::max(0, (b1 - b0 + 1) - (count - held_));
  std::vector<std::string> with;
  for (QTextBlock b = from; b.isValid() && b.blockNumber() <= b1; b = b.next()) {
    with.push_back(FromQString(b.text()));
  }
  held_ = count;
  const std::size_t at = first_ + static_cast<std::size_t>(b0);
  // Qt also reports changes that leave the text as it was; these must not reach the model as
  // edits.
  bool same = static_cast<std::size_t>(old_blocks) == with.size();
  for (std::size_t i = 0; same && i < with.size(); ++i)
    same = ShownLine(editor_, at + i) == with[i];
  if (!same) ReplaceShownLines(editor_, at, static_cast<std::size_t>(old_blocks), with);
  Remember();
  UpdateBar();
}

// Does nothing while the box is in step with the model, so the user's own typing does not cause a
// reload.
void EditorTextBox::Refresh() {
  if (!ModelChangedElsewhere()) return;
  all_selected_ = false;
  // The same number of lines is most often the same file loaded again: the
  // view stays where the user was. Another text is shown from its top.
  if (ShownLineCount(editor_) == shown_count_) {
    const QTextCursor c = textCursor();
    HoldLinesAround(first_ + static_cast<std::size_t>(verticalScrollBar()->value()),
                    PlaceOf(c.position()), PlaceOf(c.anchor()));
  } else {
    HoldLinesAround(0, {0, 0}, {0, 0});
  }
}

// Empties the model rather than the document, because the box may hold only a part of the text.
void EditorTextBox::ClearAll() {
  all_selected_ = false;
  editor_.Lines.clear();
  editor_.FinalLineEnd = false;
  editor_.Modified = true;
  HoldLinesAround(0, {0, 0}, {0, 0});
}

QString EditorTextBox::WholeText() const {
  QString text;
  const std::size_t total = ShownLineCount(editor_);
  for (std::size_t i = 0; i < total; ++i) {
    if (i > 0) text += QChar('\n');
    text += ShownText(editor_, i);
  }
  return text;
}

void EditorTextBox::GoToEnd(bool end, bool keep_anchor) {
  all_selected_ = false;
  const std::size_t total = ShownLineCount(editor_);
  const std::size_t visible = VisibleLines();
  const Place target =
      end ? Place{total - 1, static_cast<int>(ShownText(editor_, total - 1).size())} : Place{0, 0};
  const Place anchor = keep_anchor ? PlaceOf(textCursor().anchor()) : target;
  HoldLinesAround(end && total > visible ? total - visible : 0, target, anchor);
  ensureCursorVisible();
}

// Replaces the lines in the model, also those the box does not hold, then shows the end of the new
// text with the caret after its last character.
void EditorTextBox::ReplaceAll(const QString& text) {
  all_selected_ = false;
  const QStringList parts = TextLinesOf(text);
  ReplaceShownLines(editor_, 0, ShownLineCount(editor_), Utf8Lines(parts));
  const std::size_t total = ShownLineCount(editor_);
  const Place end{total - 1, static_cast<int>(ShownText(editor_, total - 1).size())};
  const std::size_t visible = VisibleLines();
  HoldLinesAround(total > visible ? total - visible : 0, end, end);
  ensureCursorVisible();
}

void EditorTextBox::InsertLongText(const QString& text) {
  // The selection is removed through the document, which updates the model at once. Only then do
  // the caret's place and the line read from the model fit together.
  textCursor().removeSelectedText();
  const Place at = PlaceOf(textCursor().position());
  const QString line = ShownText(editor_, at.line);
  QStringList parts = TextLinesOf(text);
  // Taken before the rest of the caret's line is appended, since the caret belongs at the end of
  // the inserted text.
  const int last_length = static_cast<int>(parts.back().size());
  parts.front().prepend(line.left(at.column));
  // With "abcd", column 2 and the lines X and Y, the result is "abX" and "Ycd", with the caret at
  // column 1 of the second. A single part is both front and back and gets both halves of the line.
  parts.back().append(line.mid(at.column));
  ReplaceShownLines(editor_, at.line, 1, Utf8Lines(parts));
  const std::size_t added = static_cast<std::size_t>(parts.size()) - 1;
  const Place caret{at.line + added, added == 0 ? at.column + last_length : last_length};
  const std::size_t visible = VisibleLines();
  HoldLinesAround(caret.line > visible / 2 ? caret.line - visible / 2 : 0, caret, caret);
  ensureCursorVisible();
}

// Loads a new stretch only when the caret is within kMargin lines of an edge that has more text
// beyond it, so most keys cost nothing here.
void EditorTextBox::HoldLinesAroundCaret() {
  const QTextCursor c = textCursor();
  const std::size_t block = static_cast<std::size_t>(c.blockNumber());
  const bool near_top = first_ > 0 && block < kMargin;
  const bool near_end = first_ + static_cast<std::size_t>(held_) < ShownLineCount(editor_) &&
                        block + kMargin > static_cast<std::size_t>(held_);
  if (!near_top && !near_end) return;
  const int top = verticalScrollBar()->value();
  const std::size_t line = first_ + block;
  const std::size_t visible = VisibleLines();
  const bool caret_shown =
      block >= static_cast<std::size_t>(top) && block < static_cast<std::size_t>(top) + visible;
  // The view stays where it is when it shows the caret.
  const std::size_t view_top = caret_shown          ? first_ + static_cast<std::size_t>(top)
                               : line > visible / 2 ? line - visible / 2
                                                    : 0;
  HoldLinesAround(view_top, PlaceOf(c.position()), PlaceOf(c.anchor()));
}

// Handles the keys whose reach is the whole text before the base class sees them, as that knows
// only the held lines. While all_selected_ is set no new stretch is loaded, so the selection on
// screen stays.
void EditorTextBox::keyPressEvent(QKeyEvent* event) {
  // A key at the caret may reach the line before or after it (Backspace at
  // a line's start, Down): those lines are brought in first.
  if (!all_selected_) HoldLinesAroundCaret();
  if (all_selected_) {
    if (event == QKeySequence::Copy) {
      QApplication::clipboard()->setText(WholeText());
      return;
    }
    if (event == QKeySequence::Cut) {
      QApplication::clipboard()->setText(WholeText());
      ReplaceAll(QString());
      return;
    }
    if (event == QKeySequence::Paste) {
      ReplaceAll(QApplication::clipboard()->text());
      return;
    }
    const bool deletes = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    // Ctrl with a letter gives a control character or no text, so shortcuts do not count as
    // typing.
    const bool types = !event->text().isEmpty() &&
                       (event->text().front().isPrint() || event->key() == Qt::Key_Return ||
                        event->key() == Qt::Key_Enter);
    if (deletes || types) {
      // A deleting key is done after this. A typed one goes on to the code below, which puts it
      // into the now empty text.
      ReplaceAll(QString());
      if (deletes) return;
    }
    // A key that moves the caret ends the selection; Ctrl or Shift alone
    // does not.
    static constexpr int kMoves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                     Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
    if (std::find(std::begin(kMoves), std::end(kMoves), event->key()) != std::end(kMoves)) {
      all_selected_ = false;
    }
  }
  if (event == QKeySequence::SelectAll) {
    selectAll();
    // When the box holds the whole text, its ordinary selection is enough and the flag stays off.
    all_selected_ = static_cast<std::size_t>(held_) < ShownLineCount(editor_);
    return;
  }
  if (event == QKeySequence::MoveToStartOfDocument || event == QKeySequence::MoveToEndOfDocument) {
    GoToEnd(event == QKeySequence::MoveToEndOfDocument, false);
    return;
  }
  if (event == QKeySequence::SelectStartOfDocument || event == QKeySequence::SelectEndOfDocument) {
    GoToEnd(event == QKeySequence::SelectEndOfDocument, true);
    return;
  }
  // Shift+Enter would put a line separator inside the line; a data file
  // knows only line ends.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers().testFlag(Qt::ShiftModifier)) {
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                    event->text(), event->isAutoRepeat(), event->count());
    QPlainTextEdit::keyPressEvent(&plain);
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void EditorTextBox::mousePressEvent(QMouseEvent* event) {
  all_selected_ = false;
  QPlainTextEdit::mousePressEvent(event);
}

void EditorTextBox::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  // Another height changes the number of visible lines, and with it the bar's range and page.
  if (!loading_ && !ModelChangedElsewhere()) UpdateBar();
}

// Data with URLs is refused as text, so dragged files are opened instead of having their paths
// typed in.
bool EditorTextBox::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText() && !source->hasUrls();
}

void EditorTextBox::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  const QString text = source->text();
  // Also needed here, since the window's paste button arrives without a key press.
  if (all_selected_) {
    ReplaceAll(text);
  } else if (static_cast<std::size_t>(text.count(QChar('\n'))) > kHeldLines / 2) {
    // A text with this many lines would swell the held stretch, so it goes to the model and only
    // the part around the caret is loaded.
    InsertLongText(text);
  } else {
    QPlainTextEdit::insertFromMimeData(source);
  }
}

void EditorTextBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  QPlainTextEdit::dragEnterEvent(event);
}

void EditorTextBox::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) {
    // Each move needs its own acceptance, because the base class would turn files away after the
    // enter event.
    event->acceptProposedAction();
    return;
  }
  QPlainTextEdit::dragMoveEvent(event);
}

void EditorTextBox::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) {
    QPlainTextEdit::dropEvent(event);
    return;
  }
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  event->acceptProposedAction();
  emit filesDropped(paths);
}

}  // namespace zelkov
