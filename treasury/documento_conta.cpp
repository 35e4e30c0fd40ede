#include "treasury/documento_conta.h"
#include "platform/ui/screen.h"

#include "frames/relatorio_base.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uselecao_cadastro_novo.h"
#include "services/globais.h"
#include "treasury/campos_tesouraria.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString MensagemExcluirNaoDefinidoDocumento =
    QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar");


} // namespace

int CampoContaDocumento::valor() const { return (QStringLiteral("0") + codigo->text().trimmed()).toInt(); }

TfrmDocumentoConta::TfrmDocumentoConta(const QString& nomeFormulario, const QString& titulo, const QString& tabela,
                                       bool porEmpresa, QWidget* parent)
    : ui::Screen(nomeFormulario, parent), tabela_(tabela), porEmpresa_(porEmpresa)
{
    auto* raiz = MoldeTelaTesouraria(*this, titulo, form_);
    auto* linhaNumero = new QHBoxLayout;
    edtnumero = CampoNumeroTesouraria(this);
    edtnumero->installEventFilter(this);
    btnAnterior = BotaoPassoTesouraria(this, "btnAnterior", QStringLiteral("<"));
    btnProcurar = BotaoPassoTesouraria(this, "btnProcurar", QStringLiteral("="));
    btnProximo = BotaoPassoTesouraria(this, "btnProximo", QStringLiteral(">"));
    linhaNumero->addWidget(edtnumero);
    linhaNumero->addWidget(btnAnterior);
    linhaNumero->addWidget(btnProcurar);
    linhaNumero->addWidget(btnProximo);
    linhaNumero->addStretch();
    form_->addRow(QStringLiteral("Número"), linhaNumero);

    auto* botoes = new QHBoxLayout;
    botoes_ = botoes;
    botoes->addStretch();
    const auto botao = [this, botoes](const QString& texto, const char* nome) {
        return BotaoLinhaTesouraria(this, botoes, texto, nome);
    };
    btnGravar = botao(QStringLiteral("&Gravar"), "btnGravar");
    btnExcluir = botao(QStringLiteral("&Excluir"), "btnExcluir");
    btnlimpar = botao(QStringLiteral("&Limpar"), "btnlimpar");
    btnSair = botao(QStringLiteral("&Sair"), "btnSair");
    raiz->addStretch();
    raiz->addLayout(botoes);

    // "&Gravar", "&Excluir" and "&Limpar" run through their declared actions below.
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btnAnterior, &QToolButton::clicked, this, [this] { anterior(); });
    connect(btnProcurar, &QToolButton::clicked, this, [this] { procurar(); });
    connect(btnProximo, &QToolButton::clicked, this, [this] { proximo(); });
    connect(edtnumero, &QLineEdit::editingFinished, this, [this] { saiuNumero(); });
    // A document that can no longer change disables the buttons; their keys follow them.
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) {
                                                 if (btnGravar->isEnabled())
                                                     gravar();
                                             },
                                             btnGravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) {
                                                  if (btnExcluir->isEnabled())
                                                      excluir();
                                              },
                                              btnExcluir, Qt::Key_F6});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { limpar(); }, btnlimpar, Qt::Key_F5});
    DeclararHistoricoClienteTesouraria(*this);
    declareAction(QStringLiteral("anterior"), {[this](ui::Trigger) { anterior(); }, nullptr, Qt::Key_F7, false, false, edtnumero});
    declareAction(QStringLiteral("numero_f8"), {[this](ui::Trigger) { proximoPrimeiro_ ? proximo() : procurar(); },
                                                nullptr, Qt::Key_F8, false, false, edtnumero});
    declareAction(QStringLiteral("numero_f9"), {[this](ui::Trigger) { proximoPrimeiro_ ? procurar() : proximo(); },
                                                nullptr, Qt::Key_F9, false, false, edtnumero});
}

CampoCodigoRelatorio* TfrmDocumentoConta::adicionarCodigo(const CadastroCodigo& cadastro, const QString& nome,
                                                          const QString& rotulo, const QString& rotuloNome,
                                                          db::Transaction* transacao, QFormLayout* form)
{
    auto* c = new CampoCodigoRelatorio(cadastro, this);
    c->criarControles(this, nome, QStringLiteral("nome_") + nome, rotulo, QString());
    c->nome->setToolTip(rotuloNome);
    c->transacao = transacao;
    c->edit->setMaximumWidth(90);
    auto* linha = new QHBoxLayout;
    linha->addWidget(c->edit);
    linha->addWidget(c->botao);
    linha->addWidget(c->nome, 1);
    (form ? form : form_)->addRow(c->rotulo, linha);
    connect(c->botao, &QToolButton::clicked, c, [c] { c->pesquisar(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [c] { c->pesquisar(); }, false, c->edit});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this, c] {
                          c->abrirCadastro();
                          TelaAtual = CodigoTelaSistema(objectName());
                      },
                      false, c->edit});
    return c;
}

