// "Vencto" on the invoice screen: the instalments generated from the payment
// days into the table the invoice's state chooses, the due-dates form on
// them (typed days and dates, the delivery CPF), the status and
// customer-change refusals.
#include "invoice/umov_nota_fiscal_venda.h"
#include "invoice_flow/umov_nota_fiscal_venda_vencimento.h"
#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>

#include <stdexcept>

namespace {

class BotaoVencimento : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, NOTA_SERIE, ESTADO, GERAR_FINANCEIRO_AUTORIZA_NOTA, "
                 "UTILIZA_DIA_FATURAMENTO_VENCTO) VALUES (:E, 1, 'SC', '2', '2')",
                 e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO) VALUES (:E, 1, 'ACME', 'SC')", e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA) VALUES (:E, '5102', "
                 "'VENDA', '2')",
                 e);
        SerieDocumento.clear();
        NumeroDocumento = 0;
    }
    void TearDown() override
    {
        SerieDocumento.clear();
        NumeroDocumento = 0;
        TesteComModulo::TearDown();
    }
    void nota(const char* status, int numero = 7)
    {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, EMISSAO, TOTAL, TOTAL_PRODUTO, DIAS_01, "
                 "DIAS_02, DIAS_03) VALUES (:E, 1, :N, 1, :S, '2024-03-01', 1000, 1000, 30, 60, 90)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", status}});
        // 600.00 at 5 % and 400.00 at 10 % commission.
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, NATUREZA_OPERACAO, TOTAL, PERCENTUAL_COMISSAO) "
                 "VALUES (:E, 1, :N, 1, '5102', 600, 5)",
                 {{"E", EmpresaAtual}, {"N", numero}});
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, NATUREZA_OPERACAO, TOTAL, PERCENTUAL_COMISSAO) "
                 "VALUES (:E, 1, :N, 2, '5102', 400, 10)",
                 {{"E", EmpresaAtual}, {"N", numero}});
    }
    QString contar(const char* sql) { return ler(QString::fromUtf8(sql), {{"E", EmpresaAtual}}); }
};

TEST_P(BotaoVencimento, GeneratesInstalmentsAndOpensTheForm)
{
    nota("Pendente");
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    bool abriu = false;
    dialogos.onDialog([&](QDialog& d) {
        auto* f = qobject_cast<Tfrmmov_nota_fiscal_venda_vencimento*>(&d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return 0;
        abriu = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Vencimento dos Títulos a Receber..."));
        EXPECT_EQ(f->regras().modo(), TabelaParcelas::ParcelasNota);
        EXPECT_EQ(f->linhas(), 3);
        EXPECT_EQ(f->dbreceber->item(0, Tfrmmov_nota_fiscal_venda_vencimento::Valor)->text(),
                  QStringLiteral("333,34"));
        // Days count the billing day itself under the company parameter.
        EXPECT_TRUE(ParametroAtivo(QStringLiteral("UTILIZA_DIA_FATURAMENTO_VENCTO")));
        f->digitarCelula(0, Tfrmmov_nota_fiscal_venda_vencimento::Dias, QStringLiteral("31"));
        EXPECT_EQ(f->dbreceber->item(0, Tfrmmov_nota_fiscal_venda_vencimento::Vencimento)->text(),
                  QStringLiteral("31/03/2024"));
        f->digitarCelula(0, Tfrmmov_nota_fiscal_venda_vencimento::Vencimento, QStringLiteral("30/03/2024"));
        EXPECT_EQ(f->parcela(0)["DIAS"].toInt(), 29);
        // A due date before the emission is refused; the days stay.
        dialogos.answerOk();
        f->digitarCelula(0, Tfrmmov_nota_fiscal_venda_vencimento::Vencimento, QStringLiteral("29/02/2024"));
        EXPECT_EQ(dialogos.lastText(),
                  QStringLiteral("Data de vencimento não pode ser menor que data de emissão. Verifique"));
        EXPECT_EQ(f->parcela(0)["DIAS"].toInt(), 29);
        f->digitarCelula(0, Tfrmmov_nota_fiscal_venda_vencimento::Vencimento, QStringLiteral("31/03/2024"));
        EXPECT_TRUE(f->gravarLinha());
        // A delivery CPF with wrong check digits is not stored.
        f->edtendereco_entrega->setText(QStringLiteral("RUA A"));
        f->edtnumero_entrega->setText(QStringLiteral("1"));
        f->edtbairro_entrega->setText(QStringLiteral("CENTRO"));
        f->edtcep_entrega->setText(QStringLiteral("88000-000"));
        f->edtcnpj_cpf->setText(QStringLiteral("11111111112"));
        dialogos.answerOk();
        f->btnGravarClick();
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("C.P.F.  inválido.  Verifique..."));
        EXPECT_EQ(f->edtcnpj_cpf->text(), QStringLiteral("111.111.111-12"));
        f->edtcnpj_cpf->setText(QStringLiteral("52998224725"));
        f->btnGravarClick();
        return 0;
    });
    ASSERT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_TRUE(abriu);
    EXPECT_EQ(contar("SELECT LIST(CAST(VALOR AS NUMERIC(15, 2)), ' ') FROM (SELECT VALOR FROM IT_NOTA_PARCELA "
                     "WHERE EMPRESA = :E ORDER BY SEQ)"),
              "333.34 333.33 333.33");
    EXPECT_EQ(contar("SELECT DIAS FROM IT_NOTA_PARCELA WHERE EMPRESA = :E AND SEQ = 1"), "30");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(contar("SELECT CNPJ_CPF_ENTREGA FROM NOTA WHERE EMPRESA = :E"), "529.982.247-25");
    // The screen read the header again: a save keeps the form's address.
    EXPECT_EQ(t.nota().query1.field("ENDERECO_ENTREGA").asString(), QStringLiteral("RUA A"));

    // Opened again, the stored instalments are kept, not generated twice.
    dialogos.onDialog([](QDialog&) { return 0; });
    ASSERT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E"), "3");
}

