#pragma once
// The statement that fills the orders table of a benchmark's database with
// Rows orders of varied texts, dates and references (MariaDB's seq_1_to_N
// table), for the benchmarks that measure the orders list.

#include <string>

namespace Bench {

inline std::string OrdersFillSql(long long Rows) {
  return "INSERT INTO main (`date`, brand_id, devtype_id, `status`, client_id, model, serial, user_id,"
         " date_end, defect, comment, warranty)"
         " SELECT '2026-01-01 09:00:00' + INTERVAL seq MINUTE, seq % 8 + 1, seq % 4 + 1,"
         " ELT(seq % 8 + 1, '', 'Принят', 'В ремонте', 'На согласовании', 'Ждем запчасти',"
         " 'Без ремонта', 'Готово', 'Выдан'), seq % 500 + 1, CONCAT('Galaxy A', seq % 90),"
         " CONCAT('SN', LPAD(seq, 10, '0')), seq % 4 + 1,"
         " IF(seq % 8 = 7, '2026-02-01 12:00:00' + INTERVAL seq MINUTE, NULL),"
         " CONCAT('Не включается, разбит экран, заказ ', seq), IF(seq % 3 = 0, NULL, 'Клиент просил позвонить'),"
         " seq % 13 FROM seq_1_to_" +
         std::to_string(Rows) + ";\n";
}

}  // namespace Bench
