#include "tests/support/texto_teste.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/arquivos_teste.h"
#include "platform/os/cp1252.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using testsupport::ScriptedDialogs;

namespace {

using testetexto::s;

using testearquivos::escrever;
using testearquivos::ler;

// ---- Date format ----

TEST(Inicializacao, FormatoDataComparadoSemDiferencaDeMaiusculas)
{
    EXPECT_TRUE(MensagemFormatoData(QStringLiteral("dd/mm/yyyy")).isEmpty());
    EXPECT_TRUE(MensagemFormatoData(QStringLiteral("DD/MM/YYYY")).isEmpty());
    EXPECT_TRUE(MensagemFormatoData(QStringLiteral("dd/MM/yyyy")).isEmpty());
    EXPECT_EQ(s(MensagemFormatoData(QStringLiteral("dd/MM/yy"))),
              "O Sistema detectou que o Windows está utilizando o Formato da Data Abreviada \"dd/MM/yy\"\n"
              "diferente do formato padrão do sistema \"dd/MM/yyyy\".\n"
              "Para alterar, clique em Iniciar, Configurações, Painel de Controle, Configurações Regionais");
    EXPECT_FALSE(MensagemFormatoData(QStringLiteral("yyyy-MM-dd")).isEmpty());
}

TEST(Inicializacao, FormatoProprioDoProgramaPassa)
{
    ConfigurarFormatosRegionais();
    ScriptedDialogs dialogos; // any message would fail the test
    int encerrado = 0;
    DefinirEncerramentoInicializacao([&] { ++encerrado; });
    EXPECT_TRUE(VerificarFormatoData());
    EXPECT_EQ(encerrado, 0);
    DefinirEncerramentoInicializacao(nullptr);
}

TEST(Inicializacao, ConfigurarAplicacaoGuardaTituloEAjuda)
{
    ConfigurarAplicacao();
    EXPECT_EQ(s(TituloAplicacao), "Kelmaris Duzadora - Sistema de Gestão Industrial...");
    EXPECT_EQ(s(ArquivoAjuda), "C:\\Kelmaris\\Duzadora\\Help.hlp");
}

// ---- INI values ----

TEST(Inicializacao, ValoresIniPreenchemAsGlobais)
{
    struct Caso {
        const char* nome;
        ValoresIni valores;
        int empresa;
        const char* cliente;
        const char* servidor;
        const char* porta;
    };
    ValoresIni completo;
    completo.arquivoExiste = true;
    completo.Empresa = QStringLiteral("3");
    completo.Cliente = QStringLiteral("Sim");
    completo.Servidor = QStringLiteral("/srv/kelmaris");
    completo.Porta = QStringLiteral("3051");
    ValoresIni letras = completo;
    letras.Empresa = QStringLiteral("abc");
    letras.Porta.clear();
    ValoresIni vazio;
    const Caso casos[] = {
        {"completo", completo, 3, "Sim", "/srv/kelmaris", "3051"},
        // Letters in Empresa cost nothing but the company itself.
        {"letras em Empresa", letras, 0, "Sim", "/srv/kelmaris", "3050"},
        {"sem arquivo", vazio, 0, "", "", "3050"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ReiniciarGlobais();
        AplicarValoresIni(c.valores);
        EXPECT_EQ(EmpresaAtual, c.empresa);
        EXPECT_EQ(s(EstacaoCliente), c.cliente);
        EXPECT_EQ(s(PastaServidor), c.servidor);
        EXPECT_EQ(s(PortaServidor), c.porta);
    }
}

TEST(Inicializacao, EsperaPorRegistroOcupadoVemDoIni)
{
    struct Caso {
        const char* prazo;
        const char* primeira;
        int prazoMs;
        int primeiraMs;
    };
    const Caso casos[] = {
        {"", "", PrazoEsperaRegistroPadraoMs, PrimeiraEsperaRegistroPadraoMs},
        {"45", "500", 45000, 500},
        {" 0 ", "0", 0, 0},
        {"abc", "-1", PrazoEsperaRegistroPadraoMs, PrimeiraEsperaRegistroPadraoMs},
        {"99999999999", "1.5", PrazoEsperaRegistroPadraoMs, PrimeiraEsperaRegistroPadraoMs},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.prazo) + " / " + c.primeira);
        ReiniciarGlobais();
        ValoresIni v;
        v.Prazo_espera_registro = QString::fromUtf8(c.prazo);
        v.Primeira_espera_registro = QString::fromUtf8(c.primeira);
        AplicarValoresIni(v);
        EXPECT_EQ(PrazoEsperaRegistroMs, c.prazoMs);
        EXPECT_EQ(PrimeiraEsperaRegistroMs, c.primeiraMs);
    }
    ReiniciarGlobais();
}

