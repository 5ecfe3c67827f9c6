#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace levyline::formula {

// Storage that objects gone on this thread gave back, a few at a time, so that the next object
// made on the thread starts from storage already grown instead of growing its own again. A flag
// that needs no destruction tells an object destroyed after the list (at the thread's end) to
// let its storage go.
template <typename Storage>
class SpareStorage {
  public:
    static constexpr std::size_t kKept = 4;

    // Moves the storage given back last into `into`; false when there is none.
    static bool takeInto(Storage& into) {
        if (gone_ || kept_.list.empty()) return false;
        into = std::move(kept_.list.back());
        kept_.list.pop_back();
        return true;
    }
    // Whether one more can be given back.
    static bool hasRoom() { return !gone_ && kept_.list.size() < kKept; }
    static void giveBack(Storage&& storage) { kept_.list.push_back(std::move(storage)); }

  private:
    struct Kept {
        std::vector<Storage> list;
        ~Kept() { gone_ = true; }
    };
    static inline thread_local bool gone_ = false;
    static inline thread_local Kept kept_;
};

}  // namespace levyline::formula
