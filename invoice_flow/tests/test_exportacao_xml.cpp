// The XML export of a period: folder names, the status folders the files go
// to, the ZIP archive read back, missing and unusable names, a second run
// over the same period, a folder that cannot be made, and the screen's
// defaults and checks.
#include "invoice_flow/exportacao_xml.h"
#include "invoice_flow/umov_exportacao_nfe.h"
#include "services/programas_companheiros.h"
#include "services/relogio.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <map>

namespace {

TEST(ExportacaoXmlNomes, CompanyAndPeriodFolders)
{
    EXPECT_EQ(NomePeriodoExportacaoXml(QDate(2024, 3, 1), QDate(2024, 3, 31)), QStringLiteral("01_03_2024_a_31_03_2024"));
    EXPECT_EQ(PastaEmpresaExportacaoXml(QStringLiteral("/srv/exportar"), 7),
              QStringLiteral("/srv/exportar/Arquivo_XML_NFe/Empresa_7"));
    const struct {
        const char* nome;
        bool seguro;
    } casos[] = {{"35240312345678000199550010000000011000000010-nfe.xml", true},
                 {"", false},
                 {"../segredo", false},
                 {"a/b.xml", false},
                 {"a\\b.xml", false},
                 {"..", false},
                 {"nota..xml", false}};
    for (const auto& c : casos)
        EXPECT_EQ(NomeArquivoXmlSeguro(QString::fromUtf8(c.nome)), c.seguro) << c.nome;
}

// Names and contents of the archive's files (folders end in "/", no content).
std::map<QString, QByteArray> lerZip(const QString& arquivo)
{
    std::map<QString, QByteArray> itens;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    const QByteArray nome = QFile::encodeName(arquivo);
    if (archive_read_open_filename(a, nome.constData(), 10240) != ARCHIVE_OK) {
        archive_read_free(a);
        ADD_FAILURE() << "archive not readable: " << arquivo.toStdString();
        return itens;
    }
    archive_entry* e = nullptr;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
        QByteArray dados;
        char bloco[4096];
        la_ssize_t n = 0;
        while ((n = archive_read_data(a, bloco, sizeof bloco)) > 0)
            dados.append(bloco, static_cast<int>(n));
        itens[QString::fromUtf8(archive_entry_pathname_utf8(e))] = dados;
    }
    archive_read_free(a);
    return itens;
}

class ExportacaoXmlBanco : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        ASSERT_TRUE(servidor.isValid() && destino.isValid());
        PastaServidor = servidor.path();
        ParsisEmpresaAtual().definir(parsis::Coluna::ENDERECO_SALVAR_XML_NFE, servidor.filePath(QStringLiteral("log_nfe")));
    }

    // A key of March 2024 ending in the number.
    static QString chave(int numero)
    {
        return QStringLiteral("3524031234567800019955001") + QString::number(numero).rightJustified(19, QLatin1Char('0'));
    }
    void nota(int numero, const char* emissao, const char* status, const QString& identificacao, bool comArquivo)
    {
        executar(QStringLiteral("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, EMISSAO, STATUS, IDENTIFICACAO_XML) "
                                "VALUES (:E, 1, :N, :D, :S, :X)"),
                 {{"E", EmpresaAtual}, {"N", numero}, {"D", QString::fromLatin1(emissao)},
                  {"S", QString::fromUtf8(status)}, {"X", identificacao}});
        if (comArquivo)
            testearquivos::escrever(ObterArquivoXmlNFe(identificacao), "nfe " + identificacao.toUtf8());
    }
    QString periodo() const
    {
        return PastaEmpresaExportacaoXml(destino.path(), EmpresaAtual) + QStringLiteral("/01_03_2024_a_31_03_2024");
    }
    ResultadoExportacaoXml exportar(TipoExportacaoXml tipo, StatusExportacaoNFe status)
    {
        OpcoesExportacaoXml o;
        o.inicial = QDate(2024, 3, 1);
        o.final_ = QDate(2024, 3, 31);
        o.tipo = tipo;
        o.status = status;
        o.pastaDestino = destino.path();
        int lidos = 0;
        ResultadoExportacaoXml r = ExportarArquivosXml(banco, o, [&lidos] { ++lidos; });
        EXPECT_EQ(lidos, r.selecionados);
        return r;
    }

    QTemporaryDir servidor;
    QTemporaryDir destino;
};

