/*
 * Replaces the size, type and date texts and the column headings of a file list with translated or
 * locale-formatted ones. It is a proxy over a QFileSystemModel, and whatever it does not replace
 * passes through to the base class.
 */
#include "gui/file_dialog_model.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QMimeDatabase>

namespace zelkov {
namespace {

// The order must match the columns of QFileSystemModel, because the numbers are compared with its
// column indexes.
enum Column { kName, kSize, kType, kDate };

}  // namespace

QString FileListModel::TypeOf(const QString& file_name) const {
  // The lower-case suffix is the cache key, so "a.PNG" and "b.png" need a single lookup in the
  // MIME database.
  const QString suffix = QFileInfo(file_name).suffix().toLower();
  auto it = type_by_suffix_.find(suffix);
  if (it == type_by_suffix_.end()) {
    // By the name alone: reading every file's first bytes would make large
    // folders slow to list.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(file_name, QMimeDatabase::MatchExtension);
    // The default type means that no pattern matched, so a general word for a file is shown
    // instead.
    const QString text = type.isDefault() ? tr("ファイル") : type.comment();
    it = type_by_suffix_.insert(suffix, text);
  }
  return *it;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  // The name column, other roles such as icons, and any other kind of source model keep the base
  // behaviour.
  if (!files || role != Qt::DisplayRole || index.column() == kName) {
    return QIdentityProxyModel::data(index, role);
  }
  // The index belongs to this proxy and must be mapped before the source model can use it.
  const QFileInfo info = files->fileInfo(mapToSource(index));
  switch (index.column()) {
    case kSize:
      return info.isDir() ? QString() : QLocale().formattedDataSize(info.size());
    case kType:
      return info.isDir() ? tr("フォルダー") : TypeOf(info.fileName());
    case kDate:
      return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
    default:
      return QIdentityProxyModel::data(index, role);
  }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
    switch (section) {
      case kName:
        return tr("名前");
      case kSize:
        return tr("サイズ");
      case kType:
        return tr("種類");
      case kDate:
        return tr("更新日時");
      default:
        break;
    }
  }
  return QIdentityProxyModel::headerData(section, orientation, role);
}

}  // namespace zelkov
