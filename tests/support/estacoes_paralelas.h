#pragma once
// Stations working at once: one thread each, each with its own connection to
// the test server. A station that throws fails the test with its message.
#include "platform/db/database.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace testeparalelo {

struct Resultado {
    int falhas = 0;
    double segundos = 0;
};

// Runs estacao(number, connection) for stations 0 .. quantas-1 at once.
inline Resultado emParalelo(int quantas, const std::function<void(int, const db::Database&)>& estacao)
{
    std::atomic<int> falhas{0};
    std::vector<std::thread> threads;
    const auto inicio = std::chrono::steady_clock::now();
    for (int e = 0; e < quantas; ++e) {
        threads.emplace_back([&, e] {
            try {
                const db::Database conexao = testsupport::openServer();
                estacao(e, conexao);
            } catch (const std::exception& ex) {
                ++falhas;
                ADD_FAILURE() << "station " << e << ": " << ex.what();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    return {falhas.load(),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count()};
}

} // namespace testeparalelo
