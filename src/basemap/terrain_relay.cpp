/*
 * Carries records from a reading thread to the sinks on the drawing thread, in their order,
 * through a bounded queue. Each Relay tags its records with a section index, Put gathers them
 * without locking, and Send queues full chunks under lock_. Drain replays them and hands emptied
 * chunks back for reuse. The reader must finish with Close, or Drain keeps waiting; when drawing
 * fails, Stop makes a waiting or later Send throw Stopped.
 */
#include "basemap/terrain_relay.h"

#include <utility>

namespace zelkov {
namespace {

// Items per chunk, and chunks on their way at most.
constexpr std::size_t kChunkItems = 4096;
constexpr std::size_t kChunksAhead = 4;

}  // namespace

class TerrainRelay::Relay : public TerrainSink {
 public:
  Relay(TerrainRelay& relay, std::size_t section) : relay_(relay), section_(section) {}
  void Record(double first, double second) override {
    relay_.Put({section_, false, first, second});
  }
  void SectionEnd() override { relay_.Put({section_, true, 0, 0}); }

 private:
  TerrainRelay& relay_;
  std::size_t section_;
};

TerrainRelay::TerrainRelay(std::span<const WantedSection> wanted) : wanted_(wanted) {
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    relays_.push_back(std::make_unique<Relay>(*this, i));
    relaying_.push_back({wanted[i].marker, relays_.back().get()});
  }
  filling_.reserve(kChunkItems);
}

// Defined here because destroying the owned relays needs the complete Relay type.
TerrainRelay::~TerrainRelay() = default;

void TerrainRelay::Put(const Item& item) {
  filling_.push_back(item);
  if (filling_.size() >= kChunkItems) Send();
}

// Hands the filling chunk on, waiting while kChunksAhead are on their way.
void TerrainRelay::Send() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return stopped_ || ready_.size() < kChunksAhead; });
  if (stopped_) throw Stopped{};
  ready_.push_back(std::move(filling_));
  filling_.clear();
  if (!spare_.empty()) {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  }
  hold.unlock();
  filling_.reserve(kChunkItems);
  changed_.notify_all();
}

void TerrainRelay::Close() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    // The last, partly filled chunk is queued without waiting for room, so Close neither blocks on
    // a full queue nor throws after Stop.
    if (!filling_.empty()) ready_.push_back(std::move(filling_));
    closed_ = true;
  }
  changed_.notify_all();
}

void TerrainRelay::Stop() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    stopped_ = true;
  }
  changed_.notify_all();
}

void TerrainRelay::Drain() {
  Chunk chunk;
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock_);
      if (chunk.capacity() > 0) {
        chunk.clear();
        spare_.push_back(std::move(chunk));
      }
      changed_.wait(hold, [this] { return closed_ || !ready_.empty(); });
      // Closing alone does not end the loop: chunks still queued are drawn first.
      if (ready_.empty()) return;
      chunk = std::move(ready_.front());
      ready_.pop_front();
    }
    // Wakes a Send waiting for the room just made, before the slow drawing starts.
    changed_.notify_all();
    for (const Item& item : chunk) {
      TerrainSink& sink = *wanted_[item.section].sink;
      if (item.end) {
        sink.SectionEnd();
      } else {
        sink.Record(item.first, item.second);
      }
    }
  }
}

}  // namespace zelkov
