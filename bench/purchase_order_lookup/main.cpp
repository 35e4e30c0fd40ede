// The purchase order lookup over a company of 200,000 orders against one of
// 2,000 in the same table: the first window of every search key in every
// status group. Prints both companies' times per case and their ratio; exits
// with 1 when a ratio is above the target (1.3).
#include "purchasing/ucons_pedido_compra.h"
#include "services/globais.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/dados.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int gEmpresa[2] = {2, 1};

// Suppliers of the company and their orders: four statuses, issue dates
// over three years, one line each, billed on every third.
QString pedidos(int empresa, int linhas)
{
    return (benchsupport::BlocoComParticipantes(QStringLiteral("FORNECEDOR"), 10) +
            QStringLiteral(R"sql(  WHILE (I <= %2) DO BEGIN
    INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, STATUS, TOTAL)
    VALUES (%1, :I, 1 + MOD(:I * 31, %2 / 10), DATEADD(MOD(:I, 1000) DAY TO TIMESTAMP '2022-01-01'),
      DECODE(MOD(:I, 4), 0, 'Pendente', 1, 'Faturado', 2, 'Liberado', 'Cancelado'), :I * 1.5);
    INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, VALOR,
      TOTAL, QUANTIDADE_FATURADA, STATUS)
    VALUES (%1, :I, 1, 5, 10, 10, 1.5, 15, IIF(MOD(:I, 3) = 0, 10, 0), 'Pendente');
    I = I + 1;
  END
END^
SET TERM ; ^
)sql"))
        .arg(empresa)
        .arg(linhas);
}

const char* const kGrupos[4] = {"Pendente", "Liberado", "Faturado", "Todos"};

// The first window of the key (an index into the lookup's orders) in one
// status group.
void Consultar(const db::Database& banco, int qual, int ordem, const char* grupo)
{
    benchsupport::PrimeiraJanela(
        banco, gEmpresa[qual],
        [grupo] { return Tfrmcons_pedido_compra::declaracao(std::make_shared<QString>(QString::fromLatin1(grupo))); },
        ordem);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoEmpresas base(
        QStringLiteral("bench_purchase_order_lookup.fdb"),
        QStringLiteral("200,000 and 2,000 purchase orders"),
        {{QStringLiteral("grande"), pedidos(gEmpresa[1], 200000)}, {QStringLiteral("pequena"), pedidos(gEmpresa[0], 2000)}});

    // The lookup's orders: its number box (ticked when it opens), the supplier's
    // name, CNPJ/CPF and issue date.
    const struct {
        int ordem;
        const char* nome;
    } chaves[] = {{2, "number"}, {0, "supplier"}, {1, "CNPJ/CPF"}, {3, "issue date"}};
    std::vector<benchsupport::CasoEmpresas> casos;
    for (const auto& c : chaves)
        for (const char* grupo : kGrupos)
            casos.push_back({std::string(c.nome) + " / " + grupo, [&base, c, grupo](int qual) {
                                 Consultar(base.banco, qual, c.ordem, grupo);
                             }});
    return benchsupport::CompararCasos(casos, "2,000 orders", "200,000 orders", 2, 15,
                                         benchsupport::LimiteJanelas) ? 0 : 1;
}
