#include "frames/relatorio_base.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_filtros.h"
#include "services/inicializacao.h"
#include "services/mensagens.h"
#include "tests/support/relatorios_teste.h"
#include "platform/report/preview.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/edit_mask.h"
#include "tests/support/scripted_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using relatoriosteste::RelatorioTeste;

namespace {

// A lookup that answers code 2 as the user would by choosing it.
class ConsultaUsuarioTeste : public QDialog {
protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        textoRecebido = TextoPesquisa;
        CodigoSelecionado = 2;
        QTimer::singleShot(0, this, &QDialog::close);
    }

public:
    static inline QString textoRecebido;
};

CadastroCodigo usuariosTeste()
{
    CadastroCodigo c = cadastros::usuarioSistema();
    c.classeConsulta = QStringLiteral("Tfrmcons_usuario_relatorio_teste");
    return c;
}

// A report over the users: every kind of filter the screens use.
class RelatorioUsuarios : public TRelatorioBase {
public:
    RelatorioUsuarios() : TRelatorioBase(QStringLiteral("frmrel_mapa_usuarios_teste"), QStringLiteral("Mapa de Teste..."))
    {
        empresa = adicionarEmpresa(QStringLiteral("TODAS AS EMPRESAS..."));
        periodo = adicionarPeriodo();
        cbfiltro = adicionarCombo(QStringLiteral("cbfiltro"), QStringLiteral("Filtrar por"),
                                  {QStringLiteral("Emissão"), QStringLiteral("Vencimento")}, 1);
        rotularPeriodoPeloCombo(cbfiltro, periodo,
                                {{QStringLiteral("Emissão Inicial"), QStringLiteral("Emissão Final")},
                                 {QStringLiteral("Vencto Inicial"), QStringLiteral("Vencto Final")}});
        usuarios = adicionarFaixaCodigos(QStringLiteral("usuario"), QStringLiteral("nome_usuario"), usuariosTeste(),
                                         {QStringLiteral("Usuário Inicial"), QStringLiteral("Usuário Final")});
        cbplano = adicionarCaixa(QStringLiteral("cbplano_contas"), QStringLiteral("Listar o Plano de Contas"), false);
        cbcheques = adicionarCaixa(QStringLiteral("cbcheques_recebidos"), QStringLiteral("Listar Cheques Recebidos"),
                                   false);
        excluirMutuamente({cbplano, cbcheques}, true);
        cbresumido = adicionarCaixa(QStringLiteral("cbresumido"), QStringLiteral("Listar Resumido"), false);
        manterNoLimpar({cbresumido});
        cbfiltrar_usuario = adicionarCaixa(QStringLiteral("cbfiltrar_usuario"), QStringLiteral("Usuário"), false);
        usuario = adicionarCodigo(QStringLiteral("usuario"), QStringLiteral("nome_usuario"), usuariosTeste(),
                                  QStringLiteral("Usuário"));
        filtroDaCaixa(cbfiltrar_usuario, ControlesCodigo(usuario));

        for (bool texto : {false, true}) {
            auto& l = adicionarLayout(texto ? QStringLiteral("qr_dos") : QStringLiteral("qr_windows"), texto);
            auto& layout = l.relatorio.layout();
            MontarCabecalhoPadrao(layout);
            layout.detail.height = texto ? 1 : report::px(14);
            layout.detail.addField({0, 0, texto ? 10.0 : 60.0, texto ? 1.0 : report::px(14)}, "CADASTRO", QString(),
                                   Qt::AlignRight);
            layout.detail.addField({texto ? 12.0 : 80.0, 0, texto ? 40.0 : 200.0, texto ? 1.0 : report::px(14)},
                                   "LOGIN");
            MontarRodapePadrao(layout);
        }
        definirEmailNoDestino(true);
        concluirMontagem();
    }

    QString montarTitulo() override
    {
        return QStringLiteral("Mapa dos Usuários de ") + periodo.inicial->texto() + QStringLiteral(" até ")
               + periodo.final->texto();
    }

    void montarConsulta(SqlRelatorio& sql) override
    {
        sql << QStringLiteral("SELECT CADASTRO, LOGIN FROM USUARIO_SISTEMA");
        if (empresa->valor() != 0) {
            sql << QStringLiteral("WHERE EMPRESA = :EMPRESA");
            sql << QStringLiteral("AND CADASTRO BETWEEN :USUARIO_INICIAL AND :USUARIO_FINAL");
            sql.parametro(QStringLiteral("EMPRESA"), empresa->valor());
        } else {
            sql << QStringLiteral("WHERE CADASTRO BETWEEN :USUARIO_INICIAL AND :USUARIO_FINAL");
        }
        sql << QStringLiteral("ORDER BY CADASTRO");
        sql.parametro(QStringLiteral("USUARIO_INICIAL"), usuarios.inicial->valor());
        sql.parametro(QStringLiteral("USUARIO_FINAL"), usuarios.final->valor());
    }

