#pragma once
// Tables of the data-layer tests, created in the test databases on first use.
#include "tests/support/test_database.h"

#include "platform/db/query.h"

namespace dbtest {

extern const char* const kScratchSchema;

// A new connection to a database of the engine holding only the scratch tables.
db::Database openScratch(testsupport::Engine engine);

} // namespace dbtest
