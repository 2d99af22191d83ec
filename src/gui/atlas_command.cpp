#include "gui/atlas_command.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QProgressDialog>
#include <QUrl>
#include <atomic>
#include <filesystem>

#include "atlas/atlas_table.h"
#include "platform/error.h"
#include "platform/file_lookup.h"

namespace zelkov {

std::vector<AtlasSheet> DrawAtlasWithProgress(QWidget* parent, MainForm& form, UiServices& ui,
                                              const AtlasJob& job) {
  QProgressDialog dialog(QString::fromUtf8("分布図を描いています…"), QString::fromUtf8("取消"), 0,
                         1, parent);
  dialog.setWindowTitle(QString::fromUtf8("アトラス作成"));
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(0);
  std::atomic<bool> cancel{false};
  const auto progress = [&](std::size_t done, std::size_t total) {
    dialog.setMaximum(static_cast<int>(total));
    dialog.setValue(static_cast<int>(done));
    dialog.setLabelText(QString::fromUtf8("分布図を描いています… %1 / %2 枚").arg(done).arg(total));
    QApplication::processEvents();
    if (dialog.wasCanceled()) cancel = true;
  };
  const std::vector<AtlasSheet> sheets = RunAtlas(form, ui, job, progress, &cancel);
  dialog.reset();
  const std::filesystem::path index = std::filesystem::absolute(
      std::filesystem::path(AtlasIndexFolder(job.pattern)) / "index.html");
  ui.OpenUrl(QUrl::fromLocalFile(QString::fromStdString(index.string())).toString().toStdString());
  std::size_t failed = 0;
  for (const AtlasSheet& s : sheets) failed += s.ok ? 0 : 1;
  if (failed) {
    ui.ShowMessage(std::to_string(sheets.size() - failed) + " 枚を描きました。" +
                       std::to_string(failed) + " 枚は描けませんでした (" + index.string() +
                       " に理由があります)",
                   "警告");
  }
  return sheets;
}

void AtlasItemClick(QWidget* parent, MainForm& form, UiServices& ui) {
  const QString table = QFileDialog::getOpenFileName(
      parent, QString::fromUtf8("記録の表を開く"), QString(),
      QString::fromUtf8("表 (*.csv *.tsv *.txt);;すべてのファイル (*)"));
  if (table.isEmpty()) return;
  const std::vector<std::string> headings = ReadTableHeadings(table.toStdString());
  if (headings.empty()) throw UserError(table.toStdString() + " に見出しの行がありません");
  QStringList items;
  for (const std::string& h : headings) items << QString::fromStdString(h);
  bool ok = false;
  const QString column =
      QInputDialog::getItem(parent, QString::fromUtf8("アトラス作成"),
                            QString::fromUtf8("1 枚ごとに分ける列:"), items, 0, false, &ok);
  if (!ok) return;
  const QString folder =
      QFileDialog::getExistingDirectory(parent, QString::fromUtf8("分布図を書き出すフォルダ"),
                                        QString::fromStdString(FolderPart(table.toStdString())));
  if (folder.isEmpty()) return;
  AtlasJob job;
  job.table = table.toStdString();
  job.by = column.toStdString();
  job.pattern = folder.toStdString() + "/{key}.png";
  DrawAtlasWithProgress(parent, form, ui, job);
}

}  // namespace zelkov
