/*
 * Builds the editor window around an EditorTextBox and keeps its visibility in step with the
 * model's Visible flag. The buttons act on the box or are passed on as signals, and the status bar
 * follows the caret. Commands change the model and then call Refresh, which updates the text and
 * shows or hides the window. Each path that shows or hides the window sets Visible as well, or the
 * next Refresh would undo it.
 */
#include "gui/data_editor_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/editor_text_box.h"
#include "gui/qt_convert.h"
#include "gui/ui_fonts.h"

namespace zelkov {
namespace {

constexpr int kButtonHeight = 23;
constexpr int kStatusHeight = 19;
constexpr std::array<int, 3> kPanelWidths = {100, 100, 50};

}  // namespace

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

  memo_ = new EditorTextBox(editor_, this);
  memo_->setObjectName("Memo1");
  // Without wrapping each line takes one row, so the box can use its scroll value as a line
  // offset.
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A bar that is always there keeps the height of the text area, and so the number of visible
  // lines, the same for short and long lines.
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setFont(MinchoFont(13));
  // Tab types a tab into the data instead of leaving the box.
  memo_->setTabChangesFocus(false);

  connect(add("BtnClear", "new", tr("白紙化する")), &QToolButton::clicked, memo_,
          &EditorTextBox::ClearAll);
  connect(add("BtnEdCut", "cut", tr("文字列削除")), &QToolButton::clicked, memo_,
          &QPlainTextEdit::cut);
  connect(add("BtnEdCopy", "copy", tr("文字列複写")), &QToolButton::clicked, this, [this] {
    // The whole text, also the lines the box does not hold; it is shown
    // selected when the box holds all of it.
    const QString whole = memo_->WholeText();
    // A QTextDocument counts one closing separator beyond its text: "ab", a line end and "c" are 4
    // characters in the whole text and 5 in the document. Equal sizes therefore mean that the box
    // holds the whole text.
    if (memo_->document()->characterCount() - 1 == whole.size()) memo_->selectAll();
    QApplication::clipboard()->setText(whole);
  });
  connect(add("BtnEdPaste", "paste", tr("文字列貼付")), &QToolButton::clicked, memo_,
          &QPlainTextEdit::paste);
  connect(add("BtnReDrawMap", "redraw", tr("再描画")), &QToolButton::clicked, this,
          &DataEditorWindow::redrawClicked);
  connect(add("BtnEdSave", "save", tr("データを保存")), &QToolButton::clicked, this,
          &DataEditorWindow::saveClicked);
  connect(add("BtnEdExit", "exit", tr("エディタを閉じる")), &QToolButton::clicked, this, [this] {
    editor_.Visible = false;
    hide();
  });
  auto* text_row = new QHBoxLayout;
  text_row->setContentsMargins(0, 0, 0, 0);
  text_row->setSpacing(0);
  text_row->addWidget(memo_, 1);
  // The box's own vertical bar is hidden; this one beside it scrolls through the whole text.
  text_row->addWidget(memo_->LineBar());
  column->addLayout(text_row, 1);
  // Files dropped on the box reach the same signal as files dropped on the rest of the window.
  connect(memo_, &EditorTextBox::filesDropped, this, &DataEditorWindow::filesDropped);
  setAcceptDrops(true);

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

  // The model's text is shown before the caret is watched, so that the
  // status bar starts with "NoData".
  Refresh();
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

QPlainTextEdit* DataEditorWindow::TextBox() const { return memo_; }

// Line and column both count from 0, and the line is that of the whole text, not of the part the
// box holds.
void DataEditorWindow::ShowCaret() {
  panels_[0]->setText(QString::number(memo_->CaretLine()));
  panels_[1]->setText(QString::number(memo_->CaretColumn()));
}

// The constructor calls this too, so the window appears at once if the model already says it is
// visible.
void DataEditorWindow::Refresh() {
  memo_->Refresh();
  if (editor_.Visible != isVisible()) setVisible(editor_.Visible);
}

void DataEditorWindow::ShowAtTop() {
  // Set before show(), so that a Refresh on the way does not hide the window again.
  editor_.Visible = true;
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // With no screen the empty rectangle puts the window at the left edge, 0, and 6 px down.
  const QRect area = screen ? screen->geometry() : QRect();
  // The first time it goes to the screen's right edge, where it hides the
  // least of the sheet, the board and the legend panel; later it keeps the
  // place the user gave it.
  int left = frameGeometry().left();
  if (!placed_) {
    const int frame = std::max(0, frameGeometry().width() - width());
    // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a width
    // of 394 and a frame of 2 give 1920 - 394 - 2 = 1524. A window wider than the screen starts at
    // the screen's left edge.
    left = std::max(area.left(), area.right() + 1 - width() - frame);
    placed_ = true;
  }
  move(left, area.top() + kTopOnScreen);
  show();
  raise();
  activateWindow();
}

// The window is not deleted on close, so accepting only hides it and ShowAtTop can bring it back.
void DataEditorWindow::closeEvent(QCloseEvent* event) {
  editor_.Visible = false;
  event->accept();
}

void DataEditorWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DataEditorWindow::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Web links are left out, so the list that is reported can be empty.
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  event->acceptProposedAction();
  emit filesDropped(paths);
}

}  // namespace zelkov
