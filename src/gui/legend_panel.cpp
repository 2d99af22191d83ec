#include "gui/legend_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "gui/board_widgets.h"
#include "gui/core_texts.h"
#include "gui/qt_convert.h"
#include "gui/ui_fonts.h"
#include "legend/legend_commands.h"
#include "model/palettes.h"

namespace zelkov {
namespace {

const QColor kCream(255, 251, 240);

// Columns of the rows and their headings.
constexpr int kMarkX = 8, kMarkW = 56;
constexpr int kSizeX = 70, kSizeW = 60;
constexpr int kSwatchX = 138, kSwatchW = 22;
constexpr int kRimX = 168, kRimW = 40;
constexpr int kTextX = 212, kTextW = 198;
constexpr int kHeadingY = 4;
constexpr int kFirstRowY = 24;
constexpr int kRowStep = 24;
constexpr int kRowHeight = 22;
constexpr int kBottomY = kFirstRowY + LegendPanel::kRows * kRowStep + 10;
constexpr int kPaletteY = kBottomY + kRowStep;
constexpr int kLabelXMax = 8;
constexpr int kLabelYMax = 6;

QLabel* Heading(const QString& text, int x, int width, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, kHeadingY, width, 18);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

LegendPanel::LegendPanel(MainForm& form, QWidget* parent) : QFrame(parent), form_(form) {
  setObjectName("MrkEdPanel");
  setFixedSize(kWidth, kHeight);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kCream);
  setPalette(p);
  setFont(JapaneseUiFont(12));

  Heading(tr("形"), kMarkX, kMarkW, this);
  Heading(tr("大きさ"), kSizeX, kSizeW, this);
  Heading(tr("色"), kSwatchX - 4, kSwatchW + 8, this);
  Heading(tr("縁取"), kRimX - 4, kRimW, this);
  Heading(tr("凡例文字列"), kTextX, 90, this);
  show_legend_ = new QCheckBox(tr("凡例表示"), this);
  show_legend_->setObjectName("ShowLegend");
  show_legend_->setGeometry(kTextX + kTextW - 84, kHeadingY, 84, 18);
  connect(show_legend_, &QCheckBox::clicked, this,
          [this](bool on) { form_.legend.ShowLegend = on; });

  for (int group = 1; group <= kRows; ++group) AddRow(group, kFirstRowY + (group - 1) * kRowStep);

  auto* position = new QLabel(tr("左上位置"), this);
  position->setObjectName("IsLegend");
  position->setGeometry(kMarkX, kBottomY, 60, kRowHeight);
  label_x_ = new BoardEdit(kLabelXMax, this);
  label_x_->setObjectName("EditLabelX");
  label_x_->setGeometry(70, kBottomY, 60, kRowHeight);
  connect(label_x_, &BoardEdit::userEdited, this,
          [this](const QString& t) { form_.legend.EditLabelX = FromQString(t); });
  label_y_ = new BoardEdit(kLabelYMax, this);
  label_y_->setObjectName("EditLabelY");
  label_y_->setGeometry(134, kBottomY, 52, kRowHeight);
  connect(label_y_, &BoardEdit::userEdited, this,
          [this](const QString& t) { form_.legend.EditLabelY = FromQString(t); });
  frame_ = new QCheckBox(tr("枠表示"), this);
  frame_->setObjectName("LegendFrame");
  frame_->setGeometry(194, kBottomY, 72, kRowHeight);
  connect(frame_, &QCheckBox::clicked, this, [this](bool on) { form_.legend.LegendFrame = on; });
  auto* cancel = new QPushButton(tr("取消"), this);
  cancel->setObjectName("BtnCancel");
  cancel->setGeometry(272, kBottomY - 1, 64, 24);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &LegendPanel::cancelClicked);
  auto* redraw = new QPushButton(tr("再描画"), this);
  redraw->setObjectName("BtnReDraw");
  redraw->setGeometry(342, kBottomY - 1, 68, 24);
  redraw->setAutoDefault(false);
  connect(redraw, &QPushButton::clicked, this, &LegendPanel::redrawClicked);

