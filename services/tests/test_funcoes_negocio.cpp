// Shared business functions on a real database, and the cheque printer
// writer against a file and a pseudo-terminal standing in for the printer.
#include "tests/support/modulo_teste.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/cp1252.h"
#include "platform/ui/dialogs.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using testsupport::DatabaseTest;
using testsupport::ScriptedDialogs;

namespace {

class FuncoesNegocio : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        ReiniciarModeloEtiqueta();
    }
    void TearDown() override
    {
        ConsultarModeloEtiqueta = nullptr;
        ReiniciarModeloEtiqueta();
        TesteComModulo::TearDown();
    }
    void parametro(const QString& coluna, const QString& valor)
    {
        executar(QStringLiteral("UPDATE OR INSERT INTO PARSIS (EMPRESA, %1) VALUES (:E, :V) MATCHING (EMPRESA)")
                     .arg(coluna),
                 {{"E", EmpresaAtual}, {"V", valor}});
        AbrirParametrosEmpresa();
    }
    int valorGerador(const QString& nome)
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, QStringLiteral("SELECT GEN_ID(%1, 0) V FROM RDB$DATABASE").arg(nome));
        q.open();
        return q.field("V").asInt();
    }
};

TEST_P(FuncoesNegocio, FiltroDeDigitosVirgulaEAsterisco)
{
    EXPECT_EQ(FiltrarDigitosVirgulaAsterisco(QStringLiteral("12.345,6*ab")), QStringLiteral("12345,6*"));
    EXPECT_EQ(FiltrarDigitosVirgulaAsterisco(QStringLiteral("R$ 1.000,00 x 2*3")), QStringLiteral("1000,002*3"));
}

TEST_P(FuncoesNegocio, ModeloDeEtiquetaNenhumUmOuVarios)
{
    {
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        EXPECT_FALSE(SelecionarModeloEtiqueta());
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Nenhuma Etiqueta Cadastrada. Verifique..."));
    }
    const QString inserir = QStringLiteral("INSERT INTO MODELO_ETIQUETA (EMPRESA, CADASTRO, DESCRICAO, COLUNA_ETIQUETA, "
                                           "PORTA_COMUNICACAO, INATIVO) VALUES (:E, :C, :D, :N, :P, :I)");
    executar(inserir, {{"E", EmpresaAtual}, {"C", 1}, {"D", "ETIQUETA 2 COLUNAS"}, {"N", 2}, {"P", "LPT1"}, {"I", "1"}});
    executar(inserir, {{"E", EmpresaAtual}, {"C", 2}, {"D", "ANTIGA"}, {"N", 4}, {"P", "LPT2"}, {"I", "2"}});
    int consultas = 0;
    ConsultarModeloEtiqueta = [&] { ++consultas; return 3; };
    // One active model: taken without asking.
    ASSERT_TRUE(SelecionarModeloEtiqueta());
    EXPECT_EQ(consultas, 0);
    EXPECT_EQ(ModeloEtiqueta, QStringLiteral("ETIQUETA 2 COLUNAS"));
    EXPECT_EQ(ColunasEtiqueta, 2);
    EXPECT_EQ(PortaEtiqueta, QStringLiteral("LPT1"));

    executar(inserir, {{"E", EmpresaAtual}, {"C", 3}, {"D", "ETIQUETA 3 COLUNAS"}, {"N", 3}, {"P", "/dev/usb/lp0"},
                       {"I", "1"}});
    ASSERT_TRUE(SelecionarModeloEtiqueta());
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(ModeloEtiqueta, QStringLiteral("ETIQUETA 3 COLUNAS"));
    EXPECT_EQ(ColunasEtiqueta, 3);
    EXPECT_EQ(PortaEtiqueta, QStringLiteral("/dev/usb/lp0"));

    ConsultarModeloEtiqueta = [] { return 0; };
    EXPECT_FALSE(SelecionarModeloEtiqueta());
}

