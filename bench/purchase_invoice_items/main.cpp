// Storing an item of a purchase entry that already holds 989 items against
// storing one into an entry of 9, in one database and one run. A store locks
// its product, posts the stock difference, updates the product's purchase data
// and sets the header totals to the sums of the stored items: the sums are one
// aggregate over the entry's items by its key, so the 990th store should cost
// about what the 10th does. Each measured store is deleted again (not timed),
// so every round starts from the same entries. Prints the median store time
// of both and their ratio; exits with 1 when the ratio is above 2.
#include "purchase_invoice/itens_entrada.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int EmpresaBench = 1;
constexpr int Fornecedor = 40;
constexpr int EntradaPequena = 1, EntradaGrande = 2;
constexpr int ItensAntes[2] = {9, 989};
constexpr int Produtos = 1200;
const QString Natureza = QStringLiteral("1.102");

QString cadastros()
{
    return QStringLiteral(R"sql(
INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (%1, %2, 'FORNECEDOR', '1');
INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, GERA_FATURAMENTO_OPERACIONAL, INCIDE_ICMS)
VALUES (%1, '1.102', 'COMPRA', '2', '2', '2');
UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (%1, 'UN', 0);
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %3) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, CONTROLA_ESTOQUE, SALDO, TIPO_PRODUTO, INATIVO,
      COMPRA_QUANTIDADE, COMPRA_PRECO, COMPRA_TOTAL, COMPRA_DATA, COMPRA_ENTRADA, COMPRA_TIPO_ENTRADA, COMPRA_NOTA,
      COMPRA_SERIE, COMPRA_SEQ, COMPRA_FORNECEDOR, COMPRA_ULTIMO_CUSTO, COMPRA_CUSTO_MEDIO)
    VALUES (%1, 1000 + :I, 'MATERIAL ' || :I, 'UN', '2', 100, '1', '1', 7, 4.1234, 28.86, '2024-01-02', 9, 'NF', 900,
      '1', 3, %2, 4.5678, 4.4321);
    I = I + 1;
  END
END^
SET TERM ; ^
INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, NATUREZA, STATUS, TIPO_NOTA_FISCAL,
  ENTRADA_OPERACIONAL, TOTAL_PRODUTO, VALOR_FRETE, PERC_APROV_CREDITO_ICMS)
VALUES (%1, 1, %2, 1001, '1', '2024-06-05', '2024-06-06', '1.102', 'Pendente', 'Compra', '2', 1000, 0, 0);
INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, NATUREZA, STATUS, TIPO_NOTA_FISCAL,
  ENTRADA_OPERACIONAL, TOTAL_PRODUTO, VALOR_FRETE, PERC_APROV_CREDITO_ICMS)
VALUES (%1, 2, %2, 1002, '1', '2024-06-05', '2024-06-06', '1.102', 'Pendente', 'Compra', '2', 1000, 0, 0);
)sql")
        .arg(EmpresaBench)
        .arg(Fornecedor)
        .arg(Produtos);
}

QVariantMap itemBench(int produto)
{
    return {{"MATERIA_PRIMA", produto}, {"UNIDADE", QStringLiteral("UN")}, {"QUANTIDADE_COMPRA", 3.0},
            {"TOTAL", 30.38},           {"DESCONTO", 0.0},                 {"NATUREZA_OPERACAO", Natureza},
            {"VALOR_PIS", 0.0},         {"VALOR_COFINS", 0.0},             {"BASE_PIS", 0.0},
            {"BASE_COFINS", 0.0}};
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_purchase_invoice_items.fdb"),
        QStringLiteral("%1 products and two entries").arg(Produtos),
        {{QStringLiteral("cadastros"), cadastros()}});
    EmpresaAtual = EmpresaBench;
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 6, 10), QTime(9, 0)); });
    itens_entrada::ParametrosItemEntrada par;
    par.faturamentoOperacionalNota = true;

    // The entries filled through the same store the screen uses.
    const int entradas[2] = {EntradaPequena, EntradaGrande};
    int produto = 1001;
    QElapsedTimer enchimento;
    enchimento.start();
    for (int qual : {0, 1})
        for (int i = 0; i < ItensAntes[qual]; ++i) {
            db::Transaction tr(base.banco, db::readCommittedNoWait());
            itens_entrada::GravarItemEntrada(tr, EmpresaBench, entradas[qual], itemBench(produto++), par);
            tr.commit();
        }
    std::printf("%d items stored in %.0f ms\n", ItensAntes[0] + ItensAntes[1], enchimento.nsecsElapsed() / 1e6);
    benchsupport::AtualizarEstatisticasIndices(base.banco, {QStringLiteral("IT_ENTRADA"), QStringLiteral("PRODUTO"),
                                                       QStringLiteral("MOVIMENTACAO_ESTOQUE")});

    // One more item into an entry, timed; then deleted again.
    const int produtoMedido = produto;
    const auto medir = [&](int qual) {
        QElapsedTimer t;
        t.start();
        db::Transaction tr(base.banco, db::readCommittedNoWait());
        const int seq = itens_entrada::GravarItemEntrada(tr, EmpresaBench, entradas[qual], itemBench(produtoMedido), par);
        tr.commit();
        const double ms = t.nsecsElapsed() / 1e6;
        db::Transaction tr2(base.banco, db::readCommittedNoWait());
        itens_entrada::ExcluirItemEntrada(tr2, EmpresaBench, entradas[qual], seq, par);
        tr2.commit();
        return ms;
    };
    for (int i = 0; i < 20; ++i) // warms the caches
        medir(i % 2);
    std::vector<double> tempos[2], razoes;
    constexpr int Rodadas = 15, Vezes = 20;
    for (int r = 0; r < Rodadas; ++r) {
        std::vector<double> rodada[2];
        for (int v = 0; v < Vezes; ++v)
            for (int k = 0; k < 2; ++k) {
                const int qual = (r + k) % 2; // which goes first alternates
                rodada[qual].push_back(medir(qual));
            }
        double med[2];
        for (int qual : {0, 1}) {
            std::sort(rodada[qual].begin(), rodada[qual].end());
            med[qual] = rodada[qual][rodada[qual].size() / 2];
            tempos[qual].insert(tempos[qual].end(), rodada[qual].begin(), rodada[qual].end());
        }
        razoes.push_back(med[1] / med[0]);
    }
    for (int qual : {0, 1}) {
        std::sort(tempos[qual].begin(), tempos[qual].end());
        std::printf("store of item %4d: median %.3f ms (p10 %.3f, p90 %.3f) over %zu stores\n", ItensAntes[qual] + 1,
                    tempos[qual][tempos[qual].size() / 2], tempos[qual][tempos[qual].size() / 10],
                    tempos[qual][tempos[qual].size() * 9 / 10], tempos[qual].size());
    }
    std::sort(razoes.begin(), razoes.end());
    const double razao = razoes[razoes.size() / 2];
    std::printf("ratio item 990 / item 10 (median of %d rounds): %.2f (target 2.0)\n", Rodadas, razao);
    // The header still agrees with its items after every store and delete.
    db::Transaction tr(base.banco);
    for (int qual : {0, 1})
        for (const QString& d : itens_entrada::ConferirTotaisEntrada(tr, EmpresaBench, entradas[qual]))
            std::printf("entry %d: %s\n", entradas[qual], qPrintable(d));
    tr.commit();
    DefinirRelogioEstacao(nullptr);
    return razao <= 2.0 ? 0 : 1;
}