    void validarFiltros() override
    {
        if (exigirEmpresa)
            ExigirCodigo(empresa, QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar..."));
        if (cbfiltrar_usuario->isChecked())
            ExigirCodigo(usuario, QStringLiteral("Usuário não Informado. Preencha o Campo para Continuar..."));
    }

    void usarAposSaida(AposSaida a) { definirAposSaida(a); }
    void emSequencia(const QStringList& nomes) { imprimirEmSequencia(nomes); }
    void semDadosEmCaixaSimples() { definirSemDadosEmCaixaSimples(true); }
    void verificarNaOrdemDaTela() { definirVerificacaoNaOrdemDaTela(true); }

    bool exigirEmpresa = false;
    QCheckBox* cbresumido;
    QCheckBox* cbfiltrar_usuario;
    CampoCodigoRelatorio* usuario;

    CampoCodigoRelatorio* empresa;
    PeriodoRelatorio periodo;
    QComboBox* cbfiltro;
    FaixaCodigosRelatorio usuarios;
    QCheckBox* cbplano;
    QCheckBox* cbcheques;
};

class RelatorioBase : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        permitir(QStringLiteral("frmrel_mapa_usuarios_teste"), 38200);
        RegistrarFormulario("Tfrmrel_mapa_usuarios_teste", [] { return new RelatorioUsuarios; });
        RegistrarFormulario("Tfrmcons_usuario_relatorio_teste", [] {
            auto* c = new ConsultaUsuarioTeste;
            c->setObjectName("frmcons_usuario_relatorio_teste");
            return c;
        });
    }

    // Another company (with its parameters) where user `codigo` has the login
    // given, and the report's right when `direito`.
    int empresaCom(int codigo, const QString& login, bool direito)
    {
        const int empresa = proximaEmpresa();
        sql(QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'Outra %1')").arg(empresa));
        sql(QStringLiteral("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, INATIVO) VALUES (%1, %2, '%3', '1')")
                .arg(empresa)
                .arg(codigo)
                .arg(login));
        if (direito)
            sql(QStringLiteral("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) SELECT %1, %2, "
                               "COALESCE(MODULO, 0), CADASTRO, '2' FROM TELA_SISTEMA WHERE "
                               "NAME_FORM = 'frmrel_mapa_usuarios_teste'")
                    .arg(empresa)
                    .arg(codigo));
        return empresa;
    }
    // The companies a refusal of "TODAS AS EMPRESAS" names.
    static QStringList empresasRecusadas(const QString& mensagem)
    {
        const QString inicio = QStringLiteral(" nas empresas ");
        const qsizetype de = mensagem.indexOf(inicio);
        const qsizetype ate = mensagem.indexOf(QStringLiteral(". Informe"));
        if (de < 0 || ate < de)
            return {};
        return mensagem.mid(de + inicio.size(), ate - de - inicio.size()).split(QStringLiteral(", "));
    }

    // The destination dialog answered with one choice.
    static testsupport::ScriptedDialogs::DialogHandler destino(QRadioButton* TfrmDestino::*opcao, bool dos = false)
    {
        return [opcao, dos](QDialog& d) {
            auto& destino = dynamic_cast<TfrmDestino&>(d);
            d.show();
            (destino.*opcao)->click();
            destino.cbDOS->setChecked(dos);
            destino.btnOk->click();
            return d.result();
        };
    }
};

} // namespace

TEST_P(RelatorioBase, CompanyFieldWithZeroForAllCompanies)
{
    usuario(1, "ANA");
    usuario(3, "BIA");
    usuario(2, "DE OUTRA", EmpresaAtual + 700);
    RelatorioUsuarios t;
    t.show();
    EXPECT_EQ(t.empresa->edit->text(), QString::number(EmpresaAtual));
    EXPECT_EQ(t.empresa->nome->text(), QStringLiteral("Malharia Teste %1 Ltda").arg(EmpresaAtual));

    SqlRelatorio uma = t.ConsultaAtual();
    EXPECT_EQ(uma.linhas(), QStringList({"SELECT CADASTRO, LOGIN FROM USUARIO_SISTEMA", "WHERE EMPRESA = :EMPRESA",
                                         "AND CADASTRO BETWEEN :USUARIO_INICIAL AND :USUARIO_FINAL",
                                         "ORDER BY CADASTRO"}));
    testsupport::ScriptedDialogs dialogos;
    ASSERT_TRUE(t.PrepararRelatorio());
    EXPECT_EQ(t.query1->recordCount(), 2);

    // A company without parameters becomes 0: every company, for a person who
    // may open the report in each.
    permitirEmTodasAsEmpresas();
    t.empresa->buscar(EmpresaAtual + 700);
    EXPECT_EQ(t.empresa->edit->text(), QString("0"));
    EXPECT_EQ(t.empresa->nome->text(), QString("TODAS AS EMPRESAS..."));
    SqlRelatorio todas = t.ConsultaAtual();
    EXPECT_FALSE(todas.texto().contains("EMPRESA"));
    EXPECT_FALSE(todas.valorParametro("EMPRESA").isValid());
    ASSERT_TRUE(t.PrepararRelatorio());
    EXPECT_TRUE(t.query1->locate("LOGIN", "DE OUTRA"));
}

TEST_P(RelatorioBase, EmptyRegistryLeavesTheRangeEmptyAndSelectsCodeZero)
{
    RelatorioUsuarios t;
    t.show();
    EXPECT_TRUE(t.usuarios.inicial->edit->text().isEmpty());
    EXPECT_TRUE(t.usuarios.final->nome->text().isEmpty());
    const SqlRelatorio sql = t.ConsultaAtual();
    EXPECT_EQ(sql.valorParametro("USUARIO_INICIAL").toInt(), 0);
    EXPECT_EQ(sql.valorParametro("USUARIO_FINAL").toInt(), 0);
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    EXPECT_FALSE(t.PrepararRelatorio());
    EXPECT_EQ(dialogos.lastText(), MensagemRelatorioSemDados);
    EXPECT_EQ(dialogos.shown().back().caption, CaptionAtencao);
    // A screen that tells it in a plain box: the application's title.
    t.semDadosEmCaixaSimples();
    dialogos.answerOk();
    EXPECT_FALSE(t.PrepararRelatorio());
    EXPECT_EQ(dialogos.lastText(), MensagemRelatorioSemDados);
    EXPECT_EQ(dialogos.shown().back().caption, TituloAplicacao.isEmpty() ? TituloAplicacaoPadrao : TituloAplicacao);
}

TEST_P(RelatorioBase, ComboRelabelsThePeriodAndBoxesExcludeEachOther)
{
    RelatorioUsuarios t;
    t.show();
    EXPECT_EQ(t.periodo.inicial->rotulo->text(), QString("Vencto Inicial"));
    t.cbfiltro->setCurrentIndex(0);
    EXPECT_EQ(t.periodo.inicial->rotulo->text(), QString("Emissão Inicial"));
    EXPECT_EQ(t.periodo.final->rotulo->text(), QString("Emissão Final"));

    t.cbplano->setChecked(true);
    EXPECT_FALSE(t.cbcheques->isEnabled());
    t.cbplano->setChecked(false);
    EXPECT_TRUE(t.cbcheques->isEnabled());
    t.cbcheques->setChecked(true);
    EXPECT_FALSE(t.cbplano->isChecked());
    EXPECT_FALSE(t.cbplano->isEnabled());

    // Clear restores labels, boxes and the current month.
    t.periodo.inicial->definir(QDate(2023, 5, 5));
    t.Limpar();
    EXPECT_EQ(t.periodo.inicial->rotulo->text(), QString("Vencto Inicial"));
    EXPECT_EQ(t.periodo.inicial->texto(), QString("01/03/2024"));
    EXPECT_EQ(t.periodo.final->texto(), QString("31/03/2024"));
    EXPECT_FALSE(t.cbcheques->isChecked());
    EXPECT_TRUE(t.cbplano->isEnabled());
}