TEST_P(FuncoesNegocio, ParticipanteSpedDoClienteOuDoGerador)
{
    const QString gerador = QStringLiteral("PARTICIPANTE_SPED_FISCAL_%1").arg(EmpresaAtual);
    executar(QStringLiteral("CREATE SEQUENCE %1").arg(gerador));
    const QString cliente = QStringLiteral("INSERT INTO CLIENTE (EMPRESA, CADASTRO, CNPJ_CPF, PARTICIPANTE_SPED_FISCAL) "
                                           "VALUES (:E, :C, :CNPJ, :P)");
    executar(cliente, {{"E", EmpresaAtual}, {"C", 1}, {"CNPJ", "12.345.678/0001-95"}, {"P", 57}});
    executar(cliente, {{"E", EmpresaAtual}, {"C", 2}, {"CNPJ", "111.444.777-35"}, {"P", QVariant()}});
    executar(cliente, {{"E", EmpresaAtual}, {"C", 3}, {"CNPJ", ""}, {"P", 61}});
    // Customer 2 without a code, though the database gave it one on insert.
    executar(QStringLiteral("UPDATE CLIENTE SET PARTICIPANTE_SPED_FISCAL = NULL WHERE EMPRESA = :E AND CADASTRO = 2"),
             {{"E", EmpresaAtual}});
    executar(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH 100").arg(gerador));

    EXPECT_EQ(ObterParticipanteSped(EmpresaAtual, QStringLiteral("12.345.678/0001-95")), 57);
    EXPECT_EQ(valorGerador(gerador), 100);
    // Without a code of its own the customer gets the generator's next value.
    EXPECT_EQ(ObterParticipanteSped(EmpresaAtual, QStringLiteral("111.444.777-35")), 101);
    EXPECT_EQ(ObterParticipanteSped(EmpresaAtual, QStringLiteral("99.999.999/0001-91")), 102);
    // An empty CNPJ/CPF draws nothing: the customer's own code, or none.
    EXPECT_EQ(ObterParticipanteSped(EmpresaAtual, QStringLiteral("  "), 3), 61);
    EXPECT_EQ(ObterParticipanteSped(EmpresaAtual, QString()), 0);
    EXPECT_EQ(ObterParticipanteSped(EmpresaAtual, QString()), 0);
    if (dm->trgeral->isActive())
        dm->trgeral->commit();
    EXPECT_EQ(valorGerador(gerador), 102);
}

TEST_P(FuncoesNegocio, PrecoEFreteDaTabelaDeVenda)
{
    executar(QStringLiteral("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, VALOR_EMBALAGEM) VALUES (:E, 4, 1.5)"),
             {{"E", EmpresaAtual}});
    const QString item = QStringLiteral("INSERT INTO IT_LISTA_TABELA_PRECO (EMPRESA, NUMERO, SEQ, PRODUTO, "
                                        "PRECO_VENDA, VALOR_FRETE) VALUES (:E, 4, :S, :P, :V, :F)");
    executar(item, {{"E", EmpresaAtual}, {"S", 1}, {"P", 10}, {"V", 10.0}, {"F", 2.5}});
    executar(item, {{"E", EmpresaAtual}, {"S", 2}, {"P", 11}, {"V", 0.0}, {"F", 0.0}});

    // Price lists off: the normal price, no freight.
    parametro(QStringLiteral("UTILIZA_TABELA_PRECO_VENDA"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(ObterPrecoTabelaVenda(10, "PRODUTO", 4, 12.34, "SIM"), 12.34);
    EXPECT_DOUBLE_EQ(ObterFreteTabelaVenda(10, "PRODUTO", 4), 0.0);

    parametro(QStringLiteral("UTILIZA_TABELA_PRECO_VENDA"), QStringLiteral("2"));
    ASSERT_EQ(ParsisEmpresaAtual().texto(parsis::Coluna::UTILIZA_TABELA_PRECO_VENDA), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(ObterPrecoTabelaVenda(10, "PRODUTO", 0, 12.34, "SIM"), 12.34);
    EXPECT_DOUBLE_EQ(ObterFreteTabelaVenda(10, "PRODUTO", 0), 0.0);
    EXPECT_DOUBLE_EQ(ObterPrecoTabelaVenda(10, "PRODUTO", 4, 12.34, "sim"), 11.5);
    EXPECT_DOUBLE_EQ(ObterPrecoTabelaVenda(10, "PRODUTO", 4, 12.34, QStringLiteral("Não")), 10.0);
    EXPECT_DOUBLE_EQ(ObterFreteTabelaVenda(10, "PRODUTO", 4), 2.5);
    EXPECT_DOUBLE_EQ(ObterFreteTabelaVenda(11, "PRODUTO", 4), 0.0);

    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::No).answer(ui::Button::Yes);
    EXPECT_DOUBLE_EQ(ObterPrecoTabelaVenda(99, "PARAFUSO", 4, 12.34, "Não"), 0.0);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Produto ( 99 )  PARAFUSO\rnão se encontra na Tabela de Preço de "
                                                  "Venda. Deseja Utilizar o Preço de Venda Normal do Produto ?"));
    // A listed product without a price asks too.
    EXPECT_DOUBLE_EQ(ObterPrecoTabelaVenda(11, "ARRUELA", 4, 3.21, "Não"), 3.21);
    EXPECT_EQ(dialogos.shown().size(), 2u);
}

TEST_P(FuncoesNegocio, ComissaoEmpenhadaNoTituloOuNaBaixa)
{
    const QString titulo = QStringLiteral("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, "
                                          "STATUS_COMISSAO_FATURA) VALUES (:E, :D, 1, :N, 1, :S, :ST)");
    executar(titulo, {{"E", EmpresaAtual}, {"D", "NF"}, {"N", 100}, {"S", 1}, {"ST", "Empenhado"}});
    executar(titulo, {{"E", EmpresaAtual}, {"D", "NF"}, {"N", 100}, {"S", 2}, {"ST", "Pendente"}});
    executar(titulo, {{"E", EmpresaAtual}, {"D", "DP"}, {"N", 200}, {"S", 1}, {"ST", "Pendente"}});
    executar(QStringLiteral("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
                            "STATUS_COMISSAO_LIQUIDACAO) VALUES (:E, 'DP', 1, 200, 1, 1, 1, 'Empenhado')"),
             {{"E", EmpresaAtual}});

    ParsisEmpresaAtual().definir(parsis::Coluna::PERMITE_ALTERAR_COMIS_EMPENHADA, QStringLiteral("2"));
    EXPECT_FALSE(VerificarComissaoEmpenhada("NF", 100, 1, 1));

    ParsisEmpresaAtual().definir(parsis::Coluna::PERMITE_ALTERAR_COMIS_EMPENHADA, QStringLiteral("1"));
    EXPECT_TRUE(VerificarComissaoEmpenhada("NF", 100, 1, 1));
    EXPECT_FALSE(VerificarComissaoEmpenhada("NF", 100, 1, 2));
    EXPECT_TRUE(VerificarComissaoEmpenhada("NF", 100, 0, 0));
    EXPECT_TRUE(VerificarComissaoEmpenhada("DP", 200, 1, 1)); // through the settlement
    EXPECT_FALSE(VerificarComissaoEmpenhada("DP", 201, 0, 0));
    EXPECT_TRUE(VerificarComissaoEmpenhada("", 0, 0, 0));
    // The kind is a value, never SQL text.
    EXPECT_FALSE(VerificarComissaoEmpenhada("N' OR '1'='1", 0, 0, 0));
}

// The drawing of codes lives with the generation (printing); here, the check digit.
TEST(FuncoesNegocioEan13, DigitoVerificador)
{
    EXPECT_EQ(DigitoVerificadorEan13(QStringLiteral("400638133393")), 1);
    EXPECT_EQ(DigitoVerificadorEan13(QStringLiteral("789123000001")), 3);
    EXPECT_EQ(DigitoVerificadorEan13(QStringLiteral("789555000001")), 2);
}

TEST_P(FuncoesNegocio, LimiteDeCredito)
{
    const QString cliente = QStringLiteral("INSERT INTO CLIENTE (EMPRESA, CADASTRO, LIMITE_CREDITO) VALUES (:E, :C, :L)");
    executar(cliente, {{"E", EmpresaAtual}, {"C", 1}, {"L", 1000.0}});
    executar(cliente, {{"E", EmpresaAtual}, {"C", 2}, {"L", 0.0}});
    const QString titulo = QStringLiteral("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, "
                                          "SALDO_LIQUIDO) VALUES (:E, 'NF', :C, :N, 1, 1, :V)");
    executar(titulo, {{"E", EmpresaAtual}, {"C", 1}, {"N", 1}, {"V", 600.0}});
    executar(titulo, {{"E", EmpresaAtual}, {"C", 1}, {"N", 2}, {"V", 300.0}});
    executar(titulo, {{"E", EmpresaAtual}, {"C", 2}, {"N", 3}, {"V", 5000.0}});

    EXPECT_EQ(VerificarLimiteCredito(1, 100.01),
              QStringLiteral("O valor total do título é maior do que o valor do limite do crédito do cliente. \r"
                             "Por favor, solicite a liberação do Faturamento e clique em \"OK\" ."));
    EXPECT_EQ(VerificarLimiteCredito(1, 100.00), QString());
    EXPECT_EQ(VerificarLimiteCredito(2, 100000.0), QString()); // no limit
    EXPECT_EQ(VerificarLimiteCredito(3, 100000.0), QString()); // no customer
}

TEST_P(FuncoesNegocio, ItemDasBaixasDoPagarDividido)
{
    const QString baixa = QStringLiteral("INSERT INTO %1 (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM) "
                                         "VALUES (:E, 'NF', 7, 55, '1', :S, :I)");
    executar(baixa.arg("IT_PAGAR"), {{"E", EmpresaAtual}, {"S", 1}, {"I", 1}});
    executar(baixa.arg("IT_PAGAR"), {{"E", EmpresaAtual}, {"S", 1}, {"I", 2}});
    executar(baixa.arg("IT_PAGAR_CHEQUE_RECEBIDO"), {{"E", EmpresaAtual}, {"S", 1}, {"I", 3}});
    executar(baixa.arg("IT_PAGAR"), {{"E", EmpresaAtual}, {"S", 2}, {"I", 4}});

    db::Transaction tr(dm->Interbase);
    EXPECT_EQ(ProximoItemPagar(tr, "NF", "1", 7, 55, 1), 3);
    EXPECT_EQ(ProximoItemPagar(tr, "NF", "1", 7, 55, 2), 4);
    EXPECT_EQ(ProximoItemPagar(tr, "NF", "1", 7, 55, 3), 0);
    EXPECT_EQ(ProximoItemTabela(tr, "IT_PAGAR", "NF", "1", 7, 55, 1), 2);
    EXPECT_THROW(ProximoItemTabela(tr, "PAGAR", "NF", "1", 7, 55, 1), std::invalid_argument);
}

TEST_P(FuncoesNegocio, ChequeMarcadoComoImpresso)
{
    executar(QStringLiteral("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, IMPRESSO) VALUES (:E, 9, '1')"),
             {{"E", EmpresaAtual}});
    MarcarChequeImpresso(EmpresaAtual, 9);
    db::Database outra = open();
    db::Transaction tr(outra);
    db::Query q(tr, QStringLiteral("SELECT IMPRESSO FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND NUMERO = 9"));
    q.setInt("E", EmpresaAtual);
    q.open();
    EXPECT_EQ(q.field("IMPRESSO").asString(), QStringLiteral("2"));
}

KELMARIS_ON_BOTH_ENGINES(FuncoesNegocio);

// ---- Cheque printer ----

class ImpressoraCheque : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciarGlobais();
        ParsisEmpresaAtual().limpar();
        ParsisEmpresaAtual().definir(parsis::Coluna::MODELO_IMPRESSORA_CHEQUE,
                                     QStringLiteral("BEMATECH DOCUMENT PRINTER"));
        EsperaLiberacaoImpressoraChequeMs = 0;
        EsperaRespostaImpressoraChequeMs = 1500;
    }
    void TearDown() override
    {
        ParsisEmpresaAtual().limpar();
        EsperaLiberacaoImpressoraChequeMs = 400;
        EsperaRespostaImpressoraChequeMs = 3000;
    }
    void porta(const QString& caminho)
    {
        ParsisEmpresaAtual().definir(parsis::Coluna::PORTA_COMUNICACAO_CHEQUE, caminho);
    }
    QByteArray esperado() const
    {
        return ComandosImpressaoCheque("001", QStringLiteral("São Paulo"), QStringLiteral("JOSÉ DA SILVA"),
                                       QDate(2024, 3, 5), 1234.56);
    }
    bool imprimir()
    {
        return ImprimirCheque("001", QStringLiteral("São Paulo"), QStringLiteral("JOSÉ DA SILVA"), QDate(2024, 3, 5),
                              1234.56);
    }
};