TEST(Inicializacao, DecisaoDaPastaDoServidor)
{
    struct Caso {
        const char* nome;
        const char* cliente;
        const char* servidor;
        bool marcadorNosDados;
        bool marcadorNoServidor;
        const char* estacao;
        const char* pasta;
        bool isolada;
        bool perguntar;
    };
    const Caso casos[] = {
        {"sem Cliente usa dados mesmo com Servidor", "", "/srv/k", true, true, "Não", "/opt/kelmaris/dados", true, false},
        {"Cliente em minúsculas é estação isolada", "sim", "/srv/k", true, true, "Não", "/opt/kelmaris/dados", true,
         false},
        {"isolada sem marcador pergunta", "Não", "", false, true, "Não", "/opt/kelmaris/dados", true, true},
        {"cliente com marcador", "Sim", "/srv/k", false, true, "Sim", "/srv/k", false, false},
        {"cliente sem marcador pergunta", "Sim", "/srv/k", true, false, "Sim", "/srv/k", false, true},
        {"cliente sem Servidor não verifica", "Sim", "", false, false, "Sim", "", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList consultadas;
        const auto marcador = [&](const QString& pasta) {
            consultadas << pasta;
            return pasta.endsWith(QLatin1String("/dados")) ? c.marcadorNosDados : c.marcadorNoServidor;
        };
        const DecisaoServidor d = DecidirPastaServidor(QString::fromUtf8(c.cliente), QString::fromUtf8(c.servidor),
                                                       QStringLiteral("/opt/kelmaris/"), marcador);
        EXPECT_EQ(s(d.estacaoCliente), c.estacao);
        EXPECT_EQ(s(d.pastaServidor), c.pasta);
        EXPECT_EQ(d.estacaoIsolada, c.isolada);
        EXPECT_EQ(d.perguntarServidor, c.perguntar);
        if (QByteArray(c.servidor).isEmpty() && !c.isolada)
            EXPECT_TRUE(consultadas.isEmpty());
    }
}

TEST(Inicializacao, PastaDoArquivoEscolhido)
{
    EXPECT_EQ(s(PastaDoArquivo(QStringLiteral("\\\\HOST\\SHARE\\dados\\Servidor do VEXU"))), "\\\\HOST\\SHARE\\dados");
    EXPECT_EQ(s(PastaDoArquivo(QStringLiteral("/mnt/servidor/dados/Servidor do VEXU"))), "/mnt/servidor/dados");
    EXPECT_EQ(s(PastaDoArquivo(QStringLiteral("/Servidor do VEXU"))), "/");
}

TEST(Inicializacao, ChavesGravadasAposEscolhaManual)
{
    ReiniciarGlobais();
    EstacaoCliente = QStringLiteral("Sim");
    PastaServidor = QStringLiteral("/srv/k");
    PortaImpressora2 = QStringLiteral("/dev/usb/lp0");
    const auto chaves = ValoresGravacaoIni(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30)));
    const std::vector<std::pair<QString, QString>> esperado = {
        {"Sistema", "Kelmaris"}, {"Data", "05/03/2024"}, {"Hora", "09:07:30"}, {"Cliente", "Sim"},
        {"Servidor", "/srv/k"},  {"Empresa", "1"},       {"LPT1", "LPT1"},     {"LPT3", "LPT1"},
    };
    EXPECT_EQ(chaves, esperado);
}

