// SignalSlots: a fixed table of records that a signal handler reads while
// threads claim, fill and free its slots. A slot is claimed with one
// atomic exchange, filled while the handler cannot see it, and only then
// published; the handler visits published slots only. Every state change
// is a lock-free atomic, so the table is safe from any thread and from a
// handler running on any thread.
#ifndef LEAFMARK_UTIL_SIGNAL_SLOTS_H_
#define LEAFMARK_UTIL_SIGNAL_SLOTS_H_

#include <atomic>

namespace leafmark {

template <typename Record, int kSlots>
class SignalSlots {
 public:
  static_assert(std::atomic<int>::is_always_lock_free);

  // Claims a free slot, has `fill(record)` fill it, and publishes it.
  // Returns the slot, or -1 when every slot is taken.
  template <typename Fill>
  int claim(Fill fill) {
    for (int i = 0; i < kSlots; ++i) {
      int expected = kFree;
      if (states_[i].compare_exchange_strong(expected, kFilling,
                                             std::memory_order_acquire)) {
        fill(records_[i]);
        states_[i].store(kPublished, std::memory_order_release);
        return i;
      }
    }
    return -1;
  }

  // Hides the slot from the handler and makes it free again. -1 is none.
  void release(int slot) {
    if (slot >= 0) states_[slot].store(kFree, std::memory_order_release);
  }

  Record& record(int slot) { return records_[slot]; }

  // For the handler: calls `visit(record)` for each published slot, in
  // order, until it returns true.
  template <typename Visit>
  void visitPublished(Visit visit) {
    for (int i = 0; i < kSlots; ++i) {
      if (states_[i].load(std::memory_order_acquire) == kPublished &&
          visit(records_[i])) {
        return;
      }
    }
  }

 private:
  enum : int { kFree, kFilling, kPublished };

  std::atomic<int> states_[kSlots] = {};
  Record records_[kSlots];
};

}  // namespace leafmark

#endif  // LEAFMARK_UTIL_SIGNAL_SLOTS_H_