TEST_P(ExportacaoXmlBanco, PeriodSortedByStatusAndPacked)
{
    nota(1, "2024-03-01 08:00:00", "NFE Autorizada", chave(1), true);
    nota(2, "2024-03-31 22:15:00", "Cancelada", chave(2), true); // the final day taken whole
    nota(3, "2024-03-10 10:00:00", "NFE Inutilizada", chave(3), false);
    nota(4, "2024-03-11 10:00:00", "NFE Denegada", chave(4), true);
    nota(5, "2024-04-01 00:00:00", "NFE Autorizada", chave(5), true); // outside the period
    nota(6, "2024-03-12 10:00:00", "Pendente", chave(6), true);       // not an exported status
    nota(7, "2024-03-13 10:00:00", "NFE Autorizada", QStringLiteral("../../fora"), false);
    testearquivos::escrever(servidor.filePath(QStringLiteral("fora-nfe.xml")), "fora");
    // Correction letters: one filed by the companion, one left in its log folder, one pending.
    executar(QStringLiteral("INSERT INTO IT_NOTA_CARTA_CORRECAO (EMPRESA, SERIE, NUMERO, SEQ, EMISSAO, IDENTIFICACAO_XML, "
                            "STATUS) VALUES (:E, 1, 1, 1, '2024-03-05 09:00:00', :X, 'CCE Autorizada')"),
             {{"E", EmpresaAtual}, {"X", chave(1)}});
    testearquivos::escrever(ObterArquivoXmlCCe(1, chave(1), QDate(2024, 3, 5)), "cce 1");
    executar(QStringLiteral("INSERT INTO IT_NOTA_CARTA_CORRECAO (EMPRESA, SERIE, NUMERO, SEQ, EMISSAO, IDENTIFICACAO_XML, "
                            "STATUS) VALUES (:E, 1, 4, 1, '2024-03-06 09:00:00', 'LOG4', 'CCE Autorizada')"),
             {{"E", EmpresaAtual}});
    testearquivos::escrever(servidor.filePath(QStringLiteral("log_nfe/Logs/LOG4.xml")), "log 4");
    executar(QStringLiteral("INSERT INTO IT_NOTA_CARTA_CORRECAO (EMPRESA, SERIE, NUMERO, SEQ, EMISSAO, IDENTIFICACAO_XML, "
                            "STATUS) VALUES (:E, 1, 4, 2, '2024-03-07 09:00:00', 'PEND', 'Pendente')"),
             {{"E", EmpresaAtual}});
    // A CT-e and its letter.
    executar(QStringLiteral("INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, EMISSAO, STATUS, "
                            "IDENTIFICACAO_ARQUIVO_XML_CTE) VALUES (:E, 1, 1, '2024-03-20 10:00:00', 'CTE Cancelada', "
                            "'CTE1-cte.xml')"),
             {{"E", EmpresaAtual}});
    testearquivos::escrever(servidor.filePath(QStringLiteral("CT-e/CTE1-cte.xml")), "cte 1");
    executar(QStringLiteral("INSERT INTO CARTA_CORRECAO_CTE (EMPRESA, SERIE, NUMERO, SEQ, EMISSAO, IDENTIFICACAO_XML, "
                            "STATUS) VALUES (:E, 1, 1, 1, '2024-03-21 10:00:00', 'CCECTE1', 'CCE Autorizada')"),
             {{"E", EmpresaAtual}});
    testearquivos::escrever(servidor.filePath(QStringLiteral("CT-e/CCECTE1-procEventoCTe.xml")), "cce cte 1");

    ResultadoExportacaoXml r = exportar(TipoExportacaoXml::Todos, StatusExportacaoNFe::Todas);
    ASSERT_EQ(r.situacao, ResultadoExportacaoXml::Situacao::Gerado) << r.erro.toStdString();
    EXPECT_EQ(r.pastaPeriodo, periodo());
    EXPECT_EQ(r.arquivo, periodo() + QStringLiteral(".zip"));
    EXPECT_EQ(r.selecionados, 9); // invoices 1, 2, 3, 4, 7; two letters; the CT-e and its letter
    EXPECT_EQ(r.encontrados, 7);
    EXPECT_EQ(r.ausentes, 2); // invoice 3 without its file, invoice 7 with an unusable name
    // The archive and the copies, readable by the person who exported them alone.
    for (const QString& caminho : {r.arquivo, periodo() + QStringLiteral("/NFe-CC/LOG4.xml")})
        EXPECT_EQ(QFileInfo(caminho).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner)
            << caminho.toStdString();

    const auto zip = lerZip(r.arquivo);
    const std::map<QString, QByteArray> arquivosEsperados = {
        {QStringLiteral("NFe/Autorizada/") + chave(1) + QStringLiteral("-nfe.xml"), "nfe " + chave(1).toUtf8()},
        {QStringLiteral("NFe/Cancelada/") + chave(2) + QStringLiteral("-nfe.xml"), "nfe " + chave(2).toUtf8()},
        {QStringLiteral("NFe/Denegada/") + chave(4) + QStringLiteral("-nfe.xml"), "nfe " + chave(4).toUtf8()},
        {QStringLiteral("NFe-CC/") + chave(1) + QStringLiteral(".xml"), "cce 1"},
        {QStringLiteral("NFe-CC/LOG4.xml"), "log 4"},
        {QStringLiteral("CTe/Cancelada/CTE1-cte.xml"), "cte 1"},
        {QStringLiteral("CTe-CC/CCECTE1-procEventoCTe.xml"), "cce cte 1"},
    };
    std::map<QString, QByteArray> arquivos;
    QStringList pastas;
    for (const auto& [nome, dados] : zip)
        if (nome.endsWith(QLatin1Char('/')))
            pastas << nome;
        else
            arquivos[nome] = dados;
    EXPECT_EQ(arquivos, arquivosEsperados);
    // The whole tree, empty folders too, relative to the period folder.
    EXPECT_EQ(pastas.size(), 11);
    EXPECT_TRUE(pastas.contains(QStringLiteral("NFe/Inutilizada/")));
    EXPECT_TRUE(pastas.contains(QStringLiteral("CTe/Autorizada/")));

    // A second run over the period: the folder made afresh, nothing of the first run left.
    r = exportar(TipoExportacaoXml::NFe, StatusExportacaoNFe::Denegadas);
    ASSERT_EQ(r.situacao, ResultadoExportacaoXml::Situacao::Gerado);
    EXPECT_EQ(r.selecionados, 1);
    EXPECT_FALSE(QFile::exists(periodo() + QStringLiteral("/NFe/Autorizada/") + chave(1) + QStringLiteral("-nfe.xml")));
    QStringList nomes;
    for (const auto& [nome, dados] : lerZip(r.arquivo))
        if (!nome.endsWith(QLatin1Char('/')))
            nomes << nome;
    EXPECT_EQ(nomes, QStringList{QStringLiteral("NFe/Denegada/") + chave(4) + QStringLiteral("-nfe.xml")});

    // The CT-e alone: no NF-e file, no NF-e letter.
    r = exportar(TipoExportacaoXml::CTe, StatusExportacaoNFe::Todas);
    ASSERT_EQ(r.situacao, ResultadoExportacaoXml::Situacao::Gerado);
    EXPECT_EQ(r.encontrados, 2);

    // Only missing files: nothing packed, and the older archive is gone.
    ASSERT_TRUE(QFile::remove(ObterArquivoXmlNFe(chave(2))));
    r = exportar(TipoExportacaoXml::NFe, StatusExportacaoNFe::CanceladasInutilizadas);
    EXPECT_EQ(r.situacao, ResultadoExportacaoXml::Situacao::Nenhum);
    EXPECT_EQ(r.selecionados, 2);
    EXPECT_EQ(r.encontrados, 0);
    EXPECT_FALSE(QFile::exists(periodo() + QStringLiteral(".zip")));
}

