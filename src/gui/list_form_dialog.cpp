/*
 * Shows a modal form made from data handed in: a prompt, an optional read-only table, and one
 * drop-down list per question. The constructor builds everything and keeps the lists in choosers_
 * in the order of the questions. After the dialog has been accepted, the caller reads the answers
 * with Chosen, which relies on that same order.
 */
#include "gui/list_form_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/qt_convert.h"

namespace zelkov {
namespace {

// The table needs no more room than a few rows; wide tables scroll.
constexpr int kTableWidth = 640;
constexpr int kTableRowsShown = 6;

QTableWidget* GlanceTable(const TableGlance& table, QWidget* parent) {
  auto* view = new QTableWidget(static_cast<int>(table.rows.size()),
                                static_cast<int>(table.headings.size()), parent);
  view->setObjectName("TableGlance");
  QStringList headings;
  for (const std::string& h : table.headings) headings << ToQString(h);
  view->setHorizontalHeaderLabels(headings);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const std::vector<std::string>& row = table.rows[r];
    // Rows may differ in length from the headings. With three headings a row of five fills three
    // cells and drops two, and a row of two leaves the third cell empty.
    for (std::size_t c = 0; c < row.size() && c < table.headings.size(); ++c) {
      view->setItem(static_cast<int>(r), static_cast<int>(c),
                    new QTableWidgetItem(ToQString(row[c])));
    }
  }
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setFocusPolicy(Qt::NoFocus);
  view->verticalHeader()->setVisible(false);
  view->resizeColumnsToContents();
  // Two rows give a table two rows high, while forty give one of six rows that scrolls.
  const int rows = std::min<int>(kTableRowsShown, static_cast<int>(table.rows.size()));
  view->setMinimumWidth(kTableWidth);
  // Room for the horizontal scroll bar is counted even when none is needed, so that a wide table's
  // bar does not cover the last row.
  view->setFixedHeight(view->horizontalHeader()->sizeHint().height() +
                       rows * view->verticalHeader()->defaultSectionSize() +
                       view->horizontalScrollBar()->sizeHint().height() + 2 * view->frameWidth());
  return view;
}

}  // namespace

ListFormDialog::ListFormDialog(const QString& caption, const QString& prompt,
                               const TableGlance& table, const std::vector<ListQuestion>& lists,
                               QWidget* parent)
    : QDialog(parent) {
  setObjectName("ListFormDialog");
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* prompt_label = new QLabel(prompt, this);
  prompt_label->setWordWrap(true);
  layout->addWidget(prompt_label);
  // A table without headings is left out altogether, even if it has rows.
  if (!table.headings.empty()) layout->addWidget(GlanceTable(table, this));
  auto* form = new QFormLayout;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    auto* chooser = new QComboBox(this);
    chooser->setObjectName(QStringLiteral("List%1").arg(i));
    for (const std::string& item : lists[i].items) chooser->addItem(ToQString(item));
    chooser->setCurrentIndex(static_cast<int>(lists[i].chosen));
    form->addRow(ToQString(lists[i].caption), chooser);
    choosers_.push_back(chooser);
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

std::vector<std::size_t> ListFormDialog::Chosen() const {
  std::vector<std::size_t> chosen;
  for (const QComboBox* chooser : choosers_) {
    // A list with nothing chosen, such as an empty one, has index -1. It is reported as 0, since
    // -1 cast to std::size_t would become a huge index. The caller still gets one answer per list.
    chosen.push_back(static_cast<std::size_t>(std::max(0, chooser->currentIndex())));
  }
  return chosen;
}

}  // namespace zelkov
