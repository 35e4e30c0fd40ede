// The payment-above-the-balance dialog, answered as a user would.
#include "payables/uselecao_contas_pagar_valor_maior_saldo.h"

#include "services/globais.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

TEST(TelasBaixaPagar, ValorMaiorRespondeUmaOpcao)
{
    const struct {
        const char* caso;
        int caixa; // 0 interest, 1 change, 2 advance, 3 kept in the title
        const char* motivo;
        OpcaoValorMaior opcao;
        const char* motivoDevolvido;
    } casos[] = {
        {"juros", 0, "", OpcaoValorMaior::Juros, ""},
        {"troco", 1, "", OpcaoValorMaior::Troco, ""},
        {"adiantamento", 2, "", OpcaoValorMaior::Adiantamento, ""},
        {"no título", 3, "tarifa bancaria", OpcaoValorMaior::ValorNoTitulo, "TARIFA BANCARIA"},
    };
    for (const auto& c : casos) {
        Tfrmselecao_contas_pagar_valor_maior_saldo d;
        QCheckBox* caixas[] = {d.cbjuros, d.cbtroco, d.cbadiantamento, d.cbvalor_titulo};
        // Ticking another box first: only the last ticked one counts.
        caixas[(c.caixa + 1) % 4]->setChecked(true);
        caixas[c.caixa]->setChecked(true);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(caixas[i]->isChecked(), i == c.caixa) << c.caso;
        EXPECT_EQ(d.edtmotivo->isEnabled(), c.caixa == 3) << c.caso;
        QTest::keyClicks(d.edtmotivo, QString::fromUtf8(c.motivo));
        d.voltar();
        EXPECT_EQ(d.result(), int(QDialog::Accepted)) << c.caso;
        EXPECT_EQ(d.opcao(), c.opcao) << c.caso;
        EXPECT_EQ(QuantidadeCopias, int(c.opcao)) << c.caso;
        EXPECT_EQ(d.motivo(), QString::fromUtf8(c.motivoDevolvido)) << c.caso;
    }
}

TEST(TelasBaixaPagar, ValorMaiorSemRespostaFicaAberto)
{
    ScriptedDialogs mensagens;
    Tfrmselecao_contas_pagar_valor_maior_saldo d;
    d.setResult(-1);
    mensagens.answerOk();
    d.voltar();
    EXPECT_EQ(mensagens.lastText(),
              QStringLiteral("Nenhuma das opções foi selecionada. Favor selecionar uma opção para prosseguir."));
    EXPECT_EQ(d.result(), -1);

    // Kept in the title without a reason: No leaves it open, Yes takes the
    // bank-slip fee as the reason.
    d.cbvalor_titulo->setChecked(true);
    mensagens.answer(ui::Button::No).answerOk();
    d.voltar();
    EXPECT_EQ(mensagens.lastText(), QStringLiteral("Motivo do Valor Maior não informado. Verifique..."));
    EXPECT_EQ(d.result(), -1);
    EXPECT_EQ(d.opcao(), OpcaoValorMaior::Nenhuma);
    mensagens.answer(ui::Button::Yes);
    d.voltar();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(d.opcao(), OpcaoValorMaior::ValorNoTitulo);
    EXPECT_EQ(d.motivo(), QStringLiteral("Valor adicional referente a despesa do Boleto"));
    // Esc does not close it.
    d.setResult(-1);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), -1);
}
