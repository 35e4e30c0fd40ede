// Changing an authorised invoice's commercial data: the commission lock,
// the commission percentage and what its titles carry, the columns the save
// may write, the titles' cost centre and account, and a save that fails
// halfway leaving nothing behind.
#include "invoice_flow/alteracao_nota.h"
#include "invoice_flow/umov_nota_fiscal_venda_alteracao.h"

#include "services/funcoes_negocio.h"
#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <stdexcept>

using testsupport::ScriptedDialogs;

// Runs the refusal rule alone, without database or screen. The starting point is representative 1
// at 7 %; each row gives the new pair, the two counts of committed titles and payments, and the
// refusal expected, where an empty text means the change is allowed.
TEST(AlteracaoNota, TravaDaComissaoPorAlteracaoEEmpenhos)
{
    const QString comissao = QStringLiteral("O Representante JOAO possuí Títulos que já foram Empenhados\r"
                                            "Impossível alterar a Comissão do Representante. Verifique...");
    // The count is part of the message, so a wrong sum fails the comparison as surely as a missing
    // refusal. With 2 titles and 3 payments the text must say 5.
    const auto representante = [](int n) {
        return QStringLiteral("Existem %1 Título(s) que foram Empenhado(s) do Representante. Impossível alterar o "
                              "Representante da Nota Fiscal")
            .arg(n);
    };
    const struct {
        int representante;
        double comissao;
        int fatura, liquidacao;
        QString recusa;
    } casos[] = {
        // unchanged: never refused
        {1, 7, 0, 0, {}},
        {1, 7, 2, 3, {}},
        // percentage changed
        {1, 8, 0, 0, {}},
        {1, 8, 1, 0, comissao},
        {1, 8, 0, 1, comissao},
        // a difference below the percentage's third decimal is no change
        {1, 7.0004, 1, 1, {}},
        // representative changed (with or without a new percentage): the sum of both counts
        {2, 7, 0, 0, {}},
        {2, 7, 1, 0, representante(1)},
        {2, 5, 0, 2, representante(2)},
        {2, 5, 2, 3, representante(5)},
    };
    // For the row with 7.0004 the difference from 7 is 0.0004, so it passes although both counts
    // are 1. For the row with 8 a single committed title or payment is enough to refuse.
    for (const auto& c : casos) {
        AlteracaoRepresentante a;
        a.representanteAnterior = 1;
        a.comissaoAnterior = 7;
        a.representante = c.representante;
        a.comissao = c.comissao;
        // The trailing blank is deliberate input: the expected message has one space after JOAO,
        // so the name has to be trimmed before it goes into the text.
        a.nomeRepresentante = QStringLiteral("JOAO ");
        ComissoesEmpenhadas e;
        e.titulosFatura = c.fatura;
        e.pagamentosLiquidacao = c.liquidacao;
        // The inputs are streamed out on failure because all rows share this one line.
        EXPECT_EQ(RecusaAlteracaoRepresentante(a, e), c.recusa)
            << c.representante << " " << c.comissao << " " << c.fatura << "/" << c.liquidacao;
    }
}

TEST(AlteracaoNota, PercentualEComissaoRealDosTitulos)
{
    // Each item is a total and its own percentage: 600 at 5 % gives 30 and 400 at 10 % gives 40,
    // together 70, which is 7 % of the 1000 in products. The 3 % passed for the invoice plays no
    // part.
    const QList<ItemComissaoAlteracaoNota> itens{{600, 5}, {400, 10}};
    const double p = PercentualComissaoAlteracao(true, 3, 1000, itens);
    EXPECT_DOUBLE_EQ(p, 7.0);
    // The commission is earned on the products but spread over the invoice total: 7 % of 1000 is
    // 70, and 70 over 1100 is 6.3636 %, rounded to three decimals as 6.364.
    EXPECT_DOUBLE_EQ(ComissaoRealAlteracao(1000, 0, p, 1100), 6.364);
    // Without commission by product the invoice's own percentage counts.
    EXPECT_DOUBLE_EQ(PercentualComissaoAlteracao(false, 3.5, 1000, itens), 3.5);
    // No products, no total: no percentage, nothing divided by zero.
    EXPECT_DOUBLE_EQ(PercentualComissaoAlteracao(true, 3, 0, itens), 0.0);
    // An invoice total of zero has to give zero instead of a division by it.
    EXPECT_DOUBLE_EQ(ComissaoRealAlteracao(1000, 0, 7, 0), 0.0);
    // The discount leaves the base.
    EXPECT_DOUBLE_EQ(ComissaoRealAlteracao(1000, 100, 7, 1000), 6.3);
}

