// The SPED Fiscal screen driven by keyboard: the month's file generated,
// packed into a ZIP and handed to the mail program (a recording stand-in);
// the archive's file passes the layout validator. From end to end: invoices
// saved as the invoice screen saves them, handed to the electronic-document
// stand-in (authorised, later cancelled in its management window, or only
// generated), reach that file with the keys and statuses it wrote. A period
// spanning two months is refused before anything is written.
#include "fiscal_books/tests/fixture_sped.h"
#include "fiscal_books/tests/nota_como_usuario.h"
#include "fiscal_books/umov_sped_fiscal.h"
#include "invoice/impressao_nota.h"
#include "platform/mail/desktop_mail.h"
#include "services/programas_companheiros.h"
#include "services/relogio.h"
#include "tests/support/companheiro_teste.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <algorithm>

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
        PastaProgramasCompanheiros.clear();
        DefinirRelogioEstacao(nullptr);
        FixtureSped::TearDown();
    }
    // "Gerar" by keyboard over the month the screen proposes, NF-e items
    // listed, packed into a ZIP and mailed; the file inside the ZIP sent,
    // checked by the layout validator.
    void gerarPeloTeclado(QByteArray* conteudo)
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk().answer(ui::Button::Yes);
        Tfrmmov_sped_fiscal tela;
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        ASSERT_TRUE(tela.accessGranted());
        EXPECT_EQ(tela.edtdata_inicial->text(), QStringLiteral("01/03/2024"));
        EXPECT_EQ(tela.edtdata_final->text(), QStringLiteral("31/03/2024"));
        ASSERT_EQ(QApplication::focusWidget(), tela.edtdata_inicial);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), tela.cblistar_itens_nfe);
        QTest::keyClick(tela.cblistar_itens_nfe, Qt::Key_Space);
        QTest::keyClick(tela.cblistar_itens_nfe, Qt::Key_Return);
        QTest::keyClick(tela.cbcompactar, Qt::Key_Space);
        QTest::keyClick(tela.cbcompactar, Qt::Key_Return);
        // The inventory's number and motive stay out of the way until its box is ticked.
        ASSERT_EQ(QApplication::focusWidget(), tela.cblistar_inventario);
        QTest::keyClick(tela.cblistar_inventario, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), tela.cbutiliza_bloco_k);
        QTest::keyClick(tela.cbutiliza_bloco_k, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), tela.btngerar);
        {
            // The company's books for the tax authority: the user's alone.
            testearquivos::UmaskComum umask;
            QTest::keyClick(tela.btngerar, Qt::Key_Space);
        }

        ASSERT_EQ(dialogos.shown().size(), 2u) << dialogos.lastText().toStdString();
        conclusao_ = dialogos.shown()[0].text;
        EXPECT_TRUE(conclusao_.startsWith(QStringLiteral("Geração do SPED FISCAL Concluída. Verifique...\r\rDiretório ==>  ")));
        EXPECT_EQ(dialogos.shown()[1].text, QStringLiteral("Desejas Enviar o SPED FISCAL por E-mail ?"));
        // The company's own folder: another company's file of the period never replaces it.
        const QDir saida(pasta.filePath(QStringLiteral("SPED_FISCAL/Empresa_%1").arg(EmpresaAtual, 3, 10, QLatin1Char('0'))));
        const QString txt = saida.filePath(QStringLiteral("SPED_FISCAL_01_03_2024_a_31_03_2024.txt"));
        EXPECT_EQ(tela.arquivoGerado(), txt);
        const QString zip = saida.filePath(QStringLiteral("SPED_FISCAL_01_03_2024_a_31_03_2024.zip"));
        for (const QString& arquivo : {txt, zip})
            EXPECT_EQ(testearquivos::modo(arquivo), QStringLiteral("0600")) << arquivo.toStdString();
        ASSERT_TRUE(testearquivos::aguardarArquivo(registro_));
        const QString enviado = QString::fromUtf8(testearquivos::ler(registro_));
        EXPECT_TRUE(enviado.contains(QStringLiteral("contador@escritorio.com.br"))) << enviado.toStdString();
        EXPECT_TRUE(enviado.contains(zip)) << enviado.toStdString();
        EXPECT_TRUE(enviado.contains(QStringLiteral("SPED FISCAL")));

        QString nome;
        *conteudo = primeiroDoZip(zip, &nome);
        EXPECT_EQ(nome, QStringLiteral("SPED_FISCAL_01_03_2024_a_31_03_2024.txt"));
        EXPECT_EQ(*conteudo, testearquivos::ler(txt));
        const auto achados = validador::ValidarEfdIcmsIpi(*conteudo);
        EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
    }
    QString registro_;
    QString conclusao_;
};

