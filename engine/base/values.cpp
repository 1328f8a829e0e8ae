/*
 * Implements the boxed numbers and strings and the two containers that hold them. Factories return
 * autoreleased objects, so a caller that keeps one must retain it; the containers retain what they
 * store and release it on removal. Array keeps its elements from head_ to the end of items_, which
 * makes removal at the front cheap. Dictionary pairs an insertion-ordered list with an index from
 * key to position. Both update their own state before releasing an element, because that release
 * can run foreign destructors.
 */
#include "engine/base/values.h"

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/base/log.h"

namespace engine {
namespace {

// Leading blanks, optional sign, digits; saturates at the given bounds.
long long parseInteger(const std::string& text, long long lo, long long hi) {
    // Parsing stops at the first other character: "12abc" gives 12, and a text without digits
    // gives 0.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        int digit = text[i] - '0';
        if (!negative) {
            // Tested before multiplying, so value cannot overflow. With hi 2147483647, value
            // 214748364 and digit 8, the limit is 214748363, so hi is returned.
            if (value > (hi - digit) / 10) return hi;
            value = value * 10 + digit;
        } else {
            // The same test mirrored, with value kept positive. For lo -2147483648, digit 8 after
            // 214748364 still fits, while digit 9 returns lo.
            if (-value < (lo + digit) / 10) return lo;
            value = value * 10 + digit;
        }
    }
    return negative ? -value : value;
}

}  // namespace

Integer* Integer::create(int value) { return autoreleased(new Integer(value)); }

String* String::create(const std::string& text) { return autoreleased(new String(text)); }

String* String::createWithFormat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and the writing pass keeps
    // the original.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // A formatting error gives a negative n and ends as an empty string.
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The extra byte is for the terminator, which lands on the string's own.
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    va_end(args);
    return create(text);
}

int String::intValue() const { return static_cast<int>(parseInteger(text_, INT_MIN, INT_MAX)); }

unsigned String::uintValue() const {
    // The low bound lets negative numbers through as negative, to become 0 below: "-5" gives 0 and
    // "5000000000" gives 4294967295.
    long long v = parseInteger(text_, LLONG_MIN / 2, UINT_MAX);
    return v < 0 ? 0u : static_cast<unsigned>(v);
}

float String::floatValue() const { return static_cast<float>(doubleValue()); }

double String::doubleValue() const {
    const char* begin = text_.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    return end == begin ? 0.0 : value;
}

bool String::boolValue() const {
    // Case is ignored. Any other word counts as 0 and is false, so "yes" is false while "0.5" is
    // true.
    if (strcasecmp(text_.c_str(), "true") == 0) return true;
    return doubleValue() != 0.0;
}

bool String::isEqual(const EngineObject* other) const {
    // The cast gives null for a null or differently typed object, so both compare unequal.
    auto* s = dynamic_cast<const String*>(other);
    return s && s->text_ == text_;
}

String* String::empty() {
    // The static pointer keeps the creator's reference. Users must balance their retains and
    // releases, since being immortal only affects the live count.
    static String* shared = [] {
        auto* s = new String("");
        s->makeImmortal();
        return s;
    }();
    return shared;
}

Array* Array::create() { return autoreleased(new Array); }

Array* Array::createWithCapacity(size_t capacity) {
    Array* array = create();
    array->items_.reserve(capacity);
    return array;
}

Array::~Array() { removeAllObjects(); }

// Moves the live elements back to the front of the storage. Iterators and positions computed
// before the call no longer hold.
void Array::closeGap() {
    items_.erase(items_.begin(), items_.begin() + static_cast<long>(head_));
    head_ = 0;
}

void Array::addObject(EngineObject* object) {
    if (object) object->retain();
    // The spent front slots are reclaimed only when the vector would otherwise grow, so a queue
    // that adds at the back and removes at the front can reuse its storage.
    if (head_ > 0 && items_.size() == items_.capacity()) closeGap();
    items_.push_back(object);
}

void Array::insertObject(EngineObject* object, size_t index) {
    // An index equal to count() is valid and appends.
    if (index > count()) {
        detail::engineLog("Array::insertObject index %zu past %zu", index, count());
        return;
    }
    if (object) object->retain();
    if (head_ > 0 && items_.size() == items_.capacity()) closeGap();
    items_.insert(begin() + static_cast<long>(index), object);
}

