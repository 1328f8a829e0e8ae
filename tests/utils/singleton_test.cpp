/*
 * Drives the singleton registry with small classes that log their construction and destruction in
 * g_events. Creating an object registers it, and utils::Singleton::destroy() takes the registered
 * objects down from the newest to the oldest. The registry, the log and the destruction hooks are
 * shared by the whole process, so the fixture resets them before and after each test. Tests read
 * the order of events from the log and the registry's content through Singleton::Private.
 */
#include "utils/singleton.h"

#include <gtest/gtest.h>

#include <boost/noncopyable.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace {

std::vector<std::string> g_events;

// Stands in for the engine object every singleton derives from first.
class MainBase {
public:
    virtual ~MainBase() = default;
    virtual int kind() const { return 1; }
    int payload = 7;
};

// Each letter makes a separate class, with its own instance pointer and its own onDestroy hook,
// while the code stays the same. A logs "+A" when built and "~A" when destroyed.
template <char Name>
class Named : public MainBase,
              public utils::Singleton::Of<Named<Name>>,
              private boost::noncopyable {
    // Lets the base create the object although the constructor is private.
    friend class utils::Singleton::Of<Named<Name>>;

public:
    ~Named() override {
        // Logged before the hook runs, so whatever the hook creates appears after this entry:
        // "~B", then "+C".
        g_events.push_back(std::string("~") + Name);
        if (onDestroy) onDestroy();
    }
    static inline void (*onDestroy)() = nullptr;

private:
    Named() { g_events.push_back(std::string("+") + Name); }
};

using A = Named<'A'>;
using B = Named<'B'>;
using C = Named<'C'>;

// A singleton whose init() fails until accept is set, used to provoke a failed creation.
class Refusing : public MainBase,
                 public utils::Singleton::Of<Refusing>,
                 private boost::noncopyable {
    friend class utils::Singleton::Of<Refusing>;

public:
    static inline bool accept = false;
    static inline int attempts = 0;
    bool init() override {
        // Counted before the decision, so refused attempts are included.
        ++attempts;
        return accept && Of::init();
    }

private:
    Refusing() = default;
};

class SingletonRegistry : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        // Must come before the log is cleared: the destructors it runs append to g_events, and
        // their entries would otherwise leak into the next test.
        utils::Singleton::destroy();
        A::onDestroy = B::onDestroy = C::onDestroy = nullptr;
        g_events.clear();
    }
};

TEST_F(SingletonRegistry, TearDownOfAnEmptyRegistryDoesNothing) {
    utils::Singleton::destroy();
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 0u);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(SingletonRegistry, ThreeSingletonsAreDestroyedNewestFirstAndTheirPointersCleared) {
    A* a = A::getInstance();
    B* b = B::getInstancePtr();
    C* c = C::getInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(A::getInstancePtr(), a);
    EXPECT_EQ(B::getInstance(), b);
    EXPECT_EQ(C::getInstance(), c);
    ASSERT_EQ(utils::Singleton::Private::registeredCount(), 3u);
    // The registry keeps creation order, oldest at index 0, and holds Base pointers, hence the
    // casts.
    EXPECT_EQ(utils::Singleton::Private::registeredAt(0), static_cast<utils::Singleton::Base*>(a));
    EXPECT_EQ(utils::Singleton::Private::registeredAt(2), static_cast<utils::Singleton::Base*>(c));

    utils::Singleton::destroy();

    EXPECT_EQ(g_events, (std::vector<std::string>{"+A", "+B", "+C", "~C", "~B", "~A"}));
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 0u);
    g_events.clear();
    // Null again: the next use creates a fresh instance.
    A::getInstance();
    EXPECT_EQ(g_events, (std::vector<std::string>{"+A"}));
}

TEST_F(SingletonRegistry, EachSingletonIsCreatedAndRegisteredOnce) {
    for (int i = 0; i < 3; ++i) A::getInstance();
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 1u);
    EXPECT_EQ(g_events, (std::vector<std::string>{"+A"}));
}

TEST_F(SingletonRegistry, DestroyOfAClassWithoutInstanceDoesNothing) {
    // Registered, but not the class's instance, whose pointer stays null.
    A* loose = A::create();
    g_events.clear();
    // Acts on the class's instance pointer, which is null here, and not on the object it is called
    // through. So loose survives, stays registered and has to be deleted by hand.
    loose->destroy();
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 1u);
    delete loose;
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 0u);
}

TEST_F(SingletonRegistry, AnEarlyDestroyedSingletonIsNotDestroyedAgainAtTearDown) {
    A::getInstance();
    B* b = B::getInstance();
    C::getInstance();
    b->destroy();
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 2u);
    g_events.clear();
    utils::Singleton::destroy();
    // B is missing from the log: its early destruction also took it out of the registry.
    EXPECT_EQ(g_events, (std::vector<std::string>{"~C", "~A"}));
}

TEST_F(SingletonRegistry, ADestructorFindsOlderSingletonsAliveAndRecreatesNewerOnes) {
    A::getInstance();
    B::getInstance();
    C::getInstance();
    // B's destructor reaches A (older, still alive) and C (newer, gone).
    B::onDestroy = [] {
        EXPECT_EQ(A::getInstance()->payload, 7);
        C::getInstance();
    };
    g_events.clear();
    utils::Singleton::destroy();
    // C goes first. B's destructor then finds A in place but has to build a new C, which registers
    // as the newest and so is destroyed before A. The teardown must therefore look at the registry
    // again after each destructor instead of walking a fixed list.
    EXPECT_EQ(g_events, (std::vector<std::string>{"~C", "~B", "+C", "~C", "~A"}));
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 0u);
}

TEST_F(SingletonRegistry, AFailedInitGivesNullAndTheNextCallTriesAgain) {
    Refusing::accept = false;
    Refusing::attempts = 0;
    EXPECT_EQ(Refusing::create(), nullptr);
    EXPECT_EQ(Refusing::getInstancePtr(), nullptr);
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 0u);
    Refusing::accept = true;
    Refusing* r = Refusing::getInstance();
    ASSERT_NE(r, nullptr);
    // One attempt each from create(), getInstancePtr() and the final getInstance(): a failure is
    // not remembered, and both accessors try to create.
    EXPECT_EQ(Refusing::attempts, 3);
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 1u);
}

TEST_F(SingletonRegistry, TheMainBaseComesFirstAndSingletonsCannotBeCopied) {
    A* a = A::getInstance();
    MainBase* main = a;
    // Compared as void* to check the raw address; comparing the typed pointers would convert one
    // of them and hide an offset.
    EXPECT_EQ(static_cast<void*>(main), static_cast<void*>(a));
    EXPECT_EQ(main->kind(), 1);
    static_assert(!std::is_copy_constructible_v<A>);
    static_assert(!std::is_copy_assignable_v<A>);
    static_assert(std::is_base_of_v<utils::Singleton::Base, A>);
}

TEST_F(SingletonRegistry, DeletingAnInstanceDirectlyUnregistersItAndClearsItsPointer) {
    A::getInstance();
    delete B::getInstance();
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 1u);
    g_events.clear();
    B::getInstance();
    // "+B" proves that the pointer was cleared by the delete; a stale one would have been returned
    // without constructing anything.
    EXPECT_EQ(g_events, (std::vector<std::string>{"+B"}));
}

}  // namespace
