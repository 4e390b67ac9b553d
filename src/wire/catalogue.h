#pragma once
// The catalogue of the server class TServerMethods1: every method with its place, name,
// parameters (kinds, out markers) and result kind. The client proxy, the reference server
// and the command-line tool all read this one table.

#include "kinds.h"

#include <QString>
#include <span>

namespace wire {

struct Param {
    const char* name;
    Kind kind;
    bool out = false;
    const char* className = nullptr; // Object: the record class ("TSonucBilgisi"), nullptr = any class
};

struct Method {
    int place;        // 1-based place in the server class
    const char* name; // text after "TServerMethods1."
    std::span<const Param> params;
    Kind result;
    const char* resultClass = nullptr; // Object results: the record class
    bool called = false;               // the desktop client calls it
};

inline constexpr const char* kServerClass = "TServerMethods1";
inline constexpr int kMethodCount = 107;

// All methods in catalogue order (index = place - 1).
std::span<const Method> catalogue();
// Looks a method up by its plain name ("EchoString") or its full name
// ("TServerMethods1.EchoString"); nullptr when unknown.
const Method* findMethod(QStringView name);
// Index of the first Int64 out parameter (the size of a stream result), or -1.
int streamSizeParam(const Method& m);

} // namespace wire
