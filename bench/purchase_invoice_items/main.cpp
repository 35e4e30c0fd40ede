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
#include "bench/support/entradas_compra.h"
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

QString cadastrosBench()
{
    return (benchsupport::CadastrosCompra(QStringLiteral("TIPO_PRODUTO"), QStringLiteral("1")) +
            QStringLiteral(R"sql(INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, NATUREZA, STATUS, TIPO_NOTA_FISCAL,
  ENTRADA_OPERACIONAL, TOTAL_PRODUTO, VALOR_FRETE, PERC_APROV_CREDITO_ICMS)
VALUES (%1, 1, %2, 1001, '1', '2024-06-05', '2024-06-06', '1.102', 'Pendente', 'Compra', '2', 1000, 0, 0);
INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, NATUREZA, STATUS, TIPO_NOTA_FISCAL,
  ENTRADA_OPERACIONAL, TOTAL_PRODUTO, VALOR_FRETE, PERC_APROV_CREDITO_ICMS)
VALUES (%1, 2, %2, 1002, '1', '2024-06-05', '2024-06-06', '1.102', 'Pendente', 'Compra', '2', 1000, 0, 0);
)sql"))
        .arg(EmpresaBench)
        .arg(Fornecedor)
        .arg(Produtos);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoEntradas base(QStringLiteral("bench_purchase_invoice_items.fdb"), Produtos, cadastrosBench(),
                                     EmpresaBench);
    const itens_entrada::ParametrosItemEntrada& par = base.par;

    // The entries filled through the same store the screen uses.
    const int entradas[2] = {EntradaPequena, EntradaGrande};
    int produto = 1001;
    QElapsedTimer enchimento;
    enchimento.start();
    for (int qual : {0, 1})
        base.Encher(entradas[qual], ItensAntes[qual], produto, Natureza);
    std::printf("%d items stored in %.0f ms\n", ItensAntes[0] + ItensAntes[1], enchimento.nsecsElapsed() / 1e6);
    benchsupport::AtualizarEstatisticasIndices(base.banco, {QStringLiteral("IT_ENTRADA"), QStringLiteral("PRODUTO"),
                                                       QStringLiteral("MOVIMENTACAO_ESTOQUE")});

    // One more item into an entry, timed; then deleted again.
    const int produtoMedido = produto;
    const auto medir = [&](int qual) {
        QElapsedTimer t;
        t.start();
        db::Transaction tr(base.banco, db::readCommittedNoWait());
        const int seq = itens_entrada::GravarItemEntrada(tr, EmpresaBench, entradas[qual],
                                                         benchsupport::ItemEntradaBench(produtoMedido, Natureza), par);
        tr.commit();
        const double ms = t.nsecsElapsed() / 1e6;
        db::Transaction tr2(base.banco, db::readCommittedNoWait());
        itens_entrada::ExcluirItemEntrada(tr2, EmpresaBench, entradas[qual], seq, par);
        tr2.commit();
        return ms;
    };
    const QString rotulos[2] = {QString::asprintf("store of item %4d", ItensAntes[0] + 1),
                                QString::asprintf("store of item %4d", ItensAntes[1] + 1)};
    const double razao =
        benchsupport::CompararGravacoes(medir, 15, 20, rotulos, "stores", "item 990 / item 10", 2.0);
    // The header still agrees with its items after every store and delete.
    db::Transaction tr(base.banco);
    for (int qual : {0, 1})
        for (const QString& d : itens_entrada::ConferirTotaisEntrada(tr, EmpresaBench, entradas[qual]))
            std::printf("entry %d: %s\n", entradas[qual], qPrintable(d));
    tr.commit();
    return razao <= 2.0 ? 0 : 1;
}
