// Every screen of the register, by every path that opens screens: refused to
// a user without the right to it, opened with it. The table is the
// register itself, so a screen added later is covered as it is registered.
#include "services/atualizacao_programa.h"
#include "admin/upesquisa_tela.h"
#include "app/telas_programa.h"
#include "app/ukelmaris.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "maintenance/cadastros_sistema.h"
#include "parties/historico_cliente.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "platform/db/memory_table.h"
#include "platform/os/signature.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/respostas_neutras.h"

#include <QScopeGuard>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

const QString Recusa = QStringLiteral("Usuário sem Permissão de Acesso. Consulte o Administrador do Sistema.");

// Closes whatever modal window shows other than the screen under test (the
// lookup a screen opens first), and that screen too once it has shown.
class Fechador {
public:
    Fechador()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
                modal->close();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

class AcessoTelas : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        // An administrator: the right alone must decide, not the flag.
        UsuarioAdministrador = true;
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'Acesso Teste')", {{"E", EmpresaAtual}});
        executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, INATIVO, "
                 "ADMINISTRADOR_SISTEMA) VALUES (:E, 1, 'ANA', 'ANA TESTE', '1', '2')",
                 {{"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
        RegistrarTelasPrograma();
        DefinirTelasProtegidasPrograma();
        // The register as the program leaves it on a new installation.
        adicionadas = RegistrarTelasSistema(banco);
        montarTabela();
    }
    void TearDown() override
    {
        // The other tests of this database find the register as they left it.
        for (const int codigo : adicionadas) {
            executar("DELETE FROM PRIVILEGIO WHERE TELA = :T", {{"T", codigo}});
            executar("DELETE FROM TELA_SISTEMA WHERE CADASTRO = :T", {{"T", codigo}});
        }
        DefinirTelasDoPrograma({});
        // What the screens opened left in the hand-over globals goes too.
        ReiniciarProtocoloPesquisa();
        ProgramaMensagem.clear();
        SerieDocumento.clear();
        NumeroDocumento = 0;
        TipoMensagem.clear();
        ClienteAtual = 0;
        TesteComModulo::TearDown();
    }

    // Form name -> the class that opens it (a built screen, else the menu's
    // class or the placeholder that stands for it).
    void montarTabela()
    {
        std::map<QString, QString> construidas;
        for (const auto& [classe, tela] : telasConstruidas()) {
            const QString& nome = tela.nome;
            if (!tela.verificaAcesso) {
                // Only the registers the check itself opens, behind the support password,
                // and the goods write-off, which only the invoice print and the purchase
                // closing open, inside the work their own rights allowed; and the
                // favourites, where every user arranges his own.
                EXPECT_TRUE(nome == QLatin1String("frmcad_tela_sistema") || nome == QLatin1String("frmcad_modulo_sistema") ||
                            nome == QLatin1String("frmcad_favorito_tela") ||
                            nome == QLatin1String("frmmov_controle_operacao_mercadoria_baixa") ||
                            // the invoice views of the goods-operation consultation, opened from it alone
                            nome == QLatin1String("frmcons_controle_operacao_mercadoria_nota_fiscal_entrada") ||
                            nome == QLatin1String("frmcons_controle_operacao_mercadoria_nota_fiscal_saida"))
                    << nome.toStdString();
                isentas << nome;
                continue;
            }
            construidas.emplace(nome, classe);
        }
        db::Transaction tr(banco);
        db::Query q(tr, "SELECT NAME_FORM FROM TELA_SISTEMA ORDER BY NAME_FORM");
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const QString nome = q.field("NAME_FORM").asString().trimmed().toLower();
            if (isentas.contains(nome))
                continue;
            const auto it = construidas.find(nome);
            if (it != construidas.end()) {
                tabela.emplace(nome, it->second);
                continue;
            }
            const EntradaMenu* e = EntradaMenuPorNome(nome.mid(3));
            tabela.emplace(nome, e && e->classe && *e->classe ? QString::fromUtf8(e->classe)
                                                              : QStringLiteral("T") + nome);
        }
        ASSERT_GT(tabela.size(), 100u);
    }

    // Form name of every registered class and whether it checks the right
    // itself: the program's own, the same for every test, so each screen is
    // built for it once (the tests open every screen themselves).
    struct TelaConstruida {
        QString nome;
        bool verificaAcesso = true;
    };
    static const std::vector<std::pair<QString, TelaConstruida>>& telasConstruidas()
    {
        static const std::vector<std::pair<QString, TelaConstruida>> telas = [] {
            std::vector<std::pair<QString, TelaConstruida>> r;
            for (const QString& classe : FormulariosRegistrados()) {
                std::unique_ptr<QWidget> tela(CriarFormulario(classe));
                auto* s = qobject_cast<ui::Screen*>(tela.get());
                r.push_back({classe, {tela->objectName(), !s || s->checksAccess()}});
            }
            return r;
        }();
        return telas;
    }

    void definirDireito(const QString& consultar)
    {
        QStringList nomes;
        for (const auto& [nome, classe] : tabela)
            nomes << nome;
        concederAcesso(nomes);
        executar("UPDATE PRIVILEGIO SET CONSULTAR = :C WHERE EMPRESA = :E AND USUARIO = :U",
                 {{"C", consultar}, {"E", EmpresaAtual}, {"U", UsuarioAtual}});
        if (dm->trprivilegio->isActive())
            dm->trprivilegio->commit();
        if (dm->trtela_sistema->isActive())
            dm->trtela_sistema->commit();
    }

    // The screens the search lists for every menu code.
    QStringList listadasNaPesquisa()
    {
        QStringList nomes;
        Tfrmpesquisa_tela pesquisa;
        for (const char* digito : {"1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
            pesquisa.edtpesquisa->setText(QString::fromLatin1(digito));
            pesquisa.PesquisarTelas();
            for (pesquisa.tbtemp_tela->first(); !pesquisa.tbtemp_tela->eof(); pesquisa.tbtemp_tela->next())
                nomes << pesquisa.tbtemp_tela->field("NOME_FORM").asString().trimmed().toLower();
        }
        return nomes;
    }

    std::map<QString, QString> tabela;
    QStringList isentas;
    QList<int> adicionadas;
};

