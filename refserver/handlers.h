#pragma once
// What the method areas share: registration with one transaction per call, and the checks of
// who calls for which customer account.

#include "app.h"
#include "rules.h"
#include "session/baglantiu.h"

#include <QHash>

#include <array>
#include <functional>

using DbHandler = std::function<void(ServerCall&, Sql&)>;

// Registers a handler that runs inside one transaction on the thread's connection.
void addRead(Dispatcher& d, const char* name, DbHandler h);
void addWrite(Dispatcher& d, const char* name, DbHandler h);
// Registers a handler whose statements commit one by one: for calls that only read, except for
// filling the picture cache (a read transaction must not turn into a write halfway).
void addPlain(Dispatcher& d, const char* name, DbHandler h);

// Bytes kept in the cache table under `key`, made by `make` on the first request.
QByteArray cachedMedia(Sql& sql, const QString& key, const std::function<QByteArray()>& make);

AppContext& appOf(ServerCall& c);

// The user a session record stands for, read again from the store: the record is the client's
// word, so only its user number and computer identity are taken from it.
struct Caller {
    int sirano = 0;
    int type = 0;   // FMusteriTipi
    int carino = 0; // own account (dealers and workshops)
    int saticiNo = 0;
    QString adi;
    bool representative() const { return type == 1 || type == 2; }
};
// Raises a ServerError when there is no record, the user is unknown or inactive, or the
// computer identity is bound to someone else.
Caller authenticate(Sql& sql, const TSonucBilgisi* rec);
// Raises a ServerError when the customer does not exist or the caller may not act for it.
void requireCustomerFor(Sql& sql, const Caller& who, int carino);
// Raises a ServerError when the customer does not exist.
void requireCustomer(Sql& sql, int carino);
// Representatives only (user types 1 and 2).
void requireRepresentative(const Caller& who);
// SQL condition (on a cariler alias) limiting the customers a representative serves.
QString servedCustomers(const Caller& who, const QString& alias);

// Status names of orders, by code 1..6.
QString orderStatusName(int code);

// The discount rates of one customer: its two own steps and the rates of the product groups.
struct CustomerRates {
    double own1 = 0, own2 = 0;
    QHash<QString, double> group;
};
CustomerRates customerRates(Sql& sql, int carino);
// The four cascade rates of an item for a customer. A campaign price is already the
// customer's price: only the item's own extra rate applies to it.
std::array<double, 4> itemRates(const CustomerRates& r, const QString& anagrup, double extra, bool campaign);

// Records what a user deleted or changed.
void audit(Sql& sql, int user, int carino, const QString& action, const QString& text);
