/*
 * Keeps the recent files and window geometries in an INI file of its own through QSettings, and
 * writes each change out at once with sync().
 */
#include "gui/window_memory.h"

#include <QSettings>
#include <QWidget>

namespace zelkov {
namespace {

QString MemoryPath(QString ini_path) {
  // Only a trailing ".ini" is cut, in either case: "a.INI" gives "a-window.ini", but "a.conf"
  // gives "a.conf-window.ini".
  if (ini_path.endsWith(".ini", Qt::CaseInsensitive)) ini_path.chop(4);
  return ini_path + "-window.ini";
}

}  // namespace

WindowMemory::WindowMemory(const QString& ini_path)
    : file_(std::make_unique<QSettings>(MemoryPath(ini_path), QSettings::IniFormat)) {}

WindowMemory::~WindowMemory() = default;

QStringList WindowMemory::RecentFiles() const {
  return file_->value("Recent/Files").toStringList().mid(0, kRecentFiles);
}

void WindowMemory::AddRecentFile(const QString& path) {
  QStringList files = RecentFiles();
  if (!files.isEmpty() && files.front() == path) return;
  // Removing before prepending keeps a path from standing twice: c added to a, b, c gives c, a, b.
  files.removeAll(path);
  files.prepend(path);
  file_->setValue("Recent/Files", files.mid(0, kRecentFiles));
  file_->sync();
}

void WindowMemory::SaveGeometry(const QString& key, const QWidget& window) {
  file_->setValue("Geometry/" + key, window.saveGeometry());
  file_->sync();
}

bool WindowMemory::RestoreGeometry(const QString& key, QWidget& window) const {
  const QByteArray geometry = file_->value("Geometry/" + key).toByteArray();
  return !geometry.isEmpty() && window.restoreGeometry(geometry);
}

}  // namespace zelkov