// ---- The whole INI step on real folders ----

class ConfiguracaoIni : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        ReiniciarGlobais();
        programa = raiz.filePath(QStringLiteral("estacao"));
        servidor = raiz.filePath(QStringLiteral("servidor"));
        QDir().mkpath(programa);
        QDir().mkpath(servidor);
        escrever(servidor + QStringLiteral("/Servidor do VEXU"), "");
        ini = programa + QStringLiteral("/kelmaris.ini");
        DefinirEncerramentoInicializacao([this] { ++encerrado; });
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30)); });
    }
    void TearDown() override
    {
        DefinirEncerramentoInicializacao(nullptr);
        DefinirEscolhaArquivoServidor(nullptr);
        DefinirRelogioEstacao(nullptr);
        ReiniciarGlobais();
    }

    QTemporaryDir raiz;
    QString programa;
    QString servidor;
    QString ini;
    int encerrado = 0;
};

TEST_F(ConfiguracaoIni, SemArquivoAvisaESegueComoEstacaoIsolada)
{
    escrever(programa + QStringLiteral("/dados/Servidor do VEXU"), "");
    ScriptedDialogs dialogos;
    dialogos.answerOk();

    EXPECT_TRUE(LerConfiguracaoIni(programa));

    EXPECT_EQ(s(dialogos.lastText()), "Arquivo kelmaris.INI não encontrado...");
    EXPECT_EQ(s(EstacaoCliente), "Não");
    EXPECT_EQ(PastaServidor, programa + QStringLiteral("/dados"));
    EXPECT_EQ(s(PortaServidor), "3050");
    EXPECT_EQ(encerrado, 0);
}

TEST_F(ConfiguracaoIni, EstacaoClienteLeTodasAsChaves)
{
    escrever(ini, os::toCp1252(QStringLiteral("[Kelmaris]\r\nEmpresa=x1\r\nCliente=Sim\r\nServidor=") + servidor
                               + QStringLiteral("\r\nServidor_Linux=/opt/base/\r\nPorta=\r\nLPT1=/dev/lp0\r\n"
                                                "Usuario_padrao=7\r\nSSLLib=libssl São\r\n")));
    ScriptedDialogs dialogos;

    EXPECT_TRUE(LerConfiguracaoIni(programa));

    EXPECT_EQ(EmpresaAtual, 0);
    EXPECT_EQ(s(EstacaoCliente), "Sim");
    EXPECT_EQ(PastaServidor, servidor);
    EXPECT_EQ(s(CaminhoServidorLinux), "/opt/base/");
    EXPECT_EQ(s(PortaServidor), "3050");
    EXPECT_EQ(s(PortaImpressora1), "/dev/lp0");
    EXPECT_EQ(s(UsuarioPadrao), "7");
    EXPECT_EQ(s(BibliotecaSsl), "libssl São");
    EXPECT_TRUE(dialogos.shown().empty());
}

TEST_F(ConfiguracaoIni, RecusarProcurarOServidorEncerra)
{
    escrever(ini, "[Kelmaris]\r\nEmpresa=1\r\n");
    SuporteTecnicoFone = QStringLiteral("(11) 4000-0000");
    SuporteTecnicoCelular = QStringLiteral("(11) 90000-0000");
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::No);

    EXPECT_FALSE(LerConfiguracaoIni(programa));

    EXPECT_EQ(encerrado, 1);
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(s(dialogos.shown()[0].text),
              "O Sistema não conseguiu detectar o servidor.\n\n"
              "Verifique se o servidor está ligado ou se a rede está funcionando corretamente.\n"
              "Suporte Técnico: Kelmaris Duzadora\n"
              "Fone: (11) 4000-0000 - Celular/WhatsApp: (11) 90000-0000\n\n"
              "Deseja localizar o servidor do sistema manualmente ?");
    SuporteTecnicoFone.clear();
    SuporteTecnicoCelular.clear();
}

