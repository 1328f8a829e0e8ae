#include "utils/singleton.h"

#include <vector>

namespace utils::Singleton {
namespace Private {

// In order of registration. Holds no ownership: entries are destroyed only
// through their own destroy(). Never freed, so a singleton that outlives
// static destruction can still unregister.
static std::vector<Base*>& factory() {
    static auto* registry = new std::vector<Base*>();
    return *registry;
}

std::size_t registeredCount() { return factory().size(); }

Base* registeredAt(std::size_t index) {
    auto& registry = factory();
    return index < registry.size() ? registry[index] : nullptr;
}

}  // namespace Private

Base::~Base() { std::erase(Private::factory(), this); }

bool Base::init() {
    Private::factory().push_back(this);
    return true;
}

void initialize() {}

void destroy() {
    auto& registry = Private::factory();
    while (!registry.empty()) {
        Base* last = registry.back();
        registry.pop_back();
        last->destroy();
    }
}

}  // namespace utils::Singleton