CampoContaDocumento TfrmDocumentoConta::adicionarConta(const QString& rotulo, const QString& rotuloDescricao,
                                                       const QString& nome)
{
    CampoContaDocumento c;
    auto* linha = new QHBoxLayout;
    c.codigo = new QLineEdit(this);
    c.codigo->setObjectName(nome);
    c.codigo->setMaximumWidth(90);
    c.codigo->setAlignment(Qt::AlignRight);
    auto* b = BotaoPassoTesouraria(this, "", QStringLiteral("..."));
    b->setObjectName(QStringLiteral("btn") + nome.mid(3));
    c.descricao = new QLineEdit(this);
    c.descricao->setObjectName(QStringLiteral("edtdescricao_") + nome.mid(3));
    c.descricao->setReadOnly(true);
    c.descricao->setFocusPolicy(Qt::NoFocus);
    c.descricao->setToolTip(rotuloDescricao);
    linha->addWidget(c.codigo);
    linha->addWidget(b);
    linha->addWidget(c.descricao, 1);
    form_->addRow(rotulo, linha);
    // The field is found again by its control: the struct is a copy.
    QLineEdit* codigo = c.codigo;
    QLineEdit* descricao = c.descricao;
    rotulosConta_.insert(codigo, rotulo);
    const auto campo = [codigo, descricao] { return CampoContaDocumento{codigo, descricao}; };
    connect(c.codigo, &QLineEdit::editingFinished, this, [this, campo] {
        CampoContaDocumento cc = campo();
        saiuConta(cc);
    });
    connect(b, &QToolButton::clicked, this, [this, campo] {
        CampoContaDocumento cc = campo();
        pesquisarConta(cc);
    });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this, campo] {
                          CampoContaDocumento cc = campo();
                          pesquisarConta(cc);
                      },
                      false, c.codigo});
    DeclararCadastroContaTesouraria(*this, c.codigo);
    return c;
}

QPushButton* TfrmDocumentoConta::adicionarBotao(const QString& texto, const char* nome)
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nome));
    botoes_->insertWidget(botoes_->indexOf(btnlimpar), b);
    return b;
}

QLineEdit* TfrmDocumentoConta::adicionarCampoTexto(const QString& rotulo, const QString& nome)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    form_->addRow(rotulo, e);
    return e;
}

QLineEdit* TfrmDocumentoConta::adicionarValor(const QString& rotulo, const QString& nome)
{
    QLineEdit* e = adicionarCampoTexto(rotulo, nome);
    e->setMaximumWidth(150);
    e->setAlignment(Qt::AlignRight);
    ui::takesTypedNumber(e, rotulo);
    return e;
}

QLineEdit* TfrmDocumentoConta::adicionarData(const QString& rotulo, const QString& nome)
{
    QLineEdit* e = adicionarCampoTexto(rotulo, nome);
    e->setMaximumWidth(110);
    e->installEventFilter(this);
    return e;
}

QDate TfrmDocumentoConta::lerData(const QLineEdit* campo)
{
    return QDate::fromString(campo->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

bool TfrmDocumentoConta::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn) {
        auto* e = qobject_cast<QLineEdit*>(objeto);
        if (e == edtnumero)
            numeroAoEntrar_ = edtnumero->text();
        else if (e && e->maximumWidth() == 110 && !lerData(e).isValid())
            e->setText(HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")));
    }
    return ui::Screen::eventFilter(objeto, evento);
}

int TfrmDocumentoConta::numeroDigitado() const
{
    return (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
}

int TfrmDocumentoConta::proximoNumero() const
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // The table is the program's own constant.
    db::Query q(tr, QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM %1%2")
                        .arg(tabela_, porEmpresa_ ? QStringLiteral(" WHERE EMPRESA = :EMPRESA") : QString()));
    if (porEmpresa_)
        q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    const int n = q.field(0).asInt();
    tr.commit();
    return n;
}

void TfrmDocumentoConta::mostrarNumero(int numero, int modo)
{
    ModoDocumento = modo;
    edtnumero->setText(QString::number(numero));
    numeroAoEntrar_ = edtnumero->text();
}

void TfrmDocumentoConta::limpar()
{
    TituloTelaAtiva = windowTitle();
    novoDocumento();
    mostrarNumero(proximoNumero(), 1);
    edtnumero->setFocus();
}

void TfrmDocumentoConta::saiuNumero()
{
    if (edtnumero->text() == numeroAoEntrar_)
        return;
    const int numero = numeroDigitado();
    const int proximo = proximoNumero();
    if (numero == proximo) {
        limpar();
        return;
    }
    novoDocumento();
    if (numero > 0 && carregarDocumento(numero)) {
        mostrarNumero(numero, 0);
        return;
    }
    // A free number above the next one: keep it, or take the next.
    if (numero > proximo && !PerguntarCadastroNovo()) {
        mostrarNumero(proximo, 1);
        return;
    }
    mostrarNumero(numero, 2);
}

int NumeroVizinhoDocumento(const QString& tabela, const QString& comparacao, bool decrescente, int numero)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO %2 :NUMERO "
                                   "ORDER BY NUMERO %3")
                        .arg(tabela, comparacao, decrescente ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    const int vizinho = q.isEmpty() ? 0 : q.field(0).asInt();
    tr.commit();
    return vizinho;
}

