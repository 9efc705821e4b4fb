#pragma once
// AMF3 values that cost far more to hold or to write out than they take to
// send, as a hostile peer would answer: each shape at a chosen size.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/remoting/Envelope.hpp"

namespace testsupport::hostile {

inline std::string u29(std::uint32_t v) {
    std::string s;
    v &= 0x1FFFFFFF;
    if (v < 0x80) {
        s.push_back(char(v));
    } else if (v < 0x4000) {
        s.push_back(char(v >> 7 | 0x80));
        s.push_back(char(v & 0x7F));
    } else if (v < 0x200000) {
        s.push_back(char(v >> 14 | 0x80));
        s.push_back(char((v >> 7 & 0x7F) | 0x80));
        s.push_back(char(v & 0x7F));
    } else {
        s.push_back(char(v >> 22 | 0x80));
        s.push_back(char((v >> 15 & 0x7F) | 0x80));
        s.push_back(char((v >> 8 & 0x7F) | 0x80));
        s.push_back(char(v));
    }
    return s;
}

// A dense array header of n items.
inline std::string arrayOf(std::uint32_t n) { return "\x09" + u29(n << 1 | 1) + "\x01"; }

// An array of `levels` items, item k holding two references to item k-1:
// written out in full, 2^levels values.
inline std::string referenceDoubling(std::uint32_t levels) {
    std::string s = arrayOf(levels) + arrayOf(0); // the outer array is object 0, item 0 object 1
    for (std::uint32_t k = 1; k < levels; ++k) s += arrayOf(2) + "\x09" + u29(k << 1) + "\x09" + u29(k << 1);
    return s;
}

inline std::string nulls(std::uint32_t n) { return arrayOf(n) + std::string(n, '\x01'); }

// Empty dynamic objects, all but the first by a reference to its traits (3 bytes each).
inline std::string traitReferencedObjects(std::uint32_t n) {
    std::string s = arrayOf(n) + std::string("\x0a\x0b\x01\x01", 4);
    for (std::uint32_t i = 1; i < n; ++i) s += std::string("\x0a\x01\x01", 3);
    return s;
}

// One string of `length` bytes, then n-1 references to it (2 bytes each).
inline std::string stringReferences(std::uint32_t n, std::uint32_t length = 1000) {
    std::string s = arrayOf(n) + "\x06" + u29(length << 1 | 1) + std::string(length, 's');
    for (std::uint32_t i = 1; i < n; ++i) s += std::string("\x06\x00", 2);
    return s;
}

// Arrays of empty arrays, 3 bytes each.
inline std::string emptyArrays(std::uint32_t n) {
    std::string s = arrayOf(n);
    for (std::uint32_t i = 0; i < n; ++i) s += arrayOf(0);
    return s;
}

// Each shape by name, sized to about `bytes` of input (the doubling is
// always 40 levels, about 300 bytes).
inline std::vector<std::pair<std::string, std::string>> shapes(std::uint32_t bytes) {
    return {
        {"reference doubling", referenceDoubling(40)},
        {"nulls", nulls(bytes)},
        {"objects by trait reference", traitReferencedObjects(bytes / 3)},
        {"strings by reference", stringReferences(bytes / 2)},
        {"nested arrays", emptyArrays(bytes / 3)},
    };
}

// A remoting reply envelope whose answer to call 1 is the AMF3 value (sent
// through the AMF0 switch marker).
inline std::string replyEnvelope(const std::string& amf3Value, int callId = 1) {
    const std::string target = "/" + std::to_string(callId) + "/onResult";
    std::string s("\x00\x03\x00\x00\x00\x01", 6);
    auto utf8 = [&s](const std::string& t) {
        s.push_back(char(t.size() >> 8));
        s.push_back(char(t.size() & 0xFF));
        s += t;
    };
    utf8(target);
    utf8("null");
    const std::uint32_t length = std::uint32_t(amf3Value.size() + 1);
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char(length >> shift));
    s.push_back('\x11');
    return s + amf3Value;
}

} // namespace testsupport::hostile
