#pragma once
// The two-decimal rounding cases that the client and the reference server must both meet:
// half a cent in decimal always goes away from zero, whatever the binary value lies at, and
// large amounts gain nothing.
#include <QtTest>

inline void YuvarlamaOrnekleriEkle() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    QTest::newRow("0.125") << 0.125 << 0.13;
    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("1.005") << 1.005 << 1.01;
    QTest::newRow("39.995") << 39.995 << 40.0;
    QTest::newRow("150.125") << 150.125 << 150.13;
    QTest::newRow("100.885") << 100.885 << 100.89;
    QTest::newRow("0.295") << 0.295 << 0.3;
    QTest::newRow("53.985") << 53.985 << 53.99;
    QTest::newRow("45.75 at 18 percent") << 45.75 * 1.18 << 53.99;
    QTest::newRow("0.25 at 18 percent") << 0.25 * 1.18 << 0.3;
    QTest::newRow("-2.675") << -2.675 << -2.68;
    QTest::newRow("-0.125") << -0.125 << -0.13;
    QTest::newRow("-0.004 is zero") << -0.004 << 0.0;
    QTest::newRow("1e10") << 1e10 << 1e10;
    QTest::newRow("1e13") << 1e13 << 1e13;
    QTest::newRow("9999999999.995") << 9999999999.995 << 10000000000.0;
    QTest::newRow("1234567.891") << 1234567.891 << 1234567.89;
    QTest::newRow("zero") << 0.0 << 0.0;
    // The worked line: 100 × 2 less 10 % and 5 % is 171, a unit of 85.50, with 18 % VAT.
    QTest::newRow("worked net") << 200.0 * 0.9 * 0.95 << 171.0;
    QTest::newRow("worked unit") << 171.0 / 2 << 85.5;
    QTest::newRow("worked VAT-inclusive") << 85.5 * 1.18 << 100.89;
    QTest::newRow("worked amount") << 100.89 * 2 << 201.78;
}