TEST_F(ConfiguracaoIni, EscolhaManualReescreveOIni)
{
    escrever(ini, "; esta\xE7\xE3o da expedi\xE7\xE3o\r\n[Kelmaris]\r\nEmpresa=4\r\nLPT2=/dev/usb/lp0\r\nTemp=C:\\Temp\r\n");
    QString pastaInicial;
    DefinirEscolhaArquivoServidor([&](const QString& inicio) {
        pastaInicial = inicio;
        return servidor + QStringLiteral("/Servidor do VEXU");
    });
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes);

    EXPECT_TRUE(LerConfiguracaoIni(programa));

    EXPECT_EQ(encerrado, 0);
    EXPECT_EQ(pastaInicial, programa + QStringLiteral("/dados"));
    EXPECT_EQ(s(EstacaoCliente), "Sim");
    EXPECT_EQ(PastaServidor, servidor);
    // The company of this run stays; the file proposes company 1 next time.
    EXPECT_EQ(EmpresaAtual, 4);
    const QByteArray esperado = QByteArray("; esta\xE7\xE3o da expedi\xE7\xE3o\r\n[Kelmaris]\r\nEmpresa=1\r\n"
                                           "LPT2=/dev/usb/lp0\r\nTemp=C:\\Temp\r\nSistema=Kelmaris\r\n"
                                           "Data=05/03/2024\r\nHora=09:07:30\r\nCliente=Sim\r\nServidor=")
        + QFile::encodeName(servidor) + "\r\nLPT1=LPT1\r\nLPT3=LPT1\r\n";
    EXPECT_EQ(ler(ini), esperado);
}

TEST_F(ConfiguracaoIni, EscolhaManualSemIniCriaOArquivo)
{
    DefinirEscolhaArquivoServidor([&](const QString&) { return servidor + QStringLiteral("/Servidor do VEXU"); });
    ScriptedDialogs dialogos;
    dialogos.answerOk().answer(ui::Button::Yes);

    EXPECT_TRUE(LerConfiguracaoIni(programa));

    const QString texto = os::fromCp1252(ler(ini));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("[Kelmaris]\r\n"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Empresa=1\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Cliente=Sim\r\n")));
}

TEST_F(ConfiguracaoIni, ServidorSemMarcadorEscolhidoDeNovo)
{
    const QString antigo = raiz.filePath(QStringLiteral("antigo"));
    QDir().mkpath(antigo);
    escrever(ini, os::toCp1252(QStringLiteral("[Kelmaris]\r\nCliente=Sim\r\nServidor=") + antigo
                               + QStringLiteral("\r\nLPT1=/dev/lp0\r\nLPT2=/dev/lp1\r\nLPT3=/dev/lp2\r\n")));
    DefinirEscolhaArquivoServidor([&](const QString&) { return servidor + QStringLiteral("/Servidor do VEXU"); });
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes);

    EXPECT_TRUE(LerConfiguracaoIni(programa));

    EXPECT_EQ(PastaServidor, servidor);
    const QString texto = os::fromCp1252(ler(ini));
    EXPECT_TRUE(texto.contains(QStringLiteral("Servidor=") + servidor + QStringLiteral("\r\n")));
    EXPECT_FALSE(texto.contains(QStringLiteral("=LPT1")));
}

TEST_F(ConfiguracaoIni, PastaComQuebraDeLinhaNaoAcrescentaChaves)
{
    escrever(ini, "[Kelmaris]\r\nEmpresa=2\r\n");
    PastaServidor = servidor + QStringLiteral("\r\nUsuario_padrao=1");
    ScriptedDialogs dialogos;
    dialogos.answerOk();

    EXPECT_FALSE(GravarConfiguracaoIni(programa));

    EXPECT_EQ(s(dialogos.lastText()), s(QStringLiteral("O valor de Servidor contém uma quebra de linha e não pode ser "
                                                        "gravado no arquivo de configuração < ")
                                        + ini + QStringLiteral(" >...")));
    EXPECT_EQ(ler(ini), QByteArray("[Kelmaris]\r\nEmpresa=2\r\n"));
}

