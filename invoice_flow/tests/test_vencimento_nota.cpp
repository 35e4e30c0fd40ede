// The due-dates rules of an invoice: the value left to a new row, the
// closing question, the days and dates, the save checks, the cash
// instalment with its payment and account posting, deletion with its
// reversals, and the guards.
#include "invoice_flow/alteracao_nota.h"
#include "invoice_flow/umov_nota_fiscal_venda_vencimento.h"
#include "invoice_flow/vencimento_nota.h"
#include "services/lancamento_conta.h"
#include "services/parsis.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QTableWidget>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

class VencimentoNotaTeste : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, GERAR_FINANCEIRO_AUTORIZA_NOTA, FORMA_PAGAMENTO_DINHEIRO) "
                 "VALUES (:E, '2', 1)",
                 e);
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) "
                 "VALUES (:E, 1, 'DINHEIRO', 'Financeiro')",
                 e);
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, SALDO) VALUES (:E, 3, 'CAIXA', 0)", e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 5, 'ANA')", e);
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, TOTAL, TOTAL_PRODUTO, "
                 "IDENTIFICACAO_XML) VALUES (:E, 1, 7, 5, 'Pendente', 900, 900, :K)",
                 {{"E", EmpresaAtual}, {"K", chaveAcesso}});
        dm->AbrirParametrosEmpresa();
    }
    DocumentoVencimento documento(bool pendente = true)
    {
        DocumentoVencimento d;
        d.chave = {EmpresaAtual, QStringLiteral("NF"), 5, 7, 1};
        d.valorTotal = 900;
        d.emissao = QDate(2024, 3, 1);
        d.referencia = QStringLiteral("NF 1/7");
        d.notaPendente = pendente;
        return d;
    }
    ParcelaNota parcela(VencimentoNota& v, int dias, double valor, int conta = 0)
    {
        ParcelaNota p = v.NovaParcela();
        p["DIAS"] = dias;
        p["VENCIMENTO"] = QDateTime(QDate(2024, 3, 1).addDays(dias), QTime(0, 0));
        p["VALOR"] = valor;
        if (conta)
            p["CONTA"] = conta;
        return p;
    }
    QString contar(const char* sql) { return ler(QString::fromUtf8(sql), {{"E", EmpresaAtual}}); }
    // Invoice 7 on a nature that pays commission, of the kind and percentage given.
    DocumentoVencimento comComissao(double percentual, const char* tipo)
    {
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, GERA_COMISSAO) VALUES (:E, '5101', '2')",
                 {{"E", EmpresaAtual}});
        executar("UPDATE NOTA SET NATUREZA_OPERACAO = '5101', COMISSAO = :C, TIPO_COMISSAO = :T, "
                 "VALOR_DESCONTO = 0, REPRESENTANTE = 4 WHERE EMPRESA = :E AND NUMERO = 7",
                 {{"E", EmpresaAtual}, {"C", percentual}, {"T", QString::fromUtf8(tipo)}});
        DocumentoVencimento d = documento(false);
        d.percentualComissao = percentual;
        return d;
    }

    const QString chaveAcesso = QStringLiteral("42240312345678000190550010000000071000000070");
};

TEST_P(VencimentoNotaTeste, RemainderAndClosingQuestion)
{
    ScriptedDialogs dialogos;
    VencimentoNota v(banco, documento());
    EXPECT_EQ(v.modo(), TabelaParcelas::ParcelasNota);
    EXPECT_EQ(v.ValorRestante(), std::optional<double>(900.0));
    ParcelaNota p = parcela(v, 30, 600);
    ASSERT_TRUE(v.GravarParcela(p, true));
    EXPECT_EQ(v.ValorRestante(), std::optional<double>(300.0));
    p = parcela(v, 60, 299.99);
    EXPECT_EQ(p["SEQ"].toInt(), 2);
    ASSERT_TRUE(v.GravarParcela(p, true));
    EXPECT_EQ(v.PerguntaFechamento(),
              QStringLiteral("Valor(es) dos títulos não fecha(m) com o valor total.\r\rValor total: R$ 900,00\r "
                             "Valor lançado: R$ 899,99\r\r Diferença: R$ 0,01\r\rDesejas alterar algum lançamento "
                             "de título ?"));
    p["VALOR"] = 300.004;  // rounds to the total: no question
    ASSERT_TRUE(v.GravarParcela(p, false));
    EXPECT_EQ(v.PerguntaFechamento(), QString());
    EXPECT_EQ(v.ValorRestante(), std::nullopt);  // entering the value column closes the form
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(contar("SELECT SUM(VALOR) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E"), "900");

    // Opened from the alteration screen the rows are receivable titles.
    VencimentoNota r(banco, documento(false));
    EXPECT_EQ(r.modo(), TabelaParcelas::Receber);
    EXPECT_TRUE(r.Parcelas().isEmpty());
}