TEST_P(ExportacaoXmlBanco, EmptyPeriodAndUnwritableFolder)
{
    ResultadoExportacaoXml r = exportar(TipoExportacaoXml::Todos, StatusExportacaoNFe::Todas);
    EXPECT_EQ(r.situacao, ResultadoExportacaoXml::Situacao::Nenhum);
    EXPECT_EQ(r.selecionados, 0);
    // The folders stay made.
    EXPECT_TRUE(QDir(periodo() + QStringLiteral("/CTe-CC")).exists());

    // The chosen "folder" is a file: no folder can be made below it.
    const QString arquivo = destino.filePath(QStringLiteral("arquivo.txt"));
    testearquivos::escrever(arquivo, "x");
    OpcoesExportacaoXml o;
    o.inicial = QDate(2024, 3, 1);
    o.final_ = QDate(2024, 3, 31);
    o.pastaDestino = arquivo;
    r = ExportarArquivosXml(banco, o);
    EXPECT_EQ(r.situacao, ResultadoExportacaoXml::Situacao::ErroPasta);
    EXPECT_EQ(r.pastaComErro, PastaEmpresaExportacaoXml(arquivo, EmpresaAtual));
    EXPECT_TRUE(MensagemPastaExportacaoXml(r.pastaComErro).startsWith(
        QStringLiteral("O Sistema não Conseguiu Criar a Pasta \" ") + r.pastaComErro + QStringLiteral(" \"")));
}

