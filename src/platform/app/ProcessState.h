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
// Kept outside it, as signal handlers and the threads they wake reach them
// at any moment, a reset included: the termination-signal pipes, the count
// of signals and the last-chance work (platform/app/Application.cpp), and
// the fatal-signal record's setup (reporter/CrashRecords.cpp).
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