// Follows the two steps of the title update: DadosComissaoAlteracao decides from the invoice what
// the titles should carry, or returns nothing, and AtualizarComissoesTitulos applies that to a
// list and returns the result. Each block below changes the kind or the nature in the same n, so
// the order of the blocks matters.
TEST(AlteracaoNota, ComissaoDosTitulosPorTipo)
{
    NotaComissaoAlteracao n;
    n.naturezaExiste = true;
    n.naturezaGeraComissao = true;
    n.representante = 4;
    n.comissaoReal = 6.364;
    n.total = 1100;
    // Builds two fresh titles for each call, filled with old values (representative 1, kind
    // "Antigo", 9 %, 99) that differ from the results expected, so a field the update leaves alone
    // is noticed.
    const auto titulos = [](double primeiro = 550, double segundo = 550) {
        QList<TituloNota> t;
        for (int seq : {1, 2}) {
            TituloNota x;
            x.seq = seq;
            x.valor = x.saldo = seq == 1 ? primeiro : segundo;
            x.vendedor = 1;
            x.tipoComissao = QStringLiteral("Antigo");
            x.comissaoReal = 9;
            x.valorComissaoFatura = 99;
            x.statusComissaoFatura = QStringLiteral("Creditado");
            t << x;
        }
        return t;
    };

    // "Fatura": each title its share of the total at the titles' percentage, credited.
    n.tipoComissao = TipoComissaoFatura;
    std::optional<DadosComissaoTitulos> d = DadosComissaoAlteracao(n, 2);
    // Has to be a fatal assertion, since the optional is dereferenced on the next line.
    ASSERT_TRUE(d);
    QList<TituloNota> r = AtualizarComissoesTitulos(titulos(), *d);
    for (const TituloNota& t : r) {
        EXPECT_EQ(t.vendedor, 4);
        EXPECT_EQ(t.tipoComissao, TipoComissaoFatura);
        EXPECT_DOUBLE_EQ(t.comissaoReal, 6.364);
        // Both titles are worth 550, and 6.364 % of 550 is 35.002.
        EXPECT_DOUBLE_EQ(t.valorComissaoFatura, 35.002);
        EXPECT_EQ(t.statusComissaoFatura, StatusComissaoCreditado);
    }
    // Instalments of unequal values: each on its own value, not on half the total.
    r = AtualizarComissoesTitulos(titulos(700, 400), *d);
    EXPECT_DOUBLE_EQ(r[0].baseComissao, 700.0);
    // 6.364 % of 700 is 44.548 and of 400 is 25.456; the sum is still 70.004, the commission on
    // the full 1100.
    EXPECT_DOUBLE_EQ(r[0].valorComissaoFatura, 44.548);
    EXPECT_DOUBLE_EQ(r[1].baseComissao, 400.0);
    EXPECT_DOUBLE_EQ(r[1].valorComissaoFatura, 25.456);
    // The invoice screen's own refresh shares the total as its generation
    // does: no instalment's base above its amount.
    DadosComissaoTitulos partes = *d;
    // With this flag off the base is the total divided by the number of titles, 1100 / 2 = 550,
    // capped at the title's own value. The title of 700 is therefore counted at 550 (35.002) and
    // the one of 400 at 400 (25.456).
    partes.baseFaturaPeloValor = false;
    r = AtualizarComissoesTitulos(titulos(700, 400), partes);
    EXPECT_DOUBLE_EQ(r[0].valorComissaoFatura, 35.002);
    EXPECT_DOUBLE_EQ(r[1].valorComissaoFatura, 25.456);
    // "Liquidação 1ª Parcela": the whole commission on the title with SEQ 1.
    n.tipoComissao = TipoComissaoPrimeiraParcela;
    r = AtualizarComissoesTitulos(titulos(), *DadosComissaoAlteracao(n, 2));
    // 6.364 % of the whole 1100 is 70.004. The second title must be set to zero explicitly,
    // otherwise its old 99 would remain beside the full commission.
    EXPECT_DOUBLE_EQ(r[0].valorComissaoFatura, 70.004);
    EXPECT_DOUBLE_EQ(r[1].valorComissaoFatura, 0.0);
    // A nature that pays no commission: no kind, no percentage, nothing credited.
    n.tipoComissao = TipoComissaoFatura;
    // A nature without commission still yields data to apply, unlike the last two cases: the old
    // kind, percentage, value and status are wiped from the titles, while the representative is
    // still replaced.
    n.naturezaGeraComissao = false;
    r = AtualizarComissoesTitulos(titulos(), *DadosComissaoAlteracao(n, 2));
    EXPECT_EQ(r[0].tipoComissao, QString());
    EXPECT_DOUBLE_EQ(r[0].comissaoReal, 0.0);
    EXPECT_DOUBLE_EQ(r[0].valorComissaoFatura, 0.0);
    EXPECT_EQ(r[0].statusComissaoFatura, QString());
    EXPECT_EQ(r[0].vendedor, 4);
    // Titles stay as they are without a nature or under a kind of no rule.
    n.naturezaGeraComissao = true;
    // Here the result is empty rather than zeroed, which tells the caller to leave the titles
    // untouched. The nature is switched back on first so that the missing kind is the sole reason.
    n.tipoComissao = QString();
    EXPECT_FALSE(DadosComissaoAlteracao(n, 2));
    n.tipoComissao = TipoComissaoFatura;
    n.naturezaExiste = false;
    EXPECT_FALSE(DadosComissaoAlteracao(n, 2));
}

