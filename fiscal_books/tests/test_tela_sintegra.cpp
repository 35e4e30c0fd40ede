// The SINTEGRA screen by keyboard: the current month proposed, the file
// written into the server folder's SINTEGRA and the screen closed; invalid
// dates and inventory numbers refused with the fields kept; an existing file
// kept when the user refuses to overwrite it; the transport-only file.
#include "fiscal_books/tests/fixture_sped.h"
#include "fiscal_books/umov_sintegra.h"
#include "frames/uprogresso.h"
#include "services/relogio.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace teste_tela_sintegra {

// Drives the SINTEGRA export screen over a folder of the test's own and checks both what the user
// is shown and the bytes written. SetUp stores one invoice and one transport document in March
// 2024, so a full file carries types 50, 54 and 70, and a transport-only file has 70 without 50.
// The clock, the folder and the access right must be in place before a screen is built. Each test
// also scripts its dialogs before that, since they are answered while the click or key press is
// still running.
class TelaSintegra : public FixtureSped {
protected:
    void SetUp() override
    {
        FixtureSped::SetUp();
        // The screen writes below this folder, and arquivo() looks for the result in the same
        // place.
        PastaServidor = pasta.path();
        // Removes the progress bar's closing wait from each run; TearDown puts the default back,
        // as the variable outlives the test.
        EsperaFechamentoBarraProgressoMs = 0;
        // The screen proposes the month of this day: 20/03/2024 gives 01/03/2024 to 31/03/2024,
        // the dates in arquivo()'s name.
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); });
        concederAcesso({QStringLiteral("Tfrmmov_sintegra")});
        Item a;
        nota(3, QDate(2024, 3, 4), QStringLiteral("Faturada"), 0, QStringLiteral("01"), 1, {a});
        // The WHERE names only the company, so this fits as long as the fixture holds a single
        // invoice. The ICMS agrees with its base: 17% of 100 is 17.
        executar(QStringLiteral("UPDATE NOTA SET CNPJ_CPF_CLIENTE = '12.345.678/0001-95', ESTADO_CLIENTE = 'SC', "
                                "NATUREZA_OPERACAO = '5101', BASE_ICMS = 100, VALOR_ICMS = 17, ALIQUOTA_ICMS = 17 "
                                "WHERE EMPRESA = :E"),
                 {{"E", EmpresaAtual}});
        // Issued inside the proposed month, this document is the source of the type 70 line.
        executar(QStringLiteral("INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, EMISSAO, STATUS, "
                                "NATUREZA_OPERACAO, TOTAL, BASE_ICMS, VALOR_ICMS, CNPJ_CPF_REMETENTE, ESTADO_REMETENTE) "
                                "VALUES (:E, 1, 1, :D, 'CTE Autorizada', '5353', 50, 50, 6, '12.345.678/0001-95', 'SC')"),
                 {{"E", EmpresaAtual}, {"D", QDateTime(QDate(2024, 3, 6), QTime(8, 0))}});
    }
    void TearDown() override
    {
        EsperaFechamentoBarraProgressoMs = EsperaFechamentoBarraProgressoPadrao;
        DefinirRelogioEstacao(nullptr);
        FixtureSped::TearDown();
    }
    // Spelled out here rather than asked of the screen, so the tests also pin the naming: both
    // dates and the company's name, joined by underscores. It is the path for the proposed month
    // only.
    QString arquivo() const
    {
        return QDir(pasta.filePath(QStringLiteral("SINTEGRA")))
            .filePath(QStringLiteral("Sintegra_01_03_2024_a_31_03_2024_Indústria_Açores_Ltda.txt"));
    }
    // A failed ASSERT leaves this helper but not the test that called it, so later failures in
    // that test may be mere consequences.
    void abrir(Tfrmmov_sintegra& tela)
    {
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        ASSERT_TRUE(tela.accessGranted());
    }
};