TEST_P(VencimentoNotaTeste, SaveChecks)
{
    ScriptedDialogs dialogos;
    VencimentoNota v(banco, documento());
    struct Caso {
        int dias;
        double valor;
        int conta;
        bool semVencimento;
        const char* boleto;
        const char* mensagem;
        bool limpa;
    };
    const Caso casos[] = {
        {30, 100, 0, true, "", "Vencimento do Título não Informado. Verifique...", true},
        {30, 0, 0, false, "", "Valor do Título não Informado. Verifique...", false},
        {0, 100, 0, false, "", "Conta do Título não Informada. Verifique...", true},
        {30, 100, 0, false, "123", "Para informar o número do boleto, é necessário informar a conta. Verifique...",
         true},
    };
    for (const Caso& c : casos) {
        ParcelaNota p = parcela(v, c.dias, c.valor, c.conta);
        if (c.semVencimento)
            p.remove("VENCIMENTO");
        p["NUMERO_BOLETO"] = QString::fromUtf8(c.boleto);
        dialogos.answerOk();
        bool limpar = !c.limpa;
        EXPECT_FALSE(v.GravarParcela(p, true, &limpar));
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(limpar, c.limpa) << c.mensagem;
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E"), "0");

    // Days and due dates.
    EXPECT_EQ(VencimentoNota::VencimentoPorDias(QDate(2024, 3, 1), 30, true), QDate(2024, 3, 30));
    EXPECT_EQ(VencimentoNota::VencimentoPorDias(QDate(2024, 3, 1), 30, false), QDate(2024, 3, 31));
    EXPECT_EQ(VencimentoNota::DiasPorVencimento(QDate(2024, 3, 1), QDate(2024, 3, 30)), std::optional<int>(29));
    EXPECT_EQ(VencimentoNota::DiasPorVencimento(QDate(2024, 3, 1), QDate(2024, 2, 29)), std::nullopt);
}

TEST_P(VencimentoNotaTeste, CashInstalmentPostsOnceAndReversesOnChangeAndDelete)
{
    ScriptedDialogs dialogos;
    VencimentoNota v(banco, documento());
    ParcelaNota p = parcela(v, 0, 100, 3);
    ASSERT_TRUE(v.GravarParcela(p, true));
    EXPECT_EQ(contar("SELECT ENTRADA || ' ' || SALDO || ' ' || VALOR_RECEBIDO FROM IT_NOTA_PARCELA WHERE EMPRESA = :E"),
              "2 0.000000000000000 100.0000000000000");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA_PAGAMENTO WHERE EMPRESA = :E AND VALOR = 100"), "1");
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 3), 100.0);

    // Saved again unchanged: no second payment, no second posting.
    ASSERT_TRUE(v.GravarParcela(p, false));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA_PAGAMENTO WHERE EMPRESA = :E"), "1");
    EXPECT_EQ(contar("SELECT ENTRADA FROM IT_NOTA_PARCELA WHERE EMPRESA = :E"), "1");
    EXPECT_EQ(testedinheiro::linhasConta(banco, EmpresaAtual, 3).size(), 1u);

    // A new value: the stored receipt is reversed and the new one posted.
    p["VALOR"] = 150;
    ASSERT_TRUE(v.GravarParcela(p, false));
    EXPECT_EQ(contar("SELECT VALOR FROM IT_NOTA_PARCELA_PAGAMENTO WHERE EMPRESA = :E"), "150");
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 3), 150.0);
    EXPECT_EQ(testedinheiro::linhasConta(banco, EmpresaAtual, 3).size(), 3u);

    // Deleted: its payment is reversed from what was stored.
    ASSERT_TRUE(v.ExcluirParcela(v.Parcelas().first()));
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 3), 0.0);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, 3));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA_PAGAMENTO WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E"), "0");
}

