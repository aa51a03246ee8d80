/*
 * Completes the RTL_CLASS declaration of the SQL test dataset, outside the header.
 */
#include "tests/gridtools/sql_dataset_fixture.h"

RTL_CLASS_IMPL(TSQLTestDataSet)