void TfrmDocumentoConta::irPara(const QString& comparacao, bool decrescente)
{
    const int numero = NumeroVizinhoDocumento(tabela_, comparacao, decrescente, numeroDigitado());
    if (numero > 0) {
        novoDocumento();
        if (carregarDocumento(numero))
            mostrarNumero(numero, 0);
    }
}

void TfrmDocumentoConta::anterior() { irPara(QStringLiteral("<"), true); }
void TfrmDocumentoConta::proximo() { irPara(QStringLiteral(">"), false); }
void TfrmDocumentoConta::procurar() { irPara(QStringLiteral("<="), true); }

bool TfrmDocumentoConta::saiuConta(CampoContaDocumento& campo)
{
    const int conta = campo.valor();
    db::Transaction tr(dm->Interbase, db::readCommitted());
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", conta);
    q.open();
    const std::optional<QString> nome = q.isEmpty() ? std::nullopt : std::optional<QString>(q.field(0).asString());
    tr.commit();
    if (!CodigoDigitadoNoCampo(campo.codigo, campo.descricao, rotulosConta_.value(campo.codigo), nome))
        return false;
    if (nome)
        campo.codigo->setText(QString::number(conta));
    return true;
}

void TfrmDocumentoConta::pesquisarConta(CampoContaDocumento& campo)
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_CONTA");
    pedido.texto = campo.descricao->text();
    pedido.filtro = filtroConta(campo.codigo);
    RespostaPesquisa resposta;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        resposta = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_conta_corrente"), nullptr, true); });
    }
    if (resposta.escolheu() && resposta.codigo != 0) {
        campo.codigo->setText(QString::number(resposta.codigo));
        saiuConta(campo);
    }
}

void TfrmDocumentoConta::carregarDaConsulta(const QString& classeConsulta, const PedidoPesquisa& pedido)
{
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [classeConsulta] { AbrirFormulario(classeConsulta, nullptr, true); });
    }
    if (!r.escolheu() || r.codigo <= 0)
        return;
    novoDocumento();
    if (carregarDocumento(r.codigo))
        mostrarNumero(r.codigo, 0);
    else
        limpar();
}

void TfrmDocumentoConta::gravar()
{
    TituloTelaAtiva = windowTitle();
    if (!SemCodigoRecusado(*this))
        return;
    if (!podeGravar() || numeroDigitado() <= 0)
        return;
    gravarDocumento();
}

void TfrmDocumentoConta::excluir()
{
    TituloTelaAtiva = windowTitle();
    if (ModoDocumento != 0) {
        limpar();
        MensagemAtencao(MensagemExcluirNaoDefinidoDocumento);
        return;
    }
    const int numero = numeroDigitado();
    novoDocumento();
    if (!carregarDocumento(numero)) {
        MensagemAtencao(MensagemExcluirNaoDefinidoDocumento);
        edtnumero->setFocus();
        return;
    }
    if (!podeExcluir())
        return;
    if (Confirmar(perguntaExclusao()))
        excluirDocumento(numero);
    limpar();
}

QString TfrmDocumentoConta::perguntaExclusao() const
{
    return QStringLiteral("Confirma a exclusão permanente do registro?");
}

QString TfrmDocumentoConta::perguntaSemEstorno(const QString& documento)
{
    return QStringLiteral("Deseja excluir %1 sem estorno dos seus lançamentos? Os saldos das contas ficam como estão. "
                          "É necessária a senha do supervisor.")
        .arg(documento);
}

void TfrmDocumentoConta::screenRefused()
{
    PermiteNovoCadastro = false;
}

void TfrmDocumentoConta::screenShown()
{
    BotoesNoFimDaOrdem(this, btnGravar);
    PermiteNovoCadastro = false;
    limpar();
}
