// Shows a QString in a failed expectation as its text in quotes (GoogleTest
// prints an unknown type as bytes).
#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }
