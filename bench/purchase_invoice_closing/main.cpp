// Closing a purchase entry of 500 items against closing one of 50, in one
// database and one run. A closing reads the entry with its items, checks it,
// puts every item under goods-operation control, apportions the freight to
// every item through the item store, writes one payable title per due date
// and sets the status: per item, the 500-item closing should cost about what
// the 50-item one does. Each closing is reopened again (not timed), so every
// round closes the same two entries. Prints the median closing times, the
// cost per item and their ratio; exits with 1 when the ratio is above 1.5.
#include "purchase_invoice/fechamento_nota_compra.h"
#include "purchase_invoice/itens_entrada.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/entradas_compra.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace fc = fechamento_compra;

namespace {

constexpr int EmpresaBench = 1;
constexpr int Fornecedor = 40;
constexpr int Entradas[2] = {1, 2};
constexpr int Itens[2] = {50, 500};
constexpr int Produtos = 550;
const QString Natureza = QStringLiteral("1.949");

QString cadastrosBench()
{
    return QStringLiteral(R"sql(
INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, INATIVO) VALUES (%1, %2, 'FORNECEDOR', '11.222.333/0001-81', '1');
INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, GERA_FATURAMENTO_OPERACIONAL, INCIDE_ICMS,
  GERA_DUPLICATA, TIPO_OPERACAO_MERCADORIA, DEVOLUCAO)
VALUES (%1, '1.949', 'COMPRA SOB CONTROLE', '2', '2', '2', '2', '2', '1');
UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (%1, 'UN', 0);
INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (%1, '30.10.20.00.001', 'MATERIAIS', 'Analítico');
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %3) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, CONTROLA_ESTOQUE, SALDO, TIPO_PRODUTO, INATIVO)
    VALUES (%1, 1000 + :I, 'MATERIAL ' || :I, 'UN', '2', 100, '1', '1');
    I = I + 1;
  END
END^
SET TERM ; ^
INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, CNPJ_CPF_FORNECEDOR, NOME_FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO,
  NATUREZA, STATUS, TIPO_NOTA_FISCAL, ENTRADA_OPERACIONAL, TOTAL_PRODUTO, VALOR_FRETE, PERC_APROV_CREDITO_ICMS,
  PLANO_CONTAS, NOTA_FISCAL_CONFERIDA)
VALUES (%1, 1, %2, '11.222.333/0001-81', 'FORNECEDOR', 1001, '1', '2024-06-05', '2024-06-06', '1.949', 'Pendente',
  'Compra', '2', 0, 0, 0, '30.10.20.00.001', '1');
INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, CNPJ_CPF_FORNECEDOR, NOME_FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO,
  NATUREZA, STATUS, TIPO_NOTA_FISCAL, ENTRADA_OPERACIONAL, TOTAL_PRODUTO, VALOR_FRETE, PERC_APROV_CREDITO_ICMS,
  PLANO_CONTAS, NOTA_FISCAL_CONFERIDA)
VALUES (%1, 2, %2, '11.222.333/0001-81', 'FORNECEDOR', 1002, '1', '2024-06-05', '2024-06-06', '1.949', 'Pendente',
  'Compra', '2', 0, 0, 0, '30.10.20.00.001', '1');
)sql")
        .arg(EmpresaBench)
        .arg(Fornecedor)
        .arg(Produtos);
}

void executar(db::Transaction& tr, const QString& sql, int numero, double valor = 0)
{
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("E"), EmpresaBench);
    q.setInt(QStringLiteral("N"), numero);
    if (sql.contains(QLatin1String(":V")))
        q.setDouble(QStringLiteral("V"), valor);
    q.execute();
}