TEST_P(RelatorioBase, LookupButtonFillsCodeAndNameAndGivesTheTitleBack)
{
    usuario(1, "ANA");
    usuario(2, "BIA");
    usuario(4, "CAIO");
    RelatorioUsuarios t;
    t.show();
    EXPECT_EQ(t.usuarios.final->nome->text(), QString("CAIO"));
    TelaAtual = 38200;
    t.usuarios.final->botao->click();
    EXPECT_EQ(ConsultaUsuarioTeste::textoRecebido, QString("CAIO"));
    EXPECT_EQ(t.usuarios.final->edit->text(), QString("2"));
    EXPECT_EQ(t.usuarios.final->nome->text(), QString("BIA"));
    EXPECT_EQ(TituloTelaAtiva, t.windowTitle());
    EXPECT_EQ(TelaAtual, 38200);
    t.close();
}

TEST_P(RelatorioBase, CancelledDestinationPrintsNothing)
{
    usuario(1, "ANA");
    RelatorioUsuarios t;
    t.show();
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog([](QDialog& d) {
        d.show();
        EXPECT_TRUE(dynamic_cast<TfrmDestino&>(d).rbemail->isEnabled());
        d.reject();
        return int(QDialog::Rejected);
    });
    t.Imprimir();
    EXPECT_EQ(DestinoImpressao, 0);
    EXPECT_EQ(t.LayoutEscolhido(), nullptr);
    EXPECT_TRUE(report::openPreviews().isEmpty());
}

TEST_P(RelatorioBase, CancelledPrinterSetUpPrintsNothingAndKeepsTheScreen)
{
    usuario(1, "ANA");
    RelatorioUsuarios t;
    t.usarAposSaida(AposSaida::FecharTela);
    t.show();
    t.periodo.inicial->definir(QDate(2024, 3, 5));
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog([](QDialog& d) {
        auto& destino = dynamic_cast<TfrmDestino&>(d);
        d.show();
        destino.rbImpressora->click();
        destino.cbConfigurar->setChecked(true);
        destino.btnOk->click();
        return d.result();
    });
    dialogos.onDialog([](QDialog& d) {
        EXPECT_NE(dynamic_cast<QPrintDialog*>(&d), nullptr);
        return int(QDialog::Rejected);
    });
    t.Imprimir();
    EXPECT_EQ(DestinoImpressao, 3);
    EXPECT_EQ(dialogos.dialogsShown().size(), 2u);
    QApplication::processEvents();
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(t.periodo.inicial->texto(), QString("05/03/2024"));

    // A layout that asks the printer dialog for "Impressora" alone.
    t.layoutRelatorio("qr_windows")->dialogoAoImprimir = true;
    dialogos.onDialog(destino(&TfrmDestino::rbImpressora));
    dialogos.onDialog([](QDialog& d) {
        EXPECT_NE(dynamic_cast<QPrintDialog*>(&d), nullptr);
        return int(QDialog::Rejected);
    });
    t.Imprimir();
    EXPECT_EQ(DestinoImpressao, 2);
    EXPECT_EQ(dialogos.dialogsShown().size(), 4u);
    QApplication::processEvents();
    EXPECT_TRUE(t.isVisible());
}

TEST_P(RelatorioBase, ScreenClosesOnlyAfterTheLastPreviewOfItsAnswer)
{
    usuario(1, "ANA");
    RelatorioUsuarios t;
    t.usarAposSaida(AposSaida::FecharTela);
    t.emSequencia({QStringLiteral("qr_windows"), QStringLiteral("qr_windows")});
    t.show();
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog(destino(&TfrmDestino::rbVideo));
    // Each preview is looked at a while after it opened, when whatever the
    // screen had queued has run.
    QList<bool> telaVisivel;
    const auto fecharPrevia = [&t, &telaVisivel](QWidget* janela, std::function<void()> depois) {
        QTimer::singleShot(30, janela, [&t, &telaVisivel, janela, depois] {
            telaVisivel << t.isVisible();
            janela->close();
            if (depois)
                depois();
        });
    };
    telasteste::aoAbrirModal([&](QWidget* janela) {
        fecharPrevia(janela, [&] { telasteste::aoAbrirModal([&](QWidget* j) { fecharPrevia(j, {}); }); });
    });
    t.Imprimir();
    EXPECT_EQ(telaVisivel, QList<bool>({true, true}));
    QApplication::processEvents();
    EXPECT_FALSE(t.isVisible());
}

TEST_P(RelatorioBase, FilterBoxFocusesItsCodeAndChecksFollowTheScreensOrder)
{
    usuario(1, "ANA");
    RelatorioUsuarios t;
    t.show();
    QApplication::setActiveWindow(&t);
    EXPECT_FALSE(t.usuario->edit->isVisible());
    t.cbfiltrar_usuario->setChecked(true);
    EXPECT_TRUE(t.usuario->edit->isVisible());
    EXPECT_EQ(t.focusWidget(), t.usuario->edit);

    // By default the dates are checked first.
    t.exigirEmpresa = true;
    t.empresa->definir("0", "TODAS AS EMPRESAS...");
    t.periodo.inicial->edit->setText("");
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        EXPECT_THROW(t.PrepararRelatorio(), ui::SilentAbort);
        EXPECT_EQ(dialogos.lastText(), t.periodo.inicial->rotulo->text() + " não Informada ou Inválido. Verifique...");
    }

    // A screen checking in the order of its fields: the company is above the
    // period and the user filter below it, each check in its place.
    t.verificarNaOrdemDaTela();
    const QString empresa = "Empresa não Informado. Preencha o Campo para Continuar...";
    const QString usuarioMsg = "Usuário não Informado. Preencha o Campo para Continuar...";
    const QString data = t.periodo.inicial->rotulo->text() + " não Informada ou Inválido. Verifique...";
    struct Caso {
        bool empresaValida;
        bool dataValida;
        bool usuarioValido;
        QString mensagem;
        QWidget* foco;
    };
    const Caso casos[] = {
        {false, false, false, empresa, t.empresa->edit},
        {true, false, false, data, t.periodo.inicial->edit},
        {true, true, false, usuarioMsg, t.usuario->edit},
        {false, true, true, empresa, t.empresa->edit},
    };
    t.exigirEmpresa = true;
    for (const Caso& c : casos) {
        if (c.empresaValida)
            t.empresa->buscar(EmpresaAtual);
        else
            t.empresa->definir("0", "TODAS AS EMPRESAS...");
        t.periodo.inicial->edit->setText(c.dataValida ? "01/03/2024" : "");
        if (c.usuarioValido)
            t.usuario->buscar(1);
        else
            t.usuario->limpar();
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        EXPECT_THROW(t.PrepararRelatorio(), ui::SilentAbort);
        EXPECT_EQ(dialogos.lastText(), c.mensagem);
        EXPECT_EQ(t.focusWidget(), c.foco) << c.mensagem.toStdString();
    }
}