  // A palette sets the six swatches at once; "再描画" applies them.
  auto* palette_label = new QLabel(tr("配色"), this);
  palette_label->setGeometry(kMarkX, kPaletteY, 60, kRowHeight);
  palette_ = new QComboBox(this);
  palette_->setObjectName("PaletteBox");
  for (const Palette& palette : kPalettes) palette_->addItem(CoreText(palette.caption));
  palette_->setGeometry(70, kPaletteY, 196, kRowHeight);
  connect(palette_, &QComboBox::activated, this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(kPalettes.size())) return;
    ApplyPalette(form_.legend, kPalettes[static_cast<std::size_t>(index)]);
    Refresh();
  });

  Refresh();
}

void LegendPanel::AddRow(int group, int y) {
  Row& row = rows_[static_cast<std::size_t>(group - 1)];
  const QString n = QString::number(group);

  row.mark = new QComboBox(this);
  row.mark->setObjectName("CBoxMark" + n);
  row.mark->setEditable(true);
  row.mark->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : kMarkerItems) row.mark->addItem(QString::fromUtf8(item));
  row.mark->setGeometry(kMarkX, y, kMarkW, kRowHeight);
  // The shape is the index of the item the text names; a typed text that
  // names none gives -1.
  connect(row.mark, &QComboBox::editTextChanged, this, [this, group](const QString& text) {
    form_.legend.Row(group).MarkIndex = MarkItemIndex(FromQString(text));
  });

  row.size = new QComboBox(this);
  row.size->setObjectName("CBoxSize" + n);
  row.size->setEditable(true);
  row.size->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : kSizeItems) row.size->addItem(QString::fromUtf8(item));
  row.size->setGeometry(kSizeX, y, kSizeW, kRowHeight);
  connect(row.size, &QComboBox::editTextChanged, this, [this, group](const QString& text) {
    form_.legend.Row(group).SizeText = FromQString(text);
  });

  row.swatch = new ColorCaptionButton(this);
  row.swatch->setObjectName("MrkColor" + n);
  row.swatch->setGeometry(kSwatchX, y, kSwatchW, kRowHeight);
  row.swatch->setToolTip(tr("クリックで色を選びます"));
  connect(row.swatch, &ColorCaptionButton::clicked, this,
          [this, group] { emit swatchClicked(group); });

  row.rim = new QCheckBox(tr("縁"), this);
  row.rim->setObjectName("MarkRim" + n);
  row.rim->setGeometry(kRimX, y, kRimW, kRowHeight);
  connect(row.rim, &QCheckBox::clicked, this,
          [this, group](bool on) { form_.legend.Row(group).Rim = on; });

  row.text = new BoardEdit(0, this);
  row.text->setObjectName("LegString" + n);
  row.text->setGeometry(kTextX, y, kTextW, kRowHeight);
  connect(row.text, &BoardEdit::userEdited, this, [this, group](const QString& text) {
    form_.legend.Row(group).LegString = FromQString(text);
  });
}

void LegendPanel::Refresh() {
  const LegendEditor& legend = form_.legend;
  for (int group = 1; group <= kRows; ++group) {
    const LegendRow& model = legend.Row(group);
    Row& row = rows_[static_cast<std::size_t>(group - 1)];
    {
      const QSignalBlocker block(row.mark);
      if (model.MarkIndex >= 0 && model.MarkIndex < row.mark->count()) {
        row.mark->setCurrentIndex(model.MarkIndex);
        row.mark->setEditText(row.mark->itemText(model.MarkIndex));
      } else if (MarkItemIndex(FromQString(row.mark->currentText())) >= 0) {
        // The model names no item: a text typed here stays, an item's does not.
        row.mark->setCurrentIndex(-1);
        row.mark->setEditText(QString());
      }
    }
    {
      const QSignalBlocker block(row.size);
      const QString size = ToQString(model.SizeText);
      if (row.size->currentText() != size) {
        row.size->setCurrentIndex(row.size->findText(size));
        row.size->setEditText(size);
      }
    }
    row.swatch->SetLook(model.SwatchColor, "■");
    {
      const QSignalBlocker block(row.rim);
      row.rim->setChecked(model.Rim);
    }
    row.text->ShowText(ToQString(model.LegString));
  }
  {
    const QSignalBlocker block(show_legend_);
    show_legend_->setChecked(legend.ShowLegend);
  }
  {
    const QSignalBlocker block(frame_);
    frame_->setChecked(legend.LegendFrame);
  }
  label_x_->ShowText(ToQString(legend.EditLabelX));
  label_y_->ShowText(ToQString(legend.EditLabelY));
}

}  // namespace zelkov
