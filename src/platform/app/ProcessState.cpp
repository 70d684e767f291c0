#include "ProcessState.h"

#include <mutex>
#include <vector>

namespace Framework {
namespace {

struct Registry {
    std::recursive_mutex mutex;
    std::vector<void (*)()> destroyers; // in the order the structs were made
};

Registry& TheRegistry() {
    // Never destroyed: state structs may still be reached while the process exits.
    static auto* registry = new Registry();
    return *registry;
}

} // namespace

void* ProcessState::MakeOnce(void* (*existing)(), Maker make, void (*destroy)()) {
    Registry& r = TheRegistry();
    // Recursive: a struct's constructor may reach another module's state.
    std::lock_guard lock(r.mutex);
    if (void* state = existing()) return state;
    void* state = make();
    r.destroyers.push_back(destroy);
    return state;
}

void ProcessState::Reset() {
    Registry& r = TheRegistry();
    for (;;) {
        void (*destroy)() = nullptr;
        {
            std::lock_guard lock(r.mutex);
            if (r.destroyers.empty()) return;
            destroy = r.destroyers.back();
            r.destroyers.pop_back();
        }
        // Outside the lock: a destructor may make or reach other state.
        destroy();
    }
}

} // namespace Framework
