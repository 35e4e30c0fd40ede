// A supplier's title list with its totals and advance balance, as the
// title screen reads it in each of its three views, in a company of
// 200,000 payable titles against one of 2,000. The supplier measured holds
// 200 titles in both (one in three open, due dates over three years); the
// large company has a thousand such suppliers, the small one ten. The list
// reads by the supplier's index, so both should cost about the same.
// Prints each view's times and ratio; exits with 1 when a ratio is above
// the target.
#include "treasury/baixa_pagar.h"
#include "payables/lista_pagar.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int gEmpresa[2] = {2, 1};
constexpr int TitulosPorFornecedor = 200;

QString titulos(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
DECLARE F INTEGER;
BEGIN
  WHILE (I < %2 / %3) DO BEGIN
    INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (%1, :I + 1, 'FORNECEDOR ' || (:I + 1));
    INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, PESSOA)
    VALUES (%1, :I + 1, 'ADIANTAMENTO ' || (:I + 1), 'Adiantamento Fornecedor', 10, :I + 1);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    F = MOD(:I, %2 / %3) + 1;
    INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO,
      SALDO_LIQUIDO, VALOR_PAGO, JURO, DESCONTO, REFERENCIA, DATA_PAGAMENTO, CONFIRMACAO_RECEBIMENTO_FATURA)
    VALUES (%1, 'NF', :F, :I, '1', 1, DATEADD(-MOD(:I * 31, 1097) DAY TO CURRENT_DATE),
      DATEADD(30 - MOD(:I * 31, 1097) DAY TO CURRENT_DATE), 10 + MOD(:I, 1000),
      IIF(MOD(:I, 3) = 0, 10 + MOD(:I, 1000), 0), IIF(MOD(:I, 3) = 0, 10 + MOD(:I, 1000), 0),
      IIF(MOD(:I, 3) = 0, 0, 10 + MOD(:I, 1000)), 0, 0, 'REF ' || :I, IIF(MOD(:I, 3) = 0, NULL, CURRENT_DATE), '1');
    I = I + 1;
  END
END^
SET TERM ; ^
)sql")
        .arg(empresa)
        .arg(quantidade)
        .arg(TitulosPorFornecedor);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_titulos_fornecedor.fdb"), QStringLiteral("200,000 and 2,000 payable titles"),
        {{QStringLiteral("grande"), titulos(gEmpresa[1], 200000)},
                                                             {QStringLiteral("pequena"), titulos(gEmpresa[0], 2000)}});

    const char* nomes[] = {"pending", "paid", "all"};
    std::vector<benchsupport::CasoEmpresas> casos;
    for (int s = 0; s < 3; ++s)
        casos.push_back({std::string("supplier list / ") + nomes[s], [&base, s](int qual) {
                             EmpresaAtual = gEmpresa[qual];
                             db::Transaction tr(base.banco);
                             const QList<TituloPagar> lista = ListarTitulosFornecedorPagar(
                                 tr, 5, static_cast<SituacaoListaPagar>(s), OrdemInicialPagar(QString()));
                             benchmark::DoNotOptimize(SomarListaPagar(lista).saldo);
                             benchmark::DoNotOptimize(LerContaAdiantamentoFornecedor(tr, 5).saldo);
                             tr.commit();
                         }});
    const bool dentro = benchsupport::CompararCasos(casos, "2,000 titles", "200,000 titles", 5);
    return dentro ? 0 : 1;
}
