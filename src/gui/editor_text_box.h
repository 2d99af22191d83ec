#pragma once
#include <QPlainTextEdit>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "model/data_editor.h"

class QScrollBar;

namespace zelkov {

// The data editor's text box: a view of the model's lines that holds only
// the few thousand of them around what it shows. Its own scroll bar (LineBar,
// placed beside it by the window) runs over all the lines; scrolling near the
// edge of the lines held, or with that bar, brings in the lines around the
// new place. An edit writes the lines it changed back into the model, so
// typing costs the same in a file of ten lines or of millions.
//
// Within the lines held it is a plain text box: selection, undo, input
// methods. Undo does not reach back past a move to other lines. Select all,
// Ctrl+Home and Ctrl+End take the whole text, beyond the lines held.
class EditorTextBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  // Lines held at a time, and how close to their edge the view may come
  // before others are brought in.
  static constexpr std::size_t kHeldLines = 3000;
  static constexpr std::size_t kMargin = 600;

  EditorTextBox(DataEditor& editor, QWidget* parent);

  QScrollBar* LineBar() const { return bar_; }

  // Shows the model's text again when a command has changed it: from the
  // top for a text of another length, at the same place otherwise.
  void Refresh();
  // "new": the whole text emptied.
  void ClearAll();
  // The whole text, held or not, as the box would show it.
  QString WholeText() const;
  // The line and column of the caret in the whole text, from 0.
  std::size_t CaretLine() const;
  int CaretColumn() const;
  // The index in the whole text of the first line held.
  std::size_t FirstHeldLine() const { return first_; }

 signals:
  // Files dropped on the box: they are to be opened, not written into it.
  void filesDropped(const QStringList& paths);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Place {
    std::size_t line;
    int column;
  };

  bool ModelChangedElsewhere() const;
  std::size_t VisibleLines() const;
  void HoldLinesAround(std::size_t top, Place caret, Place anchor);
  // The lines around the caret held, when it is near the edge of those held.
  void HoldLinesAroundCaret();
  void OnContentsChange(int position, int removed, int added);
  void OnInnerScroll(int value);
  void OnBarMoved(int value);
  bool NearHeldEdge(int inner_value) const;
  void UpdateBar();
  Place PlaceOf(int position) const;
  void Remember();
  void GoToEnd(bool end, bool keep_anchor);
  void InsertLongText(const QString& text);
  // After select all over more than the lines held: replaces the whole text
  // by `text` (the keys that delete or type over a selection do).
  void ReplaceAll(const QString& text);

  DataEditor& editor_;
  QScrollBar* bar_ = nullptr;
  std::size_t first_ = 0;  // shown line of the first block
  int held_ = 0;           // blocks of the document
  std::uint64_t shown_revision_ = 0;
  bool shown_final_ = false;
  std::size_t shown_count_ = 1;  // shown lines of the text last shown
  bool loading_ = false;
  bool all_selected_ = false;  // select all reaches beyond the lines held
};

}  // namespace zelkov
