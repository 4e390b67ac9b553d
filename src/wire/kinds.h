#pragma once
// Kinds of values that cross the wire, as the method catalogue declares them.

#include <QtGlobal>

namespace wire {

enum class Kind : quint8 {
    None = 0,    // no value (a procedure's result)
    String,      // Unicode text
    Int32,       // 32-bit signed integer
    Int64,       // 64-bit signed integer (sizes of streams)
    Double,      // money, quantities, rates, dates as day numbers
    Boolean,     // true / false
    Object,      // a record object in its JSON form, or null
    JsonArray,   // a JSON array (or null)
    TableReader, // a table read forward once
    DataPacket,  // a table that a dataset loads whole
    Stream,      // bytes; the size travels in the method's Int64 out parameter
    Callback,    // a client object the server may call back (not carried by this protocol)
};

const char* kindName(Kind k);

} // namespace wire