// A subgroup field numbered within the group chosen in `grupo`.
class RelatorioSubgrupos : public TRelatorioBase {
public:
    RelatorioSubgrupos() : TRelatorioBase(QStringLiteral("frmrel_mapa_usuarios_teste"), QStringLiteral("Subgrupos..."))
    {
        subgrupo = adicionarCodigo(QStringLiteral("subgrupo"), QStringLiteral("descricao_subgrupo"),
                                   cadastros::subgrupoProduto(), QStringLiteral("SubGrupo"));
        subgrupo->colunaPai = QStringLiteral("GRUPO");
        subgrupo->pai = [this] { return grupo; };
        concluirMontagem();
    }
    QString montarTitulo() override { return {}; }
    void montarConsulta(SqlRelatorio&) override {}
    void validarFiltros() override
    {
        ExigirCodigo(subgrupo, QStringLiteral("SubGrupo não Informado. Preencha o Campo para Continuar..."));
    }
    void validar() { validarCampos(); }

    CampoCodigoRelatorio* subgrupo;
    int grupo = 0;
};

// The maps' period, relabelled as a date-kind combo does.
class RelatorioPeriodoMapas : public TRelatorioBase {
public:
    explicit RelatorioPeriodoMapas(const QString& informada)
        : TRelatorioBase(QStringLiteral("frmrel_mapa_usuarios_teste"), QStringLiteral("Periodo..."))
    {
        periodo = informada.isEmpty() ? adicionarPeriodoDosMapas() : adicionarPeriodoDosMapas(informada);
        periodo.rotular(QStringLiteral("Vencto Inicial"), QStringLiteral("Vencto Final"));
        concluirMontagem();
    }
    QString montarTitulo() override { return {}; }
    void montarConsulta(SqlRelatorio&) override {}

    PeriodoRelatorio periodo;
};

TEST_P(RelatorioBase, MapsPeriodKeepsItsWarningsWhateverItsLabels)
{
    const struct {
        QString informada, inicial, final;
    } casos[] = {{QString(), "Data Inicial não Informada ou Inválido. Verifique...",
                  "Data Final não Informada ou Inválido. Verifique..."},
                 {"Informado", "Data Inicial não Informado ou Inválido. Verifique...",
                  "Data Final não Informado ou Inválido. Verifique..."}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.informada.toStdString());
        RelatorioPeriodoMapas t(c.informada);
        t.show();
        EXPECT_EQ(t.periodo.inicial->rotulo->text(), QString("Vencto Inicial"));
        for (const auto& [campo, aviso] :
             {std::pair{t.periodo.inicial, c.inicial}, std::pair{t.periodo.final, c.final}}) {
            campo->edit->clear();
            testsupport::ScriptedDialogs dialogos;
            dialogos.answerOk();
            EXPECT_THROW(campo->dataValida(), ui::SilentAbort);
            EXPECT_EQ(dialogos.lastText(), aviso);
        }
    }
}

TEST_P(RelatorioBase, CodeCheckedWithinTheParentChosenNow)
{
    sql(QStringLiteral("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (%1, 1, 5, 'LISO')")
            .arg(EmpresaAtual));
    RelatorioSubgrupos t;
    t.show();
    struct Caso {
        int grupo;
        bool aceito;
    };
    // Group 1 holds subgroup 5; group 2 does not; no group chosen reads the code alone.
    for (const Caso c : {Caso{1, true}, Caso{2, false}, Caso{0, true}}) {
        t.grupo = c.grupo;
        t.subgrupo->definir(QStringLiteral("5"), QStringLiteral("LISO"));
        testsupport::ScriptedDialogs dialogos;
        if (c.aceito) {
            EXPECT_NO_THROW(t.validar()) << c.grupo;
        } else {
            dialogos.answerOk();
            EXPECT_THROW(t.validar(), ui::SilentAbort) << c.grupo;
            EXPECT_EQ(dialogos.lastText(), QStringLiteral("SubGrupo não Informado. Preencha o Campo para Continuar..."));
        }
    }
}

TEST_P(RelatorioBase, ClearKeepsWhatTheScreenDeclaresKept)
{
    RelatorioUsuarios t;
    t.show();
    EXPECT_FALSE(t.cbresumido->isChecked());
    t.cbresumido->setChecked(true);
    t.cbplano->setChecked(true);
    t.periodo.final->definir(QDate(2023, 1, 1));
    t.Limpar();
    EXPECT_TRUE(t.cbresumido->isChecked());
    EXPECT_FALSE(t.cbplano->isChecked());
    EXPECT_EQ(t.periodo.final->texto(), QString("31/03/2024"));
    EXPECT_EQ(t.focusWidget(), t.empresa->edit);

    RelatorioUsuarios outra;
    outra.show();
    EXPECT_FALSE(outra.cbresumido->isChecked());
}

