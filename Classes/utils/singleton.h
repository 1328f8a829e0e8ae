// Singleton registry: every long-lived object of the core is a lazily created
// singleton that registers itself here when it is created, and the registry
// destroys them all, newest first, at shut-down.
//
// A singleton class derives from its main base first, then from
// utils::Singleton::Of<Self>, which supplies the accessor shape, then from a
// base that forbids copying:
//
//   class SoundEngine : public EngineObject,
//                       public utils::Singleton::Of<SoundEngine>,
//                       private boost::noncopyable {
//     friend class utils::Singleton::Of<SoundEngine>;  // for create()
//     SoundEngine();
//    public:
//     bool init() override;  // optional: more work, then Of::init()
//   };
//
//   SoundEngine::create()          a new, initialised instance or null
//   SoundEngine::getInstancePtr()  the instance, created on first use
//   SoundEngine::getInstance()     the same pointer
//   SoundEngine::existingInstance() the instance or null, never created
//   p->init()                      registers the object (once, from create)
//   p->destroy()                   deletes the instance, pointer null again
//
// Everything here runs on the engine thread; the registry has no lock.
#pragma once

#include <cstddef>

namespace utils::Singleton {

// The registry's view of a singleton. Destroying one (by whatever path)
// removes it from the registry, so it is never destroyed twice.
class Base {
public:
    Base() = default;
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;
    virtual ~Base();

    // Appends this object to the registry; never fails.
    virtual bool init();
    // Deletes the class's instance; each singleton class supplies it.
    virtual void destroy() = 0;
};

// Called once while the root scene sets up its layer; nothing to do.
void initialize();

// Takes the newest registered singleton off the registry and calls its
// destroy(), until the registry is empty. Singletons created during the
// tear-down are registered and destroyed by the same loop.
void destroy();

namespace Private {
// Number of registered singletons and the one at a position (oldest is 0).
std::size_t registeredCount();
Base* registeredAt(std::size_t index);
}  // namespace Private

// The accessor shape shared by every singleton class T.
template <class T>
class Of : public Base {
public:
    static T* create() {
        T* object = new T();
        if (!object->init()) {
            delete object;
            return nullptr;
        }
        return object;
    }

    static T* getInstancePtr() {
        if (instance_ == nullptr) {
            instance_ = create();
            self_ = instance_;
        }
        return instance_;
    }

    static T* getInstance() { return getInstancePtr(); }
    // The instance, or null when there is none; never creates one (for
    // objects that may run after the registry's tear-down).
    static T* existingInstance() { return instance_; }

    bool init() override { return Base::init(); }

    void destroy() override {
        if (T* object = instance_) {
            delete object;
            instance_ = nullptr;
        }
    }

protected:
    Of() = default;
    // An instance deleted outside destroy() must not leave a dangling pointer.
    ~Of() override {
        if (self_ == this) {
            instance_ = nullptr;
            self_ = nullptr;
        }
    }

private:
    inline static T* instance_ = nullptr;
    // The instance seen as this base; compared in ~Of, when T is already gone.
    inline static Of* self_ = nullptr;
};

}  // namespace utils::Singleton
