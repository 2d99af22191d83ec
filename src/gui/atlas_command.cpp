/*
 * Asks for a table, a column with a picture format, and a folder, turns the answers into an
 * AtlasJob and draws its sheets under a window-modal progress dialog. RunAtlas reports its
 * progress through a callback, which updates the dialog and hands a cancel back through an atomic
 * flag. When the run returns, the index page is opened, and a warning follows if some sheets
 * failed.
 */
#include "gui/atlas_command.h"

#include <QApplication>
#include <QProgressDialog>
#include <QUrl>
#include <atomic>
#include <filesystem>

#include "atlas/atlas_question.h"
#include "atlas/atlas_table.h"
#include "platform/error.h"
#include "platform/path_parts.h"

namespace zelkov {

std::vector<AtlasSheet> DrawAtlasWithProgress(QWidget* parent, MainForm& form, UiServices& ui,
                                              const AtlasJob& job) {
  QProgressDialog dialog(
      QCoreApplication::translate("zelkov::AtlasCommand", "分布図を描いています…"),
      QCoreApplication::translate("zelkov::AtlasCommand", "取消"), 0, 1, parent);
  dialog.setWindowTitle(QCoreApplication::translate("zelkov::AtlasCommand", "アトラス作成"));
  dialog.setWindowModality(Qt::WindowModal);
  // Zero shows the dialog at once; by default Qt waits a few seconds first.
  dialog.setMinimumDuration(0);
  std::atomic<bool> cancel{false};
  const auto progress = [&](std::size_t done, std::size_t total) {
    dialog.setMaximum(static_cast<int>(total));
    dialog.setValue(static_cast<int>(done));
    dialog.setLabelText(
        QCoreApplication::translate("zelkov::AtlasCommand", "分布図を描いています… %1 / %2 枚")
            .arg(done)
            .arg(total));
    // Lets the dialog repaint and take a click on its cancel button while the run keeps this
    // thread busy. The flag is only set here and not cleared again, so a cancel holds for the rest
    // of the run.
    QApplication::processEvents();
    if (dialog.wasCanceled()) cancel = true;
  };
  const std::vector<AtlasSheet> sheets = RunAtlas(form, ui, job, progress, &cancel);
  dialog.reset();
  // The pattern may name a relative folder, while a file URL needs the full path.
  const std::filesystem::path index = std::filesystem::absolute(
      std::filesystem::path(AtlasIndexFolder(job.pattern)) / "index.html");
  ui.OpenUrl(QUrl::fromLocalFile(QString::fromStdString(index.string())).toString().toStdString());
  std::size_t failed = 0;
  for (const AtlasSheet& s : sheets) failed += s.ok ? 0 : 1;
  if (failed) {
    const QString text = QCoreApplication::translate(
                             "zelkov::AtlasCommand",
                             "%1 枚を描きました。%2 枚は描けませんでした (%3 に理由があります)")
                             .arg(sheets.size() - failed)
                             .arg(failed)
                             .arg(QString::fromStdString(index.string()));
    ui.ShowMessage(text.toStdString(), "警告", MessageKind::kWarning);
  }
  return sheets;
}

void AtlasItemClick(QWidget* parent, MainForm& form, UiServices& ui) {
  const std::optional<std::string> table =
      ui.ChooseOpenFile({kFilterGrd, FolderPart(form.state.GrdFileName), ""});
  if (!table) return;
  const std::optional<AtlasChoice> choice = AskAtlasColumn(form, ui, *table);
  if (!choice) return;
  const std::optional<std::string> folder = ui.ChooseFolder(FolderPart(*table));
  if (!folder) return;
  AtlasJob job;
  job.table = *table;
  job.by = choice->column;
  // The {key} part stays in the pattern as it is: the folder /out and the extension .png give
  // /out/{key}.png.
  job.pattern = *folder + "/{key}" + std::string(ExtensionsOf(FormatInfo(choice->format)).front());
  DrawAtlasWithProgress(parent, form, ui, job);
}

}  // namespace zelkov