TEST_P(RelatorioBase, TextPrintingChoosesTheTextLayoutOnTheDialogsPaper)
{
    usuario(1, "ANA");
    RelatorioUsuarios t;
    t.usarAposSaida(AposSaida::FecharTela);
    t.show();
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog(destino(&TfrmDestino::rbVideo, true));
    QStringList itens;
    telasteste::aoAbrirModal([&itens](QWidget* janela) {
        if (auto* p = qobject_cast<report::PreviewDialog*>(janela))
            for (const auto& item : p->document().pages.at(0).items)
                itens << item.text;
        janela->close();
    });
    t.Imprimir();
    ASSERT_NE(t.LayoutEscolhido(), nullptr);
    EXPECT_EQ(t.LayoutEscolhido()->nome, QString("qr_dos"));
    EXPECT_EQ(TipoPapel, 1);
    EXPECT_EQ(t.LayoutEscolhido()->relatorio.layout().page.paper, QPageSize::Letter);
    EXPECT_TRUE(itens.contains("ANA")) << itens.join('|').toStdString();
    EXPECT_TRUE(itens.contains("Mapa dos Usuários de 01/03/2024 até 31/03/2024"));
    // The screen closes after its preview.
    QApplication::processEvents();
    EXPECT_FALSE(t.isVisible());
}

TEST_P(RelatorioBase, EmailSavesEachMessagesPdfUnderItsOwnPath)
{
    usuario(1, "ANA");
    RelatorioUsuarios t;
    t.show();
    QStringList anexos;
    QStringList assuntos;
    DefinirEnvioEmailRelatorio([&](const QString& assunto, const QString&, const QStringList&, const QStringList& a) {
        assuntos << assunto;
        anexos << a;
        ASSERT_EQ(a.size(), 1);
        // The file is complete when the mail program gets it.
        EXPECT_TRUE(relatoriosteste::textoPdf(a.first()).contains("ANA"));
    });
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog(destino(&TfrmDestino::rbemail));
    dialogos.onDialog(destino(&TfrmDestino::rbemail));
    t.Imprimir();
    t.Imprimir();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_NE(anexos[0], anexos[1]);
    EXPECT_EQ(QFileInfo(anexos[0]).fileName(), QFileInfo(anexos[1]).fileName());
    EXPECT_TRUE(QFileInfo::exists(anexos[0]));
    EXPECT_EQ(assuntos.value(0), QString("Mapa dos Usuários de 01/03/2024 até 31/03/2024"));
    for (const QString& a : anexos)
        QDir(QFileInfo(a).absolutePath()).removeRecursively();
}

// A PDF that cannot be written is told, nothing is mailed and the screen
// stays open to try again.
TEST_P(RelatorioBase, EmailWhosePdfCannotBeWrittenIsToldAndNotSent)
{
    usuario(1, "ANA");
    RelatorioUsuarios t;
    t.show();
    const QString nome = t.objectName();
    t.setObjectName(nome + QStringLiteral("/pasta_inexistente/mapa"));
    QStringList anexos;
    DefinirEnvioEmailRelatorio(
        [&](const QString&, const QString&, const QStringList&, const QStringList& a) { anexos << a; });
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog(destino(&TfrmDestino::rbemail));
    dialogos.answerOk();
    t.Imprimir();
    EXPECT_TRUE(anexos.isEmpty());
    EXPECT_TRUE(dialogos.lastText().endsWith(QStringLiteral("\rO documento não foi enviado."))) << dialogos.lastText().toStdString();
    EXPECT_TRUE(t.isVisible());
    t.setObjectName(nome);
    dialogos.onDialog(destino(&TfrmDestino::rbemail));
    t.Imprimir();
    ASSERT_EQ(anexos.size(), 1);
    QDir(QFileInfo(anexos[0]).absolutePath()).removeRecursively();
}

TEST_P(RelatorioBase, ScreenStampOnlyWhenOpenedFromAMenuEntry)
{
    usuario(1, "ANA");
    QAction menu("&4.9.1 - Mapa de Teste...");
    auto* t = dynamic_cast<RelatorioUsuarios*>(AbrirFormulario("Tfrmrel_mapa_usuarios_teste", &menu, false));
    ASSERT_NE(t, nullptr);
    testsupport::ScriptedDialogs dialogos;
    ASSERT_TRUE(t->PrepararRelatorio());
    const auto doc = t->layoutRelatorio("qr_windows")->relatorio.generate();
    QStringList textos;
    for (const auto& item : doc->pages.at(0).items)
        textos << item.text;
    EXPECT_TRUE(textos.contains("Tela: 4.9.1")) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Malharia Teste %1 Ltda").arg(EmpresaAtual)));
    t->close();

    RelatorioUsuarios semMenu;
    semMenu.show();
    ASSERT_TRUE(semMenu.PrepararRelatorio());
    const auto doc2 = semMenu.layoutRelatorio("qr_windows")->relatorio.generate();
    for (const auto& item : doc2->pages.at(0).items)
        EXPECT_FALSE(item.text.startsWith("Tela: "));
}

TEST_P(RelatorioBase, DateFiltersTakeTheSharedDateMask)
{
    RelatorioUsuarios t;
    t.show();
    QApplication::setActiveWindow(&t);
    // The same mask as a date column's field on a registration screen.
    ui::DataLineEdit campoDeColuna;
    campoDeColuna.setEditMask(ui::kDateMask);
    QLineEdit* edit = t.periodo.inicial->edit;
    EXPECT_EQ(edit->inputMask(), campoDeColuna.inputMask());

    // Digits alone: the separators are the mask's.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "15032024");
    EXPECT_EQ(edit->displayText(), QString("15/03/2024"));
    EXPECT_EQ(t.periodo.inicial->data(), QDate(2024, 3, 15));

    // Half a date is no date.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "1503");
    EXPECT_FALSE(t.periodo.inicial->data().has_value());
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    EXPECT_THROW(t.periodo.inicial->dataValida(), ui::SilentAbort);
    EXPECT_EQ(dialogos.lastText(), t.periodo.inicial->rotulo->text() + " não Informada ou Inválido. Verifique...");
}

