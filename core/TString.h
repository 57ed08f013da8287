#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

/*
================================================================================
TString

The text type of the whole game: UTF-16 code units (char16_t), reference
counted with copy on write. Copying a TString shares its buffer; the first
change to a shared buffer gives the changed string a buffer of its own, so
copies never see each other's changes. Sharing is thread-safe (the count is
atomic); one TString object is not to be changed by two threads at once, like
any value.

lockBuffer() hands out a writable pointer: the buffer then becomes private to
this string and is never shared again (copies of it are deep) until
releaseBuffer() is called, so writes through the pointer cannot leak into
other strings.

Narrow text is UTF-8: fromUtf8() and toUtf8() convert at the boundaries
(file names, sockets, the log file).

  TString name(u"Ace");
  TString copy = name;        // shares the buffer
  copy += u" of Spades";      // copy gets its own buffer; name is unchanged
================================================================================
*/
class TString {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    TString() noexcept;
    TString(const char16_t* text);
    TString(const char16_t* text, size_t count);
    TString(std::u16string_view text);
    TString(const std::u16string& text) : TString(std::u16string_view(text)) {}
    TString(size_t count, char16_t unit);
    TString(const TString& other);
    TString(TString&& other) noexcept;
    ~TString();

    TString& operator=(const TString& other);
    TString& operator=(TString&& other) noexcept;
    TString& operator=(std::u16string_view text);
    TString& operator=(const char16_t* text) { return *this = std::u16string_view(text); }

    static TString fromUtf8(std::string_view text);
    std::string toUtf8() const;

    size_t size() const { return rep->length; }
    size_t length() const { return rep->length; }
    bool empty() const { return rep->length == 0; }
    const char16_t* c_str() const { return rep->units(); }
    const char16_t* data() const { return rep->units(); }
    std::u16string_view view() const { return std::u16string_view(rep->units(), rep->length); }
    operator std::u16string_view() const { return view(); }
    std::u16string toU16() const { return std::u16string(view()); }

    // Reading past the end gives 0, like reading a terminated buffer.
    char16_t operator[](size_t index) const {
        return index < rep->length ? rep->units()[index] : 0;
    }
    char16_t at(size_t index) const { return (*this)[index]; }
    char16_t back() const { return rep->length ? rep->units()[rep->length - 1] : 0; }
    void setAt(size_t index, char16_t unit);

    void clear();
    void reserve(size_t capacity);
    void resize(size_t count, char16_t fill = 0);

    TString& append(std::u16string_view text);
    TString& append(const char16_t* text, size_t count) {
        return append(std::u16string_view(text, count));
    }
    TString& push_back(char16_t unit) { return append(std::u16string_view(&unit, 1)); }
    TString& operator+=(std::u16string_view text) { return append(text); }
    TString& operator+=(const TString& text) { return append(text.view()); }
    TString& operator+=(const char16_t* text) { return append(std::u16string_view(text)); }
    TString& operator+=(char16_t unit) { return push_back(unit); }

    TString& insert(size_t pos, std::u16string_view text);
    TString& erase(size_t pos, size_t count = npos);
    TString& replace(size_t pos, size_t count, std::u16string_view text);

    size_t find(std::u16string_view text, size_t pos = 0) const { return view().find(text, pos); }
    size_t find(char16_t unit, size_t pos = 0) const { return view().find(unit, pos); }
    size_t rfind(std::u16string_view text, size_t pos = npos) const {
        return view().rfind(text, pos);
    }
    size_t rfind(char16_t unit, size_t pos = npos) const { return view().rfind(unit, pos); }
    bool startsWith(std::u16string_view text) const { return view().starts_with(text); }
    bool endsWith(std::u16string_view text) const { return view().ends_with(text); }
    TString substr(size_t pos, size_t count = npos) const;

    // Writable access to at least minCapacity units (plus the terminator).
    // The string's length is left as it is; releaseBuffer() sets it from the
    // first terminator (or to newLength) and lets the buffer be shared again.
    char16_t* lockBuffer(size_t minCapacity = 0);
    void releaseBuffer(size_t newLength = npos);

    // How many strings share this buffer (1 when private); for tests.
    uint32_t shareCount() const { return rep->refs.load(std::memory_order_relaxed); }
    bool isShareable() const { return !rep->locked; }

    friend bool operator==(const TString& a, const TString& b) { return a.view() == b.view(); }
    friend bool operator==(const TString& a, std::u16string_view b) { return a.view() == b; }
    friend bool operator==(const TString& a, const char16_t* b) {
        return a.view() == std::u16string_view(b);
    }
    friend std::strong_ordering operator<=>(const TString& a, const TString& b) {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const TString& a, std::u16string_view b) {
        return a.view() <=> b;
    }

private:
    struct Rep {
        std::atomic<uint32_t> refs;
        uint32_t length;
        uint32_t capacity;
        bool locked;
        bool isStatic;
        char16_t* units() { return reinterpret_cast<char16_t*>(this + 1); }
        const char16_t* units() const { return reinterpret_cast<const char16_t*>(this + 1); }
    };

    static Rep* emptyRep();
    static Rep* allocate(size_t capacity);
    static void release(Rep* r);
    static Rep* share(Rep* r);
    // Makes rep private with room for at least `capacity` units.
    void makeUnique(size_t capacity);

    Rep* rep;
};

TString operator+(const TString& a, std::u16string_view b);
TString operator+(const TString& a, const TString& b);
TString operator+(const TString& a, const char16_t* b);
TString operator+(std::u16string_view a, const TString& b);
TString operator+(const char16_t* a, const TString& b);
TString operator+(const TString& a, char16_t b);

template <>
struct std::hash<TString> {
    size_t operator()(const TString& s) const noexcept {
        return std::hash<std::u16string_view>()(s.view());
    }
};
