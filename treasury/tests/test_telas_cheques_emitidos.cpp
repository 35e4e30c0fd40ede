// The issued-cheque clearing screen on its main paths: marks kept in the
// list only, the clearing of the marked cheques, its refusals, and the filter
// dialog storing its dates month first for the list.
#include "frames/uconsulta.h"
#include "services/relogio.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "treasury/tests/telas_treasury_teste.h"
#include "treasury/umov_cheque_emitido_baixa.h"
#include "treasury/umov_cheque_emitido_baixa_filtro.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

using testsupport::ScriptedDialogs;

namespace {

ScriptedDialogs::DialogHandler responderDataEmitido(const QString& texto)
{
    return [texto](QDialog& d) {
        auto& prompt = static_cast<TfrmConsulta&>(d);
        prompt.edtprocura->setText(texto);
        prompt.btnokClick();
        return int(QDialog::Accepted);
    };
}

} // namespace

class TelasChequesEmitidos : public TelasTreasury {
protected:
    void SetUp() override
    {
        TelasTreasury::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 4, 10), QTime(9, 0)); });
        concederAcesso({"frmmov_cheque_emitido_baixa"});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) "
                 "VALUES (:E, 1, 'BANCO', 'Conta Corrente', 0)",
                 {{"E", EmpresaAtual}});
        for (int n = 1; n <= 3; ++n)
            executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, NUMERO_CHEQUE, EMISSAO, VENCIMENTO, VALOR, "
                     "STATUS) VALUES (:E, :N, 1, :F, :D, :D, :V, 'Pendente')",
                     {{"E", EmpresaAtual},
                      {"N", n},
                      {"F", 900 + n},
                      {"D", QDateTime(QDate(2024, 3, n), QTime(0, 0))},
                      {"V", 100.0 * n}});
        ConsultaRoteirizada::escolher = 1;
        RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_conta_corrente"));
    }
    void TearDown() override
    {
        ReiniciarFiltroChequeEmitido();
        DefinirRelogioEstacao(nullptr);
        TelasTreasury::TearDown();
    }
    void marcar(Tfrmmov_cheque_emitido_baixa& t, int linha)
    {
        t.dbgrid->setCurrentIndex(t.modelo->index(linha, 0));
        t.selecionarRegistro();
    }
};

TEST_P(TelasChequesEmitidos, MarkedChequesClearTogetherAndMarksStayInTheList)
{
    ScriptedDialogs d;
    Tfrmmov_cheque_emitido_baixa t;
    t.show();
    ASSERT_EQ(t.cheques().size(), 3);
    EXPECT_EQ(t.windowTitle(), "Cheques Emitidos..: BANCO ( 1 )");

    d.answerOk();
    t.btnbaixarClick();
    EXPECT_EQ(d.lastText(), "Nenhum registro selecionado. Verifique...");
    marcar(t, 0);
    marcar(t, 2);
    marcar(t, 1);
    marcar(t, 1);  // unmarked again
    EXPECT_EQ(t.modelo->item(0, 7)->text(), "✓");
    EXPECT_TRUE(t.modelo->item(1, 7)->text().isEmpty());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND SELECIONA_REGISTRO IS NOT NULL",
                  {{"E", EmpresaAtual}}),
              "0");

    // Cheque 3 was issued on 03/03: a clearing on 02/03 refuses both.
    d.onDialog(responderDataEmitido("02/03/2024")).answerOk();
    t.btnbaixarClick();
    EXPECT_EQ(d.lastText(), "Data da Baixa não pode ser menor que a data de emissão. Verifique");
    EXPECT_TRUE(testedinheiro::linhasConta(banco, EmpresaAtual, 1).empty());

    marcar(t, 0);
    marcar(t, 2);
    d.onDialog(responderDataEmitido("05/03/2024"));
    t.btnbaixarClick();
    EXPECT_EQ(t.cheques().size(), 1);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), -400.0);
    EXPECT_EQ(historico().size(), 2);

    // Only the pending view clears.
    t.rbpago->setChecked(true);
    t.carregar();
    ASSERT_EQ(t.cheques().size(), 2);
    d.answerOk();
    t.btnbaixarClick();
    EXPECT_EQ(d.lastText(), "Só é possível baixar cheques com status \"Pendente\". Verifique...");

    // The undo asks first and credits the clearing day.
    t.dbgrid->setCurrentIndex(t.modelo->index(0, 0));
    d.answer(ui::Button::Yes);
    t.btnexcluirClick();
    EXPECT_EQ(t.cheques().size(), 1);
    const auto linhas = testedinheiro::linhasConta(banco, EmpresaAtual, 1);
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas.back().data, QDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(linhas.back().credito, 100.0);
}

TEST_P(TelasChequesEmitidos, TheFilterStoresItsDatesMonthFirstAndTheListTakesThem)
{
    ScriptedDialogs d;
    {
        Tfrmmov_cheque_emitido_baixa_filtro f;
        f.show();
        f.ckemissao->setChecked(true);
        f.edtemissao_inicial->setText("02/03/2024");
        d.answerOk();
        f.btnfiltrarClick();
        EXPECT_EQ(d.lastText(), "Emissão final não informada ou inválida. Verifique...");
        telasteste::digitar(f.edtemissao_final, "31/03/2024");
        f.ckfornecedor->setChecked(true);
        d.answerOk();
        f.btnfiltrarClick();
        EXPECT_EQ(d.lastText(), "O fornecedor não foi informado. Verifique...");
        f.ckfornecedor->setChecked(false);
        f.btnfiltrarClick();
    }
    EXPECT_EQ(FiltroEmissaoInicialChequeEmitido, "03/02/2024");
    EXPECT_EQ(FiltroEmissaoFinalChequeEmitido, "03/31/2024");
    {
        Tfrmmov_cheque_emitido_baixa_filtro f;
        f.show();
        EXPECT_TRUE(f.ckemissao->isChecked());
        EXPECT_EQ(f.edtemissao_inicial->text(), "02/03/2024");
    }
    {
        Tfrmmov_cheque_emitido_baixa t;
        t.show();
        EXPECT_EQ(t.cheques().size(), 2);
        t.btnSair->click();
    }
    // Closing the clearing screen forgets the filter.
    EXPECT_TRUE(FiltroEmissaoInicialChequeEmitido.isEmpty());
}

KELMARIS_ON_BOTH_ENGINES(TelasChequesEmitidos);
