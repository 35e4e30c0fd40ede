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
        SerieDocumento.clear();
        NumeroDocumento = 0;
    }
    void TearDown() override
    {
        SerieDocumento.clear();
        NumeroDocumento = 0;
        TesteComModulo::TearDown();
    }
    void nota(const char* status)
    {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, EMISSAO, TOTAL, TOTAL_PRODUTO, DIAS_01, "
                 "DIAS_02, DIAS_03) VALUES (:E, 1, 7, 1, :S, '2024-03-01', 1000, 1000, 30, 60, 90)",
                 {{"E", EmpresaAtual}, {"S", status}});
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
        EXPECT_EQ(f->dbreceber->item(2, Tfrmmov_nota_fiscal_venda_vencimento::Valor)->text(),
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
              "333.33 333.33 333.34");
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

KELMARIS_ON_BOTH_ENGINES(BotaoVencimento);

} // namespace
