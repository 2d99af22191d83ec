#pragma once
#include <QHash>
#include <QIdentityProxyModel>

namespace zelkov {

// The file list of the open and save dialogs in Japanese whatever the
// locale the program was started in: column titles, file types and dates
// ("2026/12/20 9:35").
class JapaneseFileListModel : public QIdentityProxyModel {
  Q_OBJECT
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QString TypeOf(const QString& file_name) const;

  mutable QHash<QString, QString> type_by_suffix_;
};

}  // namespace zelkov