TEST_P(RelatorioBase, KeysOfTheScreen)
{
    usuario(1, "ANA");
    RelatorioUsuarios t;
    t.show();
    QApplication::setActiveWindow(&t);
    EXPECT_EQ(t.focusWidget(), t.empresa->edit);
    t.empresa->edit->setFocus();
    QTest::keyClick(t.empresa->edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), t.periodo.inicial->edit);
    QTest::keyClick(t.periodo.inicial->edit, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), t.periodo.final->edit);
    QTest::keyClick(t.periodo.final->edit, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), t.periodo.inicial->edit);

    t.periodo.inicial->edit->setText("01/01/2000");
    QTest::keyClick(t.periodo.inicial->edit, Qt::Key_F5);
    EXPECT_EQ(t.periodo.inicial->texto(), QString("01/03/2024"));

    // F10 prints: here the destination is cancelled.
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog([](QDialog& d) { return int(QDialog::Rejected); });
    EXPECT_EQ(QApplication::focusWidget(), t.empresa->edit);
    QTest::keyClick(t.empresa->edit, Qt::Key_F10);
    EXPECT_EQ(dialogos.dialogsShown().size(), 1u);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(t.isVisible());
}

// Reports read another company only where the logged person (his own user
// there, by his login) may open the report; "TODAS AS EMPRESAS" only where he
// may in every company.
TEST_P(RelatorioBase, CompanyBoxReadsOnlyWhereThePersonHasTheRight)
{
    usuario(1, "ANA");
    const int deOutraPessoa = empresaCom(1, QStringLiteral("MARIA"), true);
    const int sua = empresaCom(7, QStringLiteral("ana"), true);
    const int semDireito = empresaCom(7, QStringLiteral("ANA"), false);
    sql(QStringLiteral("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN) VALUES (%1, 3, 'CAIO')").arg(sua));
    RelatorioUsuarios t;
    t.show();
    QApplication::setActiveWindow(&t);
    const QString titulo = t.windowTitle();
    const auto recusa = [&](int empresa) {
        return QStringLiteral("Usuário sem Permissão de Acesso à tela \"%1\" na empresa %2. Consulte o "
                              "Administrador do Sistema.")
            .arg(titulo)
            .arg(empresa);
    };
    struct Caso {
        int empresa;
        QString mensagem; // empty: printed
    };
    const Caso casos[] = {
        {deOutraPessoa, recusa(deOutraPessoa)},
        {semDireito, recusa(semDireito)},
        {sua, QString()},
        {EmpresaAtual, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.empresa);
        t.empresa->buscar(c.empresa);
        ASSERT_EQ(t.empresa->valor(), c.empresa);
        t.usuarios.inicial->definir(QStringLiteral("1"), QString());
        t.usuarios.final->definir(QStringLiteral("9"), QString());
        testsupport::ScriptedDialogs dialogos;
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(t.PrepararRelatorio());
            continue;
        }
        dialogos.answerOk();
        EXPECT_THROW(t.PrepararRelatorio(), ui::SilentAbort);
        EXPECT_EQ(dialogos.lastText(), c.mensagem);
        EXPECT_EQ(t.focusWidget(), t.empresa->edit);
    }

    // Every company: refused, naming those where he may not open the report.
    t.empresa->buscar(0);
    ASSERT_EQ(t.empresa->nome->text(), QStringLiteral("TODAS AS EMPRESAS..."));
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        EXPECT_THROW(t.PrepararRelatorio(), ui::SilentAbort);
        const QStringList recusadas = empresasRecusadas(dialogos.lastText());
        EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Usuário sem Permissão de Acesso à tela \"%1\" nas "
                                                                  "empresas ")
                                                       .arg(titulo)))
            << dialogos.lastText().toStdString();
        EXPECT_TRUE(recusadas.contains(QString::number(deOutraPessoa)));
        EXPECT_TRUE(recusadas.contains(QString::number(semDireito)));
        EXPECT_FALSE(recusadas.contains(QString::number(sua)));
        EXPECT_FALSE(recusadas.contains(QString::number(EmpresaAtual)));
    }
    t.close();
}

// The company field's lookup offers only the companies where the person may
// open the screen: it is handed the screen's form name while it is open.
class ConsultaEmpresaTeste : public QDialog {
protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        formularioRecebido = FormularioPermitidoEmpresa;
        CodigoSelecionado = escolhida;
        QTimer::singleShot(0, this, &QDialog::close);
    }

public:
    static inline QString formularioRecebido;
    static inline int escolhida = 0;
};

// A company field behind a filter box, as most reports have it: unchecked,
// the report reads every company.
class RelatorioEmpresaNaCaixa : public TRelatorioBase {
public:
    RelatorioEmpresaNaCaixa()
        : TRelatorioBase(QStringLiteral("frmrel_mapa_usuarios_teste"), QStringLiteral("Mapa de Teste..."))
    {
        cbfiltrar_empresa = adicionarCaixa(QStringLiteral("cbfiltrar_empresa"), QStringLiteral("Empresa"), false);
        edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("nome_empresa"), cadastros::empresa(),
                                     QStringLiteral("Empresa"));
        filtroDaCaixa(cbfiltrar_empresa, ControlesCodigo(edtempresa));
        concluirMontagem();
    }
    QString montarTitulo() override { return {}; }
    void montarConsulta(SqlRelatorio&) override {}
    void validar() { validarCampos(); }

    QCheckBox* cbfiltrar_empresa;
    CampoCodigoRelatorio* edtempresa;
};

TEST_P(RelatorioBase, CompanyLookupAndFilterBoxFollowThePersonsRights)
{
    usuario(1, "ANA");
    const int deOutraPessoa = empresaCom(1, QStringLiteral("MARIA"), true);
    const int sua = empresaCom(7, QStringLiteral("ANA"), true);
    RegistrarFormulario(QStringLiteral("Tfrmcons_empresa"), [] { return new ConsultaEmpresaTeste; });
    const auto semConsulta = qScopeGuard([] { RegistrarFormulario(QStringLiteral("Tfrmcons_empresa"), {}); });

    RelatorioEmpresaNaCaixa t;
    t.show();
    t.cbfiltrar_empresa->setChecked(true);
    ConsultaEmpresaTeste::escolhida = sua;
    t.edtempresa->botao->click();
    EXPECT_EQ(ConsultaEmpresaTeste::formularioRecebido, QStringLiteral("frmrel_mapa_usuarios_teste"));
    EXPECT_TRUE(FormularioPermitidoEmpresa.isEmpty());
    EXPECT_EQ(t.edtempresa->valor(), sua);
    EXPECT_NO_THROW(t.validar());

    // Typed past the lookup: refused at the print.
    t.edtempresa->buscar(deOutraPessoa);
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        EXPECT_THROW(t.validar(), ui::SilentAbort);
        EXPECT_TRUE(dialogos.lastText().endsWith(QStringLiteral("na empresa %1. Consulte o Administrador do Sistema.")
                                                     .arg(deOutraPessoa)));
    }
    // The box unchecked reads every company: refused while one is not his.
    t.cbfiltrar_empresa->setChecked(false);
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        EXPECT_THROW(t.validar(), ui::SilentAbort);
        EXPECT_TRUE(empresasRecusadas(dialogos.lastText()).contains(QString::number(deOutraPessoa)));
    }
    // A report whose unchecked box reads the current company prints it.
    t.edtempresa->semCaixaEmpresaAtual = true;
    EXPECT_NO_THROW(t.validar());
    t.close();
}

