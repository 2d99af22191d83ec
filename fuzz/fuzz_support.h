#pragma once
// Helpers shared by the fuzz targets.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_lines.h"

// The engine's own mutation; absent from the replay program, which never
// mutates.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size)
    __attribute__((weak));

namespace zelkov::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A file name of this process in the temporary folder (TMPDIR, else the
// tmpfs /dev/shm when there is one, else /tmp), so that parallel fuzzing jobs
// do not share files and a run costs no disk traffic; the file is removed
// when the process exits.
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
  if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", ec)) folder = "/dev/shm";
  files.push_back(
      (folder / ("zelkov_fuzz_" + std::to_string(::getpid()) + "_" + std::string(name))).string());
  return files.back();
}

// A folder of this process in the temporary folder, as ScratchPath names
// files, removed with everything in it when the process exits. The targets
// empty it themselves between inputs.
inline std::string ScratchFolder(std::string_view name) {
  static std::vector<std::string> folders;
  static const bool cleaned_at_exit = [] {
    return std::atexit([] {
             for (const std::string& f : folders) {
               std::error_code ec;
               std::filesystem::remove_all(f, ec);
             }
           }) == 0;
  }();
  (void)cleaned_at_exit;
  folders.push_back(ScratchPath(name));
  std::filesystem::create_directories(folders.back());
  return folders.back();
}

// A command line from the input, split into arguments at NUL and newline
// bytes; an empty input is no argument, and an empty piece an empty one.
inline std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\0' || text[i] == '\n') {
      if (i < text.size() || i > start) args.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return args;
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

// For LLVMFuzzerCustomMutator: mostly the engine's mutation, but one time in
// sixteen a piece of the input (up to 4 KiB) repeated in place, to a length
// drawn evenly on a log scale up to `max_size`. The engine alone grows inputs
// a few bytes at a time, so it never reaches the sizes where readers refill
// their blocks or refuse a line as too long; the log scale keeps most inputs
// small and cheap.
inline std::size_t MutateOrRepeat(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                  unsigned seed) {
  std::minstd_rand random(seed);
  if (size == 0 || size >= max_size || random() % 16 != 0) {
    return LLVMFuzzerMutate(data, size, max_size);
  }
  const std::size_t begin = random() % size;
  const std::size_t length = 1 + random() % std::min<std::size_t>(size - begin, 4096);
  const double grow = std::uniform_real_distribution<double>(
      0, std::log(static_cast<double>(max_size) / static_cast<double>(size)))(random);
  const auto wanted = static_cast<std::size_t>(static_cast<double>(size) * std::exp(grow));
  const std::size_t copies = (std::min(wanted, max_size) - size) / length;
  if (copies == 0) return LLVMFuzzerMutate(data, size, max_size);
  const std::size_t tail = begin + length;
  std::memmove(data + tail + copies * length, data + tail, size - tail);
  for (std::size_t k = 1; k <= copies; ++k) {
    std::memcpy(data + begin + k * length, data + begin, length);
  }
  return size + copies * length;
}

// A data file's bytes handed out in reads of random sizes up to `longest`,
// as a pipe may hand them out.
class Pieces : public ByteSource {
 public:
  Pieces(std::string_view bytes, unsigned longest, unsigned seed)
      : bytes_(bytes), longest_(longest), random_(seed) {}
  std::size_t Read(char* out, std::size_t size) override {
    const std::size_t piece = 1 + random_() % longest_;
    const std::size_t n = std::min({size, piece, bytes_.size() - at_});
    std::memcpy(out, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string_view bytes_;
  std::size_t longest_;
  std::minstd_rand random_;
  std::size_t at_ = 0;
};

// Stops the run so that the fuzzing engine keeps the input: an oracle failed.
[[noreturn]] inline void Fail(const char* what) {
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace zelkov::fuzz
