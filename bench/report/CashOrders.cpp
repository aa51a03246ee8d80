/*
 * Makes up repair-shop style orders and writes them as a CSV table. Each order comes from its row
 * number and the row count alone, with a generator seeded anew per row, so one row can be had
 * without producing those before it. The writer asks for rows 1 to Rows in turn and gathers the
 * whole text in memory before a single write.
 */
#include "CashOrders.h"

#include <QFile>

#include <cmath>

#include <cstdio>
#include <random>

namespace cash_orders {

namespace {

const char* const kBrands[] = {"Samsung", "Apple", "Xiaomi", "Huawei", "Lenovo",
                               "Хонор",   "Асус",  "Нокиа",  "Тесно",  "Реалми"};
const char* const kKinds[] = {"Смартфон", "Планшет", "Ноутбук", "Телефон", "Часы", "Наушники", "Роутер", "Моноблок"};
const char* const kModels[] = {"Galaxy A52",   "iPhone 12 Pro", "Redmi Note 11", "P30 Lite", "Tab M10 Plus",
                               "X8 Мини",      "Zenbook 14",    "G21",           "Spark 10", "C55",
                               "Про 5",        "Лайт 3",        "Ультра 2",      "Стандарт", "Макс 4"};
const char* const kNotes[] = {"",
                              "",
                              "",
                              " (замена экрана)",
                              " (после воды)",
                              " (не включается)",
                              " (гарантия)",
                              " (замена разъёма питания)",
                              " (чёрный)",
                              " (белый, трещина)"};

template <size_t N>
QString Pick(std::mt19937& Rng, const char* const (&Items)[N]) {
  return QString::fromUtf8(Items[Rng() % N]);
}

}  // namespace

TOrder Order(int Row, int Rows) {
  std::mt19937 rng(20240301u + unsigned(Row) * 7919u);
  TOrder o;
  o.Id = 1000 + Row;
  // Spreads the rows over days 1 to 31 in rising order: of 1000 rows, row 1 gives 1 + 31/1001 = 1
  // and row 1000 gives 1 + 31000/1001 = 31. The 64-bit product can't overflow for large rows.
  o.Day = 1 + int(qint64(Row) * 31 / (qint64(Rows) + 1));
  o.Hour = 9 + int(rng() % 10);
  o.Minute = int(rng() % 60);
  o.Second = int(rng() % 60);
  o.Brand = Pick(rng, kBrands);
  o.Model = Pick(rng, kKinds) + QLatin1Char(' ') + Pick(rng, kModels) + Pick(rng, kNotes);
  // About 12 rows in 100 keep no value here, which the CSV shows as an empty field, not as 0.00;
  // the others run from 30 to 24990.5.
  if (rng() % 100 >= 12) o.Works = (3 + rng() % 2497) * 10 + (rng() % 2 ? 0.5 : 0);
  if (rng() % 100 < 60) {
    o.Bought = (rng() % 60000) / 2.0;
    // A markup of 25 to 74 percent, rounded to hundredths: 100.5 at 130 gives 13065, so 130.65.
    o.Sold = std::round(o.Bought * (125 + rng() % 50)) / 100;
  }
  return o;
}

bool WriteCsv(const QString& FileName, int Rows) {
  QFile f(FileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray out("id:int,date_end:datetime,brand,model,w_total:float,sm_buyTotal:float,sm_total:float\n");
  out.reserve(qsizetype(Rows) * 110);
  char buf[96];
  for (int row = 1; row <= Rows; ++row) {
    const TOrder o = Order(row, Rows);
    std::snprintf(buf, sizeof buf, "%d,2024-03-%02d %02d:%02d:%02d,", o.Id, o.Day, o.Hour, o.Minute, o.Second);
    out.append(buf);
    out.append(o.Brand.toUtf8());
    out.append(',');
    // The model's comma (", трещина") needs quotes.
    if (o.Model.contains(QLatin1Char(','))) {
      out.append('"');
      out.append(o.Model.toUtf8().replace("\"", "\"\""));
      out.append('"');
    } else {
      out.append(o.Model.toUtf8());
    }
    out.append(',');
    if (o.Works) {
      std::snprintf(buf, sizeof buf, "%.2f", *o.Works);
      out.append(buf);
    }
    std::snprintf(buf, sizeof buf, ",%.2f,%.2f\n", o.Bought, o.Sold);
    out.append(buf);
  }
  // A short or failed write returns false too.
  return f.write(out) == out.size();
}

}  // namespace cash_orders
