// The export data dialog on a stored invoice: codes typed and left, the
// state of embarkation, "&Gravar" storing and Esc leaving the row unchanged.
#include "invoice_flow/umov_nota_fiscal_venda_dados_exportacao.h"
#include "frames/formularios.h"
#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QPushButton>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

// Fixture of one pending invoice, 2/40, and the rows its codes are looked up in: ships 7 and 8,
// port 3 and state SP. The tests edit through the dialog and then read the invoice from the
// database, so they see what was stored and not what the form shows.
class DadosExportacao : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Registered as the program registers it: the access check refuses a
        // screen whose name it does not know.
        RegistrarFormulario<Tfrmmov_nota_fiscal_venda_dados_exportacao>(
            QStringLiteral("Tfrmmov_nota_fiscal_venda_dados_exportacao"));
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NAVIO_EXPORTACAO, NOME_NAVIO_EXPORTACAO, "
                 "CONTRATO_EXPORTACAO) VALUES (:E, 2, 40, 'Pendente', 1, 7, 'ATLANTICO', 'C-1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NAVIO (EMPRESA, CADASTRO, NOME) VALUES (:E, 7, 'ATLANTICO')", {{"E", EmpresaAtual}});
        executar("INSERT INTO NAVIO (EMPRESA, CADASTRO, NOME) VALUES (:E, 8, 'PACIFICO')", {{"E", EmpresaAtual}});
        executar("INSERT INTO PORTO (EMPRESA, CADASTRO, NOME) VALUES (:E, 3, 'ITAJAI')", {{"E", EmpresaAtual}});
        // UPDATE OR INSERT matches on the primary key, so a row for SP that the company may
        // already have is overwritten instead of raising a key violation.
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, NOME) VALUES (:E, 'SP', 'SAO PAULO')",
                 {{"E", EmpresaAtual}});
        // These globals tell the dialog which invoice to open, so they are set before a test
        // creates it.
        SerieDocumento = QStringLiteral("2");
        NumeroDocumento = 40;
    }
    void TearDown() override
    {
        SerieDocumento.clear();
        NumeroDocumento = 0;
        TesteComModulo::TearDown();
    }
    // The text goes into the SELECT as it is, so a caller can pass an expression. With || a single
    // NULL makes the whole result NULL, hence the COALESCE around a column that may be empty.
    QString nota(const char* colunas)
    {
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 2 AND NUMERO = 40").arg(colunas),
                   {{"E", EmpresaAtual}});
    }
    // Typed into the field, which is then left for the local of embarkation.
    void deixar(Tfrmmov_nota_fiscal_venda_dados_exportacao& d, ui::DataCodeEdit* campo, const QString& texto)
    {
        // Focus changes reach the widgets only in the active window. Leaving the field is what
        // starts the lookup of the code, so without this line the typed code could stay unchecked.
        QApplication::setActiveWindow(&d);
        campo->codeEdit()->setFocus();
        telasteste::digitar(campo->codeEdit(), texto);
        d.edtlocal_embarque->setFocus();
        QApplication::processEvents();
    }
};

TEST_P(DadosExportacao, EscDeixaANotaComoEstava)
{
    ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda_dados_exportacao d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Dados da Exportação"));
    EXPECT_EQ(d.edtnavio->descriptionText(), QStringLiteral("ATLANTICO"));
    d.edtcontrato->setFocus();
    telasteste::digitar(d.edtcontrato, QStringLiteral("novo-99"));
    // Ship 8 exists, so the dialog holds a valid pending change when Esc is pressed; the stored 7
    // and ATLANTICO must still survive it.
    deixar(d, d.edtnavio, QStringLiteral("8"));
    QTest::keyClick(d.edtcontrato, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(nota("CONTRATO_EXPORTACAO || '/' || NAVIO_EXPORTACAO || '/' || NOME_NAVIO_EXPORTACAO"),
              QStringLiteral("C-1/7/ATLANTICO"));
}

TEST_P(DadosExportacao, CodigosEstadoEGravar)
{
    ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda_dados_exportacao d;
    d.show();
    // A ship that does not exist empties code and name; a port found names itself.
    deixar(d, d.edtnavio, QStringLiteral("99"));
    // Only ships 7 and 8 exist. The field held 7 when the dialog opened, so a null here means that
    // the unknown code cleared it.
    EXPECT_TRUE(d.qrnota_fiscal_venda->field(QStringLiteral("NAVIO_EXPORTACAO")).isNull());
    EXPECT_EQ(d.edtnavio->descriptionText(), QString());
    deixar(d, d.edtporto_embarque, QStringLiteral("3"));
    EXPECT_EQ(d.edtporto_embarque->descriptionText(), QStringLiteral("ITAJAI"));
    // "sp" is shown as "SP" and names the company's state row; an unknown
    // state empties both.
    deixar(d, d.edtuf_embarque, QStringLiteral("sp"));
    EXPECT_EQ(d.edtuf_embarque->codeEdit()->text(), QStringLiteral("SP"));
    EXPECT_EQ(d.edtuf_embarque->descriptionText(), QStringLiteral("SAO PAULO"));
    d.edtmarks->setFocus();
    // Typed in lower case on purpose of the check below, which expects KX 1/10 in the database.
    telasteste::digitar(d.edtmarks, QStringLiteral("kx 1/10"));
    d.runAction(QStringLiteral("gravar"), ui::Trigger::Key);
    EXPECT_FALSE(d.isVisible());
    // The parts are ship 0 (null through COALESCE), port 3, ITAJAI, SP, the marks and the
    // contract. The slash inside 1/10 belongs to the marks, and C-1 shows that an untouched column
    // keeps its value.
    EXPECT_EQ(nota("COALESCE(NAVIO_EXPORTACAO, 0) || '/' || PORTO_EMBARQUE_EXPORTACAO || '/' || "
                   "NOME_PORTO_EMBARQUE_EXPORTACAO || '/' || UF_EMBARQUE || '/' || MARKS_NUMBERS_EXPORTACAO || '/' || "
                   "CONTRATO_EXPORTACAO"),
              QStringLiteral("0/3/ITAJAI/SP/KX 1/10/C-1"));
    // The unknown ship was cleared without a message, and the save asked nothing either.
    EXPECT_TRUE(dialogos.shown().empty());

    // Opened on the row just saved, where the state is SP, so the null below comes from typing XX
    // and not from a column that was still empty. This dialog is not saved.
    Tfrmmov_nota_fiscal_venda_dados_exportacao outra;
    outra.show();
    deixar(outra, outra.edtuf_embarque, QStringLiteral("XX"));
    EXPECT_TRUE(outra.qrnota_fiscal_venda->field(QStringLiteral("UF_EMBARQUE")).isNull());
    EXPECT_EQ(outra.edtuf_embarque->descriptionText(), QString());
}

// TEST_P cases run only once their suite is instantiated; a fixture without such a line would
// execute none of them.
KELMARIS_ON_BOTH_ENGINES(DadosExportacao);

} // namespace
