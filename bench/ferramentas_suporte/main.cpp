// The customers' CEP and CNPJ/CPF masks over a company of 200,000 customers
// against one of 2,000, in one database. Each run is rolled back, so every
// run masks the same rows. Prints the time per customer of both and their
// ratio; the goal is at most 1.3.
#include "maintenance/reparos_suporte.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const int gEmpresa[2] = {1, 2};
const int gClientes[2] = {2000, 200000};

QString clientes(int empresa, int quantos)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %2) DO BEGIN
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CEP, CEP_ENTREGA, CEP_COBRANCA, CNPJ_CPF)
    VALUES (%1, :I, 'CLIENTE ' || :I, LPAD(MOD(:I, 99999), 8, '0'), '89201', NULL,
            IIF(MOD(:I, 2) = 0, LPAD(:I, 11, '1'), LPAD(:I, 14, '2')));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(quantos);
}

class SemProgresso : public ProgressoFerramenta {
public:
    void iniciar(const QString&, int) override {}
    void avancar(const QString&) override {}
    void terminar() override {}
};

// Milliseconds of one run of both masks over the company, undone after.
double rodar(db::Database& banco, int qual)
{
    EmpresasReparo = {gEmpresa[qual]};
    SemProgresso progresso;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    const auto t0 = std::chrono::steady_clock::now();
    int alterados = 0;
    for (const char* classe : {"Tfrmsuporte_mascara_cep_cliente", "Tfrmsuporte_mascara_cnpj_cliente"})
        alterados += ReparoSuporte(QString::fromLatin1(classe)).executar(tr, {}, progresso);
    const auto t1 = std::chrono::steady_clock::now();
    tr.rollback();
    if (alterados != 2 * gClientes[qual])
        std::printf("unexpected: %d rows changed of %d\n", alterados, 2 * gClientes[qual]);
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_ferramentas_suporte.fdb"), QStringLiteral("200,000 and 2,000 customers"),
        {{QStringLiteral("pequena"), clientes(gEmpresa[0], gClientes[0])},
                                                             {QStringLiteral("grande"), clientes(gEmpresa[1], gClientes[1])}});
    const int rodadas = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::vector<double> porCliente[2];
    rodar(base.banco, 0); // warms the caches
    rodar(base.banco, 1);
    for (int r = 0; r < rodadas; ++r)
        for (int qual : {0, 1})
            porCliente[qual].push_back(rodar(base.banco, qual) / gClientes[qual]);
    double mediana[2];
    for (int qual : {0, 1}) {
        std::sort(porCliente[qual].begin(), porCliente[qual].end());
        mediana[qual] = porCliente[qual][porCliente[qual].size() / 2];
        std::printf("%7d customers: %.4f ms per customer (median of %d)\n", gClientes[qual], mediana[qual], rodadas);
    }
    const double razao = mediana[1] / mediana[0];
    std::printf("ratio 200,000 / 2,000 per customer: %.2f (goal <= 1.30) %s\n", razao, razao <= 1.3 ? "OK" : "ABOVE GOAL");
    return razao <= 1.3 ? 0 : 1;
}
