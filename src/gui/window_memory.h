#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;
class QWidget;

namespace zelkov {

// What the window remembers between runs that is no setting of a sheet:
// the data files opened last and where its windows were. It lives in a file
// of its own beside the program's settings file ("zelkov_m-window.ini"
// beside "zelkov_m.ini"), so the settings files stay as the user writes them.
class WindowMemory {
 public:
  static constexpr int kRecentFiles = 8;

  // `ini_path`: the program's own settings file.
  explicit WindowMemory(const QString& ini_path);
  ~WindowMemory();

  // The data files opened last, the newest first.
  QStringList RecentFiles() const;
  // `path` to the front of the list, once, and the list cut to kRecentFiles.
  void AddRecentFile(const QString& path);

  // A window's place and size under `key`, and back; a window that has
  // none remembered keeps its own (false), one off every screen comes back
  // onto one.
  void SaveGeometry(const QString& key, const QWidget& window);
  bool RestoreGeometry(const QString& key, QWidget& window) const;

 private:
  std::unique_ptr<QSettings> file_;
};

}  // namespace zelkov
