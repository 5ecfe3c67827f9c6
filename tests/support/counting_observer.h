#pragma once

// An observer of a model's changes that counts what it is told: `heard` goes up by one each
// time the model says it changed.

namespace levyline {

template <typename Observer>
struct CountingObserver final : Observer {
    void changed() override { ++heard; }
    int heard = 0;
};

}  // namespace levyline