// A printer on the other side of a pseudo-terminal: collects what arrives
// and answers ACK after the value command when told to.
struct ImpressoraFalsa {
    int mestre = -1;
    // Kept open: the master sees a hang-up while no one holds the terminal.
    int escravo = -1;
    QString dispositivo;
    QByteArray recebido;
    std::thread leitor;

    explicit ImpressoraFalsa(bool responde)
    {
        char nome[256] = {};
        if (::openpty(&mestre, &escravo, nome, nullptr, nullptr) != 0)
            return;
        termios t{};
        ::tcgetattr(escravo, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(escravo, TCSANOW, &t);
        dispositivo = QString::fromLocal8Bit(nome);
        leitor = std::thread([this, responde] {
            const QByteArray fim("\x1B\xB0");
            for (;;) {
                pollfd p{mestre, POLLIN, 0};
                if (::poll(&p, 1, 2500) <= 0)
                    return;
                char buf[256];
                const ssize_t n = ::read(mestre, buf, sizeof buf);
                if (n <= 0)
                    return;
                recebido.append(buf, n);
                const qsizetype valor = recebido.indexOf(fim);
                if (valor >= 0 && recebido.indexOf('\r', valor) >= 0) {
                    if (responde)
                        [[maybe_unused]] const ssize_t w = ::write(mestre, "\x06", 1);
                    return;
                }
            }
        });
    }
    ~ImpressoraFalsa()
    {
        if (leitor.joinable())
            leitor.join();
        if (mestre >= 0)
            ::close(mestre);
        if (escravo >= 0)
            ::close(escravo);
    }
};

TEST_F(ImpressoraCheque, ComandosDoCheque)
{
    QByteArray b;
    b += "\x1B\xA2" "001";
    b += "\x1B\xA0" + os::toCp1252(QStringLiteral("JOSÉ DA SILVA")) + "\r";
    b += "\x1B\xA1" + os::toCp1252(QStringLiteral("São Paulo")) + "\r";
    b += "\x1B\xA3" "05/03/24\r";
    b += "\x1B\xB0" "00000000123456\r";
    EXPECT_EQ(esperado(), b);
    // 0.29 is held below itself as a double: still 29 cents.
    EXPECT_TRUE(ComandosImpressaoCheque("1", "X", "Y", QDate(2024, 1, 1), 0.29).endsWith("00000000000029\r"));
}

TEST_F(ImpressoraCheque, OutroModeloNaoImprime)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("cheque.prn");
    porta(arquivo);
    ParsisEmpresaAtual().definir(parsis::Coluna::MODELO_IMPRESSORA_CHEQUE, QStringLiteral("OUTRA"));
    EXPECT_FALSE(imprimir());
    EXPECT_FALSE(QFile::exists(arquivo));
}

