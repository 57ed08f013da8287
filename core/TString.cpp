/*
 * Implements the reference-counted, copy-on-write UTF-16 string. Every TString points at a Rep
 * header followed by its code units and a terminator, or at one shared static empty Rep that is
 * never counted or freed. share() and release() keep the atomic count. Each mutating method calls
 * makeUnique() before writing, so a shared buffer is copied first. A buffer locked by lockBuffer()
 * is copied deeply by share() rather than shared, until releaseBuffer() unlocks it.
 */
#include "core/TString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/Utf.h"

namespace {
// The one empty string every default TString points at; never freed.
struct alignas(8) EmptyStorage {
    unsigned char bytes[64];
};
}  // namespace

// Builds the empty Rep once, by placement new into static storage; isStatic makes share() and
// release() skip counting, so refs stays 1 and the storage is never deleted.
TString::Rep* TString::emptyRep() {
    static EmptyStorage storage{};
    static Rep* rep = [] {
        Rep* r = new (storage.bytes) Rep{};
        r->refs.store(1);
        r->length = 0;
        r->capacity = 0;
        r->locked = false;
        r->isStatic = true;
        r->units()[0] = 0;
        return r;
    }();
    return rep;
}

// Reserves capacity + 1 units so the terminator always fits; the abort keeps capacity within the
// uint32_t field.
TString::Rep* TString::allocate(size_t capacity) {
    if (capacity > 0x3fffffff) {
        std::abort();  // far beyond any text the game handles
    }
    void* memory = ::operator new(sizeof(Rep) + (capacity + 1) * sizeof(char16_t));
    Rep* r = new (memory) Rep{};
    r->refs.store(1, std::memory_order_relaxed);
    r->length = 0;
    r->capacity = static_cast<uint32_t>(capacity);
    r->locked = false;
    r->isStatic = false;
    r->units()[0] = 0;
    return r;
}

void TString::release(Rep* r) {
    if (r->isStatic) {
        return;
    }
    // Only the owner that drops the count from 1 frees the Rep; acq_rel makes the other owners'
    // earlier accesses happen before the delete.
    if (r->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        r->~Rep();
        ::operator delete(r);
    }
}

TString::Rep* TString::share(Rep* r) {
    if (r->isStatic) {
        return r;
    }
    // A locked buffer is never shared: the copy gets its own unlocked buffer with refs 1, so
    // writes through the lockBuffer() pointer cannot reach it.
    if (r->locked) {
        Rep* copy = allocate(r->length);
        std::memcpy(copy->units(), r->units(), (r->length + 1) * sizeof(char16_t));
        copy->length = r->length;
        return copy;
    }
    r->refs.fetch_add(1, std::memory_order_relaxed);
    return r;
}

void TString::makeUnique(size_t capacity) {
    // The static empty Rep counts as shared, so any write to an empty string allocates.
    const bool shared = rep->isStatic || rep->refs.load(std::memory_order_acquire) != 1;
    if (!shared && rep->capacity >= capacity) {
        return;
    }
    size_t newCapacity = std::max(capacity, static_cast<size_t>(rep->length));
    if (!shared) {
        // Only a private buffer grows by half again, so repeated appends stay cheap: capacity 10
        // needing 11 becomes 15. A shared buffer is copied at just the size asked.
        newCapacity = std::max(newCapacity, static_cast<size_t>(rep->capacity) * 3 / 2);
    }
    Rep* fresh = allocate(newCapacity);
    std::memcpy(fresh->units(), rep->units(), (rep->length + 1) * sizeof(char16_t));
    fresh->length = rep->length;
    // The lock stays with a private buffer being grown, but never passes to a copy taken from a
    // shared one.
    fresh->locked = rep->locked && !shared;
    release(rep);
    rep = fresh;
}

TString::TString() noexcept : rep(emptyRep()) {}

TString::TString(const char16_t* text) : TString() {
    if (text != nullptr) {
        append(std::u16string_view(text));
    }
}

TString::TString(const char16_t* text, size_t count) : TString() {
    if (text != nullptr) {
        append(std::u16string_view(text, count));
    }
}

TString::TString(std::u16string_view text) : TString() {
    append(text);
}

TString::TString(size_t count, char16_t unit) : TString() {
    resize(count, unit);
}

TString::TString(const TString& other) : rep(share(other.rep)) {}

// The moved-from string is left on the empty Rep, so its destructor's release() does nothing.
TString::TString(TString&& other) noexcept : rep(other.rep) {
    other.rep = emptyRep();
}

TString::~TString() {
    release(rep);
}

TString& TString::operator=(const TString& other) {
    if (this != &other) {
        // The new Rep is taken before the old one is released, so it cannot be freed in between.
        Rep* next = share(other.rep);
        release(rep);
        rep = next;
    }
    return *this;
}

TString& TString::operator=(TString&& other) noexcept {
    if (this != &other) {
        release(rep);
        rep = other.rep;
        other.rep = emptyRep();
    }
    return *this;
}

