// The ICU search answered at once (busca_icu.c): the installed ICU and every
// other library still load, an ICU name no folder holds fails before the
// linker searches, and both engines still collate through their ICU.
// (The processor time it saves is measured, not asserted: it depends on the
// machine.)
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The name of the ICU library this process was linked against (Qt uses it).
std::string icuInstalada()
{
    std::string nome;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* dados) {
            const char* barra = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
            if (barra && std::strncmp(barra + 1, "libicuuc.so.", 12) == 0) {
                *static_cast<std::string*>(dados) = barra + 1;
                return 1;
            }
            return 0;
        },
        &nome);
    return nome;
}

TEST(BuscaIcu, InstalledLibrariesLoadAndMissingIcuNamesFailAsBefore)
{
    const char* auditoria = std::getenv("LD_AUDIT");
    ASSERT_TRUE(auditoria && std::strstr(auditoria, "busca_icu")) << "run through ctest, which names the library in LD_AUDIT";

    // The installed version's ICU library that nothing here has loaded yet
    // (an ICU library already loaded would be found by name, unsearched).
    const std::string uc = icuInstalada();
    ASSERT_FALSE(uc.empty());
    const std::string instalada = "libicuio.so." + uc.substr(std::strlen("libicuuc.so."));
    // How dlopen answers: loads, fails after searching the folders (the
    // linker names the file it looked for), or fails before any search.
    enum Resposta { Carrega, Procurada, SemBusca };
    struct Caso {
        std::string nome;
        Resposta resposta;
    };
    const Caso casos[] = {
        {instalada, Carrega},                        // the installed ICU, by its bare name
        {"libz.so.1", Carrega},                      // any other library as before
        {"libicuuc.so.52", SemBusca},                // versions the engine tries before it
        {"libicui18n.so.4_8", SemBusca},
        {"libicuuc.so.7", SemBusca},
        {"libkelmaris-inexistente.so.1", Procurada}, // a missing library of another name
    };
    for (const Caso& c : casos) {
        void* h = dlopen(c.nome.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_EQ(h != nullptr, c.resposta == Carrega) << c.nome;
        if (h) {
            dlclose(h);
            continue;
        }
        const char* erro = dlerror();
        ASSERT_NE(erro, nullptr) << c.nome;
        EXPECT_NE(std::strstr(erro, "cannot open shared object file"), nullptr) << erro;
        EXPECT_EQ(std::strstr(erro, c.nome.c_str()) != nullptr, c.resposta == Procurada) << erro;
    }
}

class BuscaIcuMotor : public testsupport::DatabaseTest {};

// The engine finds its ICU: a comparison through a Unicode collation
// ignoring case and accents.
TEST_P(BuscaIcuMotor, EngineCollatesThroughItsIcu)
{
    db::Database banco = open();
    db::Transaction tr(banco);
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE "
                                   "WHERE _UTF8 'AÇÃO' COLLATE UNICODE_CI_AI = _UTF8 'acao'"));
    q.open();
    EXPECT_EQ(q.field(0).asInt(), 1);
}

KELMARIS_ON_BOTH_ENGINES(BuscaIcuMotor);

} // namespace
