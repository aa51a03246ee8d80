#pragma once
// The filter-row suite of bench_gridtools (filterrow_bench.cpp).

namespace filterrow_bench {

// Whether the suite could not make or fill its orders database: the program
// then fails (without a server at all it measures nothing and succeeds).
bool Failed();

}  // namespace filterrow_bench
