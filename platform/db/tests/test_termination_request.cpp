// The system's request to end the program reaches the program once the
// database engine is up: the engine takes the signal over when it starts and
// would otherwise stop underneath a program that keeps running.
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/termination.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>

namespace {

using testsupport::DatabaseTest;

bool esperar(const int& contador, int ate)
{
    QDeadlineTimer prazo(10000);
    while (contador < ate && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return contador >= ate;
}

class PedidoTermino : public DatabaseTest {};

TEST_P(PedidoTermino, ReachesTheProgramWithTheEngineUp)
{
    int pedidos = 0;
    os::onTerminationRequest([&pedidos] { ++pedidos; });
    db::Database banco = open();
    {
        db::Transaction tr(banco);
        db::Query q(tr, "SELECT COUNT(*) FROM RDB$DATABASE");
        q.open();
    }
    // Taken back once the engine runs, as the program does after it connects.
    os::onTerminationRequest([&pedidos] { ++pedidos; });
    for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        const int antes = pedidos;
        ASSERT_EQ(::raise(sinal), 0);
        EXPECT_TRUE(esperar(pedidos, antes + 1)) << "signal " << sinal;
        // The program decides how to end: the connection still works.
        db::Transaction tr(banco);
        db::Query q(tr, "SELECT COUNT(*) FROM RDB$DATABASE");
        q.open();
        EXPECT_EQ(q.field(0).asInt(), 1) << "signal " << sinal;
    }
    os::onTerminationRequest({});
}

KELMARIS_ON_BOTH_ENGINES(PedidoTermino);

} // namespace
