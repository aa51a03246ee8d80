#pragma once
// The SQL texts the application runs, line by line as its windows hold them.

#include <QStringList>

namespace AppSql {

inline QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* l : lines) out << QString::fromUtf8(l);
  return out;
}

// The orders list: 17 lines, line 16 the filter line, line 17 the sort line.
inline QStringList Main() {
  return Lines({"SELECT", "  m.*,", "  dt.name AS devtype,", "  b.name AS brand,", "  c.name AS client,",
                "  c.address AS address,", "  c.phone AS phone,", "  c.phone2 AS phone2,", "  u.name AS user",
                "FROM main AS m", "LEFT JOIN users AS u ON m.user_id=u.id", "LEFT JOIN brand AS b ON m.brand_id=b.id",
                "LEFT JOIN devtype AS dt ON m.devtype_id=dt.id", "LEFT JOIN client AS c ON m.client_id=c.id", "WHERE",
                "1=1 AND 1=1", "ORDER BY id DESC"});
}

inline QStringList Stock() {
  return Lines({"SELECT", "s.*,", "IF(s.moveIn=1,'Оприходование','Списание') AS move_in,", "u.name AS user",
                "FROM stock AS s", "LEFT JOIN users AS u ON s.user_id=u.id"});
}

// The statement of the items list on lines 1 to 35, then four empty lines
// (line 38 the filter line).
inline QStringList Value() {
  QStringList l = Lines({
      "SELECT",
      "  v.*,",
      "  IF(tIn.quantityIn IS NULL,0,tIn.quantityIn) AS quantityIn,",
      "  IF(tOut.quantityOut IS NULL,0,tOut.quantityOut) AS quantityOut,",
      "  (IF(tIn.quantityIn IS NULL,0,tIn.quantityIn) - IF(tOut.quantityOut IS NULL,0,tOut.quantityOut)) AS total",
      "FROM value AS v",
      "LEFT JOIN (",
      "  SELECT",
      "    tIn.quantityIn,",
      "    tIn.value_id",
      "  FROM (",
      "    SELECT",
      "      SUM(quantity) AS quantityIn,",
      "      sm.value_id AS value_id",
      "    FROM stockmove sm",
      "    LEFT JOIN stock s ON s.id=sm.stock_id",
      "    WHERE s.moveIn=1",
      "    GROUP BY sm.value_id",
      "  ) tIn",
      ") tIn ON tIn.value_id=v.id",
      "LEFT JOIN (",
      "  SELECT",
      "    tOut.quantityOut,",
      "    tOut.value_id",
      "  FROM (",
      "    SELECT",
      "      SUM(quantity) AS quantityOut,",
      "      sm.value_id AS value_id",
      "    FROM stockmove sm",
      "    LEFT JOIN stock s ON s.id=sm.stock_id",
      "    WHERE s.moveIn=0",
      "    GROUP BY sm.value_id",
      "  ) tOut",
      ") AS tOut",
      "ON tOut.value_id=v.id",
  });
  l << QString() << QString() << QString() << QString();
  return l;
}

inline QStringList Kassa() {
  return Lines(
      {"SELECT t1.*, IF(SUM(sm.quantity*sm.buyPrice) IS NULL,0,SUM(sm.quantity*sm.buyPrice)) AS sm_buyTotal,",
       "IF(SUM(sm.quantity*sm.price) IS NULL,0,SUM(sm.quantity*sm.price)) AS sm_total",
       "FROM ( SELECT m.id, m.date_end, b.name AS brand, m.model, SUM(w.quantity*w.price) AS w_total",
       "FROM main AS m LEFT JOIN brand AS b ON b.id=m.brand_id LEFT JOIN works AS w ON w.main_id=m.id",
       "GROUP BY m.id ) AS t1",
       "LEFT JOIN ( SELECT sm.quantity, sm.buyPrice, sm.price, s.main_id AS main_id FROM stockmove AS sm",
       "LEFT JOIN stock AS s ON sm.stock_id=s.id ) sm ON sm.main_id=t1.id",
       "WHERE date_end BETWEEN STR_TO_DATE(:dfrom, '%Y-%m-%d %H:%i:%s') AND STR_TO_DATE(:dto, '%Y-%m-%d %H:%i:%s')",
       "GROUP BY t1.id"});
}

}  // namespace AppSql
