#pragma once
#include <QDialog>
#include <cstddef>
#include <vector>

#include "platform/ui_services.h"

class QComboBox;

namespace zelkov {

// Several lists answered together: a prompt, a table to look at (its
// headings over its first rows, as the lists name the columns), and a
// chooser for each list ("List0", "List1", ...), with OK and Cancel.
class ListFormDialog : public QDialog {
  Q_OBJECT
 public:
  ListFormDialog(const QString& caption, const QString& prompt, const TableGlance& table,
                 const std::vector<ListQuestion>& lists, QWidget* parent = nullptr);

  // The item chosen in each list.
  std::vector<std::size_t> Chosen() const;

 private:
  std::vector<QComboBox*> choosers_;
};

}  // namespace zelkov