TString& TString::operator=(std::u16string_view text) {
    TString fresh(text);
    return *this = std::move(fresh);
}

TString TString::fromUtf8(std::string_view text) {
    return TString(plat::utf8ToUtf16(text));
}

std::string TString::toUtf8() const {
    return plat::utf16ToUtf8(view());
}

void TString::setAt(size_t index, char16_t unit) {
    if (index >= rep->length) {
        return;
    }
    // The copy happens before the write, so strings sharing the buffer keep the old unit.
    // Out-of-range indexes are ignored.
    makeUnique(rep->length);
    rep->units()[index] = unit;
}

void TString::clear() {
    // A locked buffer is emptied in place, so the pointer returned by lockBuffer() stays valid.
    if (rep->locked && !rep->isStatic) {
        rep->length = 0;
        rep->units()[0] = 0;
        return;
    }
    release(rep);
    rep = emptyRep();
}

void TString::reserve(size_t capacity) {
    makeUnique(capacity);
}

void TString::resize(size_t count, char16_t fill) {
    if (count == rep->length) {
        return;
    }
    // Also called when shrinking: makeUnique() never lowers capacity below the current length, and
    // it makes the shortened buffer private before the new terminator is written.
    makeUnique(count);
    for (size_t i = rep->length; i < count; ++i) {
        rep->units()[i] = fill;
    }
    rep->length = static_cast<uint32_t>(count);
    rep->units()[count] = 0;
}

TString& TString::append(std::u16string_view text) {
    if (text.empty()) {
        return *this;
    }
    // The text may live inside this string's own buffer.
    if (text.data() >= rep->units() && text.data() <= rep->units() + rep->length) {
        const std::u16string copy(text);
        return append(std::u16string_view(copy));
    }
    const size_t oldLength = rep->length;
    makeUnique(oldLength + text.size());
    std::memcpy(rep->units() + oldLength, text.data(), text.size() * sizeof(char16_t));
    rep->length = static_cast<uint32_t>(oldLength + text.size());
    rep->units()[rep->length] = 0;
    return *this;
}

TString& TString::replace(size_t pos, size_t count, std::u16string_view text) {
    if (pos > rep->length) {
        pos = rep->length;
    }
    // pos and count are clamped to the text: replace(1, 3, u"EY") on "hello" gives "hEYo", and a
    // count past the end stops at the end.
    count = std::min(count, rep->length - pos);
    std::u16string result;
    result.reserve(rep->length - count + text.size());
    result.append(view().substr(0, pos));
    result.append(text);
    result.append(view().substr(pos + count));
    // Assigning a fresh string drops the lock, so a locked string is locked again afterwards.
    const bool wasLocked = rep->locked;
    *this = std::u16string_view(result);
    if (wasLocked) {
        lockBuffer();
    }
    return *this;
}

TString& TString::insert(size_t pos, std::u16string_view text) {
    return replace(pos, 0, text);
}

TString& TString::erase(size_t pos, size_t count) {
    return replace(pos, count, u"");
}

TString TString::substr(size_t pos, size_t count) const {
    if (pos >= rep->length) {
        return TString();
    }
    return TString(view().substr(pos, count));
}

char16_t* TString::lockBuffer(size_t minCapacity) {
    makeUnique(std::max(minCapacity, static_cast<size_t>(rep->length)));
    if (rep->isStatic) {
        makeUnique(1);
    }
    rep->locked = true;
    return rep->units();
}

void TString::releaseBuffer(size_t newLength) {
    if (rep->isStatic) {
        return;
    }
    // With npos, the length is the first terminator found within capacity, or the whole capacity
    // if there is none; an explicit length is clamped to capacity.
    if (newLength == npos) {
        size_t n = 0;
        while (n < rep->capacity && rep->units()[n] != 0) {
            ++n;
        }
        newLength = n;
    }
    newLength = std::min(newLength, static_cast<size_t>(rep->capacity));
    rep->length = static_cast<uint32_t>(newLength);
    rep->units()[newLength] = 0;
    rep->locked = false;
}

TString operator+(const TString& a, std::u16string_view b) {
    TString r;
    // Reserving the combined size makes a single allocation for both appends.
    r.reserve(a.size() + b.size());
    r.append(a.view());
    r.append(b);
    return r;
}
TString operator+(const TString& a, const TString& b) {
    return a + b.view();
}
TString operator+(const TString& a, const char16_t* b) {
    return a + std::u16string_view(b);
}
TString operator+(std::u16string_view a, const TString& b) {
    TString r;
    r.reserve(a.size() + b.size());
    r.append(a);
    r.append(b.view());
    return r;
}
TString operator+(const char16_t* a, const TString& b) {
    return std::u16string_view(a) + b;
}
TString operator+(const TString& a, char16_t b) {
    return a + std::u16string_view(&b, 1);
}