namespace {

// Seeds one authorised invoice with two items and two titles, then drives the real screen against
// the database. The helpers read the stored rows back as text, so the tests compare what was saved
// and not what the screen holds.
class AlteracaoNotaBanco : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        // With these settings the items decide the commission percentage and the lock on committed
        // commissions is in force; the tests below depend on both.
        executar("INSERT INTO PARSIS (EMPRESA, NOTA_SERIE, UTILIZA_COMISSAO_PRODUTO, PERMITE_ALTERAR_COMIS_EMPENHADA) "
                 "VALUES (:E, 1, '2', '1')",
                 e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 5, 'ANA')", e);
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, TIPO_COMISSAO) VALUES "
                 "(:E, 1, 'JOAO', 7, 'Fatura')",
                 e);
        // The second representative differs from the first in percentage and in kind, so a change
        // of representative shows in both columns.
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, TIPO_COMISSAO) VALUES "
                 "(:E, 2, 'MARIA', 4, 'Liquidação')",
                 e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA, GERA_COMISSAO) "
                 "VALUES (:E, '5102', 'VENDA', '2', '2')",
                 e);
        // Products of 1000 against a total of 1100 keep the item percentage (7) apart from the
        // percentage the titles carry (6.364).
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, NOME_CLIENTE, STATUS, EMISSAO, DATA_SAIDA, "
                 "TRANSPORTADORA, NOME_TRANSPORTADORA, REPRESENTANTE, NOME_REPRESENTANTE, COMISSAO, TIPO_COMISSAO, "
                 "CENTRO_CUSTO, PLANO_CONTAS, CONTATO, NATUREZA_OPERACAO, TOTAL_PRODUTO, TOTAL, NOTA_ENTRADA) VALUES "
                 "(:E, 1, 7, 5, 'ANA', 'NFE Autorizada', '2024-03-01', '2024-03-02', 3, 'TRANSP', 1, 'JOAO', 7, "
                 "'Fatura', 10, '01.01.01.01.001', 'PEDRO', '5102', 1000, 1100, '1')",
                 e);
        // The two items weigh out to 7 %: 30 from this one and 40 from the next, on 1000.
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, NATUREZA_OPERACAO, TOTAL, PERCENTUAL_COMISSAO) "
                 "VALUES (:E, 1, 7, 1, '5102', 600, 5)",
                 e);
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, NATUREZA_OPERACAO, TOTAL, PERCENTUAL_COMISSAO) "
                 "VALUES (:E, 1, 7, 2, '5102', 400, 10)",
                 e);
        // The titles carry a centre and account of their own, so a write shows.
        for (int seq : {1, 2})
            executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, "
                     "VALOR, SALDO, VENDEDOR, TIPO_COMISSAO, COMISSAO_REAL, VALOR_COMISSAO_FATURA, "
                     "STATUS_COMISSAO_FATURA, CENTRO_CUSTO, PLANO_CONTAS) VALUES (:E, 'NF', 5, 7, 1, :S, "
                     "'2024-03-01', '2024-04-01', 550, 550, 1, 'Fatura', 1, 5.5, 'Creditado', 99, "
                     "'09.09.09.09.009')",
                     {{"E", EmpresaAtual}, {"S", seq}});
        // The access is granted under the form name without the leading T of the class.
        concederAcesso({QStringLiteral("frmmov_nota_fiscal_venda_alteracao")});
        // The working series is a global that outlives a test. Cleared, it makes the screen take
        // the company's series, 1, when it opens.
        SerieDocumento.clear();
    }
    void TearDown() override
    {
        SerieDocumento.clear();
        TesteComModulo::TearDown();
    }
    // The columns go into the statement as written, so a test can pass casts and joins. When
    // several are joined with ||, one null column makes the whole result null.
    QString nota(const QString& colunas)
    {
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 7").arg(colunas),
                   {{"E", EmpresaAtual}});
    }
    // One text per title in SEQ order, its columns separated by a bar, so the first entry is
    // always title 1.
    QStringList titulos(const QString& colunas)
    {
        return linhas(QStringLiteral("SELECT %1 FROM RECEBER WHERE EMPRESA = :E ORDER BY SEQ").arg(colunas),
                      {{"E", EmpresaAtual}});
    }
    // Counts the history rows for this invoice by the exact reference the screen writes. The count
    // comes back as text, which is why the tests compare it with "0" and "1".
    QString logs()
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM LOG_SISTEMA WHERE EMPRESA = :E AND REFERENCIA = "
                                  "'Nota Fiscal..: 1 / 7' AND STATUS = 'Alteração'"),
                   {{"E", EmpresaAtual}});
    }
    // The screen shown on invoice 7 of series 1.
    std::unique_ptr<Tfrmmov_nota_fiscal_venda_alteracao> abrir()
    {
        auto t = std::make_unique<Tfrmmov_nota_fiscal_venda_alteracao>();
        // Shown before loading: opening sets the working series, and the number 7 is looked up
        // within that series.
        t->show();
        t->carregar(QVariant(7));
        // A non-fatal check, because a function that returns a value cannot use the ASSERT macros.
        EXPECT_TRUE(t->registroExistente() || t->query1->isEditing());
        return t;
    }
    // The code typed into a code field, which is then left for the contact.
    static void deixarCodigo(Tfrmmov_nota_fiscal_venda_alteracao& t, ui::DataCodeEdit* campo, const QString& codigo)
    {
        // Qt gives keyboard focus to a widget of the active window, and the code is looked up when
        // its field loses the focus. Hence the window is activated, the code typed, the focus
        // moved on and the pending events processed before the caller checks anything.
        QApplication::setActiveWindow(&t);
        campo->codeEdit()->setFocus();
        telasteste::digitar(campo->codeEdit(), codigo);
        t.edtcontato->setFocus();
        QApplication::processEvents();
    }
    static void digitarRepresentante(Tfrmmov_nota_fiscal_venda_alteracao& t, const QString& codigo)
    {
        deixarCodigo(t, t.edtrepresentante, codigo);
    }
    // Writes straight into the record behind the screen, past the widgets, so even a column shown
    // read-only can be changed. The record has to be in edit state before a field accepts a value.
    static void definir(Tfrmmov_nota_fiscal_venda_alteracao& t, const char* coluna, const QVariant& valor)
    {
        if (!t.query1->isEditing())
            t.query1->edit();
        t.query1->field(QLatin1String(coluna)).setValue(valor);
    }
};

