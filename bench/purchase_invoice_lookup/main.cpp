// The purchase entry lookup over a company of 200,000 entries against one of
// 2,000 in the same table: the first window of each of its six orders.
// Prints both companies' times per order and their ratio; exits with 1 when
// a ratio is above the target (1.5).
#include "purchase_invoice/ucons_nota_fiscal_compra.h"
#include "services/globais.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

const int gEmpresa[2] = {2, 1};

// A thousandth of the entries' suppliers (their names and CNPJ/CPFs spread),
// entries over three years in two series with spread numbers and totals.
QString entradas(int empresa, int linhas)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE N VARCHAR(14);
DECLARE F INTEGER;
BEGIN
  WHILE (I <= %2 / 100) DO BEGIN
    N = LPAD(MOD(:I * 7919, 100000000), 8, '0') || '000199';
    INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF)
    VALUES (%1, :I, 'FORNECEDOR ' || MOD(:I * 7919, %2) || ' LTDA',
      SUBSTRING(:N FROM 1 FOR 2) || '.' || SUBSTRING(:N FROM 3 FOR 3) || '.' || SUBSTRING(:N FROM 6 FOR 3) || '/' ||
      SUBSTRING(:N FROM 9 FOR 4) || '-' || SUBSTRING(:N FROM 13 FOR 2));
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    F = 1 + MOD(:I * 31, %2 / 100);
    INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, CNPJ_CPF_FORNECEDOR, EMISSAO, RECEBIMENTO, TOTAL, STATUS)
    SELECT %1, :I, MOD(:I * 7919, %2) + 1, 1 + MOD(:I, 2), :F, CNPJ_CPF, DATEADD(MOD(:I, 1000) DAY TO DATE '2022-01-01'),
      DATEADD(MOD(:I, 1000) + 1 DAY TO DATE '2022-01-01'), MOD(:I * 104729, 100000) / 10.0, 'Lançada'
      FROM FORNECEDOR WHERE EMPRESA = %1 AND CADASTRO = :F;
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(linhas);
}

// The first window of one order, from its empty search value.
void Consultar(const db::Database& banco, int qual, int ordem)
{
    EmpresaAtual = gEmpresa[qual];
    JanelaConsulta j(banco, Tfrmcons_nota_fiscal_compra::declaracao());
    j.definirOrdem(ordem);
    j.listar(QString());
    benchmark::DoNotOptimize(j.codigoAtual());
    benchmark::DoNotOptimize(j.rowCount());
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoEmpresas base(
        QStringLiteral("bench_purchase_invoice_lookup.fdb"),
        QStringLiteral("200,000 and 2,000 purchase entries"),
        {{QStringLiteral("grande"), entradas(gEmpresa[1], 200000)}, {QStringLiteral("pequena"), entradas(gEmpresa[0], 2000)}});

    using namespace ordem_consulta_compra;
    const struct {
        int ordem;
        const char* nome;
    } ordens[] = {{Nome, "supplier name"}, {CnpjCpf, "CNPJ/CPF"},   {Nota, "invoice number"},
                  {Emissao, "issue date"}, {Recebimento, "entry date"}, {Total, "total"}};
    std::vector<benchsupport::CasoEmpresas> casos;
    for (const auto& o : ordens)
        casos.push_back({o.nome, [&base, o](int qual) { Consultar(base.banco, qual, o.ordem); }});
    return benchsupport::CompararCasos(casos, "2,000 entries", "200,000 entries", 2) ? 0 : 1;
}
