#pragma once
// Closes a connection when the call that opened it ends, whether it ends normally or by an
// error, so that a failed call never leaves the shared connection open.

#include "server/connection.h"

class BaglantiKapanisi {
public:
    explicit BaglantiKapanisi(Connection& c)
        : c_(c) {}
    ~BaglantiKapanisi() { c_.close(); }
    BaglantiKapanisi(const BaglantiKapanisi&) = delete;
    BaglantiKapanisi& operator=(const BaglantiKapanisi&) = delete;

private:
    Connection& c_;
};
