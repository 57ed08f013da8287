#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/TString.h"

// Text and number helpers shared by every subsystem. Narrow text is UTF-8
// (the game's "ANSI code page"); wide text is UTF-16.

// Character buffers. `length` counts units of the output including its
// terminator; -1 means "the input's length plus one". At most length-1
// characters are converted and the output is always terminated. Return the
// number of units written before the terminator, 0 for a null pointer.
int convertCharToTChar(char16_t* out, const char* in, int length);
int convertTCharToChar(char* out, const char16_t* in, int length);
int safeConvertTCharToChar(char* out, const char16_t* in, int length);
int safeConvertCharToTChar(char16_t* out, const char* in, int length);
void copyTCharBounded(char16_t* out, const char16_t* in, int n);
char16_t* copyTStringBounded(char16_t* out, const char16_t* in, size_t n);

// Writes the UTF-8 form of the text, at most capacity-1 bytes (never cutting a
// character in half), and a terminator. True unless out is null or capacity 0.
bool convertTStringToCharString(const TString& text, char* out, size_t capacity);
// False (out unchanged) for a null input.
bool convertCharStringToTString(const char* in, TString& out);

TString intToTString(int32_t value);
TString uintToTString(uint32_t value);
TString dwordToTString(const uint32_t* value);
TString floatToTString(float value);
TString doubleToTString(double value);
// Leading blanks, an optional sign, then decimal digits; 0 when there is no
// digit. Wraps at 32 bits ("4294967288" gives -8), whatever the text's length.
int32_t tStringToInt(const TString& text);
// As above, but unsigned: a minus negates modulo 2^32, and a number above
// 4294967295 gives 4294967295.
uint32_t tStringToUnsigned(const TString& text);
// Leading spaces and tabs, an optional sign, then decimal digits; 0 when there
// is no digit. Held at +-(2^63 - 1) however long the text.
int64_t tStringToInt64(const TString& text);

// Appends the pieces between delimiters; k delimiters give k+1 pieces.
void splitString(const TString& text, char delimiter, std::vector<TString>& pieces);
// Removes spaces, line feeds and tabs at both ends (carriage returns stay).
void trimTString(TString& text);
// Replaces the first occurrence of token; nothing when it is absent.
void replaceToken(TString& text, const TString& token, const TString& replacement);

uint32_t nextPrime(uint32_t n);

struct Vector3f {
    float x, y, z;
};
float vectorDistance(const Vector3f* a, const Vector3f* b);