TEST_P(TelaSpedFiscal, GeraCompactaEEnviaPeloTeclado)
{
    Item a;
    nota(1, QDate(2024, 3, 5), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, {a});
    nota(2, QDate(2024, 3, 6), QStringLiteral("NFE Cancelada"), 0, QStringLiteral("55"), 2, {a});
    QByteArray conteudo;
    gerarPeloTeclado(&conteudo);
    EXPECT_TRUE(conteudo.contains("|C170|1|10|"));

    // A month with ICMS debits whose block E carries no assessment: the
    // authority's validator refuses such a file as it is sent, so the
    // completion message says so and where it must be completed.
    EXPECT_TRUE(conteudo.contains("|E001|1|\r\n|E990|2|"));
    EXPECT_FALSE(conteudo.contains("|E110|"));
    const auto final_ = validador::ValidarEfdIcmsIpi(conteudo, validador::ModoValidacao::ArquivoFinal);
    EXPECT_TRUE(std::any_of(final_.begin(), final_.end(), [](const validador::Achado& a) { return a.registro == "E001"; }))
        << validador::DescreverAchados(final_).toStdString();
    EXPECT_TRUE(conclusao_.contains(QStringLiteral(
        "ATENÇÃO: o bloco E deste arquivo não traz a apuração do ICMS (registros E100 e E110), que o sistema não "
        "calcula. O validador do SPED Fiscal recusa o arquivo sem ela: complete a apuração do ICMS do período no "
        "programa validador antes de transmitir o arquivo.")))
        << conclusao_.toStdString();
}

// The completion message names the missing assessment only while block E
// lacks it.
TEST(MensagemSpedFiscal, AvisoDoBlocoESoSemApuracao)
{
    ResultadoSpedFiscal r;
    r.arquivo = QStringLiteral("/dados/SPED_FISCAL/SPED_FISCAL_01_03_2024_a_31_03_2024.txt");
    const QString inicio = QStringLiteral("Geração do SPED FISCAL Concluída. Verifique...\r\rDiretório ==>  ") +
                           QDir::toNativeSeparators(r.arquivo);
    EXPECT_TRUE(MensagemConclusaoSpedFiscal(r).startsWith(inicio + QStringLiteral("\r\rATENÇÃO: o bloco E")));
    r.apuracaoIcms = true;
    EXPECT_EQ(MensagemConclusaoSpedFiscal(r), inicio);
}

// Saved as the invoice screen saves it, then handed by "Gerar XML" to the
// electronic-document stand-in. Returns the invoice's number (0: failed).
int salvarNotaPeloCaminhoDoUsuario(const db::Database& banco, int empresa, int cliente,
                                   const std::vector<std::pair<int, double>>& itens)
{
    std::vector<ItemDigitadoNota> digitados;
    for (const auto& [produto, valor] : itens)
        digitados.push_back({produto, 2, valor});
    QString pergunta;
    const int numero = SalvarNotaComoUsuario(banco, empresa, cliente, digitados, true, &pergunta);
    if (numero > 0)
        EXPECT_EQ(pergunta.toStdString(), "Deseja gerar o arquivo XML da NF-e?");
    return numero;
}

