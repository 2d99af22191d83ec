/*
 * Builds a fixed-size form over a LegendEditor and carries values between the two in both
 * directions. The constructor lays out the headings, one row per group through AddRow, the
 * position and frame controls, and the palette list. An edit goes from the widget's signal
 * straight into legend_, while swatch, palette and button clicks leave as signals and change
 * nothing here. Refresh brings the model's values back to the widgets and must not set off the
 * edit path on the way. The panel keeps only a reference to legend_, so the editor has to outlive
 * it.
 */
#include "gui/legend_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "geometry/marker_shapes.h"
#include "gui/board_widgets.h"
#include "gui/core_texts.h"
#include "gui/qt_convert.h"
#include "gui/ui_fonts.h"
#include "legend/legend_commands.h"
#include "model/palettes.h"

namespace zelkov {
namespace {

const QColor kCream(255, 251, 240);

// Widths of the columns: shape, size, colour, rim, legend text.
constexpr int kMarkW = 56, kSizeW = 60, kSwatchW = 22, kRimW = 40, kTextW = 198;
constexpr int kHeadingHeight = 18;
constexpr int kRowHeight = 22;
constexpr int kLabelXMax = 8;
constexpr int kLabelYMax = 6;

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFixedHeight(kHeadingHeight);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

LegendPanel::LegendPanel(LegendEditor& legend, QWidget* parent) : QFrame(parent), legend_(legend) {
  setObjectName("MrkEdPanel");
  setFixedSize(kWidth, kHeight);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  // Without this a child widget leaves its background to its parent, and the cream Window colour
  // set below would not be painted.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kCream);
  setPalette(p);
  setFont(JapaneseUiFont(12));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(7, 3, 8, 3);
  column->setSpacing(0);

  // The headings and the six group rows, in columns.
  rows_grid_ = new QGridLayout;
  rows_grid_->setHorizontalSpacing(6);
  rows_grid_->setVerticalSpacing(2);
  rows_grid_->addWidget(Heading(tr("形"), this), 0, 0);
  rows_grid_->addWidget(Heading(tr("大きさ"), this), 0, 1);
  rows_grid_->addWidget(Heading(tr("色"), this), 0, 2);
  rows_grid_->addWidget(Heading(tr("縁取"), this), 0, 3);
  auto* text_heading = new QHBoxLayout;
  text_heading->addWidget(Heading(tr("凡例文字列"), this));
  show_legend_ = new QCheckBox(tr("凡例表示"), this);
  show_legend_->setObjectName("ShowLegend");
  show_legend_->setFixedHeight(kHeadingHeight);
  // The clicked signal comes from the user's action and not from setChecked, so Refresh can set
  // the box without writing to the model.
  connect(show_legend_, &QCheckBox::clicked, this, [this](bool on) { legend_.ShowLegend = on; });
  text_heading->addStretch(1);
  text_heading->addWidget(show_legend_);
  rows_grid_->addLayout(text_heading, 0, 4);
  // Groups count from 1 and grid row 0 holds the headings, so a group's number is also its grid
  // row.
  for (int group = 1; group <= kRows; ++group) AddRow(group);
  // Column 5 stays empty and takes the spare width, which keeps columns 0 to 4 together at the
  // left.
  rows_grid_->setColumnStretch(5, 1);
  column->addLayout(rows_grid_);
  column->addSpacing(10);

  // The legend's position, its frame and the two buttons.
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(6);
  auto* position = new QLabel(tr("左上位置"), this);
  position->setObjectName("IsLegend");
  position->setFixedSize(56, kRowHeight);
  label_x_ = new BoardEdit(kLabelXMax, this);
  label_x_->setObjectName("EditLabelX");
  label_x_->setFixedSize(60, kRowHeight);
  connect(label_x_, &BoardEdit::userEdited, this,
          [this](const QString& t) { legend_.EditLabelX = FromQString(t); });
  label_y_ = new BoardEdit(kLabelYMax, this);
  label_y_->setObjectName("EditLabelY");
  label_y_->setFixedSize(52, kRowHeight);
  connect(label_y_, &BoardEdit::userEdited, this,
          [this](const QString& t) { legend_.EditLabelY = FromQString(t); });
  frame_ = new QCheckBox(tr("枠表示"), this);
  frame_->setObjectName("LegendFrame");
  frame_->setFixedSize(72, kRowHeight);
  connect(frame_, &QCheckBox::clicked, this, [this](bool on) { legend_.LegendFrame = on; });
  auto* cancel = new QPushButton(tr("取消"), this);
  cancel->setObjectName("BtnCancel");
  cancel->setFixedSize(64, 24);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &LegendPanel::cancelClicked);
  auto* redraw = new QPushButton(tr("再描画"), this);
  redraw->setObjectName("BtnReDraw");
  redraw->setFixedSize(68, 24);
  redraw->setAutoDefault(false);
  connect(redraw, &QPushButton::clicked, this, &LegendPanel::redrawClicked);
  for (QWidget* w : {static_cast<QWidget*>(position), static_cast<QWidget*>(label_x_),
                     static_cast<QWidget*>(label_y_), static_cast<QWidget*>(frame_),
                     static_cast<QWidget*>(cancel), static_cast<QWidget*>(redraw)}) {
    bottom->addWidget(w);
  }
  bottom->addStretch(1);
  column->addLayout(bottom);
  column->addSpacing(2);

