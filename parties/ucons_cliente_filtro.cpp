#include "parties/ucons_cliente_filtro.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

CondicoesConsulta CondicoesFiltroCliente(const FiltroCliente& filtro)
{
    CondicoesConsulta c;
    if (filtro.vendedor) {
        c.sql += QStringLiteral(" AND VENDEDOR = :FILTRO_VENDEDOR");
        c.valores.insert(QStringLiteral("FILTRO_VENDEDOR"), *filtro.vendedor);
    }
    if (!filtro.estado.isEmpty()) {
        c.sql += QStringLiteral(" AND ESTADO = CAST(:FILTRO_ESTADO AS VARCHAR(2))");
        c.valores.insert(QStringLiteral("FILTRO_ESTADO"), filtro.estado);
    }
    if (!filtro.cidade.isEmpty()) {
        c.sql += QStringLiteral(" AND CIDADE = CAST(:FILTRO_CIDADE AS VARCHAR(50))");
        c.valores.insert(QStringLiteral("FILTRO_CIDADE"), filtro.cidade);
    }
    if (filtro.ramoAtividade) {
        c.sql += QStringLiteral(" AND RAMO_ATIVIDADE = :FILTRO_RAMO");
        c.valores.insert(QStringLiteral("FILTRO_RAMO"), *filtro.ramoAtividade);
    }
    return c;
}

namespace {

QLineEdit* campoFiltroCliente(QWidget* pai, const QString& nome, bool codigo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    if (codigo) {
        e->setAlignment(Qt::AlignRight);
        e->setMaxLength(8);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), e));
        e->setMaximumWidth(90);
    }
    return e;
}

QLineEdit* nomeFiltroCliente(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setEnabled(false);
    e->setMinimumWidth(300);
    return e;
}

QToolButton* botaoFiltroCliente(QWidget* pai, const QString& nome)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

