// The freight-bill conferral screen by keyboard: the carrier named by its
// CNPJ, the header checked before bills are listed, bills typed and one
// removed, the discount refused when it reaches the total, and the save into
// the carrier's "FF" titles with the screen cleared.
#include "purchase_invoice/telas_purchase_invoice.h"
#include "purchase_invoice/umov_conhecimento_frete_conferencia.h"
#include "payables/titulos_pagar.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace tela_frete_teste {
const QDate HojeTelaFrete(2024, 6, 10);
}
using namespace tela_frete_teste;

class TelaConferenciaFrete : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(HojeTelaFrete, QTime(9, 0)); });
        RegistrarTelasPurchaseInvoice();
        concederAcesso({QStringLiteral("frmmov_conhecimento_frete_conferencia")});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 50, 'TRANSPORTES', "
                 "'11.222.333/0001-81')",
                 {{"E", EmpresaAtual}});
        for (const auto& [numero, nota, total] : {std::tuple{1, 501, 60.0}, std::tuple{2, 502, 40.0}, std::tuple{3, 503, 15.0}})
            executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, CNPJ_CPF_FORNECEDOR, NOTA, SERIE, EMISSAO, "
                     "TOTAL, PLANO_CONTAS, TIPO_NOTA_CONHECIMENTO_FRETE, STATUS_CONHECIMENTO_FRETE) VALUES (:E, :N, 50, "
                     "'11.222.333/0001-81', :NOTA, '1', '2024-06-01', :T, '03.01.00.00.001', 'Compra', 'Pendente')",
                     {{"E", EmpresaAtual}, {"N", numero}, {"NOTA", nota}, {"T", total}});
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    void digitar(QWidget* campo, const QString& texto)
    {
        campo->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(campo)) {
            e->selectAll();
            e->del();
        }
        QTest::keyClicks(campo, texto);
    }
};

TEST_P(TelaConferenciaFrete, CarrierInvoiceConferredByKeyboard)
{
    ScriptedDialogs d;
    Tfrmmov_conhecimento_frete_conferencia tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    QApplication::setActiveWindow(&tela);
    QTest::qWait(50);
    ASSERT_TRUE(tela.accessGranted());
    EXPECT_EQ(QApplication::focusWidget(), tela.edtcnpj_cpf); // "&Limpar" on show
    ASSERT_TRUE(tela.accessGranted());

    // A bill typed before the header is valid is refused.
    digitar(tela.edtnumero_conhecimento, "501");
    d.answerOk();
    QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_Return);
    EXPECT_EQ(d.lastText(), "CNPJ/CPF da Transportadora não Informado ou Inexistente. Verifique...");
    EXPECT_TRUE(tela.linhas().isEmpty());

    digitar(tela.edtcnpj_cpf, "11222333000181");
    tela.edtemissao->setFocus(); // leaving the carrier field masks and finds it
    QApplication::processEvents();
    EXPECT_EQ(tela.edtcnpj_cpf->text(), "11.222.333/0001-81");
    EXPECT_EQ(tela.edtnome->text(), "TRANSPORTES");
    EXPECT_EQ(tela.edtemissao->text(), "10/06/2024"); // today on entering
    digitar(tela.edtvencimento, "10072024");
    digitar(tela.edtdocumento, "FAT-9");
    for (const char* nota : {"501", "502", "503"}) {
        digitar(tela.edtnumero_conhecimento, nota);
        QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_Return);
    }
    digitar(tela.edtnumero_conhecimento, "599");
    d.answerOk();
    QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_Return);
    EXPECT_EQ(d.lastText(), "Nº do Conhecimento de Frete não Encontrado. Verifique...");
    ASSERT_EQ(tela.linhas().size(), 3);
    EXPECT_EQ(tela.edttotal->text(), "115,00");

    // The last bill removed after the question.
    tela.dbconhecimento->setFocus();
    tela.dbconhecimento->setCurrentIndex(tela.dbconhecimento->model()->index(2, 0));
    d.answer(ui::Button::Yes);
    QTest::keyClick(tela.dbconhecimento, Qt::Key_Delete);
    EXPECT_EQ(d.lastText(), "Confirma a exclusão do Item da Conferência de Conhecimento de Frete ?");
    EXPECT_EQ(tela.linhas().size(), 2);

    digitar(tela.edtdesconto, "100");
    d.answerOk();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_EQ(d.lastText(), "O Valor do Desconto encontra-se Maior que o Valor Total dos Conhecimentos. Verifique...");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    digitar(tela.edtdesconto, "10");
    tela.edtnumero_conhecimento->setFocus();
    EXPECT_EQ(tela.edtliquido->text(), "90,00");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_EQ(linhas("SELECT DOCUMENTO, NUMERO, SEQ, FORNECEDOR, VALOR, REFERENCIA FROM PAGAR WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"FF|1|1|50|90|FF 1 - FAT-9"});
    EXPECT_EQ(linhas("SELECT NOTA, STATUS_CONHECIMENTO_FRETE FROM ENTRADA WHERE EMPRESA = :E ORDER BY NOTA",
                     {{"E", EmpresaAtual}}),
              (QStringList{"501|Conferido", "502|Conferido", "503|Pendente"}));
    EXPECT_TRUE(tela.linhas().isEmpty());
    EXPECT_EQ(tela.edtcnpj_cpf->text(), "");
}

KELMARIS_ON_BOTH_ENGINES(TelaConferenciaFrete);