TEST_P(AcessoTelas, WithoutTheRightEveryPathRefusesEveryScreen)
{
    definirDireito(QStringLiteral("1"));
    Fechador fechador;

    // The screen search lists none of them.
    EXPECT_TRUE(listadasNaPesquisa().isEmpty()) << listadasNaPesquisa().join(QLatin1Char(' ')).toStdString();

    // The main window hides their entries and refuses to click them for another screen.
    Tfrmkelmaris janela;
    janela.AplicarPrivilegiosMenu();

    for (const auto& [nome, classe] : tabela) {
        SCOPED_TRACE(nome.toStdString() + " " + classe.toStdString());
        {
            // The menu and every screen that opens another: the form opener.
            RespostasNeutras respostas;
            EXPECT_EQ(AbrirFormulario(classe, nullptr, true), nullptr);
            EXPECT_TRUE(respostas.mostrou(Recusa)) << respostas.textos.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(TelaAtual, 0);
        }
        {
            // A document chosen in the customer history.
            RespostasNeutras respostas;
            DocumentoHistorico d;
            d.classe = classe;
            d.empresa = EmpresaAtual;
            d.numero = 1;
            AbrirDocumentoHistorico(d, EmpresaAtual, TelaHistoricoCliente, QStringLiteral("Histórico do Cliente..: "));
            EXPECT_TRUE(respostas.mostrou(Recusa));
        }
        if (const EntradaMenu* e = EntradaMenuPorNome(nome.mid(3)); e && e->tipo == TipoEntradaMenu::Item) {
            // Hidden, and refused when something clicks it anyway.
            ASSERT_NE(janela.Item(nome.mid(3)), nullptr);
            if (!e->tem(FlagSempreVisivel)) {
                RespostasNeutras respostas;
                EXPECT_FALSE(janela.Item(nome.mid(3))->isVisible());
                EXPECT_FALSE(janela.AbrirItem(nome.mid(3)));
                EXPECT_TRUE(respostas.mostrou(Recusa));
            }
        }
    }

    // A companion's message asks for its document's screen: refused too.
    for (const char* mensagem : {"NFe.exe;1;1;VENDA;", "NFe.exe;1;1;COMPRA;", "CTe.exe;1;1;", "MDFe.exe;1;1;"}) {
        SCOPED_TRACE(mensagem);
        RespostasNeutras respostas;
        janela.TratarMensagemPrograma(QString::fromLatin1(mensagem));
        QApplication::processEvents();
        EXPECT_TRUE(respostas.mostrou(Recusa));
    }
}

TEST_P(AcessoTelas, WithTheRightEveryScreenOpens)
{
    definirDireito(QStringLiteral("2"));
    Fechador fechador;
    // The Internet update screen opens only where a release key is installed:
    // one made for this run.
    const os::KeyPair chaves = os::generateKeyPair();
    ASSERT_FALSE(chaves.publicPem.isEmpty());
    DefinirChavePublicaAtualizacao(chaves.publicPem);
    const auto semChave = qScopeGuard([] { DefinirChavePublicaAtualizacao({}); });

    const QStringList listadas = listadasNaPesquisa();
    for (const auto& [nome, classe] : tabela) {
        SCOPED_TRACE(nome.toStdString() + " " + classe.toStdString());
        // Listed by the search when its menu entry carries a code.
        if (!CodigoMenuDoItem(nome.mid(3)).isEmpty())
            EXPECT_TRUE(listadas.contains(nome));
        RespostasNeutras respostas;
        PermiteNovoCadastro = false;
        EXPECT_NE(AbrirFormulario(classe, nullptr, true), nullptr);
        EXPECT_FALSE(respostas.mostrou(Recusa)) << respostas.textos.join(QLatin1Char('|')).toStdString();
        QApplication::processEvents();
    }
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(AcessoTelas);
