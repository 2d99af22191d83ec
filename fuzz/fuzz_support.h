#pragma once
// Helpers shared by the fuzz targets.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace zelkov::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A file name of this process in the temporary folder (TMPDIR, else /tmp),
// so that parallel fuzzing jobs do not share files; the file is removed when
// the process exits. A tmpfs such as /dev/shm makes the targets that write
// files much faster.
inline std::string ScratchPath(std::string_view name) {
  static std::vector<std::string> files;
  static const bool cleaned_at_exit = [] {
    return std::atexit([] {
             for (const std::string& f : files) std::remove(f.c_str());
           }) == 0;
  }();
  (void)cleaned_at_exit;
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = "/tmp";
  files.push_back(
      (folder / ("zelkov_fuzz_" + std::to_string(::getpid()) + "_" + std::string(name))).string());
  return files.back();
}

// Puts the input into a file for readers that take a path.
inline void WriteScratch(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) std::abort();
}

inline std::string ReadScratch(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Stops the run so that the fuzzing engine keeps the input: an oracle failed.
[[noreturn]] inline void Fail(const char* what) {
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace zelkov::fuzz
