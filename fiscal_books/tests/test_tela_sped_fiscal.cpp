// The SPED Fiscal screen driven by keyboard: the month's file generated,
// packed into a ZIP and handed to the mail program (a recording stand-in);
// the archive's file passes the layout validator. A period spanning two
// months is refused before anything is written.
#include "fiscal_books/tests/fixture_sped.h"
#include "fiscal_books/umov_sped_fiscal.h"
#include "platform/mail/desktop_mail.h"
#include "services/relogio.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>

namespace {

QByteArray primeiroDoZip(const QString& arquivo, QString* nome)
{
    QByteArray dados;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    const QByteArray caminho = QFile::encodeName(arquivo);
    archive_entry* e = nullptr;
    if (archive_read_open_filename(a, caminho.constData(), 10240) == ARCHIVE_OK &&
        archive_read_next_header(a, &e) == ARCHIVE_OK) {
        *nome = QString::fromUtf8(archive_entry_pathname_utf8(e));
        char bloco[8192];
        la_ssize_t n = 0;
        while ((n = archive_read_data(a, bloco, sizeof bloco)) > 0)
            dados.append(bloco, static_cast<int>(n));
    }
    archive_read_free(a);
    return dados;
}

class TelaSpedFiscal : public FixtureSped {
protected:
    void SetUp() override
    {
        FixtureSped::SetUp();
        PastaServidor = pasta.path();
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 4, 20), QTime(9, 0)); });
        concederAcesso({QStringLiteral("Tfrmmov_sped_fiscal")});
        registro_ = pasta.filePath(QStringLiteral("email.txt"));
        const QString stub = pasta.filePath(QStringLiteral("email.sh"));
        testearquivos::escrever(stub, ("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + registro_ + "'\n").toUtf8(), true);
        mail::setDesktopMailProgram(stub);
    }
    void TearDown() override
    {
        mail::setDesktopMailProgram(QString());
        DefinirRelogioEstacao(nullptr);
        FixtureSped::TearDown();
    }
    QString registro_;
};

TEST_P(TelaSpedFiscal, GeraCompactaEEnviaPeloTeclado)
{
    Item a;
    nota(1, QDate(2024, 3, 5), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, {a});
    nota(2, QDate(2024, 3, 6), QStringLiteral("NFE Cancelada"), 0, QStringLiteral("55"), 2, {a});

    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk().answer(ui::Button::Yes);
    Tfrmmov_sped_fiscal tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    ASSERT_TRUE(tela.accessGranted());
    EXPECT_EQ(tela.edtdata_inicial->text(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela.edtdata_final->text(), QStringLiteral("31/03/2024"));
    QWidget* foco = QApplication::focusWidget();
    ASSERT_EQ(foco, tela.edtdata_inicial);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), tela.cblistar_itens_nfe);
    QTest::keyClick(tela.cblistar_itens_nfe, Qt::Key_Space);
    QTest::keyClick(tela.cblistar_itens_nfe, Qt::Key_Return);
    QTest::keyClick(tela.cbcompactar, Qt::Key_Space);
    QTest::keyClick(tela.cbcompactar, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), tela.btngerar);
    QTest::keyClick(tela.btngerar, Qt::Key_Space);

    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_TRUE(dialogos.shown()[0].text.startsWith(QStringLiteral("Geração do SPED FISCAL Concluída. Verifique...\r\rDiretório ==>  ")));
    EXPECT_EQ(dialogos.shown()[1].text, QStringLiteral("Desejas Enviar o SPED FISCAL por E-mail ?"));
    const QString txt = QDir(pasta.filePath(QStringLiteral("SPED_FISCAL"))).filePath(QStringLiteral("SPED_FISCAL_01_03_2024_a_31_03_2024.txt"));
    EXPECT_EQ(tela.arquivoGerado(), txt);
    const QString zip = QDir(pasta.filePath(QStringLiteral("SPED_FISCAL"))).filePath(QStringLiteral("SPED_FISCAL_01_03_2024_a_31_03_2024.zip"));
    ASSERT_TRUE(testearquivos::aguardarArquivo(registro_));
    const QString enviado = QString::fromUtf8(testearquivos::ler(registro_));
    EXPECT_TRUE(enviado.contains(QStringLiteral("contador@escritorio.com.br"))) << enviado.toStdString();
    EXPECT_TRUE(enviado.contains(zip)) << enviado.toStdString();
    EXPECT_TRUE(enviado.contains(QStringLiteral("SPED FISCAL")));

    QString nome;
    const QByteArray conteudo = primeiroDoZip(zip, &nome);
    EXPECT_EQ(nome, QStringLiteral("SPED_FISCAL_01_03_2024_a_31_03_2024.txt"));
    EXPECT_EQ(conteudo, testearquivos::ler(txt));
    EXPECT_TRUE(conteudo.contains("|C170|1|10|"));
    const auto achados = validador::ValidarEfdIcmsIpi(conteudo);
    EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
}

TEST_P(TelaSpedFiscal, PeriodoDeDoisMesesRecusado)
{
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    Tfrmmov_sped_fiscal tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    telasteste::digitar(tela.edtdata_final, QStringLiteral("30042024"));
    tela.btngerarClick();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O período do SPED FISCAL deve estar dentro de um único mês. Verifique..."));
    EXPECT_FALSE(QDir(pasta.filePath(QStringLiteral("SPED_FISCAL"))).exists());
    EXPECT_TRUE(tela.arquivoGerado().isEmpty());
}

KELMARIS_ON_BOTH_ENGINES(TelaSpedFiscal);

} // namespace