TEST_P(TelaSpedFiscal, NotasGravadasEAutorizadasPeloCompanheiroChegamAoArquivo)
{
    CompanheiroTeste companheiro(QStringLiteral(COMPANHEIRO_DOCUMENTOS), engine());
    PastaProgramasCompanheiros = companheiro.pasta.path();
    for (const char* sql : kCadastrosNotaComoUsuario)
        executar(QString::fromUtf8(sql), {{"E", EmpresaAtual}});
    // The stand-in ends on its own; each hand-over is waited for before the next.
    const auto aguardarStatus = [&](int numero, const QString& esperado) {
        QString status;
        for (int i = 0; i < 200; ++i) {
            status = ler(QStringLiteral("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N"),
                         {{"E", EmpresaAtual}, {"N", numero}});
            if (status == esperado)
                break;
            QThread::msleep(100);
        }
        EXPECT_EQ(status.toStdString(), esperado.toStdString()) << "nota " << numero;
    };

    companheiro.escrever(QStringLiteral("NFe.autorizar"), QString());
    const int autorizada = salvarNotaPeloCaminhoDoUsuario(banco, EmpresaAtual, 1, {{10, 50}, {30, 12.5}});
    ASSERT_GT(autorizada, 0);
    aguardarStatus(autorizada, QStringLiteral("NFE Autorizada"));
    const int cancelada = salvarNotaPeloCaminhoDoUsuario(banco, EmpresaAtual, 2, {{20, 30}});
    ASSERT_GT(cancelada, 0);
    aguardarStatus(cancelada, QStringLiteral("NFE Autorizada"));
    QFile::remove(companheiro.pasta.filePath(QStringLiteral("NFe.autorizar")));
    const int gerada = salvarNotaPeloCaminhoDoUsuario(banco, EmpresaAtual, 1, {{10, 7}});
    ASSERT_GT(gerada, 0);
    aguardarStatus(gerada, QStringLiteral("NFE Gerada"));
    // Cancelled later in the stand-in's management window.
    companheiro.escrever(QStringLiteral("NFe.cancelar"), QStringLiteral("1 %1\n").arg(cancelada));
    ASSERT_TRUE(ExecutarNFe(QStringLiteral("Gerenciar_NFE")));
    aguardarStatus(cancelada, QStringLiteral("NFE Cancelada"));
    if (HasFailure())
        return;

    QByteArray conteudo;
    gerarPeloTeclado(&conteudo);
    const auto chave = [&](int numero) {
        return ler(QStringLiteral("SELECT IDENTIFICACAO_XML FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N"),
                   {{"E", EmpresaAtual}, {"N", numero}}).left(44);
    };
    const QString chaveAutorizada = chave(autorizada), chaveCancelada = chave(cancelada);
    EXPECT_TRUE(ChaveAcessoNfeValida(chaveAutorizada)) << chaveAutorizada.toStdString();
    EXPECT_TRUE(conteudo.contains(QStringLiteral("|C100|1|0|1001|55|00|1|%1|%2|12032024|")
                                      .arg(autorizada).arg(chaveAutorizada).toLatin1()))
        << conteudo.toStdString();
    EXPECT_TRUE(conteudo.contains(QStringLiteral("|C100|1|0||55|02|1|%1|%2||||")
                                      .arg(cancelada).arg(chaveCancelada).toLatin1()));
    EXPECT_FALSE(conteudo.contains(QStringLiteral("|55|00|1|%1|").arg(gerada).toLatin1()));
    // The authorised invoice's two items, each under its own product.
    EXPECT_TRUE(conteudo.contains("|C170|1|10|"));
    EXPECT_TRUE(conteudo.contains("|C170|2|30|"));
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

// Block K asked for a month no inventory covers: its notice, then the file,
// whose block K passes the layout without stock lines.
TEST_P(TelaSpedFiscal, BlocoKSemInventarioAvisaEGera)
{
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk().answerOk().answer(ui::Button::No);
    Tfrmmov_sped_fiscal tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    tela.cbutiliza_bloco_k->setChecked(true);
    tela.btngerarClick();
    ASSERT_EQ(dialogos.shown().size(), 3u) << dialogos.lastText().toStdString();
    EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("Bloco K - O Inventário não foi gerado. Verifique..."));
    EXPECT_TRUE(dialogos.shown()[1].text.startsWith(QStringLiteral("Geração do SPED FISCAL Concluída. Verifique...")));
    EXPECT_EQ(dialogos.shown()[2].text, QStringLiteral("Desejas Enviar o SPED FISCAL por E-mail ?"));
    const QByteArray conteudo = testearquivos::ler(pasta.filePath(QStringLiteral("SPED_FISCAL/Empresa_%1/SPED_FISCAL_01_03_2024_a_31_03_2024.txt").arg(EmpresaAtual, 3, 10, QLatin1Char('0'))));
    EXPECT_TRUE(conteudo.contains("|K001|0|\r\n|K010|2|\r\n|K100|01032024|31032024|\r\n|K990|4|\r\n")) << conteudo.toStdString();
    const auto achados = validador::ValidarEfdIcmsIpi(conteudo);
    EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
}

KELMARIS_ON_BOTH_ENGINES(TelaSpedFiscal);

} // namespace
