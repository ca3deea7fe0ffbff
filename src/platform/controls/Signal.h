// Change notifications of the control models.
//
// A control emits a signal after its state changed; a front end connects a
// slot to redraw what changed. Connect returns a Subscription that
// disconnects when it goes away; it may safely outlive the signal, so a view
// that outlives a form's controls (or the other way round) needs no ordering.
//
// Slots may connect or disconnect, and may even destroy the emitting control,
// while the signal is being emitted: a slot connected during an emission is
// first called by the next one, a slot disconnected during it is not called
// any more.
//
// Used on the user-interface thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mdg::controls {

class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  ~Subscription() { Disconnect(); }
  Subscription(Subscription&& other) noexcept
      : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Disconnect();
      disconnect_ = std::exchange(other.disconnect_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  void Disconnect() {
    if (auto d = std::exchange(disconnect_, nullptr)) d();
  }
  bool Connected() const { return static_cast<bool>(disconnect_); }

 private:
  std::function<void()> disconnect_;
};

template <class... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;

  Signal() : state_(std::make_shared<State>()) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  Subscription Connect(Slot slot) {
    auto entry = std::make_shared<Entry>(Entry{std::move(slot), true});
    state_->entries.push_back(entry);
    std::weak_ptr<State> weak = state_;
    std::weak_ptr<Entry> weak_entry = entry;
    return Subscription([weak, weak_entry] {
      auto state = weak.lock();
      auto e = weak_entry.lock();
      if (state && e) state->Remove(e.get());
    });
  }

  void Emit(Args... args) const {
    // A copy: slots may change the list while it runs.
    const auto entries = state_->entries;
    for (const auto& e : entries) {
      if (e->connected) e->slot(args...);
    }
  }

  std::size_t SlotCount() const { return state_->entries.size(); }

 private:
  struct Entry {
    Slot slot;
    bool connected;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
    void Remove(Entry* e) {
      e->connected = false;
      std::erase_if(entries, [e](const auto& p) { return p.get() == e; });
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace mdg::controls