namespace {

// The registration screen of the users, as F3 opens it: the user registers
// code 77 and closes it.
class CadastroUsuarioTeste : public QDialog {
protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        ++aberturas;
        if (registrar)
            registrar();
        QTimer::singleShot(0, this, &QDialog::close);
    }

public:
    static inline int aberturas = 0;
    static inline std::function<void()> registrar;
};

// A masked text code, as the material-structure filters have it.
class RelatorioEstruturaTeste : public TRelatorioBase {
public:
    RelatorioEstruturaTeste()
        : TRelatorioBase(QStringLiteral("frmrel_mapa_usuarios_teste"), QStringLiteral("Estruturas..."))
    {
        estrutura = adicionarCodigoTexto(QStringLiteral("estrutura"), QStringLiteral("descricao_estrutura"),
                                         cadastros::estruturaMateriaPrima(), QStringLiteral("##.##.##.###;1;_"), 15,
                                         QStringLiteral("Estrutura"));
        adicionarData(QStringLiteral("edtdata"), QStringLiteral("Data"));
        concluirMontagem();
    }
    QString montarTitulo() override { return {}; }
    void montarConsulta(SqlRelatorio& sql) override { sql << QStringLiteral("SELECT 1 FROM RDB$DATABASE"); }

    CampoCodigoRelatorio* estrutura;
};

// The user types `texto` over what the field holds.
void digitar(QLineEdit* edit, const QString& texto)
{
    // The screen is the active window again once a lookup it opened closed.
    QApplication::setActiveWindow(edit->window());
    edit->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, texto);
}

// Tab out of the field; the focus settles (a refusal brings it back).
void sairComTab(QLineEdit* edit)
{
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
}

const QString DicaF3 = QStringLiteral("\r\nF3 - Abre tela de cadastro");

} // namespace

TEST_P(RelatorioBase, ALongNameBesideTheCodeShowsItsStart)
{
    const QString longo =
        QStringLiteral("MAPA DE DESPESAS POR CENTRO DE CUSTO ANUAL MENSAL");
    usuario(1, "ANA");
    usuario(3, longo);
    RelatorioUsuarios t;
    t.show();
    QApplication::setActiveWindow(&t);
    digitar(t.usuarios.inicial->edit, QStringLiteral("3"));
    sairComTab(t.usuarios.inicial->edit);
    EXPECT_EQ(t.usuarios.inicial->nome->text(), longo);
    EXPECT_EQ(t.usuarios.inicial->nome->cursorPosition(), 0);
    t.close();
}

TEST_P(RelatorioBase, CodeTheRegistryLacksIsRefusedWhereItWasTypedAndKept)
{
    usuario(1, "ANA");
    usuario(2, "BIA");
    usuario(4, "CAIO");
    RegistrarFormulario(QStringLiteral("Tfrmcad_usuario_sistema"), [] { return new CadastroUsuarioTeste; });
    const auto semCadastro = qScopeGuard([] {
        RegistrarFormulario(QStringLiteral("Tfrmcad_usuario_sistema"), {});
        CadastroUsuarioTeste::registrar = {};
    });
    RelatorioUsuarios t;
    t.show();
    QApplication::setActiveWindow(&t);
    t.cbfiltrar_usuario->setChecked(true);

    struct Caso {
        CampoCodigoRelatorio* campo;
        QString digitado, mensagem;
    };
    const Caso casos[] = {
        {t.usuarios.final, "77", "O código 77 não está cadastrado em Usuário Final. Verifique..." + DicaF3},
        {t.usuarios.inicial, "0055", "O código 0055 não está cadastrado em Usuário Inicial. Verifique..." + DicaF3},
        {t.usuario, "9", "O código 9 não está cadastrado em Usuário. Verifique..." + DicaF3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        digitar(c.campo->edit, c.digitado);
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        sairComTab(c.campo->edit);
        EXPECT_EQ(dialogos.lastText(), c.mensagem);
        EXPECT_EQ(c.campo->edit->text(), c.digitado);
        EXPECT_TRUE(c.campo->nome->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), c.campo->edit);
        // Leaving it again is refused again, until the code is mended: here
        // it is emptied.
        dialogos.answerOk();
        sairComTab(c.campo->edit);
        EXPECT_EQ(dialogos.shown().size(), 2u);
        EXPECT_EQ(QApplication::focusWidget(), c.campo->edit);
        QTest::keyClick(c.campo->edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(c.campo->edit, Qt::Key_Delete);
    }

    // The lookup opens over the refused typing (F4, and the button) and its
    // choice is taken.
    {
        testsupport::ScriptedDialogs dialogos;
        QTest::keyClick(t.usuario->edit, Qt::Key_F4);
        EXPECT_EQ(t.usuario->edit->text(), QString("2"));
        EXPECT_EQ(t.usuario->nome->text(), QString("BIA"));
        digitar(t.usuarios.final->edit, "77");
        t.usuarios.final->botao->click();
        EXPECT_EQ(t.usuarios.final->nome->text(), QString("BIA"));
        EXPECT_TRUE(dialogos.shown().empty());
    }
    // F3 opens the registration screen over it; the code registered there
    // is then taken on leaving.
    digitar(t.usuarios.final->edit, "77");
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        sairComTab(t.usuarios.final->edit);
        EXPECT_EQ(dialogos.shown().size(), 1u);
    }
    CadastroUsuarioTeste::aberturas = 0;
    CadastroUsuarioTeste::registrar = [this] { usuario(77, "NOVO"); };
    {
        testsupport::ScriptedDialogs dialogos;
        QTest::keyClick(t.usuarios.final->edit, Qt::Key_F3);
        EXPECT_EQ(CadastroUsuarioTeste::aberturas, 1);
        QApplication::setActiveWindow(&t);
        sairComTab(t.usuarios.final->edit);
        EXPECT_TRUE(dialogos.shown().empty());
    }
    EXPECT_EQ(t.usuarios.final->edit->text(), QString("77"));
    EXPECT_EQ(t.usuarios.final->nome->text(), QString("NOVO"));
    EXPECT_NE(QApplication::focusWidget(), t.usuarios.final->edit);

    // A blank field still means every code, without a word.
    {
        testsupport::ScriptedDialogs dialogos;
        digitar(t.usuarios.inicial->edit, "");
        sairComTab(t.usuarios.inicial->edit);
        EXPECT_TRUE(t.usuarios.inicial->edit->text().isEmpty());
        EXPECT_EQ(t.usuarios.inicial->valor(), 0);
        EXPECT_NE(QApplication::focusWidget(), t.usuarios.inicial->edit);
    }
    // The company field of a report that reads every company under "0":
    // a company that does not exist is every company, as the screen shows.
    {
        testsupport::ScriptedDialogs dialogos;
        digitar(t.empresa->edit, "999");
        sairComTab(t.empresa->edit);
        EXPECT_EQ(t.empresa->edit->text(), QString("0"));
        EXPECT_EQ(t.empresa->nome->text(), QString("TODAS AS EMPRESAS..."));
        EXPECT_EQ(QApplication::focusWidget(), t.periodo.inicial->edit);
    }
}

