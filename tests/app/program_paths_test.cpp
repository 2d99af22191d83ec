/*
 * Checks how file names become paths: which argument counts as a settings file, where the
 * program's own settings live, and where a name from the settings is looked up. The lookup tests
 * build small folder trees under the temporary folder, with the same name in two places where
 * order matters. The last test also passes names through SetParameter, to show that a resolved
 * path reaches the status panels.
 */
#include "app/program_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/main_form.h"
#include "platform/path_parts.h"
#include "settings/set_parameter.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// Only the first argument is considered, so second.ini after data.grd is ignored. The extension is
// compared without regard to case, but the name is returned exactly as typed. A dot in a folder
// name does not count: dir.ini/noext gives nothing.
TEST(ProgramPaths, FirstArgumentNamesTheSettingsFileByItsExtension) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> ini;
  } cases[] = {
      {{"field.ini"}, "field.ini"},
      {{"dir/Field.Ini"}, "dir/Field.Ini"},
      {{"FIELD.INI", "other"}, "FIELD.INI"},
      {{"x.ini.bak"}, std::nullopt},
      {{"noext"}, std::nullopt},
      {{"dir.ini/noext"}, std::nullopt},
      {{"data.grd", "second.ini"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IniFileFromArguments(c.args), c.ini) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST(ProgramPaths, OwnSettingsBesideAWritableProgramElsePerUser) {
  const fs::path dir = fs::temp_directory_path() / ("zelkov_paths_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The program file itself does not exist; only its folder has to be writable, and ".ini" is
  // added to its name.
  EXPECT_EQ(ProgramIniPath((dir / "zelkov_m").string()), (dir / "zelkov_m.ini").string());
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  // The folder cannot be written to, so the path moves below XDG_CONFIG_HOME, into a folder named
  // after the program. That variable stays set for later tests in this process.
  EXPECT_EQ(ProgramIniPath("/no/such/folder/zelkov_m"), "/cfg/zelkov_m/zelkov_m.ini");
  fs::remove_all(dir);
}

TEST(ProgramPaths, RelativeNamesAreSearchedBesideTheSettingsThenHereThenBundled) {
  const fs::path root = fs::temp_directory_path() / ("zelkov_lookup_" + std::to_string(::getpid()));
  fs::create_directories(root / "settings");
  fs::create_directories(root / "bundled");
  std::ofstream(root / "settings" / "a.grd");
  std::ofstream(root / "bundled" / "a.grd");
  std::ofstream(root / "bundled" / "b.mdt");
  const std::string ini = (root / "settings" / "z.ini").string();
  const std::string bundled = (root / "bundled").string();
  // a.grd exists in both folders, and the copy beside the settings file wins. b.mdt exists only in
  // the bundled folder and is found there.
  EXPECT_EQ(ResolveUserFile("a.grd", ini, bundled), (root / "settings" / "a.grd").string());
  EXPECT_EQ(ResolveUserFile("b.mdt", ini, bundled), (root / "bundled" / "b.mdt").string());
  EXPECT_EQ(ResolveUserFile("c.mdt", ini, bundled), std::nullopt);
  // An absolute path needs neither folder, so both may be empty.
  EXPECT_EQ(ResolveUserFile((root / "bundled" / "b.mdt").string(), "", ""),
            (root / "bundled" / "b.mdt").string());
  // Joined to a folder, an empty name would give the folder itself, so it has to count as not
  // found.
  EXPECT_EQ(ResolveUserFile("", ini, bundled), std::nullopt);
  // The settings file is placed one level up here, which makes "settings" an existing folder
  // beside it.
  EXPECT_EQ(ResolveUserFile("settings", (root / "z.ini").string(), ""), std::nullopt)
      << "a folder is not a file";
  fs::remove_all(root);
}

// Only "/" separates folders: a backslash in the settings file's own name is
// part of it. A name written on Windows that does not exist as written is
// found by its last component, in the same folders and order.
TEST(ProgramPaths, WindowsNamesAreFoundByTheirLastComponent) {
  const fs::path root =
      fs::temp_directory_path() / ("zelkov_windows_names_" + std::to_string(::getpid()));
  // On this platform a backslash is an ordinary character, so this creates one folder, not two
  // nested ones.
  fs::create_directories(root / "back\\slash");
  fs::create_directories(root / "bundled");
  std::ofstream(root / "back\\slash" / "蝶.grd");
  std::ofstream(root / "bundled" / "三面図日本全国.mdt");
  std::ofstream(root / "back\\slash" / "we\\ird.grd");
  const std::string ini = (root / "back\\slash" / "ソ.ini").string();
  const std::string bundled = (root / "bundled").string();
  const std::string beside = (root / "back\\slash").string() + "/";
  // The flag is true only when the fallback found the file: it is false both for a name that
  // exists as written and for one not found at all. "C:\データ\蝶.grd" is cut after its last backslash
  // to 蝶.grd and then found beside the settings, while "C:\データ\" leaves an empty component and
  // finds nothing.
  const struct {
    const char* name;
    std::optional<std::string> found;
    bool by_last_component;
  } cases[] = {
      {"蝶.grd", beside + "蝶.grd", false},
      {"C:\\データ\\蝶.grd", beside + "蝶.grd", true},
      {"..\\地図\\三面図日本全国.mdt", bundled + "/三面図日本全国.mdt", true},
      {"we\\ird.grd", beside + "we\\ird.grd", false},  // exists as written
      {"C:\\データ\\", std::nullopt, false},
      {"C:\\データ\\無い.grd", std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveUserFile(c.name, ini, bundled), c.found) << c.name;
    EXPECT_EQ(FoundByLastComponent(c.name, ini, bundled).has_value(), c.by_last_component)
        << c.name;
  }
  EXPECT_EQ(FolderPart(ini), beside);

  // The status bar names the file used.
  MainForm form;
  // Sets the form's defaults first, so that the names assigned below are what SetParameter works
  // on.
  InitializeVariables(form);
  form.state.IniFileName = ini;
  form.data_dir = bundled;
  form.board.EditGrdFile = "C:\\データ\\蝶.grd";
  form.board.EditMapFile = "..\\地図\\三面図日本全国.mdt";
  SetParameter(form);
  EXPECT_EQ(form.status.Panel(StatusPanel::kDataFile), beside + "蝶.grd");
  EXPECT_EQ(form.status.Panel(StatusPanel::kMapFile), bundled + "/三面図日本全国.mdt");
  fs::remove_all(root);
}

}  // namespace
}  // namespace zelkov