// A chain of saves on one screen. The record is reloaded before each, so every save is compared
// with what the previous one stored and just the column changed in that step can reach the titles.
TEST_P(AlteracaoNotaBanco, SoOContatoMudaOsTitulosSoGanhamAComissao)
{
    ScriptedDialogs dialogos;
    auto t = abrir();
    // Shows that the series came from the company's settings, as nothing else has set it.
    EXPECT_EQ(t->edtserie->text(), QStringLiteral("1"));
    definir(*t, "CONTATO", QStringLiteral("CARLA"));
    t->gravar();
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_EQ(nota("CONTATO"), QStringLiteral("CARLA"));
    EXPECT_EQ(logs(), QStringLiteral("1"));
    // Centre, account, representative and commission unchanged: the titles
    // keep every figure.
    EXPECT_EQ(titulos("CENTRO_CUSTO, PLANO_CONTAS, CAST(COMISSAO_REAL AS NUMERIC(9,3)), "
                      "CAST(VALOR_COMISSAO_FATURA AS NUMERIC(9,3)), STATUS_COMISSAO_FATURA"),
              (QStringList{"99|09.09.09.09.009|1|5.5|Creditado", "99|09.09.09.09.009|1|5.5|Creditado"}));
    // A new commission reaches them: the items decide it (p 7.000), spread over the invoice's 1100.00.
    t->carregar(QVariant(7));
    // The 8 differs from the stored 7 and so triggers the update of the titles, but it is not the
    // figure used: the items give 7 %, which over 1100 becomes 6.364 %, or 35.002 on each 550.
    definir(*t, "COMISSAO", 8);
    t->gravar();
    EXPECT_EQ(titulos("CAST(COMISSAO_REAL AS NUMERIC(9,3)), CAST(VALOR_COMISSAO_FATURA AS NUMERIC(9,3)), "
                      "STATUS_COMISSAO_FATURA"),
              (QStringList{"6.364|35.002|Creditado", "6.364|35.002|Creditado"}));
    // Saved again for the contact only: nothing moves.
    t->carregar(QVariant(7));
    definir(*t, "CONTATO", QStringLiteral("PEDRO"));
    t->gravar();
    EXPECT_EQ(titulos("CAST(COMISSAO_REAL AS NUMERIC(9,3)), CAST(VALOR_COMISSAO_FATURA AS NUMERIC(9,3)), "
                      "STATUS_COMISSAO_FATURA"),
              (QStringList{"6.364|35.002|Creditado", "6.364|35.002|Creditado"}));

    // A new centre reaches the titles; the account, still the same, does not.
    t->carregar(QVariant(7));
    definir(*t, "CENTRO_CUSTO", 11);
    t->gravar();
    EXPECT_EQ(titulos("CENTRO_CUSTO, PLANO_CONTAS"), (QStringList{"11|09.09.09.09.009", "11|09.09.09.09.009"}));
    // The centre is already 11 on both sides by now, so in this save the account alone counts as
    // changed, and the titles must keep the 11 they got before.
    t->carregar(QVariant(7));
    definir(*t, "PLANO_CONTAS", QStringLiteral("02.01.01.01.001"));
    t->gravar();
    EXPECT_EQ(titulos("CENTRO_CUSTO, PLANO_CONTAS"), (QStringList{"11|02.01.01.01.001", "11|02.01.01.01.001"}));
    EXPECT_EQ(nota("CENTRO_CUSTO || '|' || PLANO_CONTAS"), QStringLiteral("11|02.01.01.01.001"));
}

