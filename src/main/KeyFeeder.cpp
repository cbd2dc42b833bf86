/*
 * Turns a replay script's keyboard key records into SDL key events, walking the records once in
 * order with next_ as the cursor.
 */
#include "main/KeyFeeder.h"

#include "platform/KeyTable.h"

#include <SDL.h>

namespace quolis {

void KeyFeeder::Push(int pass) {
    // Records must be ordered by pass: the scan stops at the first record past `pass`, and the
    // cursor never moves back.
    for (; next_ < script_.records.size() && script_.records[next_].pass <= pass; ++next_) {
        const ReplayRecord& r = script_.records[next_];
        if (r.command || r.event.kind != InputEventKind::Button ||
            r.event.device != InputDeviceIndex::Keyboard) {
            continue;
        }
        SDL_Event e{};
        e.type = r.event.down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = r.event.down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(SdlScancodeFromDik(r.event.code));
        SDL_PushEvent(&e);
    }
}

} // namespace quolis
