// Closing a timber production order (one stock exit per item) and generating
// an order from a sales order, in a company whose order and sales order hold
// 500 items against one whose hold 50. The small company's work is repeated
// ten times so both sides handle as many items: the ratio is the cost per
// item, which should stay within 1.5 of the small company's. Every run is
// rolled back, so each starts from the same pending order. Prints each
// case's times and ratio; exits with 1 when a ratio is above the target.
#include "production/producao_madereira.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int gEmpresa[2] = {2, 1};
const int gItens[2] = {50, 500};
const int gRepeticoes[2] = {10, 1};
const QDateTime gAgora(QDate(2026, 12, 14), QTime(10, 0));

// Stock-controlled products with a balance (its ledger row numbered by the
// ledger's own generator, as the postings number theirs), production order 1
// with one item per product, and sales order 1 with one item per product
// still to produce.
QString dadosEmpresa(int empresa, int itens)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'MADEIREIRA %1');
  INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS, MOVIMENTA_ESTOQUE) VALUES (%1, 1, 'Pendente', '1');
  INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS) VALUES (%1, 1, 1, CURRENT_TIMESTAMP, 'Liberado');
  WHILE (I <= %2) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, CONTROLA_ESTOQUE, SALDO)
    VALUES (%1, :I, 'TABUA ' || :I, 'M3', '2', '1', '2', 1000);
    INSERT INTO MOVIMENTACAO_ESTOQUE (EMPRESA, NUMERO, PRODUTO, DATA, HISTORICO, ENTRADA, SAIDA, SALDO)
    VALUES (%1, GEN_ID(MOVIMENTACAO_ESTOQUE_001, 1), :I, CURRENT_TIMESTAMP, 'Saldo Inicial', 1000, 0, 1000);
    INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, QUANTIDADE, AUTORIZADO)
    VALUES (%1, 1, :I, :I, 'TABUA ' || :I, 3, 'Sim');
    INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, QUANTIDADE,
      QUANTIDADE_FATURADA, QUANTIDADE_PRODUZIDA, EMBALADO)
    VALUES (%1, 1, :I, :I, 'TABUA ' || :I, 'M3', 5, 0, 0, 'Sim');
    I = I + 1;
  END
END^
SET TERM ; ^
)sql")
        .arg(empresa)
        .arg(itens);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_timber_production.fdb"), QStringLiteral("orders of 500 and 50 items"),
        {{QStringLiteral("grande"), dadosEmpresa(gEmpresa[1], gItens[1])},
                                         {QStringLiteral("pequena"), dadosEmpresa(gEmpresa[0], gItens[0])}},
        {QStringLiteral("PRODUTO"), QStringLiteral("MOVIMENTACAO_ESTOQUE"), QStringLiteral("IT_ORDEM_PRODUCAO"),
         QStringLiteral("IT_PEDIDO_VENDA"), QStringLiteral("IT_ORDEM_PRODUCAO_PEDIDOS")});
    const QStringList parametros = db::readCommittedNoWait();

    std::vector<benchsupport::CasoEmpresas> casos;
    casos.push_back({"Fechar (stock exit per item)", [&](int qual) {
                         EmpresaAtual = gEmpresa[qual];
                         for (int r = 0; r < gRepeticoes[qual]; ++r) {
                             db::Transaction tr(base.banco, parametros);
                             if (FecharOrdemProducaoMadeira(tr, EmpresaAtual, 1, gAgora) != ResultadoFechamento::Fechada)
                                 std::abort();
                             tr.rollback();
                         }
                     }});
    casos.push_back({"generation from a sales order", [&](int qual) {
                         EmpresaAtual = gEmpresa[qual];
                         for (int r = 0; r < gRepeticoes[qual]; ++r) {
                             db::Transaction tr(base.banco, parametros);
                             const int numero = GerarOrdemProducaoPedidos(tr, EmpresaAtual, {1}, {}, gAgora);
                             db::Query c(tr, QStringLiteral("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = "
                                                            ":E AND NUMERO = :N"));
                             c.setInt(QStringLiteral("E"), EmpresaAtual);
                             c.setInt(QStringLiteral("N"), numero);
                             c.open();
                             if (c.field(0).asInt() != gItens[qual])
                                 std::abort();
                             tr.rollback();
                         }
                     }});
    const bool dentro = benchsupport::CompararCasos(casos, "50 items x 10", "500 items", 1, 5);
    return dentro ? 0 : 1;
}
