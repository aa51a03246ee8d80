#pragma once
// The orders of the cash report (app/reports/cash.fr3) in the shape of a
// shop's month: Russian device names, amounts in thousands of roubles with
// kopecks (printed with the rouble sign and thousands separators under the
// shop's Russian formats), some orders without works. The same row number
// gives the same order. Shared by the build and print suites (in memory)
// and the whole-process suite (a typed CSV file for tools/reportrun).

#include <QString>

#include <optional>

namespace cash_orders {

struct TOrder {
  int Id = 0;
  int Day = 1;  // of March 2024
  int Hour = 9, Minute = 0, Second = 0;
  QString Brand, Model;
  std::optional<double> Works;  // none: an order without works
  double Bought = 0, Sold = 0;
};

// Order Row (1-based) of Rows.
TOrder Order(int Row, int Rows);

// Writes Rows orders as the typed CSV that reportrun reads
// ("id:int,date_end:datetime,brand,model,w_total:float,..."); false when
// the file cannot be written.
bool WriteCsv(const QString& FileName, int Rows);

}  // namespace cash_orders