// The port is a company setting: only a device or a queue receives the
// cheque; a file it names, however reached, is never written.
TEST_F(ImpressoraCheque, PortaQueNaoEDispositivoERecusadaSemGravar)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("cheque.prn");
    const auto criar = [](const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::WriteOnly) && f.write("antes") == 5;
    };
    ASSERT_TRUE(criar(arquivo));
    const QString atalho = pasta.filePath("impressora");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), atalho));
    MapeamentoPortasEstacao[QStringLiteral("LPT1")] = arquivo;
    QStringList portas{arquivo, atalho, QStringLiteral("/dev/..") + arquivo, pasta.path(), QStringLiteral("LPT1"),
                       QStringLiteral("serial:") + arquivo};
    QStringList arquivos{arquivo};
    // A regular file inside /dev, where the machine has a writable folder there.
    const QString emDev = QStringLiteral("/dev/shm/kelmaris-cheque-%1").arg(QCoreApplication::applicationPid());
    if (criar(emDev)) {
        portas << emDev;
        arquivos << emDev;
    }
    for (const QString& p : portas) {
        SCOPED_TRACE(p.toStdString());
        porta(p);
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        EXPECT_FALSE(imprimir());
        EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Não foi possível imprimir o cheque")));
        EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("Porta de comunicação inválida...")))
            << dialogos.lastText().toStdString();
    }
    for (const QString& a : arquivos) {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("antes")) << a.toStdString();
    }
    QFile::remove(emDev);
    MapeamentoPortasEstacao.clear();
    // A device takes it.
    porta(QStringLiteral("/dev/null"));
    EXPECT_TRUE(imprimir());
}

