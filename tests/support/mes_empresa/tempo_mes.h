#pragma once
// The whole month's time with its checks: started where a test's month
// starts, printed when it goes out of scope, one line per engine ("[ TEMPO ]
// ..."), and kept in the test's XML report (wall_s, processor_s). The
// processor time is this process's (the embedded engine works inside it; the
// server's own work is not counted).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace mes_empresa {

class TempoDoMes {
public:
    explicit TempoDoMes(std::string motor, std::string caminho = "month with its checks")
        : motor_(std::move(motor)), caminho_(std::move(caminho)), inicio_(std::chrono::steady_clock::now()), processador_(std::clock())
    {
    }
    TempoDoMes(const TempoDoMes&) = delete;
    TempoDoMes& operator=(const TempoDoMes&) = delete;
    ~TempoDoMes()
    {
        const double parede = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio_).count();
        const double processador = double(std::clock() - processador_) / CLOCKS_PER_SEC;
        std::printf("[  TEMPO   ] %s, %s engine: %.1f s wall, %.1f s processor\n", caminho_.c_str(),
                    motor_.c_str(), parede, processador);
        std::fflush(stdout);
        char texto[32];
        std::snprintf(texto, sizeof texto, "%.2f", parede);
        ::testing::Test::RecordProperty("wall_s", texto);
        std::snprintf(texto, sizeof texto, "%.2f", processador);
        ::testing::Test::RecordProperty("processor_s", texto);
    }

private:
    std::string motor_;
    std::string caminho_;
    std::chrono::steady_clock::time_point inicio_;
    std::clock_t processador_;
};

} // namespace mes_empresa
