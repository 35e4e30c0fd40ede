#include "materials/umov_acerto_estrutura_materia_prima.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "materials/acerto_estrutura.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

ui::DataCodeEdit* campoAcertoEstrutura(QWidget* pai, const char* nome)
{
    auto* c = new ui::DataCodeEdit(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->codeEdit()->setCharCase(ui::CharCase::Upper);
    return c;
}

} // namespace

Tfrmmov_acerto_estrutura_materia_prima::Tfrmmov_acerto_estrutura_materia_prima(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_acerto_estrutura_materia_prima"), parent)
{
    setWindowTitle(QStringLiteral("Acerto da Estrutura dos Materiais..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    edtgrupo = campoAcertoEstrutura(this, "edtgrupo");
    edtgrupo->codeEdit()->setAlignment(Qt::AlignRight);
    edtsubgrupo = campoAcertoEstrutura(this, "edtsubgrupo");
    edtsubgrupo->codeEdit()->setAlignment(Qt::AlignRight);
    edtestrutura = campoAcertoEstrutura(this, "edtestrutura");
    edtestrutura->codeEdit()->setEditMask(QStringLiteral("##.##.##.###;1;_"));
    edtestrutura->codeEdit()->setMaximumWidth(110);
    f->addRow(QStringLiteral("Grupo"), edtgrupo);
    f->addRow(QStringLiteral("SubGrupo"), edtsubgrupo);
    f->addRow(QStringLiteral("Estrutura"), edtestrutura);
    connect(edtgrupo, &ui::DataCodeEdit::left, this, [this] { lerGrupo(); });
    connect(edtsubgrupo, &ui::DataCodeEdit::left, this, [this] { lerSubgrupo(); });
    connect(edtestrutura, &ui::DataCodeEdit::left, this, [this] { lerEstrutura(); });
    edtgrupo->setLookup([this](ui::Trigger) { pesquisarGrupo(); });
    edtsubgrupo->setLookup([this](ui::Trigger) { pesquisarSubgrupo(); });
    edtestrutura->setLookup([this](ui::Trigger) { pesquisarEstrutura(); });
    const auto cadastro = [this](const QString& classe) {
        return [this, classe] {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(classe, nullptr, true);
        };
    };
    edtgrupo->setOpenRegistration(cadastro(QStringLiteral("Tfrmcad_grupo_materia_prima")));
    edtsubgrupo->setOpenRegistration(cadastro(QStringLiteral("Tfrmcad_subgrupo_materia_prima")));
    edtestrutura->setOpenRegistration(cadastro(QStringLiteral("Tfrmcad_estrutura_materia_prima")));

    auto* botoes = new QHBoxLayout;
    v->addLayout(botoes);
    botoes->addStretch();
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    for (QPushButton* b : {btnGravar, btnlimpar, btnSair})
        botoes->addWidget(b);
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { gravar(); }, btnGravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { limpar(); }, btnlimpar, Qt::Key_F5, false, true});
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      }});
    resize(620, 200);
}

void Tfrmmov_acerto_estrutura_materia_prima::screenShown()
{
    limpar();
}

void Tfrmmov_acerto_estrutura_materia_prima::limpar()
{
    for (ui::DataCodeEdit* c : {edtgrupo, edtsubgrupo, edtestrutura}) {
        c->codeEdit()->clear();
        c->setDescriptionText(QString());
    }
    edtgrupo->codeEdit()->setFocus();
}

// Each field left: a blank code empties its description, one on file shows
// it, any other is refused where it was typed (the typing kept, F3's line in
// the message: each field registers its table).
void Tfrmmov_acerto_estrutura_materia_prima::lerGrupo()
{
    dm->trgeral->ensureActive();
    const QString texto = edtgrupo->codeEdit()->text().trimmed();
    const auto g = texto.isEmpty() ? std::nullopt
                                   : BuscarCadastro(*dm->trgeral, cadastros::grupoMateriaPrima(),
                                                    CodigoCampoAcertoEstrutura(texto));
    if (g)
        edtgrupo->codeEdit()->setText(QString::number(g->codigo));
    CodigoDigitadoNoCampo(edtgrupo->codeEdit(), edtgrupo->descriptionEdit(), QStringLiteral("Grupo"),
                          g ? std::optional<QString>(g->nome) : std::nullopt);
}