TEST_P(RelatorioBase, CompanyFieldWithoutAllCompaniesRefusesACompanyThatDoesNotExist)
{
    RelatorioEmpresaNaCaixa t;
    t.show();
    QApplication::setActiveWindow(&t);
    t.cbfiltrar_empresa->setChecked(true);
    digitar(t.edtempresa->edit, "999");
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    sairComTab(t.edtempresa->edit);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O código 999 não está cadastrado em Empresa. Verifique..."));
    EXPECT_EQ(t.edtempresa->edit->text(), QString("999"));
    EXPECT_EQ(QApplication::focusWidget(), t.edtempresa->edit);
    // Unticking its box hides the field: it filters nothing and says nothing.
    t.cbfiltrar_empresa->setChecked(false);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.shown().size(), 1u);
}

TEST_P(RelatorioBase, MaskedTextCodeTheRegistryLacksIsRefusedAndKept)
{
    sql(QStringLiteral("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) "
                       "VALUES (%1, '01.02.  .   ', 'TECIDOS PLANOS', 'Sintético', '1')")
            .arg(EmpresaAtual));
    RelatorioEstruturaTeste t;
    t.show();
    QApplication::setActiveWindow(&t);
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        digitar(t.estrutura->edit, "0103");
        sairComTab(t.estrutura->edit);
        EXPECT_EQ(dialogos.lastText(), "O código 01.03 não está cadastrado em Estrutura. Verifique..." + DicaF3);
        EXPECT_EQ(t.estrutura->texto(), QString("01.03.  .   "));
        EXPECT_EQ(QApplication::focusWidget(), t.estrutura->edit);
    }
    testsupport::ScriptedDialogs dialogos;
    digitar(t.estrutura->edit, "0102");
    sairComTab(t.estrutura->edit);
    EXPECT_EQ(t.estrutura->nome->text(), QString("TECIDOS PLANOS"));
    // Left blank (only the mask's dots): every structure.
    digitar(t.estrutura->edit, "");
    sairComTab(t.estrutura->edit);
    EXPECT_TRUE(t.estrutura->nome->text().isEmpty());
    EXPECT_FALSE(t.estrutura->texto().contains(QRegularExpression("[0-9]")));
    EXPECT_TRUE(dialogos.shown().empty());
}

TEST_P(RelatorioBase, PrintingStraightAfterAnUnknownCodeRefusesIt)
{
    usuario(1, "ANA");
    usuario(4, "CAIO");
    RelatorioUsuarios t;
    t.show();
    QApplication::setActiveWindow(&t);
    const auto recusa = QStringLiteral("O código 77 não está cadastrado em Usuário Final. Verifique...") + DicaF3;
    // F10, the button's mnemonic and a click on it: the code is refused, no
    // destination is asked, the typing stays.
    const std::function<void()> imprimir[] = {
        [&] { QTest::keyClick(t.usuarios.final->edit, Qt::Key_F10); },
        [&] { QTest::keyClick(t.usuarios.final->edit, Qt::Key_I, Qt::AltModifier); },
        [&] { QTest::mouseClick(t.btnImprimir, Qt::LeftButton); },
    };
    for (const auto& pedir : imprimir) {
        digitar(t.usuarios.final->edit, "77");
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        pedir();
        QApplication::processEvents();
        EXPECT_EQ(dialogos.lastText(), recusa);
        EXPECT_TRUE(dialogos.dialogsShown().empty());
        EXPECT_EQ(t.usuarios.final->edit->text(), QString("77"));
        EXPECT_EQ(QApplication::focusWidget(), t.usuarios.final->edit);
    }
    // "Limpar" (its key and its button) takes the defaults over the refused
    // typing without a word; Esc closes the screen over it.
    for (const bool pelaTecla : {true, false}) {
        digitar(t.usuarios.final->edit, "77");
        testsupport::ScriptedDialogs dialogos;
        if (pelaTecla)
            QTest::keyClick(t.usuarios.final->edit, Qt::Key_F5);
        else
            QTest::mouseClick(t.btnlimpar, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(t.usuarios.final->edit->text(), QString("4"));
        EXPECT_EQ(t.usuarios.final->nome->text(), QString("CAIO"));
        EXPECT_TRUE(dialogos.shown().empty());
    }
    digitar(t.usuarios.final->edit, "77");
    testsupport::ScriptedDialogs dialogos;
    QTest::keyClick(t.usuarios.final->edit, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(t.isVisible());
    EXPECT_TRUE(dialogos.shown().empty());
}

KELMARIS_ON_BOTH_ENGINES(RelatorioBase);