// Dates and carrier are shown only; the entry mark is the user's to set.
TEST_P(AlteracaoNotaBanco, DatasETransportadoraNaoChegamANotaMasAEntradaSim)
{
    ScriptedDialogs dialogos;
    auto t = abrir();
    EXPECT_TRUE(t->cbnota_entrada->isEnabled());
    // These values do get into the record in memory; the check is that the save leaves them out of
    // what it writes while letting the entry mark and the order number through.
    definir(*t, "EMISSAO", QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    definir(*t, "DATA_SAIDA", QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
    definir(*t, "TRANSPORTADORA", 8);
    definir(*t, "NOME_TRANSPORTADORA", QStringLiteral("OUTRA"));
    definir(*t, "NOTA_ENTRADA", QStringLiteral("2"));
    definir(*t, "NUMERO_PEDIDO", 44);
    t->gravar();
    // The dates are cast because the columns may carry a time, which would not match the plain
    // text expected.
    EXPECT_EQ(nota("CAST(EMISSAO AS DATE) || '|' || CAST(DATA_SAIDA AS DATE) || '|' || TRANSPORTADORA || '|' || "
                   "NOME_TRANSPORTADORA || '|' || NOTA_ENTRADA || '|' || NUMERO_PEDIDO"),
              QStringLiteral("2024-03-01|2024-03-02|3|TRANSP|2|44"));
}

TEST_P(AlteracaoNotaBanco, TituloEmpenhadoNaoMudaEComissaoTravada)
{
    // One of the two titles is committed, which is enough to lock the commission of the whole
    // invoice.
    executar("UPDATE RECEBER SET STATUS_COMISSAO_FATURA = 'Empenhado' WHERE EMPRESA = :E AND SEQ = 1",
             {{"E", EmpresaAtual}});
    ScriptedDialogs dialogos;
    auto t = abrir();
    // Only the contact: the save goes on, the committed commissions stay.
    definir(*t, "CONTATO", QStringLiteral("CARLA"));
    t->gravar();
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_EQ(nota("CONTATO"), QStringLiteral("CARLA"));
    EXPECT_EQ(titulos("CAST(COMISSAO_REAL AS NUMERIC(9,3)), STATUS_COMISSAO_FATURA"),
              (QStringList{"1|Empenhado", "1|Creditado"}));

    // The percentage or the representative: refused, nothing stored.
    t->carregar(QVariant(7));
    definir(*t, "COMISSAO", 9);
    // The answer is queued before the save, since the message opens and is answered inside that
    // call.
    dialogos.answerOk();
    t->gravar();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Representante JOAO possuí Títulos que já foram Empenhados\r"
                                                  "Impossível alterar a Comissão do Representante. Verifique..."));
    // Reloading throws away the refused 9 %, so the next refusal is about the representative
    // alone.
    t->carregar(QVariant(7));
    digitarRepresentante(*t, QStringLiteral("2"));
    // Leaving the field has copied the 4 % of representative 2 into the record. The refusal comes
    // with the save, not with the typing.
    EXPECT_DOUBLE_EQ(t->query1->field(QStringLiteral("COMISSAO")).asDouble(), 4.0);
    dialogos.answerOk();
    t->gravar();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Existem 1 Título(s) que foram Empenhado(s) do Representante. "
                                                  "Impossível alterar o Representante da Nota Fiscal"));
    EXPECT_EQ(nota("REPRESENTANTE || '|' || CAST(COMISSAO AS NUMERIC(9,2))"), QStringLiteral("1|7.00"));
}