TEST_F(ImpressoraCheque, PortaSerialComConfirmacaoDaImpressora)
{
    ImpressoraFalsa impressora(true);
    ASSERT_FALSE(impressora.dispositivo.isEmpty());
    porta(impressora.dispositivo);
    ScriptedDialogs dialogos; // no message expected
    EXPECT_TRUE(imprimir());
    impressora.leitor.join();
    EXPECT_EQ(impressora.recebido, esperado());
}

TEST_F(ImpressoraCheque, ImpressoraSemRespostaEAvisada)
{
    ImpressoraFalsa impressora(false);
    ASSERT_FALSE(impressora.dispositivo.isEmpty());
    porta(impressora.dispositivo);
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    EXPECT_FALSE(imprimir());
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Não foi possível imprimir o cheque")));
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("não confirmou")));
}

TEST_F(ImpressoraCheque, PortaInacessivelEAvisada)
{
    porta(QStringLiteral("/pasta/que/nao/existe/cheque.prn"));
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    EXPECT_FALSE(imprimir());
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Não foi possível imprimir o cheque")));
}

} // namespace

TEST(JurosAtraso, AThirtiethOfTheMonthlyRateADayRoundedOnceToTheCent)
{
    struct Caso {
        const char* nome;
        double taxaMensal;
        double valor;
        long long dias;
        double juros;
    };
    const Caso casos[] = {
        // The old screens took 3.333 % of the rate a day and showed 599.94 here; the
        // reports, the duplicate and the boleto have always said 10.00 a day.
        {"60 days at 6 % on 5,000.00", 6, 5000, 60, 600.00},
        {"large balance: 3.333 would give 119,988.00", 6, 1000000, 60, 120000.00},
        {"10 days at 3 % on 1,000.00", 3, 1000, 10, 10.00},
        {"30 days at 2 % is the whole rate", 2, 1000, 30, 20.00},
        {"6 days at 5 %", 5, 1000, 6, 10.00},
        {"fractional rate and balance", 2.5, 1234.56, 17, 17.49},
        {"half a cent goes up, not to the even cent", 1, 75, 1, 0.03},
        {"below half a cent", 1, 1.49, 1, 0.00},
        {"one day", 3, 999.99, 1, 1.00},
        {"due today", 6, 5000, 0, 0.00},
        {"not due yet", 6, 5000, -5, 0.00},
        {"no rate", 0, 5000, 60, 0.00},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(JurosAtraso(c.taxaMensal, c.valor, c.dias), c.juros) << c.nome;

    // One day, unrounded: the layouts print it at three decimals.
    EXPECT_DOUBLE_EQ(JurosAtrasoDia(6, 5000), 10.0);
    EXPECT_NEAR(JurosAtrasoDia(2.5, 1234.56), 1.0288, 1e-12);
    EXPECT_DOUBLE_EQ(JurosAtrasoDia(0, 5000), 0.0);
}
