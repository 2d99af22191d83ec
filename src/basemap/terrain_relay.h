#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "basemap/terrain_reader.h"

namespace zelkov {

// Carries what the sections of a terrain file hand their sinks from the
// thread that reads and converts the file to the thread that draws, in order
// and in constant memory: the reading then overlaps the drawing.
class TerrainRelay {
 public:
  explicit TerrainRelay(std::span<const WantedSection> wanted);
  ~TerrainRelay();
  TerrainRelay(const TerrainRelay&) = delete;
  TerrainRelay& operator=(const TerrainRelay&) = delete;

  // For the reading thread: the wanted sections, each with a sink that
  // relays. Once the drawing has stopped (Stop), a relaying sink throws
  // Stopped, which ends the reading.
  std::span<const WantedSection> Relaying() const { return relaying_; }
  struct Stopped {};
  // For the reading thread: nothing more comes.
  void Close();

  // For the drawing thread: hands everything relayed to the real sinks as
  // it comes, until Close.
  void Drain();
  // For the drawing thread: no more is taken.
  void Stop();

 private:
  struct Item {
    std::size_t section;
    bool end;  // SectionEnd, else Record(first, second)
    double first, second;
  };
  using Chunk = std::vector<Item>;
  class Relay;

  void Put(const Item& item);
  void Send();

  std::span<const WantedSection> wanted_;
  std::vector<std::unique_ptr<Relay>> relays_;
  std::vector<WantedSection> relaying_;
  Chunk filling_;  // the reading thread's

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Chunk> ready_;
  std::vector<Chunk> spare_;
  bool closed_ = false;
  bool stopped_ = false;
};

}  // namespace zelkov