TEST_F(ConfiguracaoIni, EscolhaCanceladaEncerra)
{
    DefinirEscolhaArquivoServidor([](const QString&) { return QString(); });
    escrever(ini, "[Kelmaris]\r\n");
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes).answerOk();

    EXPECT_FALSE(LerConfiguracaoIni(programa));

    EXPECT_EQ(encerrado, 1);
    EXPECT_EQ(s(dialogos.lastText()),
              "Servidor do sistema não localizado. Verifique se a rede está funcionando e tente novamente...");
    EXPECT_EQ(ler(ini), QByteArray("[Kelmaris]\r\n"));
}

TEST_F(ConfiguracaoIni, ArquivoEscolhidoForaDoServidorEncerra)
{
    escrever(raiz.filePath(QStringLiteral("outra/qualquer.txt")), "x");
    DefinirEscolhaArquivoServidor([&](const QString&) { return raiz.filePath(QStringLiteral("outra/qualquer.txt")); });
    escrever(ini, "[Kelmaris]\r\n");
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes).answerOk();

    EXPECT_FALSE(LerConfiguracaoIni(programa));

    EXPECT_EQ(encerrado, 1);
    EXPECT_EQ(s(dialogos.lastText()), "Servidor do sistema não informado ou não localizado.\n"
                                      "Verifique se a rede está funcionando e tente novamente...");
}

TEST_F(ConfiguracaoIni, FalhaAoMostrarODialogoTentaDeNovo)
{
    int chamadas = 0;
    DefinirEscolhaArquivoServidor([&](const QString&) -> QString {
        if (++chamadas == 1)
            throw std::runtime_error("diálogo indisponível");
        return servidor + QStringLiteral("/Servidor do VEXU");
    });
    EstacaoCliente = QStringLiteral("Não");
    PastaServidor = servidor;
    ScriptedDialogs dialogos;

    EXPECT_TRUE(LocalizarServidor(programa));

    EXPECT_EQ(chamadas, 2);
    EXPECT_EQ(s(EstacaoCliente), "Sim");
    EXPECT_EQ(encerrado, 0);
}

// ---- Connection string ----

TEST(CaminhoBanco, MontadoComoOServidorEspera)
{
    struct Caso {
        const char* pasta;
        const char* linux;
        const char* porta;
        const char* esperado;
    };
    const Caso casos[] = {
        {"C:\\Sistema\\dados", "", "3050", "127.0.0.1/3050:C:\\Sistema\\dados\\DADOS.FDB"},
        {"\\\\SRV\\D\\Dados", "", "3050", "SRV/3050:D:\\Dados\\DADOS.FDB"},
        {"\\\\SRV\\Sistema\\dados", "", "3050", "SRV/3050:C:\\Sistema\\dados\\DADOS.FDB"},
        {"\\\\SRV\\dados", "/opt/base/", "3050", "SRV/3050:/opt/base/dados\\DADOS.FDB"},
        {"\\\\SRV\\dados", "   ", "3050", "SRV/3050:C:\\dados\\DADOS.FDB"},
        {"\\\\SRV\\D\\Dados", "", "3051", "SRV/3051:D:\\Dados\\DADOS.FDB"},
        {"C:\\Sistema\\dados", "", "", "127.0.0.1/:C:\\Sistema\\dados\\DADOS.FDB"},
        {"/home/x/dados", "", "3050", "127.0.0.1/3050:/home/x/dados/DADOS.FDB"},
        // The override is for server folders only.
        {"/home/x/dados", "/opt/base/", "3050", "127.0.0.1/3050:/home/x/dados/DADOS.FDB"},
        {"\\\\SRV", "", "3050", "SRV/3050:C:\\\\DADOS.FDB"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pasta);
        CaminhoServidorLinux = QString::fromUtf8(c.linux);
        PortaServidor = QString::fromUtf8(c.porta);
        EXPECT_EQ(s(MontarCaminhoBanco(QString::fromUtf8(c.pasta))), c.esperado);
    }
    ReiniciarGlobais();
}

} // namespace