TEST_P(BotaoVencimento, RefusesClosedInvoicesAndTitlesOfAnotherCustomer)
{
    nota("Cancelada");
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    dialogos.answerOk();
    EXPECT_FALSE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Nota Fiscal Nº 7 encontra-se com o Status \"Cancelada\". "
                                                  "Impossível Gerar os Vencimentos da Nota Fiscal."));

    executar("UPDATE NOTA SET STATUS = 'Faturada' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) "
             "VALUES (:E, 'NF', 9, 7, 1, 1, 1000)",
             {{"E", EmpresaAtual}});
    dialogos.answerOk();
    EXPECT_FALSE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Nota Fiscal possui títulos do Cliente 9. Exclua-os antes de "
                                                  "gerar os vencimentos."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), "1");
}

// A failure while the titles are written, or refreshed, leaves the table as
// it was, in either table pair; committed commissions are left alone.
TEST_P(BotaoVencimento, AFailureOnTheThirdTitleLeavesEveryTitleAsItWas)
{
    executar("UPDATE NATUREZA_OPERACAO SET GERA_COMISSAO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    const std::pair<const char*, const char*> casos[] = {{"Pendente", "IT_NOTA_PARCELA"}, {"Faturada", "RECEBER"}};
    int numero = 7;
    for (auto [status, tabela] : casos) {
        nota(status, numero);
        const QVariantMap p{{"E", EmpresaAtual}, {"N", numero}};
        auto titulos = [&] {
            return ler(QStringLiteral("SELECT LIST(V, ' ') FROM (SELECT CAST(VALOR AS NUMERIC(15, 2)) || '/' || "
                                      "COALESCE(TIPO_COMISSAO, '-') || '/' || CAST(VALOR_COMISSAO_FATURA AS "
                                      "NUMERIC(15, 3)) V FROM %1 WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ)")
                           .arg(QLatin1String(tabela)),
                       p);
        };
        NumeroDocumento = numero;
        Tfrmmov_nota_fiscal_venda t;
        t.show();
        // Fails on the third title, then runs whole.
        auto falharDepoisGravar = [&](const QString& antes, const QString& depois) {
            t.nota().passoTitulo = [](int seq) {
                if (seq == 3)
                    throw std::runtime_error("queda");
            };
            EXPECT_THROW(t.btnvencimentoClick(ui::Trigger::Program), std::runtime_error) << status;
            EXPECT_EQ(titulos(), antes) << status;
            t.nota().passoTitulo = nullptr;
            dialogos.onDialog([](QDialog&) { return 0; });
            ASSERT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
            EXPECT_EQ(titulos(), depois) << status;
        };
        const QString gerados = QStringLiteral("333.34/-/0.000 333.33/-/0.000 333.33/-/0.000");
        falharDepoisGravar(QStringLiteral("<null>"), gerados);
        // The commission kind set afterwards reaches the stored titles only whole.
        executar("UPDATE NOTA SET TIPO_COMISSAO = 'Fatura' WHERE EMPRESA = :E AND NUMERO = :N", p);
        falharDepoisGravar(gerados, QStringLiteral("333.34/Fatura/23.333 333.33/Fatura/23.333 333.33/Fatura/23.334"));
        ++numero;
    }
    // Committed commissions stay as they are; the form still opens.
    executar("UPDATE RECEBER SET STATUS_COMISSAO_FATURA = 'Empenhado' WHERE EMPRESA = :E AND SEQ = 1",
             {{"E", EmpresaAtual}});
    executar("UPDATE NOTA SET TIPO_COMISSAO = 'Liquidação' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    NumeroDocumento = 8;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    ParsisEmpresaAtual().definir(parsis::Coluna::PERMITE_ALTERAR_COMIS_EMPENHADA, QStringLiteral("1"));
    dialogos.onDialog([](QDialog&) { return 0; });
    ASSERT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND TIPO_COMISSAO = 'Fatura'", {{"E", EmpresaAtual}}),
              QStringLiteral("3"));
}

// Entering a down payment above the invoice total is refused before any
// title is written.
TEST_P(BotaoVencimento, DownPaymentAboveTheTotalIsRefused)
{
    nota("Faturada");
    executar("UPDATE NOTA SET VALOR_ENTRADA = 1200 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    dialogos.answerOk();
    EXPECT_FALSE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Nota Fiscal geraria Títulos com Valor Zero ou Negativo. Verifique o "
                                                  "Valor da Entrada e os Vencimentos..."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), "0");
}

KELMARIS_ON_BOTH_ENGINES(BotaoVencimento);

} // namespace
