#pragma once
// A folder's registration of its screens, run before the executable's first
// test as the program runs it at start: the access check refuses a screen
// whose name it does not know.
#include <gtest/gtest.h>

namespace testsupport {

inline bool registrarTelasAntesDosTestes(void (*registrar)())
{
    struct Registro : ::testing::Environment {
        explicit Registro(void (*r)()) : registrar(r) {}
        void SetUp() override { registrar(); }
        void (*registrar)();
    };
    ::testing::AddGlobalTestEnvironment(new Registro(registrar));
    return true;
}

} // namespace testsupport