// A file found but not copied is counted as such, with its reason, never as
// a file not found.
TEST_P(ExportacaoXmlBanco, AFileThatCannotBeCopiedIsNotCountedMissing)
{
    nota(1, "2024-03-01 08:00:00", "NFE Autorizada", chave(1), true);
    nota(2, "2024-03-02 08:00:00", "NFE Autorizada", chave(2), true);
    nota(3, "2024-03-03 08:00:00", "NFE Autorizada", chave(3), false);
    OpcoesExportacaoXml o;
    o.inicial = QDate(2024, 3, 1);
    o.final_ = QDate(2024, 3, 31);
    o.pastaDestino = destino.path();
    // Once the period folder is made, the copy of invoice 1 meets a folder of its name.
    bool ocupado = false;
    const ResultadoExportacaoXml r = ExportarArquivosXml(banco, o, [&] {
        if (!ocupado)
            ocupado = QDir().mkpath(periodo() + QStringLiteral("/NFe/Autorizada/") + chave(1) + QStringLiteral("-nfe.xml"));
    });
    ASSERT_TRUE(ocupado);
    ASSERT_EQ(r.situacao, ResultadoExportacaoXml::Situacao::Gerado) << r.erro.toStdString();
    EXPECT_EQ(r.selecionados, 3);
    EXPECT_EQ(r.encontrados, 1);
    EXPECT_EQ(r.ausentes, 1);
    EXPECT_EQ(r.naoCopiados, 1);
    EXPECT_TRUE(r.erroCopia.endsWith(ObterArquivoXmlNFe(chave(1)))) << r.erroCopia.toStdString();
}

