#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "app/paineis.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>

using testsupport::DatabaseTest;

namespace {

using testsupport::runSql;

using testsupport::novaEmpresa;

void gravarImagem(const QString& caminho, QColor cor)
{
    QImage imagem(4, 4, QImage::Format_RGB32);
    imagem.fill(cor);
    ASSERT_TRUE(imagem.save(caminho)) << caminho.toStdString();
}

class PaineisBanco : public DatabaseTest {
protected:
    void SetUp() override
    {
        ReiniciarGlobais();
        banco = open();
        modulo = std::make_unique<Tdm>(banco);
        dm = modulo.get();
        EmpresaAtual = novaEmpresa();
        UsuarioAtual = 3;
    }
    void TearDown() override
    {
        dm = nullptr;
        modulo.reset();
        ReiniciarGlobais();
        NumeroDocumento = 0;
    }
    void tela(int codigo, const QString& nomeForm)
    {
        runSql(banco, QString("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                              "VALUES (%1, 'Tela', '%2', 1) MATCHING (CADASTRO)").arg(codigo).arg(nomeForm));
    }
    void favorito(int codigo, const QString& nome, const char* consultar, const char* favorito = "Sim")
    {
        runSql(banco, QString("INSERT INTO REGISTRO_TELA_FAVORITO (EMPRESA, USUARIO, TELA, NOME_EXIBICAO, FAVORITO) "
                              "VALUES (%1, %2, %3, '%4', '%5')")
                          .arg(EmpresaAtual).arg(UsuarioAtual).arg(codigo).arg(nome, favorito));
        if (consultar)
            runSql(banco, QString("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                                  "VALUES (%1, %2, 1, %3, '%4')")
                              .arg(EmpresaAtual).arg(UsuarioAtual).arg(codigo).arg(consultar));
    }
    db::Database banco;
    std::unique_ptr<Tdm> modulo;
};

} // namespace

TEST(Paineis, SupportLineScrollsTwoCharactersAtATime)
{
    EXPECT_EQ(RotacionarTextoSuporte("abcdef"), QString("cdefab"));
    EXPECT_EQ(RotacionarTextoSuporte("ab"), QString("ab"));
    EXPECT_EQ(RotacionarTextoSuporte("a"), QString("a"));
    QString t = "Fone: 1234";
    for (int i = 0; i < 5; ++i)
        t = RotacionarTextoSuporte(t);
    EXPECT_EQ(t, QString("Fone: 1234"));
    const QString linha = MontarTextoSuporte();
    EXPECT_TRUE(linha.startsWith("       <<< >>>       Kelmaris Duzadora & Comércio Ltda  -  "));
    EXPECT_TRUE(linha.contains("   -   Fone: "));
    EXPECT_TRUE(linha.endsWith(" )"));
}

TEST_P(PaineisBanco, FavouritesFillTheRoomInNameOrderAndSkipWhatIsGone)
{
    const int base = 37100 + (EmpresaAtual % 100) * 20;
    tela(base + 0, "frmcad_cliente");
    tela(base + 1, "frmcad_produto");
    tela(base + 2, "frmcad_fornecedor");
    tela(base + 3, "frmcad_banco");
    tela(base + 4, "frmcad_cidade");
    tela(base + 5, "frmtela_sem_menu");
    favorito(base + 0, "Clientes", "2");
    favorito(base + 1, "Produtos", "2");
    favorito(base + 2, "Fornecedores", "1");       // right revoked
    favorito(base + 3, "Bancos", "2");
    favorito(base + 4, "Cidades", "2", "Não");     // no longer a favourite
    favorito(base + 5, "Aaa sem menu", "2");       // no menu entry: no button, no slot
    favorito(base + 9, "Aaa apagada", "2");        // screen deleted from the register
    favorito(base + 6, "Zz sem direito", nullptr); // no privilege row
    // A right under another module than the screen's: the access check refuses it, so no button.
    tela(base + 7, "frmcad_transportadora");
    favorito(base + 7, "Aab outro modulo", nullptr);
    runSql(banco, QString("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (%1, %2, 2, %3, '2')")
                      .arg(EmpresaAtual).arg(UsuarioAtual).arg(base + 7));

    std::vector<std::pair<QString, QObject*>> acionadas;
    QWidget janela;
    TPainelFavoritos painel(&janela, [&](const EntradaMenu& e, QObject* r) { acionadas.emplace_back(e.nome, r); },
                            {});
    painel.resize(TPainelFavoritos::Largura, 160); // room for three
    ASSERT_EQ(painel.Capacidade(), 3);
    painel.MontarPainelFavoritos();
    QStringList legendas;
    for (QPushButton* b : painel.BotoesFavoritos())
        legendas << b->text();
    EXPECT_EQ(legendas, (QStringList{"Bancos", "Clientes", "Produtos"}));
    ASSERT_NE(painel.BotaoSuporteOnline(), nullptr);
    EXPECT_EQ(painel.BotaoSuporteOnline()->y(), 45 * 2 + 54); // covers the last slot
    EXPECT_EQ(painel.BotoesFavoritos()[1]->objectName(), QString("frmcad_cliente"));
    EXPECT_FALSE(painel.isHidden());

    // A click runs the entry with the button as sender (its caption is the code).
    painel.BotoesFavoritos()[1]->click();
    ASSERT_EQ(acionadas.size(), 1u);
    EXPECT_EQ(acionadas[0].first, QString("cad_cliente"));
    EXPECT_EQ(acionadas[0].second, painel.BotoesFavoritos()[1]);

    // With more room, and after revoking "Bancos", the rebuild leaves it out.
    runSql(banco, QString("UPDATE PRIVILEGIO SET CONSULTAR = '1' WHERE EMPRESA = %1 AND TELA = %2")
                      .arg(EmpresaAtual).arg(base + 3));
    painel.resize(TPainelFavoritos::Largura, 400);
    painel.MontarPainelFavoritos();
    legendas.clear();
    for (QPushButton* b : painel.BotoesFavoritos())
        legendas << b->text();
    EXPECT_EQ(legendas, (QStringList{"Clientes", "Produtos"}));
    EXPECT_EQ(painel.BotaoSuporteOnline()->y(), 45 * 2 + 54);
    EXPECT_EQ(painel.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
}

TEST_P(PaineisBanco, AgendaGroupsPendingCallsByDate)
{
    runSql(banco, QString("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, 1, "
                          "'COMERCIAL DE FERRAGENS E MATERIAIS DE CONSTRUCAO LTDA')").arg(EmpresaAtual));
    runSql(banco, QString("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, 2, 'MARIA')").arg(EmpresaAtual));
    auto chamado = [&](int numero, const char* data, int cliente, int usuario, const char* status) {
        runSql(banco, QString("INSERT INTO SERVICO_ATENDIMENTO_CLIENTE (EMPRESA, NUMERO, DATA_AGENDAMENTO, CLIENTE, "
                              "USUARIO_SISTEMA, STATUS) VALUES (%1, %2, '%3', %4, %5, '%6')")
                          .arg(EmpresaAtual).arg(numero).arg(data).arg(cliente).arg(usuario).arg(status));
    };
    int abertos = 0;
    QWidget janela;
    janela.resize(800, 600);
    TPainelAgendamento painel(&janela, [&] { ++abertos; });

    painel.CarregarAgendamentos();
    EXPECT_TRUE(painel.isHidden());
    EXPECT_EQ(painel.tviagendamento->topLevelItemCount(), 0);

    chamado(5, "2024-03-10 00:00:00", 2, 3, "Pendente");
    chamado(2, "2024-03-10 00:00:00", 1, 3, "Pendente");
    chamado(9, "2024-03-12 00:00:00", 2, 3, "Pendente");
    chamado(7, "2024-03-11 00:00:00", 2, 3, "Concluído");
    chamado(8, "2024-03-11 00:00:00", 2, 4, "Pendente");
    painel.CarregarAgendamentos();
    EXPECT_FALSE(painel.isHidden());
    QTreeWidget* arvore = painel.tviagendamento;
    ASSERT_EQ(arvore->topLevelItemCount(), 2);
    EXPECT_EQ(arvore->topLevelItem(0)->text(0), QString("Dia: 10/03/2024"));
    EXPECT_EQ(arvore->topLevelItem(1)->text(0), QString("Dia: 12/03/2024"));
    ASSERT_EQ(arvore->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(arvore->topLevelItem(0)->child(0)->text(0), QString("SAC 2: COMERCIAL DE FERRAGENS E MATERIAIS "));
    EXPECT_EQ(arvore->topLevelItem(0)->child(1)->text(0), QString("SAC 5: MARIA"));
    EXPECT_EQ(arvore->topLevelItem(1)->child(0)->text(0), QString("SAC 9: MARIA"));
    EXPECT_EQ(TPainelAgendamento::LocalizarNoRaizArvore("Dia: 12/03/2024", arvore), arvore->topLevelItem(1));
    EXPECT_EQ(TPainelAgendamento::LocalizarNoRaizArvore("Dia: 11/03/2024", arvore), nullptr);

    // A date node opens nothing; a call opens its screen on its number.
    painel.AbrirChamado(arvore->topLevelItem(0));
    EXPECT_EQ(abertos, 0);
    painel.AbrirChamado(arvore->topLevelItem(0)->child(1));
    EXPECT_EQ(abertos, 1);
    EXPECT_EQ(NumeroDocumento, 5);

    painel.AlternarPainelAgendamento();
    EXPECT_TRUE(painel.isHidden());
    painel.AlternarPainelAgendamento();
    EXPECT_FALSE(painel.isHidden());
}

KELMARIS_ON_BOTH_ENGINES(PaineisBanco);

class PapelParede : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        PastaPapelParedeDefinida = pasta.path();
        EmpresaAtual = 37150;
    }
    void TearDown() override
    {
        PastaPapelParedeDefinida.clear();
        EmpresaAtual = 0;
    }
    QString arquivo(const QString& nome) const { return pasta.path() + "/" + nome; }
    QTemporaryDir pasta;
};

TEST_F(PapelParede, CompanyPictureBeforeTheCommonOneAndUnreadableSkipped)
{
    QLabel imfundo;
    EXPECT_TRUE(AplicarPapelParede(&imfundo).isEmpty());
    EXPECT_TRUE(imfundo.pixmap().isNull());

    gravarImagem(arquivo("fundo.bmp"), Qt::blue);
    EXPECT_EQ(AplicarPapelParede(&imfundo), arquivo("fundo.bmp"));
    gravarImagem(arquivo("fundo.jpg"), Qt::green);
    EXPECT_EQ(AplicarPapelParede(&imfundo), arquivo("fundo.jpg"));
    gravarImagem(arquivo("fundo_37150.bmp"), Qt::red);
    EXPECT_EQ(AplicarPapelParede(&imfundo), arquivo("fundo_37150.bmp"));
    gravarImagem(arquivo("fundo_37150.jpeg"), Qt::red);
    EXPECT_EQ(AplicarPapelParede(&imfundo), arquivo("fundo_37150.jpeg"));
    {
        QFile estragado(arquivo("fundo_37150.jpg"));
        ASSERT_TRUE(estragado.open(QIODevice::WriteOnly));
        estragado.write("not a picture");
    }
    EXPECT_EQ(AplicarPapelParede(&imfundo), arquivo("fundo_37150.jpeg"));
    // Another company's picture is not ours.
    EmpresaAtual = 37151;
    EXPECT_EQ(AplicarPapelParede(&imfundo), arquivo("fundo.jpg"));
}

TEST_F(PapelParede, DefaultStoredOnlyForLowerCaseExtensions)
{
    QTemporaryDir origem;
    gravarImagem(origem.path() + "/praia.jpg", Qt::yellow);
    gravarImagem(origem.path() + "/PRAIA.JPG", Qt::yellow);
    gravarImagem(arquivo("fundo_37150.bmp"), Qt::red);
    QLabel imfundo;
    testsupport::ScriptedDialogs dialogos;

    dialogos.answer(ui::Button::Yes);
    EXPECT_TRUE(ConfigurarPapelParede(&imfundo, origem.path() + "/PRAIA.JPG").isEmpty());
    EXPECT_FALSE(imfundo.pixmap().isNull()); // shown all the same
    EXPECT_EQ(dialogos.lastText(), QString("Desejas configurar o papel de parede como padrão do sistema ?"));
    EXPECT_EQ(dialogos.shown().back().caption, QString("Papel de Parede padrão"));
    EXPECT_TRUE(QFile::exists(arquivo("fundo_37150.bmp")));

    dialogos.answer(ui::Button::No);
    EXPECT_TRUE(ConfigurarPapelParede(&imfundo, origem.path() + "/praia.jpg").isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo("fundo_37150.jpg")));

    dialogos.answer(ui::Button::Yes);
    EXPECT_EQ(ConfigurarPapelParede(&imfundo, origem.path() + "/praia.jpg"), arquivo("fundo_37150.jpg"));
    EXPECT_TRUE(QFile::exists(arquivo("fundo_37150.jpg")));
    EXPECT_FALSE(QFile::exists(arquivo("fundo_37150.bmp")));
    EXPECT_EQ(AplicarPapelParede(&imfundo), arquivo("fundo_37150.jpg"));

    // A new picture that cannot be copied (gone while the question was on
    // the screen): the stored wallpaper stays, and the user is told.
    gravarImagem(origem.path() + "/serra.jpg", Qt::green);
    const QByteArray guardado = [&] {
        QFile f(arquivo("fundo_37150.jpg"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    dialogos.answer(ui::Button::Yes, [&] { QFile::remove(origem.path() + "/serra.jpg"); }).answerOk();
    EXPECT_TRUE(ConfigurarPapelParede(&imfundo, origem.path() + "/serra.jpg").isEmpty());
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("O papel de parede padrão não foi alterado")))
        << dialogos.lastText().toStdString();
    QFile depois(arquivo("fundo_37150.jpg"));
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), guardado);
}

namespace {

class EnvioFalso : public EnvioMalaDireta {
public:
    int enviados = 0;
    int total = 10;
    bool suspenso = false;
    bool executando = true;
    int retomadas = 0;
    int falhas = 0;
    int pausa = 3;
    bool* parado = nullptr;
    int Enviados() const override { return enviados; }
    int Total() const override { return total; }
    int Falhas() const override { return falhas; }
    int PausaMinutos() const override { return pausa; }
    void Parar() override
    {
        if (parado)
            *parado = true;
    }
    bool Suspenso() const override { return suspenso; }
    bool EmExecucao() const override { return executando; }
    void Retomar() override
    {
        ++retomadas;
        suspenso = false;
    }
};

} // namespace

TEST(MalaDireta, ProgressPauseAndEnd)
{
    QWidget janela;
    QStatusBar barra(&janela);
    barra.hide();
    TControleMalaDireta controle(&janela, &barra);
    CriarEnvioMalaDireta = nullptr;
    EXPECT_FALSE(controle.Iniciar(1));

    EnvioFalso* envio = nullptr;
    int numero = 0;
    CriarEnvioMalaDireta = [&](int n) {
        numero = n;
        auto e = std::make_unique<EnvioFalso>();
        envio = e.get();
        return std::unique_ptr<EnvioMalaDireta>(std::move(e));
    };
    ASSERT_TRUE(controle.Iniciar(42));
    EXPECT_EQ(numero, 42);
    EXPECT_FALSE(barra.isHidden());
    EXPECT_TRUE(controle.timer_thread->isActive());

    controle.timer_threadTimer();
    EXPECT_EQ(controle.lblmala_direta->text(), QString());
    envio->enviados = 3;
    controle.timer_threadTimer();
    EXPECT_EQ(controle.lblmala_direta->text(), QString("Informações da Mala Direta:    Enviando Email 3 de 10"));

    // The pause is armed once, with the length read when the send started,
    // and the panel keeps its text meanwhile.
    envio->suspenso = true;
    controle.timer_threadTimer();
    EXPECT_TRUE(controle.timer_thread_reativar->isActive());
    EXPECT_EQ(controle.timer_thread_reativar->interval(), 3 * 60000);
    controle.timer_thread_reativar->setInterval(1);
    controle.timer_threadTimer();
    EXPECT_EQ(controle.timer_thread_reativar->interval(), 1);
    EXPECT_EQ(controle.lblmala_direta->text(), QString("Informações da Mala Direta:    Enviando Email 3 de 10"));
    controle.timer_thread_reativarTimer();
    EXPECT_EQ(envio->retomadas, 1);
    EXPECT_FALSE(controle.timer_thread_reativar->isActive());

    envio->executando = false;
    controle.timer_threadTimer();
    EXPECT_EQ(controle.Envio(), nullptr);
    EXPECT_FALSE(controle.timer_thread->isActive());
    EXPECT_EQ(controle.lblmala_direta->text(), QString("Mala Direta enviada com Sucesso!"));

    // A pass with failed entries says so; a pause of 0 resumes at once.
    ASSERT_TRUE(controle.Iniciar(43));
    envio->pausa = 0;
    envio->suspenso = true;
    controle.timer_threadTimer();
    EXPECT_EQ(controle.timer_thread_reativar->interval(), 0);
    controle.timer_thread_reativarTimer();
    envio->executando = false;
    envio->falhas = 2;
    controle.timer_threadTimer();
    EXPECT_EQ(controle.lblmala_direta->text(), QString("Mala Direta enviada com 2 falha(s)."));

    // A pass that ended by an error before sending says nothing was sent.
    ASSERT_TRUE(controle.Iniciar(45));
    envio->executando = false;
    envio->falhas = -1;
    controle.timer_threadTimer();
    EXPECT_EQ(controle.lblmala_direta->text(), QString("Mala Direta não enviada: o envio parou com erro antes de enviar."));

    // At exit a running sender is stopped and waited for.
    ASSERT_TRUE(controle.Iniciar(44));
    bool parado = false;
    envio->parado = &parado;
    controle.Parar();
    EXPECT_TRUE(parado);
    EXPECT_EQ(controle.Envio(), nullptr);
    EXPECT_FALSE(controle.timer_thread->isActive());
    CriarEnvioMalaDireta = nullptr;
}