// What the receivables say was received into an account in a month is what
// the account got: while the company's cash form is not set, a cash
// instalment is refused naming where it is set, and nothing claims the account.
TEST_P(VencimentoNotaTeste, CashReceivedIntoAnAccountIsWhatTheAccountGets)
{
    ScriptedDialogs dialogos;
    const auto recebido = [&] {
        return contar("SELECT CAST(COALESCE(SUM(VALOR), 0) AS NUMERIC(15, 2)) FROM IT_RECEBER WHERE EMPRESA = :E AND "
                      "CONTA = 3 AND DATA BETWEEN '2024-03-01' AND '2024-03-31'");
    };
    const auto lancado = [&] {
        return contar("SELECT CAST(COALESCE(SUM(COALESCE(CREDITO, 0) - COALESCE(DEBITO, 0)), 0) AS NUMERIC(15, 2)) "
                      "FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 3 AND DATA BETWEEN '2024-03-01' AND '2024-03-31'");
    };
    VencimentoNota v(banco, documento(false));
    // No form of that code: the down payment would reach no account.
    ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, 2);
    ParcelaNota p = parcela(v, 0, 1234.56, 3);
    dialogos.answerOk();
    EXPECT_FALSE(v.GravarParcela(p, true));
    EXPECT_TRUE(dialogos.lastText().startsWith(
        QStringLiteral("A Forma de Pagamento da cobrança com dinheiro não está configurada")))
        << dialogos.lastText().toStdString();
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("\"Forma Pagto\"")));
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("\"Configurações do Sistema...\"")));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(recebido(), lancado());
    // Once set, the same instalment is received and posted alike.
    ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, 1);
    ASSERT_TRUE(v.GravarParcela(p, true));
    EXPECT_EQ(recebido(), "1234.56");
    EXPECT_EQ(recebido(), lancado());
}

TEST_P(VencimentoNotaTeste, FailedPostingLeavesNeitherPaymentNorPosting)
{
    ScriptedDialogs dialogos;
    VencimentoNota v(banco, documento(false));
    ParcelaNota p = parcela(v, 0, 100, 99);  // an account without a row: the posting fails
    EXPECT_THROW(v.GravarParcela(p, true), ErroLancamentoConta);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E"), "0");
    // The form's transaction goes on working.
    p["CONTA"] = 3;
    EXPECT_TRUE(v.GravarParcela(p, true));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E"), "1");
}

TEST_P(VencimentoNotaTeste, DeleteRefusedForPassedOnChequeAndReturnedInvoiceGuard)
{
    ScriptedDialogs dialogos;
    VencimentoNota v(banco, documento(false));
    ParcelaNota p = parcela(v, 30, 100);
    ASSERT_TRUE(v.GravarParcela(p, true));
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, STATUS) VALUES (:E, 40, 'Repassado')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
             "CHEQUE_RECEBIDO) VALUES (:E, 'NF', 5, 7, 1, 1, 1, 40)",
             {{"E", EmpresaAtual}});
    dialogos.answerOk();
    EXPECT_FALSE(v.ExcluirParcela(v.Parcelas().first()));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Título possuí Cheques que já foram Repassados ao Fornecedor.\rImpossível "
                                                  "Excluir o Título da Nota Fiscal do Cliente. Verifique..."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), "1");

    EXPECT_FALSE(v.VerificarNotaDevolvida());
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, FINALIDADE_EMISSAO_NFE) "
             "VALUES (:E, 1, 8, 'NFE Autorizada', 'Devolução')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML) "
             "VALUES (:E, 1, 8, 1, :K)",
             {{"E", EmpresaAtual}, {"K", chaveAcesso}});
    dialogos.answerOk();
    VencimentoNota w(banco, documento(false));
    EXPECT_TRUE(w.VerificarNotaDevolvida());
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("A Nota Fiscal já foi devolvida.\rImpossível lançar os vencimentos na Nota Fiscal."));
}

// A receivable title of the invoice goes as the receivables undo its
// payments: the deposit a payment identified gets its balance back and the
// pending-interest title the payment created goes too.
TEST_P(VencimentoNotaTeste, DeletedTitleGivesBackItsDepositAndInterestTitle)
{
    ScriptedDialogs dialogos;
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 2, 'DEPOSITO', "
             "'Contábil')",
             e);
    executar("INSERT INTO DEPOSITO (EMPRESA, NUMERO, CONTA, DATA, VALOR, SALDO, STATUS) VALUES (:E, 12, 3, "
             "'2024-03-01', 100, 100, 'Pendente')",
             e);
    VencimentoNota v(banco, documento(false));
    ParcelaNota titulo = parcela(v, 30, 100);
    ASSERT_TRUE(v.GravarParcela(titulo, true));
    const QString situacao = QStringLiteral(
        "SELECT (SELECT CAST(SALDO AS NUMERIC(15, 2)) || STATUS FROM DEPOSITO WHERE EMPRESA = :E AND NUMERO = 12) "
        "|| ' ' || (SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'JP') FROM RDB$DATABASE");
    const QString antes = contar(situacao.toUtf8().constData());
    // What the receivables store for a late payment out of deposit 12 whose
    // interest became a pending-interest title.
    executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR, CONTA, "
             "FORMA_PAGAMENTO, NUMERO_DEPOSITO, SEQ_JUROS_PENDENTE) VALUES (:E, 'NF', 5, 7, 1, 1, 1, '2024-04-15', "
             "100, 3, 2, 12, 1)",
             e);
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO) "
             "VALUES (:E, 'JP', 5, 7, 1, 1, 3, 3)",
             e);
    executar("UPDATE RECEBER SET SALDO = 0 WHERE EMPRESA = :E AND DOCUMENTO = 'NF'", e);
    executar("UPDATE DEPOSITO SET SALDO = 0, STATUS = 'Baixado' WHERE EMPRESA = :E AND NUMERO = 12", e);
    ASSERT_NE(contar(situacao.toUtf8().constData()), antes);

    ASSERT_TRUE(v.ExcluirParcela(v.Parcelas().first()));
    EXPECT_EQ(contar(situacao.toUtf8().constData()), antes);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E"), "0");
}