// The screen opens on the current month and every type; the NF-e status
// choice counts only for NF-e; a bad period stops "Gerar" before any folder
// is asked for, with the cursor on the date to mend.
TEST_P(ExportacaoXmlBanco, ScreenDefaultsStatusChoiceAndDateChecks)
{
    testsupport::ScriptedDialogs dialogos;
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 2, 10), QTime(9, 0)); });
    Tfrmmov_exportacao_nfe t;
    t.show();
    EXPECT_EQ(t.edtdata_inicial->text(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(t.edtdata_final->text(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(t.tipos->checkedId(), 0);
    EXPECT_EQ(t.status->checkedId(), 0);
    EXPECT_FALSE(t.rgstatus_nfe->isEnabled());
    t.tipos->button(1)->click();
    EXPECT_TRUE(t.rgstatus_nfe->isEnabled());
    t.status->button(3)->setChecked(true);
    t.tipos->button(2)->click();
    EXPECT_FALSE(t.rgstatus_nfe->isEnabled());
    EXPECT_EQ(t.status->checkedId(), 0) << "back to Todas";
    t.tipos->button(1)->click();
    t.status->button(3)->setChecked(true);
    t.btnlimparClick();
    EXPECT_EQ(t.tipos->checkedId(), 0);
    EXPECT_EQ(t.status->checkedId(), 0);
    EXPECT_FALSE(t.rgstatus_nfe->isEnabled());

    struct Caso {
        const char *inicial, *final_, *mensagem;
        bool focoInicial;
    };
    const Caso casos[] = {
        {"", "29/02/2024", "Data Inicial não Informado ou Inválido. Verifique...", true},
        {"31/02/2024", "29/02/2024", "Data Inicial não Informado ou Inválido. Verifique...", true},
        {"01/02/2024", "  /  /    ", "Data Final não Informado ou Inválido. Verifique...", false},
        {"10/02/2024", "09/02/2024", "A Data Inicial não pode ser Maior que a Data Final. Verifique...", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.inicial) + " " + c.final_);
        t.edtdata_inicial->setText(QString::fromLatin1(c.inicial));
        t.edtdata_final->setText(QString::fromLatin1(c.final_));
        t.btnsair->setFocus();
        dialogos.answerOk();
        t.btngerarClick();
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(t.focusWidget(), c.focoInicial ? t.edtdata_inicial : t.edtdata_final);
    }
    DefinirRelogioEstacao(nullptr);
}

KELMARIS_ON_BOTH_ENGINES(ExportacaoXmlBanco);

// The folder chosen is kept in the station's INI for the next export; an INI
// the station may not replace (a link an installer left) is told, and the
// export goes on.
TEST(PastaExportacaoXml, AFolderThatCannotBeKeptIsTold)
{
    QTemporaryDir pasta;
    const QString ini = QDir(pasta.path()).filePath(QStringLiteral("kelmaris.ini"));
    struct Caso {
        const char* nome;
        bool link;
        const char* mensagem; // nullptr: kept, nothing said
    };
    for (const Caso& c : {Caso{"a file of the station's own", false, nullptr},
                          Caso{"a link", true, "A pasta escolhida não pôde ser guardada nesta estação: "}}) {
        SCOPED_TRACE(c.nome);
        QFile::remove(ini);
        const QString alvo = QDir(pasta.path()).filePath(QStringLiteral("alvo.ini"));
        testearquivos::escrever(alvo, "[Kelmaris]\r\n");
        if (c.link)
            ASSERT_TRUE(QFile::link(alvo, ini));
        testsupport::ScriptedDialogs dialogos;
        if (c.mensagem)
            dialogos.answerOk();
        GravarPastaExportacaoXmlEstacao(QStringLiteral("/home/exportados"), ini);
        if (c.mensagem) {
            EXPECT_TRUE(dialogos.lastText().startsWith(QString::fromUtf8(c.mensagem))) << dialogos.lastText().toStdString();
            EXPECT_EQ(testearquivos::ler(alvo), QByteArray("[Kelmaris]\r\n"));
        } else {
            EXPECT_TRUE(testearquivos::ler(ini).contains("/home/exportados"));
        }
    }
}

} // namespace
