/*
 * Shows the data editor's text in a window and keeps it in step with the model in both directions.
 * Typing runs StoreText, which writes the lines to the model at once; Refresh goes the other way
 * when the model differs from the copy last shown. That copy and the showing_ flag keep the two
 * directions from triggering each other. Redraw and save are only signalled, for the owner to
 * carry out.
 */
#include "gui/data_editor_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/qt_convert.h"
#include "gui/ui_fonts.h"

namespace zelkov {
namespace {

constexpr int kButtonHeight = 23;
constexpr int kStatusHeight = 19;
// Indexed together with panels_, so it needs an entry for each panel.
constexpr std::array<int, 3> kPanelWidths = {100, 100, 50};

}  // namespace

// "a\nb\n" gives the lines a and b with final_line_end true. A lone "\n" gives one empty line,
// while an empty text gives no lines at all.
void SplitEditorText(const QString& text, std::vector<std::string>& lines, bool& final_line_end) {
  lines.clear();
  final_line_end = text.endsWith('\n');
  if (text.isEmpty()) return;
  const QString body = final_line_end ? text.chopped(1) : text;
  for (const QString& line : body.split('\n')) lines.push_back(FromQString(line));
}

// The reverse of SplitEditorText. The final line end is left out when there are no lines, since a
// lone "\n" would read back as one empty line.
QString JoinEditorText(const std::vector<std::string>& lines, bool final_line_end) {
  QString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += ToQString(lines[i]);
  }
  if (final_line_end && !lines.empty()) text += '\n';
  return text;
}

