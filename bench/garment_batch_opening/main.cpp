// Opening one garment production order for a manufacturing batch whose sales
// orders hold 1,000 items, against a batch of 100 items opened ten times, so
// both sides copy as many items: the ratio is the cost per item, which should
// stay within 1.5 of the small batch's. Listing the batch's orders is
// measured the same way. Every opening is rolled back. Prints each case's
// times and ratio; exits with 1 when a ratio is above the target.
#include "production/producao_faccao.h"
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
const int gItens[2] = {100, 1000};
const int gRepeticoes[2] = {10, 1};
const int gLote = 15;
const QDate gHoje(2026, 12, 14);

// Sales orders of batch 15 with ten garment items each (sizes with halves,
// rounded when copied), a size grid and a colour.
QString dadosEmpresa(int empresa, int itens)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
DECLARE P INTEGER = 0;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO, TIPO_ORDEM_PRODUCAO, TIPO_LOTE)
  VALUES (%1, 'CONFECCAO %1', 'Facção', 'Lote Fabricacao');
  INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02, TAMANHO_03)
  VALUES (%1, 1, 'ADULTO', 'P', 'M', 'G');
  INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'AZUL');
  INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, 1, 'CLIENTE');
  WHILE (I < %2) DO BEGIN
    IF (MOD(I, 10) = 0) THEN BEGIN
      P = P + 1;
      INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS, TOTAL, NUMERO_LOTE_FABRICACAO)
      VALUES (%1, :P, 1, CURRENT_TIMESTAMP, 'Liberado', 1000, %3);
    END
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, REFERENCIA, GRADE_PRODUTO)
    VALUES (%1, :I + 1, 'CAMISA ' || :I, 'PC', '2', '1', 'REF' || :I, 1);
    INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, REFERENCIA, COR, GRADE_PRODUTO, LOTE, QUANTIDADE,
      A_FATURAR, TOTAL, QUANTIDADE_TAMANHO_GRADE_01, QUANTIDADE_TAMANHO_GRADE_02, QUANTIDADE_TAMANHO_GRADE_03)
    VALUES (%1, :P, MOD(:I, 10) + 1, :I + 1, 'REF' || :I, 1, 1, %3, 6, 6, 100, 1.5, 2.5, 2);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql")
        .arg(empresa)
        .arg(itens)
        .arg(gLote);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_garment_batch_opening.fdb"), QStringLiteral("batches of 1,000 and 100 sales-order items"),
        {{QStringLiteral("grande"), dadosEmpresa(gEmpresa[1], gItens[1])},
                                         {QStringLiteral("pequena"), dadosEmpresa(gEmpresa[0], gItens[0])}},
        {QStringLiteral("PEDIDO_VENDA"), QStringLiteral("IT_PEDIDO_VENDA"), QStringLiteral("ORDEM_PRODUCAO"),
         QStringLiteral("IT_ORDEM_PRODUCAO")});
    const QStringList parametros = db::readCommittedNoWait();

    std::vector<benchsupport::CasoEmpresas> casos;
    casos.push_back({"listing the batch's orders", [&](int qual) {
                         EmpresaAtual = gEmpresa[qual];
                         for (int r = 0; r < gRepeticoes[qual]; ++r) {
                             db::Transaction tr(base.banco, parametros);
                             const ListaPedidosLote l = ListarPedidosLote(tr, EmpresaAtual, true, gLote);
                             if (static_cast<int>(l.pedidos.size()) != gItens[qual] / 10)
                                 std::abort();
                             tr.rollback();
                         }
                     }});
    casos.push_back({"opening the order", [&](int qual) {
                         EmpresaAtual = gEmpresa[qual];
                         for (int r = 0; r < gRepeticoes[qual]; ++r) {
                             db::Transaction tr(base.banco, parametros);
                             std::vector<int> pedidos;
                             for (int p = 1; p <= gItens[qual] / 10; ++p)
                                 pedidos.push_back(p);
                             const int numero =
                                 AbrirOrdemProducaoLote(tr, EmpresaAtual, true, gLote, gLote, pedidos, gHoje);
                             db::Query c(tr, QStringLiteral("SELECT COUNT(*), SUM(QUANTIDADE) FROM IT_ORDEM_PRODUCAO "
                                                            "WHERE EMPRESA = :E AND NUMERO = :N"));
                             c.setInt(QStringLiteral("E"), EmpresaAtual);
                             c.setInt(QStringLiteral("N"), numero);
                             c.open();
                             if (c.field(0).asInt() != gItens[qual] || c.field(1).asDouble() != 6.0 * gItens[qual])
                                 std::abort();
                             tr.rollback();
                         }
                     }});
    const bool dentro = benchsupport::CompararCasos(casos, "100 items x 10", "1,000 items", 1, 5);
    return dentro ? 0 : 1;
}
