// Counted<T>: per-class live counts for tests.
//
//   struct Probe : engine::Node, engine::test::Counted<Probe> {};
//   EXPECT_EQ(engine::test::Counted<Probe>::live(), 0);
#pragma once

#include <atomic>

namespace engine::test {

template <class T>
class Counted {
public:
    static long live() { return count().load(); }

protected:
    Counted() { ++count(); }
    Counted(const Counted&) { ++count(); }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --count(); }

private:
    static std::atomic<long>& count() {
        static std::atomic<long> n{0};
        return n;
    }
};

}  // namespace engine::test