// The user of the closing: every question answered yes, the number typed again.
fc::Interacao usuario(int nota)
{
    fc::Interacao ui;
    ui.avisar = [](const QString& m) { std::printf("warning: %s\n", qPrintable(m)); };
    ui.confirmar = [](const QString&) { return true; };
    ui.senha = [] { return false; };
    ui.redigitarNumero = [nota] { return std::optional<QString>(QString::number(nota)); };
    return ui;
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoEntradas base(QStringLiteral("bench_purchase_invoice_closing.fdb"), Produtos, cadastrosBench(),
                                     EmpresaBench);

    // The entries filled through the item store the screen uses, checked,
    // their header agreeing with the items plus 10.00 of freight and three due
    // dates making up the total.
    int produto = 1001;
    QElapsedTimer enchimento;
    enchimento.start();
    for (int qual : {0, 1}) {
        base.Encher(Entradas[qual], Itens[qual], produto, Natureza);
        db::Transaction tr(base.banco, db::readCommittedNoWait());
        const int n = Entradas[qual];
        executar(tr, QStringLiteral("UPDATE IT_ENTRADA SET ITEM_CONFERIDO = '2' WHERE EMPRESA = :E AND NUMERO = :N"), n);
        executar(tr, QStringLiteral("UPDATE ENTRADA E SET VALOR_FRETE = 10, TOTAL_PRODUTO = (SELECT SUM(TOTAL) FROM "
                                    "IT_ENTRADA I WHERE I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO), BASE_ICMS = (SELECT "
                                    "COALESCE(SUM(BASE_ICMS), 0) FROM IT_ENTRADA I WHERE I.EMPRESA = E.EMPRESA AND I.NUMERO "
                                    "= E.NUMERO), VALOR_ICMS = (SELECT COALESCE(SUM(VALOR_ICMS), 0) FROM IT_ENTRADA I WHERE "
                                    "I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO), VALOR_IPI = (SELECT "
                                    "COALESCE(SUM(VALOR_IPI), 0) FROM IT_ENTRADA I WHERE I.EMPRESA = E.EMPRESA AND I.NUMERO "
                                    "= E.NUMERO) WHERE EMPRESA = :E AND NUMERO = :N"),
                 n);
        executar(tr, QStringLiteral("UPDATE ENTRADA SET TOTAL = TOTAL_PRODUTO + VALOR_FRETE WHERE EMPRESA = :E AND NUMERO "
                                    "= :N"),
                 n);
        db::Query t(tr, QStringLiteral("SELECT TOTAL FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"));
        t.setInt(QStringLiteral("E"), EmpresaBench);
        t.setInt(QStringLiteral("N"), n);
        t.open();
        const double total = t.field(0).asDouble();
        t.close();
        const double parcela = std::round(total / 3 * 100) / 100;
        for (int s = 1; s <= 3; ++s)
            executar(tr,
                     QStringLiteral("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, "
                                    "VALOR, DOCUMENTO) VALUES (:E, :N, %1, '2024-06-05', DATEADD(%2 DAY TO DATE "
                                    "'2024-06-05'), %2, :V, 'DP')")
                         .arg(s)
                         .arg(30 * s),
                     n, s < 3 ? parcela : std::round((total - 2 * parcela) * 100) / 100);
        tr.commit();
    }
    std::printf("%d items stored in %.0f ms\n", Itens[0] + Itens[1], enchimento.nsecsElapsed() / 1e6);
    benchsupport::AtualizarEstatisticasIndices(base.banco, {QStringLiteral("IT_ENTRADA"), QStringLiteral("PRODUTO"),
                                                       QStringLiteral("MOVIMENTACAO_ESTOQUE"), QStringLiteral("PAGAR"),
                                                       QStringLiteral("CONTROLE_OPERACAO_MERCADORIA")});

    const fc::Parametros parFechamento;
    // One closing, timed (read, checks, writes, commit); then reopened.
    const auto medir = [&](int qual) {
        const int numero = Entradas[qual];
        QElapsedTimer t;
        t.start();
        db::Transaction tr(base.banco, db::readCommittedNoWait());
        auto c = fc::LerContexto(tr, EmpresaBench, numero, parFechamento);
        const fc::Interacao ui = usuario(1001 + qual);
        if (!c || fc::Conferir(*c, ui))
            throw std::runtime_error("the entry was not closed");
        c->hoje = QDate(2024, 6, 10);
        const fc::Escrita e = fc::Gravar(tr, *c, ui, QTime(9, 0));
        tr.commit();
        const double ms = t.nsecsElapsed() / 1e6;
        if (e.titulos != 3 || e.linhasControle != Itens[qual])
            throw std::runtime_error("the closing wrote something else");
        db::Transaction tr2(base.banco, db::readCommittedNoWait());
        const fc::Reabertura r = fc::Reabrir(tr2, EmpresaBench, numero, parFechamento, ui);
        if (!r.mensagem.isEmpty())
            throw std::runtime_error(r.mensagem.toStdString());
        tr2.commit();
        return ms;
    };
    for (int i = 0; i < 4; ++i) // warms the caches
        medir(i % 2);
    std::vector<double> tempos[2], razoes;
    constexpr int Rodadas = 7;
    for (int r = 0; r < Rodadas; ++r) {
        double t[2];
        for (int k = 0; k < 2; ++k) {
            const int qual = (r + k) % 2; // which goes first alternates
            t[qual] = medir(qual);
            tempos[qual].push_back(t[qual]);
        }
        razoes.push_back((t[1] / Itens[1]) / (t[0] / Itens[0]));
    }
    for (int qual : {0, 1}) {
        std::sort(tempos[qual].begin(), tempos[qual].end());
        const double med = tempos[qual][tempos[qual].size() / 2];
        std::printf("closing of %3d items: median %.1f ms (min %.1f, max %.1f), %.3f ms per item\n", Itens[qual], med,
                    tempos[qual].front(), tempos[qual].back(), med / Itens[qual]);
    }
    std::sort(razoes.begin(), razoes.end());
    const double razao = razoes[razoes.size() / 2];
    std::printf("per-item ratio 500 / 50 (median of %d rounds): %.2f (target 1.5)\n", Rodadas, razao);
    return razao <= 1.5 ? 0 : 1;
}
