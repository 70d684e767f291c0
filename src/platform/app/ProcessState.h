#pragma once
// The one owner of the program's process-wide state. Every module keeps its
// module-level objects in one state struct of its own, reached through
// ProcessState::Get<T>(); the struct is made on first use, as a new process
// would find it. Reset destroys every struct, the newest first, so the next
// use starts afresh: the test harness resets between test cases, and no
// module offers a reset of its own.
//
// A struct's default constructor gives the state at process start; its
// destructor releases what it holds (and may use other modules' state).
//
// Kept outside it, each for its reason:
// - Signal safety. Signal handlers and the threads they wake reach these at
//   any moment, a reset included: the termination-signal pipes, the count of
//   signals and the last-chance work (platform/app/Application.cpp); the
//   fatal-signal record's setup, its alternate stack and the flag of a
//   handler running (reporter/CrashRecords.cpp).
// - The audio thread. The loudest sample mixed (platform/audio/Audio.cpp)
//   is written by the mixer's callback at any moment; each opening of the
//   output zeroes it. The output's record (platform/audio/AudioInternal.cpp)
//   is plain data that sounds released after everything else still read; a
//   reset closes the output through the audio settings, but its count of
//   openings never goes back (sounds and tunes read under an earlier one,
//   also before a reset, stay silent) and its mixer thread, which a stuck
//   call may hold, is never freed.
// - Ids never reused. The last context handle given (gl/RBGLContext.cpp):
//   a context made before a reset may live on, and its handle is never given
//   again. The handles of contexts that are gone (gl/RBGL.cpp): a texture
//   released after a reset still finds its context gone and queues nothing.
//   The sprites' pose count (sprites/RBGLSprite.h): a reach worked out before
//   a reset must not pass for one worked out after it.
// - Tied to what a reset keeps. The key and mouse event filter
//   (platform/input/Keyboard.cpp) is a child of the application object and
//   is installed once per application object. Whether the program set the
//   software rasteriser's thread count (gl/PlatformContext.cpp) mirrors the
//   process environment, which a reset leaves as it is. The system clock
//   (platform/system/Clock.cpp) runs on, so time never goes back.
// - Locks and threads. The key file's lock (platform/storage/PreferencesCipher.cpp),
//   which the report thread may hold while a reset runs; the worker a thread
//   runs (support/ThreadVDL.cpp), thread-local and cleared when its run ends.
#include <atomic>

namespace Framework {

class ProcessState {
public:
    template <class T> static T& Get() {
        T* state = Slot<T>::pointer.load(std::memory_order_acquire);
        return state ? *state : *Make<T>();
    }

    // Whether the struct exists now (without making it).
    template <class T> static bool Exists() {
        return Slot<T>::pointer.load(std::memory_order_acquire) != nullptr;
    }

    // Destroys every state struct, the newest first. Structs made while this
    // runs (a destructor that logs, say) are destroyed too.
    static void Reset();

    ProcessState() = delete;

private:
    template <class T> struct Slot {
        static inline std::atomic<T*> pointer{nullptr};
        static void Destroy() { delete pointer.exchange(nullptr, std::memory_order_acq_rel); }
    };

    // Makes the struct once, under a lock, and records how to destroy it.
    using Maker = void* (*)();
    static void* MakeOnce(void* (*existing)(), Maker make, void (*destroy)());

    template <class T> static T* Make() {
        return static_cast<T*>(
            MakeOnce([]() -> void* { return Slot<T>::pointer.load(std::memory_order_acquire); },
                     []() -> void* {
                         T* state = new T();
                         Slot<T>::pointer.store(state, std::memory_order_release);
                         return state;
                     },
                     &Slot<T>::Destroy));
    }
};

} // namespace Framework
