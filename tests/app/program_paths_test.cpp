#include "app/program_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zelkov {
namespace {

namespace fs = std::filesystem;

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
  EXPECT_EQ(ProgramIniPath((dir / "zelkov_m").string()), (dir / "zelkov_m.ini").string());
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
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
  EXPECT_EQ(ResolveUserFile("a.grd", ini, bundled), (root / "settings" / "a.grd").string());
  EXPECT_EQ(ResolveUserFile("b.mdt", ini, bundled), (root / "bundled" / "b.mdt").string());
  EXPECT_EQ(ResolveUserFile("c.mdt", ini, bundled), std::nullopt);
  EXPECT_EQ(ResolveUserFile((root / "bundled" / "b.mdt").string(), "", ""),
            (root / "bundled" / "b.mdt").string());
  EXPECT_EQ(ResolveUserFile("", ini, bundled), std::nullopt);
  EXPECT_EQ(ResolveUserFile("settings", (root / "z.ini").string(), ""), std::nullopt)
      << "a folder is not a file";
  fs::remove_all(root);
}

}  // namespace
}  // namespace zelkov