  // A palette sets the six swatches, and the colours of the six groups, at
  // once.
  auto* palette_row = new QHBoxLayout;
  palette_row->setSpacing(6);
  auto* palette_label = new QLabel(tr("配色"), this);
  palette_label->setFixedSize(56, kRowHeight);
  palette_ = new QComboBox(this);
  palette_->setObjectName("PaletteBox");
  for (const Palette& palette : kPalettes) palette_->addItem(CoreText(palette.caption));
  palette_->setFixedSize(196, kRowHeight);
  // The activated signal comes only from the user's choice, and also when the item already shown
  // is picked again. A palette can thus be applied a second time after single colours were
  // changed.
  connect(palette_, &QComboBox::activated, this, [this](int index) {
    // The window indexes kPalettes with this number without a check of its own, so the range is
    // tested before the signal goes out.
    if (index >= 0 && index < static_cast<int>(kPalettes.size())) emit paletteChosen(index);
  });
  palette_row->addWidget(palette_label);
  palette_row->addWidget(palette_);
  palette_row->addStretch(1);
  column->addLayout(palette_row);
  column->addStretch(1);

  // This comes last because Refresh touches the widgets of all the rows and the position and frame
  // controls, which must exist by then.
  Refresh();
}

// The group runs from 1 to kRows and is stored at index group - 1, so group 6 fills rows_[5]. The
// handlers capture the number and look the model's row up at each call, so they hold no pointer
// into the model.
void LegendPanel::AddRow(int group) {
  Row& row = rows_[static_cast<std::size_t>(group - 1)];
  const QString n = QString::number(group);

  row.mark = new QComboBox(this);
  row.mark->setObjectName("CBoxMark" + n);
  row.mark->setEditable(true);
  // By default Enter in an editable list adds the typed text as a new item. The item's index is
  // what the model stores as the shape, so the list must stay as kMarkShapes gives it.
  row.mark->setInsertPolicy(QComboBox::NoInsert);
  for (const MarkShapeInfo& shape : kMarkShapes) row.mark->addItem(CoreText(shape.glyph));
  row.mark->setFixedSize(kMarkW, kRowHeight);
  rows_grid_->addWidget(row.mark, group, 0);
  // The shape is the index of the item the text names; a typed text that
  // names none gives -1.
  connect(row.mark, &QComboBox::editTextChanged, this, [this, group](const QString& text) {
    legend_.Row(group).MarkIndex = MarkItemIndex(FromQString(text));
  });

  row.size = new QComboBox(this);
  row.size->setObjectName("CBoxSize" + n);
  row.size->setEditable(true);
  row.size->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : kSizeItems) row.size->addItem(QString::fromUtf8(item));
  row.size->setFixedSize(kSizeW, kRowHeight);
  rows_grid_->addWidget(row.size, group, 1);
  // The text changes both when an item is picked and when something is typed, so this one signal
  // covers both. The model keeps the text as it stands, without parsing it here.
  connect(row.size, &QComboBox::editTextChanged, this,
          [this, group](const QString& text) { legend_.Row(group).SizeText = FromQString(text); });

  row.swatch = new ColorCaptionButton(this);
  row.swatch->setObjectName("MrkColor" + n);
  row.swatch->setFixedSize(kSwatchW, kRowHeight);
  rows_grid_->addWidget(row.swatch, group, 2, Qt::AlignHCenter);
  row.swatch->setToolTip(tr("クリックで色を選びます"));
  connect(row.swatch, &ColorCaptionButton::clicked, this,
          [this, group] { emit swatchClicked(group); });

  row.rim = new QCheckBox(tr("縁"), this);
  row.rim->setObjectName("MarkRim" + n);
  row.rim->setFixedSize(kRimW, kRowHeight);
  rows_grid_->addWidget(row.rim, group, 3);
  connect(row.rim, &QCheckBox::clicked, this,
          [this, group](bool on) { legend_.Row(group).Rim = on; });

  row.text = new BoardEdit(0, this);
  row.text->setObjectName("LegString" + n);
  row.text->setFixedSize(kTextW, kRowHeight);
  rows_grid_->addWidget(row.text, group, 4);
  connect(row.text, &BoardEdit::userEdited, this,
          [this, group](const QString& text) { legend_.Row(group).LegString = FromQString(text); });
}

// Each list is set under a signal blocker, since setting its text would otherwise run the
// editTextChanged handler and write a half-updated value into the model.
void LegendPanel::Refresh() {
  const LegendEditor& legend = legend_;
  for (int group = 1; group <= kRows; ++group) {
    const LegendRow& model = legend.Row(group);
    Row& row = rows_[static_cast<std::size_t>(group - 1)];
    {
      const QSignalBlocker block(row.mark);
      // Typing a text that matches no shape makes MarkIndex -1, and the next Refresh comes here
      // with that -1. The typed text also gives -1 in the test below, so neither branch runs and
      // the user's typing survives.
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
      // Setting the text again would move the caret, so a box that already agrees with the model
      // is left alone while the user types in it.
      if (row.size->currentText() != size) {
        // A size that is not in the list gives -1 here, which clears the box. The text therefore
        // has to be set after the index.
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
