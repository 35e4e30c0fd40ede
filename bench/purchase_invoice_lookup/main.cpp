// The purchase entry lookup over a company of 200,000 entries against one of
// 2,000 in the same table: the first window of each of its six orders.
// Prints both companies' times per order and their ratio; exits with 1 when
// a ratio is above the target (1.3).
#include "purchase_invoice/ucons_nota_fiscal_compra.h"
#include "services/globais.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/dados.h"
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
    return benchsupport::DocumentosFornecedores(
        QStringLiteral("    INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, CNPJ_CPF_FORNECEDOR, "
                       "EMISSAO, RECEBIMENTO, TOTAL, STATUS)"),
        empresa, linhas);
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
    const std::vector<benchsupport::CasoEmpresas> casos = benchsupport::CasosPrimeiraJanela(
        base.banco, gEmpresa, &Tfrmcons_nota_fiscal_compra::declaracao,
        {{Nome, "supplier name"}, {CnpjCpf, "CNPJ/CPF"},   {Nota, "invoice number"},
                  {Emissao, "issue date"}, {Recebimento, "entry date"}, {Total, "total"}});
    return benchsupport::CompararCasos(casos, "2,000 entries", "200,000 entries", 2, 15,
                                         benchsupport::LimiteJanelas) ? 0 : 1;
}