void Tfrmmov_acerto_estrutura_materia_prima::lerSubgrupo()
{
    dm->trgeral->ensureActive();
    std::optional<QString> nome;
    if (!edtsubgrupo->codeEdit()->text().trimmed().isEmpty()) {
        db::Query q(*dm->trgeral, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM SUBGRUPO_MATERIA_PRIMA WHERE "
                                                 "EMPRESA = :EMPRESA AND GRUPO = :GRUPO AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("GRUPO"), CodigoCampoAcertoEstrutura(edtgrupo->codeEdit()->text()));
        q.setInt(QStringLiteral("CADASTRO"), CodigoCampoAcertoEstrutura(edtsubgrupo->codeEdit()->text()));
        q.open();
        if (!q.isEmpty()) {
            edtsubgrupo->codeEdit()->setText(q.field(0).asString());
            nome = q.field(1).asString();
        }
    }
    CodigoDigitadoNoCampo(edtsubgrupo->codeEdit(), edtsubgrupo->descriptionEdit(), QStringLiteral("SubGrupo"), nome);
}

void Tfrmmov_acerto_estrutura_materia_prima::lerEstrutura()
{
    QLineEdit* campo = edtestrutura->codeEdit();
    const QString codigo = edtestrutura->codeEdit()->valueText();
    // A masked code left blank shows only its literals: no code was typed.
    if (!codigo.contains(QRegularExpression(QStringLiteral("[0-9A-Za-z]")))) {
        EsquecerCodigoRecusado(campo);
        edtestrutura->setDescriptionText(QString());
        return;
    }
    dm->trgeral->ensureActive();
    if (const auto d = BuscarCadastroTexto(*dm->trgeral, cadastros::estruturaMateriaPrima(), codigo)) {
        EsquecerCodigoRecusado(campo);
        edtestrutura->setDescriptionText(*d);
        return;
    }
    edtestrutura->setDescriptionText(QString());
    // Named as typed, without the unfilled levels of the mask.
    QString digitado = codigo;
    while (!digitado.isEmpty() && (digitado.back().isSpace() || digitado.back() == QLatin1Char('.')))
        digitado.chop(1);
    RecusarCodigoNoCampo(campo, MensagemCodigoInexistente(QStringLiteral("Estrutura"), digitado, true));
}

void Tfrmmov_acerto_estrutura_materia_prima::pesquisarGrupo()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_GRUPO_MATERIA");
    pedido.texto = edtgrupo->descriptionText();
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_grupo_materia_prima"), nullptr, true); });
    }
    if (r.escolheu()) {
        edtgrupo->codeEdit()->setText(QString::number(r.codigo));
        lerGrupo();
    }
    edtgrupo->codeEdit()->selectAll();
}

void Tfrmmov_acerto_estrutura_materia_prima::pesquisarSubgrupo()
{
    dm->trgeral->ensureActive();
    const int grupo = CodigoCampoAcertoEstrutura(edtgrupo->codeEdit()->text());
    const bool comGrupo = grupo > 0 && BuscarCadastro(*dm->trgeral, cadastros::grupoMateriaPrima(), grupo);
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    QString classe = QStringLiteral("Tfrmcons_subgrupo_grupo_materia_prima");
    if (comGrupo) {
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_SUBGRUPO_MATERIA");
        pedido.grupo = grupo;
        pedido.texto = edtgrupo->descriptionText();
        classe = QStringLiteral("Tfrmcons_subgrupo_materia_prima");
    }
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    if (r.escolheu()) {
        // From the list of every subgroup the group comes with the choice.
        if (!comGrupo) {
            edtgrupo->codeEdit()->setText(QString::number(r.grupo));
            lerGrupo();
        }
        edtsubgrupo->codeEdit()->setText(QString::number(r.codigo));
        lerSubgrupo();
        if (!comGrupo && edtsubgrupo->codeEdit()->text().isEmpty()) {
            edtgrupo->codeEdit()->clear();
            edtgrupo->setDescriptionText(QString());
        }
    }
    edtsubgrupo->codeEdit()->selectAll();
}

void Tfrmmov_acerto_estrutura_materia_prima::pesquisarEstrutura()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("s");
    pedido.texto = edtestrutura->codeEdit()->valueText();
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_estrutura_materia_prima"), nullptr, true); });
    }
    const QString codigo = r.texto.trimmed();
    if (!codigo.isEmpty() && codigo.size() <= 15) {
        edtestrutura->codeEdit()->setText(r.texto);
        lerEstrutura();
    }
    edtestrutura->codeEdit()->selectAll();
}

void Tfrmmov_acerto_estrutura_materia_prima::gravar()
{
    if (!SemCodigoRecusado(*this))
        return;
    dm->trgeral->ensureActive();
    const ResultadoAcertoEstrutura r =
        AcertarEstruturaMateriais(*dm->trgeral, edtgrupo->codeEdit()->text(), edtsubgrupo->codeEdit()->text(),
                                  edtestrutura->codeEdit()->valueText(), [](const QString& p) { return Confirmar(p); });
    if (r.recusa) {
        MensagemAtencao(r.recusa->mensagem);
        ui::DataCodeEdit* campo = r.recusa->campo == CampoAcertoEstrutura::Grupo      ? edtgrupo
                                  : r.recusa->campo == CampoAcertoEstrutura::Subgrupo ? edtsubgrupo
                                                                                      : edtestrutura;
        campo->codeEdit()->setFocus();
        return;
    }
    if (!r.confirmado)
        return;
    dm->trgeral->commitRetaining();
    GravarLogSistema(UsuarioAtual, CodigoTelaSistema(formName()),
                     QStringLiteral("Grupo ") + edtgrupo->codeEdit()->text() + QStringLiteral(" SubGrupo ") +
                         edtsubgrupo->codeEdit()->text(),
                     QStringLiteral("Alteração"),
                     QStringLiteral("Estrutura..: ") + edtestrutura->codeEdit()->valueText() + QStringLiteral("  Materiais..: ") +
                         QString::number(r.alterados));
    MensagemAtencao(QStringLiteral("Estrutura alterada em %1 materiais.").arg(r.alterados));
    limpar();
}
