#pragma once
#include <QHash>
#include <QIdentityProxyModel>

namespace zelkov {

// The file list of the open and save dialogs in the program's language and
// default locale, whatever the platform's dialogs would show: column titles,
// file types and dates ("2026/12/20 9:35" in Japanese).
class FileListModel : public QIdentityProxyModel {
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