// Station A has the form open over a title while station B refreshes the
// invoice's commission and receives part of the title: A's save undoes none
// of it, and works once the row is shown again. A types the row's days in
// the form's grid and walks on with Enter to its save.
TEST_P(VencimentoNotaTeste, TheFormNeverUndoesAReceiptOrACommissionRefreshOfAnotherStation)
{
    using T = Tfrmmov_nota_fiscal_venda_vencimento;
    ScriptedDialogs dialogos;
    const DocumentoVencimento d = comComissao(3, "Liquidação");
    {
        VencimentoNota antes(banco, d);
        ParcelaNota nova = parcela(antes, 30, 900);
        ASSERT_TRUE(antes.GravarParcela(nova, true));
    }
    const QString titulo = QStringLiteral(
        "SELECT CAST(VALOR AS NUMERIC(15, 2)) || '|' || CAST(SALDO AS NUMERIC(15, 2)) || '|' || "
        "CAST(COALESCE(VALOR_RECEBIDO, 0) AS NUMERIC(15, 2)) || '|' || CAST(COMISSAO_REAL AS NUMERIC(15, 3)) || "
        "'|' || CAST(VENCIMENTO AS DATE) FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 7");
    EXPECT_EQ(ler(titulo, {{"E", EmpresaAtual}}), "900.00|900.00|0.00|3.000|2024-03-31");
    concederAcesso({QStringLiteral("frmmov_nota_fiscal_venda_vencimento")});
    T a(d);
    a.show();
    QApplication::setActiveWindow(&a);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
    QTableWidget* grade = a.dbreceber;
    ASSERT_EQ(a.linhas(), 1);
    const auto celula = [grade](int c) { return grade->item(0, c) ? grade->item(0, c)->text() : QString(); };
    // The row's days clicked and typed over, then Enter from cell to cell
    // until the row is saved.
    const auto digitarDias = [&](const char* dias) {
        QApplication::setActiveWindow(&a);
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                          grade->visualRect(grade->model()->index(0, T::Dias)).center());
        for (const char* c = dias; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    const auto gravar = [&] {
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };

    // B: the commission to 5 % through the alteration's refresh, then 400.00 received.
    {
        db::Database b = open();
        db::Transaction tr(b, db::readCommittedNoWait());
        db::Query n(tr, "UPDATE NOTA SET COMISSAO = 5 WHERE EMPRESA = :E AND NUMERO = 7");
        n.setInt("E", EmpresaAtual);
        n.execute();
        NotaComissaoAlteracao nota;
        nota.tipoComissao = QStringLiteral("Liquidação");
        nota.naturezaExiste = nota.naturezaGeraComissao = true;
        nota.representante = 4;
        nota.total = 900;
        nota.comissaoReal = ComissaoRealAlteracao(900, 0, 5, 900);
        ASSERT_TRUE(AtualizarComissoesAlteracao(tr, {EmpresaAtual, "NF", 5, 7, 1}, nota));
        db::Query r(tr, "UPDATE RECEBER SET VALOR_RECEBIDO = 400, SALDO = 500, DATA_RECEBIMENTO = '2024-03-10' "
                        "WHERE EMPRESA = :E AND NUMERO = 7");
        r.setInt("E", EmpresaAtual);
        r.execute();
        tr.commit();
    }
    EXPECT_EQ(ler(titulo, {{"E", EmpresaAtual}}), "900.00|500.00|400.00|5.000|2024-03-31");

    // A moves the due date of the row as it showed it (45 days): refused,
    // nothing written; the form shows the row as stored now.
    digitarDias("45");
    EXPECT_EQ(celula(T::Vencimento), QStringLiteral("15/04/2024"));
    dialogos.answerOk();
    gravar();
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O título foi alterado por outro usuário. Verifique..."));
    EXPECT_EQ(ler(titulo, {{"E", EmpresaAtual}}), "900.00|500.00|400.00|5.000|2024-03-31");
    EXPECT_EQ(a.linhas(), 1) << "a refused change of a stored row opens no new one";
    EXPECT_EQ(celula(T::Vencimento), QStringLiteral("31/03/2024"));

    // Shown again, the same change is saved over what B stored.
    digitarDias("45");
    gravar();
    EXPECT_EQ(dialogos.shown().size(), 1u) << dialogos.lastText().toStdString();
    EXPECT_EQ(ler(titulo, {{"E", EmpresaAtual}}), "900.00|500.00|400.00|5.000|2024-04-15");

    // A row another station is changing right now is refused the same way.
    db::Database b = open();
    db::Transaction trB(b, db::readCommittedNoWait());
    db::Query trava(trB, "UPDATE RECEBER SET OBSERVACAO = 'B' WHERE EMPRESA = :E AND NUMERO = 7");
    trava.setInt("E", EmpresaAtual);
    trava.execute();
    digitarDias("50");
    dialogos.answerOk();
    gravar();
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O título foi alterado por outro usuário. Verifique..."));
    trB.rollback();
    EXPECT_EQ(ler(titulo, {{"E", EmpresaAtual}}), "900.00|500.00|400.00|5.000|2024-04-15");
    a.close();
}

// A commission the representative's payable already holds stays as it is
// when the instalment is saved again: the next commitment would pay it twice.
TEST_P(VencimentoNotaTeste, CommittedCommissionsSurviveTheInstalmentSave)
{
    ScriptedDialogs dialogos;
    const DocumentoVencimento d = comComissao(5, "Fatura");
    VencimentoNota v(banco, d);
    {
        ParcelaNota nova = parcela(v, 30, 900);
        ASSERT_TRUE(v.GravarParcela(nova, true));
    }
    const char* comissao = "SELECT CAST(VALOR_COMISSAO_FATURA AS NUMERIC(15, 3)) || '|' || STATUS_COMISSAO_FATURA "
                           "FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 7";
    EXPECT_EQ(contar(comissao), "45.000|Creditado");
    executar("UPDATE RECEBER SET STATUS_COMISSAO_FATURA = 'Empenhado' WHERE EMPRESA = :E AND NUMERO = 7",
             {{"E", EmpresaAtual}});
    ParcelaNota p = v.Parcelas().first();
    p["VENCIMENTO"] = QDateTime(QDate(2024, 4, 15), QTime(0, 0));
    ASSERT_TRUE(v.GravarParcela(p, false));
    EXPECT_EQ(contar(comissao), "45.000|Empenhado");
    EXPECT_EQ(contar("SELECT '' || CAST(VENCIMENTO AS DATE) FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 7 AND SEQ = 1"),
              "2024-04-15");

    // A cash instalment whose receipt was committed keeps its value.
    executar("UPDATE NOTA SET TIPO_COMISSAO = 'Liquidação' WHERE EMPRESA = :E AND NUMERO = 7", {{"E", EmpresaAtual}});
    VencimentoNota a(banco, d);
    {
        ParcelaNota vista = parcela(a, 0, 100, 3);
        ASSERT_TRUE(a.GravarParcela(vista, true));
    }
    executar("UPDATE IT_RECEBER SET STATUS_COMISSAO_LIQUIDACAO = 'Empenhado' WHERE EMPRESA = :E AND NUMERO = 7",
             {{"E", EmpresaAtual}});
    ParcelaNota vista = a.Parcelas().last();
    ASSERT_EQ(vista["DIAS"].toInt(), 0);
    vista["VALOR"] = 150;
    dialogos.answerOk();
    EXPECT_FALSE(a.GravarParcela(vista, false));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Título  7  Parc.  2 possuí Comissão do Representante e está em "
                                                  "Situação de Empenhado\rImpossível alterar a Baixa do Título. "
                                                  "Verifique..."));
    EXPECT_EQ(contar("SELECT CAST(SUM(VALOR) AS NUMERIC(15, 2)) || '|' || MIN(STATUS_COMISSAO_LIQUIDACAO) FROM "
                     "IT_RECEBER WHERE EMPRESA = :E AND NUMERO = 7"),
              "100.00|Empenhado");
}

KELMARIS_ON_BOTH_ENGINES(VencimentoNotaTeste);

} // namespace