// The representative emptied and typed back: the invoice's own percentage
// and kind come back with it, and the save changes nothing of the titles'
// commission.
TEST_P(AlteracaoNotaBanco, RepresentanteApagadoEDigitadoDeNovoVoltaComSuaComissao)
{
    ScriptedDialogs dialogos;
    auto t = abrir();
    digitarRepresentante(*t, QString());
    EXPECT_DOUBLE_EQ(t->query1->field(QStringLiteral("COMISSAO")).asDouble(), 0.0);
    digitarRepresentante(*t, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(t->query1->field(QStringLiteral("COMISSAO")).asDouble(), 7.0);
    EXPECT_EQ(t->query1->field(QStringLiteral("TIPO_COMISSAO")).asString(), QStringLiteral("Fatura"));
    // At this point representative and percentage equal the stored row again, so the save sees no
    // change of either.
    t->gravar();
    EXPECT_EQ(nota("REPRESENTANTE || '|' || CAST(COMISSAO AS NUMERIC(9,2)) || '|' || TIPO_COMISSAO"),
              QStringLiteral("1|7.00|Fatura"));
    EXPECT_EQ(titulos("VENDEDOR || '|' || TIPO_COMISSAO"), (QStringList{"1|Fatura", "1|Fatura"}));
}

TEST_P(AlteracaoNotaBanco, TrocaDeRepresentanteLevaTipoEComissaoAosTitulos)
{
    ScriptedDialogs dialogos;
    auto t = abrir();
    digitarRepresentante(*t, QStringLiteral("2"));
    EXPECT_EQ(t->edtrepresentante->descriptionText(), QStringLiteral("MARIA"));
    // The bank's name goes with its code.
    executar("INSERT INTO BANCO (CADASTRO, NOME) VALUES (:B, 'BANCO TESTE')", {{"B", EmpresaAtual}});
    // The bank is stored under the company number as its code, and the same number is typed here;
    // leaving the field fills in the name.
    deixarCodigo(*t, t->edtbanco, QString::number(EmpresaAtual));
    t->gravar();
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_EQ(nota("BANCO || '|' || NOME_BANCO"), QStringLiteral("%1|BANCO TESTE").arg(EmpresaAtual));
    EXPECT_EQ(nota("REPRESENTANTE || '|' || NOME_REPRESENTANTE || '|' || TIPO_COMISSAO || '|' || CAST(COMISSAO AS "
                   "NUMERIC(9,2))"),
              QStringLiteral("2|MARIA|Liquidação|4.00"));
    // With commission by product the items decide the percentage (7.000),
    // not the representative's 4 %; spread over 1100.00.
    EXPECT_EQ(titulos("VENDEDOR, TIPO_COMISSAO, CAST(COMISSAO_REAL AS NUMERIC(9,3)), "
                      "CAST(VALOR_COMISSAO_FATURA AS NUMERIC(9,3))"),
              (QStringList{"2|Liquidação|6.364|0", "2|Liquidação|6.364|0"}));
    // An unknown code is refused naming the field, the typing kept;
    // emptied, the representative goes with its commission.
    t->carregar(QVariant(7));
    // The dialogs shown so far stay in the list, so the checks below count from this point.
    const size_t antesCodigo = dialogos.shown().size();
    dialogos.answerOk();
    digitarRepresentante(*t, QStringLiteral("77"));
    ASSERT_EQ(dialogos.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(dialogos.lastText().startsWith(QString::fromUtf8("O código 77 não está cadastrado em Representante")))
        << dialogos.lastText().toStdString();
    EXPECT_EQ(t->edtrepresentante->codeEdit()->text(), QStringLiteral("77"));
    digitarRepresentante(*t, QString());
    // Emptying the field is accepted without a message; the missing representative is refused
    // later, by the save.
    EXPECT_EQ(dialogos.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(t->query1->field(QStringLiteral("REPRESENTANTE")).isNull());
    EXPECT_DOUBLE_EQ(t->query1->field(QStringLiteral("COMISSAO")).asDouble(), 0.0);
    dialogos.answerOk();
    t->gravar();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Representante da Nota Fiscal não informado. Preencha o campo para "
                                                  "poder salvar o registro..."));
}

TEST_P(AlteracaoNotaBanco, FalhaNumTituloDeixaACabecaSemGravar)
{
    ScriptedDialogs dialogos;
    auto t = abrir();
    definir(*t, "CONTATO", QStringLiteral("CARLA"));
    definir(*t, "CENTRO_CUSTO", 11);
    definir(*t, "COMISSAO", 8);
    // The hook runs for each title during the save. Throwing at the second one stops the work
    // after the first title was dealt with, the moment when a partial write would show.
    t->passoTitulo = [](int seq) {
        if (seq == 2)
            throw std::runtime_error("falha no título 2");
    };
    // An error of this sort passes through the save to the caller. A record locked by another
    // user, further down, is turned into a message instead.
    EXPECT_THROW(t->gravar(), std::runtime_error);
    EXPECT_EQ(nota("CONTATO || '|' || CENTRO_CUSTO"), QStringLiteral("PEDRO|10"));
    EXPECT_EQ(titulos("CENTRO_CUSTO, CAST(COMISSAO_REAL AS NUMERIC(9,3))"), (QStringList{"99|1", "99|1"}));
    EXPECT_EQ(logs(), QStringLiteral("0"));

    // A title held by another station: told, nothing stored, what was typed stays.
    t->passoTitulo = {};
    db::Database outra = open();
    // A second connection changes title 2 and does not commit, which keeps that row locked for the
    // screen's save.
    db::Transaction bloqueio(outra, db::readCommittedNoWait());
    db::Query trava(bloqueio, QStringLiteral("UPDATE RECEBER SET REFERENCIA = 'X' WHERE EMPRESA = :E AND SEQ = 2"));
    trava.setInt(QStringLiteral("E"), EmpresaAtual);
    trava.execute();
    dialogos.answerOk();
    t->gravar();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Registro está sendo utilizado por outro usuário. Verifique..."));
    EXPECT_EQ(t->query1->field(QStringLiteral("CONTATO")).asString(), QStringLiteral("CARLA"));
    // Rolling back frees the row and also discards the 'X', so the titles are again as seeded.
    bloqueio.rollback();
    EXPECT_EQ(nota("CONTATO || '|' || CENTRO_CUSTO"), QStringLiteral("PEDRO|10"));
    EXPECT_EQ(titulos("CENTRO_CUSTO"), (QStringList{"99", "99"}));
    // Once released, the same save goes through.
    t->gravar();
    EXPECT_EQ(nota("CONTATO || '|' || CENTRO_CUSTO"), QStringLiteral("CARLA|11"));
    EXPECT_EQ(titulos("CENTRO_CUSTO"), (QStringList{"11", "11"}));
}

// Each status gets its own screen and its own dialogs, so nothing typed or answered in one round
// carries over. The message must quote the status the invoice has.
TEST_P(AlteracaoNotaBanco, SoNotaAutorizadaSeAltera)
{
    for (const char* status : {"NFE Gerada", "Pendente", "NFE Cancelada", "Cancelada"}) {
        executar("UPDATE NOTA SET STATUS = :S WHERE EMPRESA = :E", {{"E", EmpresaAtual}, {"S", status}});
        ScriptedDialogs dialogos;
        auto t = abrir();
        definir(*t, "CONTATO", QStringLiteral("CARLA"));
        dialogos.answerOk();
        t->gravar();
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...")
                                           .arg(QString::fromLatin1(status)));
        // What was typed is dropped.
        EXPECT_EQ(t->query1->field(QStringLiteral("CONTATO")).asString().trimmed(), QStringLiteral("PEDRO"));
        EXPECT_EQ(nota("CONTATO"), QStringLiteral("PEDRO"));
    }
    // Checked after the loop, so it covers all four refused saves at once.
    EXPECT_EQ(logs(), QStringLiteral("0"));
}

} // namespace

// Cases written with TEST_P do not run until their fixture is instantiated, which is done here.
KELMARIS_ON_BOTH_ENGINES(AlteracaoNotaBanco);