Tfrmcons_cliente_filtro::Tfrmcons_cliente_filtro(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_cliente_filtro"), parent)
{
    setWindowTitle(QStringLiteral("Filtro da Consulta dos Clientes..."));
    TituloTelaAtiva = windowTitle();
    tr_ = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    tr_->start();

    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    int linha = 0;
    const auto codigo = [&](const CadastroCodigo& cadastro, const QString& nome, const QString& rotulo,
                            const QString& nomeDescricao, const QString& rotuloDescricao) {
        auto* c = new CampoCodigoRelatorio(cadastro, this);
        c->transacao = tr_.get();
        c->tituloTela = windowTitle();
        c->edit = campoFiltroCliente(this, QStringLiteral("edt") + nome, true);
        c->botao = botaoFiltroCliente(this, QStringLiteral("btn") + nome);
        c->nome = nomeFiltroCliente(this, QStringLiteral("edt") + nomeDescricao);
        c->rotulo = new QLabel(rotulo, this);
        grade->addWidget(c->rotulo, linha, 0);
        grade->addWidget(new QLabel(rotuloDescricao, this), linha++, 2);
        grade->addWidget(c->edit, linha, 0);
        grade->addWidget(c->botao, linha, 1);
        grade->addWidget(c->nome, linha++, 2);
        connect(c->botao, &QToolButton::clicked, this, [this, c] {
            c->pesquisar();
            TituloTelaAtiva = windowTitle();
        });
        keys().addAction({Qt::Key_F4, Qt::NoModifier, [c] { c->botao->click(); }, false, c->edit});
        c->seguirRegraSaida();
        return c;
    };
    representante = codigo(cadastros::representanteVenda(), QStringLiteral("representante"),
                           QStringLiteral("Representante"), QStringLiteral("nome_representante"),
                           QStringLiteral("Razão Social / Nome do Representante"));

    edtestado = campoFiltroCliente(this, QStringLiteral("edtestado"), false);
    edtestado->setMaxLength(2);
    edtestado->setMaximumWidth(90);
    btnestado = botaoFiltroCliente(this, QStringLiteral("btnestado"));
    edtnome_estado = nomeFiltroCliente(this, QStringLiteral("edtnome_estado"));
    grade->addWidget(new QLabel(QStringLiteral("Estado"), this), linha, 0);
    grade->addWidget(new QLabel(QStringLiteral("Nome do Estado"), this), linha++, 2);
    grade->addWidget(edtestado, linha, 0);
    grade->addWidget(btnestado, linha, 1);
    grade->addWidget(edtnome_estado, linha++, 2);
    connect(edtestado, &QLineEdit::textEdited, edtestado, [this](const QString& t) {
        const int p = edtestado->cursorPosition();
        edtestado->setText(t.toUpper());
        edtestado->setCursorPosition(p);
    });
    connect(edtestado, &QLineEdit::editingFinished, this, [this] { sairEstado(); });
    connect(btnestado, &QToolButton::clicked, this, [this] { pesquisarEstado(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarEstado(); }, false, edtestado});

    edtcidade = campoFiltroCliente(this, QStringLiteral("edtcidade"), false);
    edtcidade->setMaxLength(50);
    connect(edtcidade, &QLineEdit::textEdited, edtcidade, [this](const QString& t) {
        const int p = edtcidade->cursorPosition();
        edtcidade->setText(t.toUpper());
        edtcidade->setCursorPosition(p);
    });
    grade->addWidget(new QLabel(QStringLiteral("Nome da Cidade"), this), linha++, 0);
    grade->addWidget(edtcidade, linha++, 0, 1, 3);

    ramo = codigo(cadastros::ramoAtividade(), QStringLiteral("ramo_atividade"), QStringLiteral("Atividade"),
                  QStringLiteral("descricao_ramo_atividade"), QStringLiteral("Descrição do Ramo de Atividade"));
    raiz->addLayout(grade);

    auto* botoes = new QHBoxLayout;
    btnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    botoes->addStretch();
    for (QPushButton* b : {btnFiltrar, btnLimpar, btnSair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    // "Filtrar" leaves the field being typed in first: a code it refuses there
    // stops the filter, told once.
    declareAction(QStringLiteral("filtrar"), {[this](ui::Trigger) { filtrar(); }, btnFiltrar, 0, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { limpar(); }, btnLimpar, Qt::Key_F5, false, true});
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    for (QLineEdit* e : {representante->edit, edtestado, ramo->edit})
        e->installEventFilter(this);
}

Tfrmcons_cliente_filtro::~Tfrmcons_cliente_filtro()
{
    CodigoSelecionado = 0;
    if (tr_ && tr_->isActive())
        tr_->rollback();
}

void Tfrmcons_cliente_filtro::screenShown()
{
    limpar();
}

void Tfrmcons_cliente_filtro::limpar()
{
    representante->limpar();
    edtestado->clear();
    edtnome_estado->clear();
    edtcidade->clear();
    ramo->limpar();
    filtro_ = {};
    representante->edit->setFocus();
}

std::optional<QString> Tfrmcons_cliente_filtro::nomeEstado(const QString& estado)
{
    if (estado.trimmed().isEmpty())
        return std::nullopt;
    tr_->ensureActive();
    db::Query q(*tr_, QStringLiteral("SELECT NOME FROM ALIQUOTA_ESTADO WHERE EMPRESA = :EMPRESA AND ESTADO = :ESTADO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("ESTADO"), estado.trimmed());
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(0).asString().trimmed();
}

bool Tfrmcons_cliente_filtro::sairEstado()
{
    // A state not on file is refused where it was typed (F3 registers none here).
    return CodigoDigitadoNoCampo(edtestado, edtnome_estado, QStringLiteral("Estado"), nomeEstado(edtestado->text()),
                                 false);
}

void Tfrmcons_cliente_filtro::pesquisarEstado()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXNOME_ESTADO");
    pedido.texto = edtnome_estado->text();
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_aliquota_estado"), nullptr, true); });
    }
    const QString estado = r.texto.trimmed();
    if (estado.size() == 1 || estado.size() == 2) {
        edtestado->setText(estado);
        sairEstado();
    }
    edtestado->setFocus();
    edtestado->selectAll();
}

void Tfrmcons_cliente_filtro::filtrar()
{
    FiltroCliente f;
    if (const int v = representante->valor(); v > 0 && BuscarCadastro(*tr_, representante->cadastro, v))
        f.vendedor = v;
    if (!SemCodigoRecusado(*this))
        return;
    const QString estado = edtestado->text().trimmed().toUpper();
    if (!estado.isEmpty())
        f.estado = estado;
    f.cidade = edtcidade->text().trimmed().toUpper();
    if (const int r = ramo->valor(); r > 0 && BuscarCadastro(*tr_, ramo->cadastro, r))
        f.ramoAtividade = r;
    filtro_ = f;
    accept();
}