void Array::removeObject(EngineObject* object) {
    // Removes the first match only, compared by address.
    auto it = std::find(begin(), end(), object);
    if (it != end()) removeObjectAtIndex(static_cast<size_t>(it - begin()));
}

void Array::removeObjectAtIndex(size_t index) {
    const size_t n = count();
    if (index >= n) return;
    const auto at = items_.begin() + static_cast<long>(head_ + index);
    EngineObject* object = *at;
    // The shorter side moves. With 5 elements, removing index 1 shifts one element right and
    // advances head_; removing index 2 erases and shifts two left. Index 0 moves nothing.
    if (index < n / 2) {
        const auto first = items_.begin() + static_cast<long>(head_);
        std::move_backward(first, at, at + 1);
        *first = nullptr;
        ++head_;
        // The last element is gone, so the spent slots can be dropped without moving anything.
        if (head_ == items_.size()) {
            items_.clear();
            head_ = 0;
        }
    } else {
        items_.erase(at);
    }
    // Released last: the destructor may use this array, which is consistent again by now.
    if (object) object->release();
}

void Array::removeLastObject() {
    if (count() > 0) removeObjectAtIndex(count() - 1);
}

void Array::removeAllObjects() {
    std::vector<EngineObject*> old;
    // The array is already empty when the releases start, so code they trigger cannot meet
    // half-released entries.
    old.swap(items_);
    const size_t head = head_;
    head_ = 0;
    for (size_t k = head; k < old.size(); ++k)
        if (old[k]) old[k]->release();
}

EngineObject* Array::objectAtIndex(size_t index) const {
    if (index >= count()) {
        detail::engineLog("Array index %zu out of range (%zu)", index, count());
        return nullptr;
    }
    return data()[index];
}

EngineObject* Array::lastObject() const { return count() == 0 ? nullptr : items_.back(); }

bool Array::containsObject(const EngineObject* object) const { return indexOfObject(object) >= 0; }

// Compares addresses, not contents; two Strings with equal text are different objects here.
long Array::indexOfObject(const EngineObject* object) const {
    auto it = std::find(begin(), end(), object);
    return it == end() ? -1 : static_cast<long>(it - begin());
}

void Array::exchange(size_t i, size_t j) {
    if (i < count() && j < count()) std::swap(items_[head_ + i], items_[head_ + j]);
}

// Equal elements keep their order. Null elements can be stored, so less must handle them if the
// array has any.
void Array::sort(const std::function<bool(EngineObject*, EngineObject*)>& less) {
    std::stable_sort(items_.begin() + static_cast<long>(head_), items_.end(), less);
}

Dictionary* Dictionary::create() { return autoreleased(new Dictionary); }

Dictionary::~Dictionary() { removeAllObjects(); }

void Dictionary::setObject(EngineObject* object, const std::string& key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    // Retained before the old value is released: if both are the same object with count 1, the
    // other order would delete it.
    object->retain();
    auto it = index_.find(key);
    if (it != index_.end()) {
        EngineObject* old = entries_[it->second].second;
        // The key keeps its place in the order; only the value changes.
        entries_[it->second].second = object;
        old->release();
        return;
    }
    // The size before the append is the position the new entry will get.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, object);
}

EngineObject* Dictionary::objectForKey(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : entries_[it->second].second;
}

String* Dictionary::valueForKey(const std::string& key) const {
    // A missing key and a value of another type both end in the shared empty string, so the result
    // is not null.
    auto* s = dynamic_cast<String*>(objectForKey(key));
    return s ? s : String::empty();
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    size_t at = it->second;
    EngineObject* old = entries_[at].second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<long>(at));
    // Later entries moved down by one. After removing b from a, b, c, the position of c goes from
    // 2 to 1. The cost grows with the number of keys.
    for (auto& [k, i] : index_)
        if (i > at) --i;
    old->release();
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (auto& e : entries_) keys.push_back(e.first);
    return keys;
}

void Dictionary::removeAllObjects() {
    std::vector<Entry> old;
    // Emptied before the releases, as in Array.
    old.swap(entries_);
    index_.clear();
    for (auto& e : old) e.second->release();
}

}  // namespace engine
