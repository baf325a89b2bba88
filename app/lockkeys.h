// lockkeys.h: the state of Caps Lock, Num Lock and Scroll Lock, where the window system tells it
// (X11 through the keyboard extension's named indicators); unknown elsewhere.
#pragma once

struct LockKeys {
    bool caps = false;    // Caps Lock on
    bool num = false;     // Num Lock on
    bool scroll = false;  // Scroll Lock on
};

// Fills `keys` and returns true when the window system reports the state, else false.
bool readLockKeys(LockKeys &keys);
