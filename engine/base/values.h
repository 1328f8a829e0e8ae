// Value objects: Integer, String, Array and Dictionary.
//
// Containers retain what they hold and release it on removal. An Array may hold
// null entries; an index out of range reads null and logs. A Dictionary keeps
// its keys in insertion order; valueForKey never returns null (a missing key,
// or a value that is not a String, gives the shared empty String).
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/object.h"

namespace engine {

class Integer : public EngineObject {
public:
    static Integer* create(int value);
    explicit Integer(int value) : value_(value) {}
    int getValue() const { return value_; }

private:
    int value_;
};

class String : public EngineObject {
public:
    static String* create(const std::string& text);
    static String* createWithFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    explicit String(std::string text) : text_(std::move(text)) {}

    const char* getCString() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    size_t length() const { return text_.size(); }

    // Leading blanks, an optional sign, then digits; out-of-range values
    // saturate; no digits gives 0.
    int intValue() const;
    unsigned uintValue() const;
    // 0 when nothing parses.
    float floatValue() const;
    double doubleValue() const;
    // "true" in any case, or a number other than 0.
    bool boolValue() const;
    bool isEqual(const EngineObject* other) const;

    // The shared empty string (never deleted).
    static String* empty();

private:
    std::string text_;
};

class Array : public EngineObject {
public:
    static Array* create();
    static Array* createWithCapacity(size_t capacity);
    ~Array() override;

    void addObject(EngineObject* object);
    void insertObject(EngineObject* object, size_t index);
    void removeObject(EngineObject* object);  // the first occurrence
    void removeObjectAtIndex(size_t index);
    void removeLastObject();
    void removeAllObjects();
    EngineObject* objectAtIndex(size_t index) const;
    EngineObject* lastObject() const;
    size_t count() const { return items_.size() - head_; }
    bool containsObject(const EngineObject* object) const;
    long indexOfObject(const EngineObject* object) const;  // -1 when absent
    void exchange(size_t i, size_t j);
    // Stable sort by a strict weak order.
    void sort(const std::function<bool(EngineObject*, EngineObject*)>& less);

    using const_iterator = std::vector<EngineObject*>::const_iterator;
    using const_reverse_iterator = std::vector<EngineObject*>::const_reverse_iterator;
    const_iterator begin() const { return items_.begin() + static_cast<long>(head_); }
    const_iterator end() const { return items_.end(); }
    const_reverse_iterator rbegin() const { return items_.rbegin(); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    // A copy of the entries, for walks that may change the array.
    std::vector<EngineObject*> snapshot() const { return {begin(), end()}; }

private:
    EngineObject* const* data() const { return items_.data() + head_; }
    // Gives the room before the first entry back to the list.
    void closeGap();

    // The entries are items_[head_] onwards: a removal in the front half
    // moves the entries before it (the oldest go first in queues such as a
    // layer of fading marks), one in the back half those after it.
    std::vector<EngineObject*> items_;
    size_t head_ = 0;
};

class Dictionary : public EngineObject {
public:
    static Dictionary* create();
    ~Dictionary() override;

    // Replaces an entry of the same key; a null object removes the key.
    void setObject(EngineObject* object, const std::string& key);
    EngineObject* objectForKey(const std::string& key) const;
    String* valueForKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);
    std::vector<std::string> allKeys() const;
    size_t count() const { return entries_.size(); }
    void removeAllObjects();

    using Entry = std::pair<std::string, EngineObject*>;
    using const_iterator = std::vector<Entry>::const_iterator;
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace engine