DataEditorWindow::DataEditorWindow(DataEditor& editor, QWidget* parent)
    : QWidget(parent, Qt::Window), editor_(editor) {
  setObjectName("Form2");
  setWindowTitle("Form2");
  resize(kClientWidth, kClientHeight);
  // Closing the main window ends the program whatever this window does.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(JapaneseUiFont(12));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  column->addWidget(bar);
  auto add = [&](const char* name, const char* caption, const QString& hint) {
    QToolButton* b = AddButton(name, caption, hint);
    bar->addWidget(b);
    return b;
  };

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("Memo1");
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setFont(MinchoFont(13));
  // Tab is typed into the text instead of moving the focus.
  memo_->setTabChangesFocus(false);

  // Clear, cut and paste act on the text box itself, so their changes reach the model through
  // textChanged like typing does.
  connect(add("BtnClear", "new", tr("白紙化する")), &QToolButton::clicked, memo_,
          &QPlainTextEdit::clear);
  connect(add("BtnEdCut", "cut", tr("文字列削除")), &QToolButton::clicked, memo_,
          &QPlainTextEdit::cut);
  // Copies the whole text, whatever was selected before, and leaves it all selected.
  connect(add("BtnEdCopy", "copy", tr("文字列複写")), &QToolButton::clicked, this, [this] {
    memo_->selectAll();
    memo_->copy();
  });
  connect(add("BtnEdPaste", "paste", tr("文字列貼付")), &QToolButton::clicked, memo_,
          &QPlainTextEdit::paste);
  connect(add("BtnReDrawMap", "redraw", tr("再描画")), &QToolButton::clicked, this,
          &DataEditorWindow::redrawClicked);
  connect(add("BtnEdSave", "save", tr("データを保存")), &QToolButton::clicked, this,
          &DataEditorWindow::saveClicked);
  connect(add("BtnEdExit", "exit", tr("エディタを閉じる")), &QToolButton::clicked, this, [this] {
    // The model's flag must go down as well, or the next Refresh would show the window again.
    editor_.Visible = false;
    hide();
  });
  column->addWidget(memo_, 1);

  auto* status = new QFrame(this);
  status->setObjectName("StatusBar2");
  status->setFixedHeight(kStatusHeight);
  auto* row = new QHBoxLayout(status);
  row->setContentsMargins(0, 1, 0, 1);
  row->setSpacing(2);
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    auto* panel = new QLabel(status);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFixedWidth(kPanelWidths[i]);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment((i == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    panel->setIndent(2);
    panels_[i] = panel;
    row->addWidget(panel);
  }
  row->addStretch(1);
  panels_[0]->setText("NoData");
  column->addWidget(status);

  // The model's text before the caret is watched, so that the status bar
  // starts with "NoData".
  Refresh();
  connect(memo_, &QPlainTextEdit::textChanged, this, &DataEditorWindow::StoreText);
  connect(memo_, &QPlainTextEdit::cursorPositionChanged, this, &DataEditorWindow::ShowCaret);
  connect(memo_, &QPlainTextEdit::selectionChanged, this, &DataEditorWindow::ShowCaret);
}

QToolButton* DataEditorWindow::AddButton(const char* name, const char* caption,
                                         const QString& hint) {
  auto* b = new QToolButton(this);
  b->setObjectName(name);
  b->setText(QString::fromUtf8(caption));
  b->setToolTip(hint);
  b->setFixedHeight(kButtonHeight);
  b->setAutoRaise(true);
  return b;
}

// A panel number outside 0 to 2 throws std::out_of_range.
QString DataEditorWindow::StatusText(int panel) const { return panels_.at(panel)->text(); }

void DataEditorWindow::StoreText() {
  // setPlainText in Refresh emits textChanged before it returns. Without this test, showing a text
  // from the model would mark it as modified by the user.
  if (showing_) return;
  SplitEditorText(memo_->toPlainText(), editor_.Lines, editor_.FinalLineEnd);
  editor_.Modified = true;
  // Records the user's text as already shown, so the next Refresh leaves the box alone; replacing
  // the text would lose the caret and the undo history.
  shown_lines_ = editor_.Lines;
  shown_final_line_end_ = editor_.FinalLineEnd;
}

// Both numbers count from 0: with the caret after "ab" on the first line the panels read 0 and 2.
void DataEditorWindow::ShowCaret() {
  const QTextCursor caret = memo_->textCursor();
  panels_[0]->setText(QString::number(caret.blockNumber()));
  panels_[1]->setText(QString::number(caret.positionInBlock()));
}

void DataEditorWindow::Refresh() {
  if (editor_.Lines != shown_lines_ || editor_.FinalLineEnd != shown_final_line_end_) {
    shown_lines_ = editor_.Lines;
    shown_final_line_end_ = editor_.FinalLineEnd;
    showing_ = true;
    memo_->setPlainText(JoinEditorText(shown_lines_, shown_final_line_end_));
    showing_ = false;
  }
  // Visibility follows the model even when the text has not changed.
  if (editor_.Visible != isVisible()) setVisible(editor_.Visible);
}

void DataEditorWindow::ShowAtTop() {
  editor_.Visible = true;
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // Without a screen the empty rectangle makes the window go to x = 0.
  const QRect area = screen ? screen->geometry() : QRect();
  // The first time it goes to the screen's right edge, where it hides the
  // least of the sheet, the board and the legend panel; later it keeps the
  // place the user gave it.
  int left = frameGeometry().left();
  if (!placed_) {
    const int frame = std::max(0, frameGeometry().width() - width());
    // QRect::right() is one less than the edge, hence the + 1. On a screen 1920 wide starting at
    // 0, a 394 px window with 16 px of frame gets left = 1920 - 394 - 16 = 1510. The outer max
    // keeps the left edge visible on a screen narrower than the window.
    left = std::max(area.left(), area.right() + 1 - width() - frame);
    placed_ = true;
  }
  move(left, area.top() + kTopOnScreen);
  show();
  raise();
  activateWindow();
}

void DataEditorWindow::closeEvent(QCloseEvent* event) {
  // Lowers the flag for the same reason as the exit button. The text stays in the model, so
  // closing loses no edits.
  editor_.Visible = false;
  event->accept();
}

}  // namespace zelkov