TEST_P(TelaSintegra, GeraPeloTecladoEFecha)
{
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    Tfrmmov_sintegra tela;
    abrir(tela);
    EXPECT_EQ(tela.edtdata_inicial->text(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela.edtdata_final->text(), QStringLiteral("31/03/2024"));
    ASSERT_EQ(QApplication::focusWidget(), tela.edtdata_inicial);
    // The inventory's number stays hidden until its box is ticked.
    EXPECT_FALSE(tela.edtnumero_inventario->isVisible());
    // Four Returns must lead from the first date to the button; a new stop on the way changes the
    // count. The focused widget is asked for again on every turn because each Return moves it.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), tela.btngerar);
    QTest::keyClick(tela.btngerar, Qt::Key_Space);
    // The key press returns only after the export has run, so the dialog can be counted at once.
    // ASSERT guards the access to shown()[0].
    ASSERT_EQ(dialogos.shown().size(), 1u);
    // The folder the file is in, not a drive of another system.
    EXPECT_TRUE(dialogos.shown()[0].text.startsWith(
        QStringLiteral("Exportação do Sintegra Concluída. O Sistema salvou o Arquivo na pasta \"") +
        QDir::toNativeSeparators(QFileInfo(arquivo()).absolutePath()) + QStringLiteral("\". Verifique...")))
        << dialogos.shown()[0].text.toStdString();
    EXPECT_EQ(tela.arquivoGerado(), arquivo());
    // Closing only hides the screen; the object lives until the test ends, so its members can
    // still be read.
    EXPECT_FALSE(tela.isVisible());
    const QByteArray b = testearquivos::ler(arquivo());
    const auto achados = validador::ValidarSintegra(b);
    EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
    // With the line end in front, the digits match only at the start of a record, not inside one.
    EXPECT_TRUE(b.contains("\r\n50") && b.contains("\r\n54") && b.contains("\r\n70")) << b.constData();
}

// F4 on a date opens the calendar on the typed day; the day chosen there replaces it.
TEST_P(TelaSintegra, CalendarioNaTeclaF4)
{
    testsupport::ScriptedDialogs dialogos;
    QDate mostrada;
    dialogos.onDialog([&mostrada](QDialog& d) {
        auto* calendario = d.findChild<QCalendarWidget*>(QStringLiteral("calendario"));
        // A dialog without the calendar is dismissed so the test does not hang; mostrada then
        // stays a null date and the first check below fails.
        if (!calendario)
            return static_cast<int>(QDialog::Rejected);
        // Read before the selection is changed, otherwise it would show the chosen day instead of
        // the one the dialog opened on.
        mostrada = calendario->selectedDate();
        // This day lies before the initial date: the screen accepts it here, and only the field
        // where F4 was pressed changes.
        calendario->setSelectedDate(QDate(2024, 2, 10));
        return static_cast<int>(QDialog::Accepted);
    });
    Tfrmmov_sintegra tela;
    abrir(tela);
    tela.edtdata_final->setFocus();
    QTest::keyClick(tela.edtdata_final, Qt::Key_F4);
    EXPECT_EQ(mostrada, QDate(2024, 3, 31));
    EXPECT_EQ(tela.edtdata_final->text(), QStringLiteral("10/02/2024"));
    EXPECT_EQ(tela.edtdata_inicial->text(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(QApplication::focusWidget(), tela.edtdata_final);
}

TEST_P(TelaSintegra, DatasENumeroDoInventarioRecusados)
{
    struct Caso {
        const char* inicial;
        const char* final_;
        bool inventario;
        const char* numero;
        const char* mensagem;
    };
    // Each row has one thing wrong, so the message tells which check stopped it: a day that does
    // not exist, a mask left blank, a ticked inventory without a number, and one with 0.
    const Caso casos[] = {
        {"31/02/2024", "31/03/2024", false, "", "Data Inicial não Informada ou Inválida. Verifique..."},
        {"01/03/2024", "  /  /    ", false, "", "Data Final não Informada ou Inválida. Verifique..."},
        {"01/03/2024", "31/03/2024", true, "", "Número do Inventário Inválido. Verifique..."},
        {"01/03/2024", "31/03/2024", true, "0", "Número do Inventário Inválido. Verifique..."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Script and screen are new for every row, so lastText() cannot come from the row before.
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        Tfrmmov_sintegra tela;
        abrir(tela);
        tela.edtdata_inicial->setText(QString::fromLatin1(c.inicial));
        tela.edtdata_final->setText(QString::fromLatin1(c.final_));
        tela.cblistar_inventario->setChecked(c.inventario);
        // setChecked does not emit clicked, so the handler is called by hand before the number is
        // filled in.
        tela.cblistar_inventarioClick();
        tela.edtnumero_inventario->setText(QString::fromLatin1(c.numero));
        // Transport only still has its inventory number checked.
        tela.cbgerar_cte->setChecked(true);
        tela.btngerarClick();
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(tela.isVisible());
        EXPECT_EQ(tela.edtdata_inicial->text(), QString::fromLatin1(c.inicial));
        // In the two inventory rows the dates are valid, so this is the very file a run would have
        // written.
        EXPECT_FALSE(QFileInfo::exists(arquivo()));
    }
}

TEST_P(TelaSintegra, SobreposicaoRecusadaGuardaOArquivo)
{
    // Nothing has been exported yet, so the test creates the folder itself before planting the
    // earlier file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(arquivo()).path()));
    testearquivos::escrever(arquivo(), "arquivo anterior\r\n");
    {
        testsupport::ScriptedDialogs dialogos;
        // Answers are used in order: No to the overwrite question, then OK to the notice of
        // cancellation.
        dialogos.answer(ui::Button::No).answerOk();
        Tfrmmov_sintegra tela;
        abrir(tela);
        tela.btngerarClick();
        ASSERT_EQ(dialogos.shown().size(), 2u);
        EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("O Sintegra do Perído Informado já foi Gerado na pasta \"") +
                                                QDir::toNativeSeparators(QFileInfo(arquivo()).absolutePath()) +
                                                QStringLiteral("\". Desejas Sobrepor o Arquivo ?"));
        EXPECT_EQ(dialogos.shown()[1].text, QStringLiteral("Exportação do Sintegra Cancelada pelo Usuário..."));
        EXPECT_TRUE(tela.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), tela.edtdata_inicial);
        EXPECT_EQ(testearquivos::ler(arquivo()), QByteArray("arquivo anterior\r\n"));
    }
    // Yes: the transport-only file takes its place.
    testsupport::ScriptedDialogs dialogos;
    // Yes to overwriting, then OK to the completion message.
    dialogos.answer(ui::Button::Yes).answerOk();
    Tfrmmov_sintegra tela;
    abrir(tela);
    tela.cbgerar_cte->setChecked(true);
    tela.btngerarClick();
    const QByteArray b = testearquivos::ler(arquivo());
    EXPECT_TRUE(validador::ValidarSintegra(b).empty()) << b.constData();
    // Four line ends: the header records 10 and 11, one 70 for the single transport document, and
    // the closing 90.
    EXPECT_EQ(b.count("\r\n"), 4);
    EXPECT_TRUE(b.contains("\r\n70") && !b.contains("\r\n50")) << b.constData();
}

// Stays inside the namespace, where the fixture's unqualified name can be found.
KELMARIS_ON_BOTH_ENGINES(TelaSintegra);

} // namespace teste_tela_sintegra
