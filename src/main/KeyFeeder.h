#pragma once
// --feed FILE: the key presses and releases of a replay file, pushed into
// SDL's event queue at the start of their pass as typed keys, so they reach
// the game (and a --record recording) the way a window delivers them. Other
// records of the file are ignored.
#include "app/Replay.h"

#include <cstddef>

namespace quolis {

class KeyFeeder {
public:
    explicit KeyFeeder(ReplayScript script) : script_(std::move(script)) {}
    // Pushes the keys of every pass up to `pass` not pushed yet.
    void Push(int pass);
    bool Finished(int pass) const { return pass >= script_.passes; }

private:
    ReplayScript script_;
    std::size_t next_ = 0;
};

} // namespace quolis
