#include "stock/umov_registro_operacao_mercadoria.h"
#include "platform/ui/screen.h"

#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/table_model.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/repeticao.h"
#include "services/udm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfrmRegistroOperacaoMercadoria::TfrmRegistroOperacaoMercadoria(Declaracao declaracao, QWidget* parent)
    : ui::Screen(declaracao.formulario, parent), d_(std::move(declaracao))
{
    setWindowTitle(d_.titulo);
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    tr_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    tr_->start();
    nota_ = std::make_unique<db::Query>(*tr_, d_.sqlNota);
    itens_ = std::make_unique<db::Query>(*tr_, d_.sqlItens);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(d_.usaSerie ? QStringLiteral("Nº Nota Fiscal") : QStringLiteral("Número"), this));
    edtnumero = new QLineEdit(this);
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    edtnumero->setMaxLength(8);
    edtnumero->setMaximumWidth(110);
    topo->addWidget(edtnumero);
    btnpesquisa = new QToolButton(this);
    btnpesquisa->setObjectName(QStringLiteral("btnpesquisa"));
    btnpesquisa->setText(QStringLiteral("..."));
    btnpesquisa->setFocusPolicy(Qt::NoFocus);
    topo->addWidget(btnpesquisa);
    const auto navegar = [this, topo](const QString& dica, const char* texto, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMaximumWidth(32);
        topo->addWidget(b);
        return b;
    };
    auto* anterior = navegar(QStringLiteral("Vai para o registro anterior"), "<", "btnanterior");
    auto* consulta = navegar(QStringLiteral("Abre tela de consulta"), "=", "btnconsulta");
    auto* proximo = navegar(QStringLiteral("Vai para o próximo registro"), ">", "btnproximo");
    lblstatus = new QLabel(this);
    lblstatus->setObjectName(QStringLiteral("lblstatus"));
    QFont negrito = lblstatus->font();
    negrito.setBold(true);
    lblstatus->setFont(negrito);
    topo->addWidget(lblstatus);
    topo->addStretch(1);
    raiz->addLayout(topo);

    painel = new PainelNotaOperacao(d_.visao, *itens_, this);
    DBGrid1 = painel->grade;
    raiz->addWidget(painel, 1);

    auto* barra = new QHBoxLayout;
    barra->addStretch(1);
    const auto botao = [this, barra](const char* texto, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumWidth(100);
        barra->addWidget(b);
        return b;
    };
    btnRegistrar = botao("Registrar", "btnRegistrar");
    btnExcluir = botao("Excluir", "btnExcluir");
    btnlimpar = botao("Limpar", "btnlimpar");
    btnSair = botao("Sair", "btnSair");
    raiz->addLayout(barra);

    connect(anterior, &QPushButton::clicked, this, [this] { Anterior(); });
    connect(proximo, &QPushButton::clicked, this, [this] { Proximo(); });
    connect(consulta, &QPushButton::clicked, this, [this] { Proximo_ou_Igual(); });
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] { Anterior(); }, false, edtnumero});
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { Proximo(); }, false, edtnumero});
    keys().addAction({Qt::Key_F9, Qt::NoModifier, [this] { Proximo_ou_Igual(); }, false, edtnumero});
    // Enter loads the typed number and moves on; with no such invoice the
    // focus stays in the number.
    AoEnterNoCampo(this, edtnumero, [this] {
        if (edtnumeroEnter())
            keys().moveFocus(true);
    });
    connect(btnpesquisa, &QToolButton::clicked, this, [this] { Pesquisar(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { Pesquisar(); }, false, edtnumero});
    declareAction(QStringLiteral("registrar"),
                  {[this](ui::Trigger) { btnRegistrarClick(); }, btnRegistrar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { btnExcluirClick(); }, btnExcluir, Qt::Key_F6});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    TeclasAjudaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
    resize(1200, 700);
}

TfrmRegistroOperacaoMercadoria::~TfrmRegistroOperacaoMercadoria()
{
    itens_.reset();
    nota_.reset();
    if (tr_ && tr_->isActive())
        tr_->rollback();
}

void TfrmRegistroOperacaoMercadoria::screenShown()
{
    btnlimparClick();
}

bool TfrmRegistroOperacaoMercadoria::Carregar(int numero)
{
    tr_->ensureActive();
    const auto abrir = [&](db::Query& q) {
        q.close();
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", numero);
        if (d_.usaSerie)
            q.setInt("SERIE", serie_);
        q.open();
    };
    abrir(*nota_);
    if (nota_->isEmpty()) {
        mostrado_ = 0;
        itens_->close();
        mostrar();
        return false;
    }
    abrir(*itens_);
    mostrado_ = numero;
    mostrar();
    return true;
}

void TfrmRegistroOperacaoMercadoria::mostrar()
{
    const bool ha = mostrado_ > 0 && nota_->isActive() && !nota_->isEmpty();
    edtnumero->setText(ha ? QString::number(mostrado_) : QString());
    lblstatus->setText(ha ? nota_->field(QStringLiteral("STATUS")).asString() : QString());
    painel->mostrar(ha ? nota_.get() : nullptr);
}

int TfrmRegistroOperacaoMercadoria::buscarVizinho(const QString& condicao, const QString& ordem)
{
    tr_->ensureActive();
    db::Query q(*tr_, QStringLiteral("SELECT FIRST 1 NUMERO FROM %1 WHERE EMPRESA = :EMPRESA %2 %3 ORDER BY NUMERO %4")
                          .arg(d_.tabelaNumero, d_.usaSerie ? QStringLiteral("AND SERIE = :SERIE") : QString(),
                               condicao, ordem));
    q.setInt("EMPRESA", EmpresaAtual);
    if (d_.usaSerie)
        q.setInt("SERIE", serie_);
    if (condicao.contains(QLatin1String(":NUMERO")))
        q.setInt("NUMERO", (QStringLiteral("0") + edtnumero->text().trimmed()).toInt());
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

void TfrmRegistroOperacaoMercadoria::btnlimparClick()
{
    Carregar(buscarVizinho(QString(), QStringLiteral("DESC")));
    edtnumero->setFocus();
    edtnumero->selectAll();
}

void TfrmRegistroOperacaoMercadoria::Anterior()
{
    if (const int n = buscarVizinho(QStringLiteral("AND NUMERO < :NUMERO"), QStringLiteral("DESC")); n > 0)
        Carregar(n);
    edtnumero->selectAll();
}

void TfrmRegistroOperacaoMercadoria::Proximo()
{
    if (const int n = buscarVizinho(QStringLiteral("AND NUMERO > :NUMERO"), QStringLiteral("ASC")); n > 0)
        Carregar(n);
    edtnumero->selectAll();
}

void TfrmRegistroOperacaoMercadoria::Proximo_ou_Igual()
{
    if (const int n = buscarVizinho(QStringLiteral("AND NUMERO <= :NUMERO"), QStringLiteral("DESC")); n > 0)
        Carregar(n);
    edtnumero->selectAll();
}

bool TfrmRegistroOperacaoMercadoria::edtnumeroEnter()
{
    const int numero = (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
    if (!Carregar(numero)) {
        MensagemAtencao(QStringLiteral("Nº da Nota Fiscal Inexistente. Verifique..."));
        edtnumero->setText(QString::number(numero));
        edtnumero->setFocus();
        return false;
    }
    return true;
}

void TfrmRegistroOperacaoMercadoria::Pesquisar()
{
    PedidoPesquisa p;
    p.indiceNome = d_.indiceConsulta;
    p.modo = QStringLiteral("s");
    if (d_.usaSerie)
        SerieDocumento.clear();
    const QString classe = d_.classeConsulta;
    const RespostaPesquisa r = ::Pesquisar(p, [classe] { AbrirFormulario(classe, nullptr, true); });
    TituloTelaAtiva = windowTitle();
    if (!r.escolheu())
        return;
    // The sales lookup answers the chosen invoice's series, which the screen
    // then works in until it closes.
    if (d_.usaSerie && !SerieDocumento.trimmed().isEmpty())
        serie_ = (QStringLiteral("0") + SerieDocumento.trimmed()).toInt();
    if (!Carregar(r.codigo))
        btnlimparClick();
    edtnumero->setFocus();
    edtnumero->selectAll();
}

bool TfrmRegistroOperacaoMercadoria::statusRecusado()
{
    if (!d_.recusaStatus || mostrado_ <= 0)
        return false;
    const QString r = d_.recusaStatus(nota_->field(QStringLiteral("STATUS")).asString());
    if (r.isEmpty())
        return false;
    MensagemAtencao(r);
    edtnumero->setFocus();
    return true;
}

void TfrmRegistroOperacaoMercadoria::btnRegistrarClick()
{
    // A number typed and not loaded is loaded first, as Enter loads it: the
    // invoice registered is the one the field names.
    if ((QStringLiteral("0") + edtnumero->text().trimmed()).toInt() != mostrado_ && !edtnumeroEnter())
        return;
    if (mostrado_ <= 0 || statusRecusado())
        return;
    if (Confirmar(d_.perguntaRegistrar)) {
        ResultadoRegistroOperacao r;
        try {
            // All or nothing: a refusal or an error leaves nothing behind.
            repeticao::repetirComCommit(*tr_, QStringLiteral("Controle das Operações das Mercadorias"),
                                        [&] { r = d_.registrar(*tr_, serie_, mostrado_); });
        } catch (const ErroRegistroEmUso& e) {
            MensagemAtencao(e.mensagem());
            return;
        } catch (const std::exception& e) {
            TraduzirErroBanco(e);
            return;
        }
        if (!r.feito()) {
            MensagemAtencao(r.recusa);
            edtnumero->setFocus();
            return;
        }
    }
    btnlimparClick();
}

void TfrmRegistroOperacaoMercadoria::btnExcluirClick()
{
    if (statusRecusado())
        return;
    const int numero = (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
    const QString naoDefinido = QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar");
    if (numero != mostrado_) {
        btnlimparClick();
        MensagemAtencao(naoDefinido);
        return;
    }
    if (!Carregar(numero)) {
        MensagemAtencao(naoDefinido);
        edtnumero->setFocus();
        return;
    }
    tr_->ensureActive();
    const int outras = d_.baixasDeOutras(*tr_, serie_, numero);
    if (Confirmar(PerguntaExclusaoOperacao(d_.perguntaExcluir, outras))) {
        try {
            repeticao::repetirComCommit(*tr_, QStringLiteral("Controle das Operações das Mercadorias"),
                                        [&] { d_.excluir(*tr_, serie_, numero); });
        } catch (const ErroRegistroEmUso& e) {
            MensagemAtencao(e.mensagem());
            return;
        } catch (const std::exception& e) {
            TraduzirErroBanco(e);
            return;
        }
    }
    btnlimparClick();
}

namespace {

// The register's item grid shows unit values with three decimals.
DeclaracaoVisaoNota RegistroVisaoCompra()
{
    DeclaracaoVisaoNota d = DeclaracaoVisaoNotaCompra();
    for (ColunaVisaoNota& c : d.colunas)
        if (c.coluna == QLatin1String("VALOR"))
            c.formato = QStringLiteral(",0.000");
    return d;
}

} // namespace

Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria::Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria(
    QWidget* parent)
    : TfrmRegistroOperacaoMercadoria(
          {QStringLiteral("frmmov_nota_fiscal_compra_registro_operacao_mercadoria"),
           QStringLiteral("Registro das Operações de Mercadorias da Nota Fiscal de Entrada..."),
           SqlNotaCompraOperacao(QStringLiteral("AND E.NUMERO = :NUMERO")),
           SqlItensNotaCompraOperacao(),
           QStringLiteral("ENTRADA"),
           QStringLiteral("Desejas Registrar os Itens das Mercadorias da Nota Fiscal de Entrada ?"),
           QStringLiteral("Confirma a exclusão dos Itens do Registro de Operação das Mercadorias ?"),
           false,
           [](db::Transaction& tr, int, int numero) { return RegistrarOperacaoNotaCompra(tr, EmpresaAtual, numero); },
           [](db::Transaction& tr, int, int numero) { return ExcluirOperacaoNotaCompra(tr, EmpresaAtual, numero); },
           [](db::Transaction& tr, int, int numero) { return BaixasDeOutrasNotasCompra(tr, EmpresaAtual, numero); },
           {},
           RegistroVisaoCompra(),
           QStringLiteral("Tfrmcons_nota_fiscal_compra"),
           QStringLiteral("IDXEMISSAO_ENTRADA")},
          parent)
{
}

namespace {

int serieNotaEmpresaRegistro()
{
    db::Transaction tr(dm->Interbase, db::readCommittedReadOnly());
    db::Query q(tr, QStringLiteral("SELECT NOTA_SERIE FROM PARSIS WHERE EMPRESA = :E"));
    q.setInt("E", EmpresaAtual);
    q.open();
    const int s = q.isEmpty() ? 0 : q.field(0).asInt();
    tr.commit();
    return s;
}

} // namespace

Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria::Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria(
    QWidget* parent)
    : TfrmRegistroOperacaoMercadoria(
          {QStringLiteral("frmmov_nota_fiscal_venda_registro_operacao_mercadoria"),
           QStringLiteral("Registro da Operação das Mercadorias da Nota Fiscal de Saída..."),
           SqlNotaVendaOperacao(),
           SqlItensNotaVendaOperacao(),
           QStringLiteral("NOTA"),
           QStringLiteral("Desejas Registrar os Itens das Mercadorias da Nota Fiscal de Saída ?"),
           QStringLiteral("Confirma a exclusão dos Itens do Registro da Operação das Mercadorias ?"),
           true,
           [](db::Transaction& tr, int serie, int numero) {
               return RegistrarOperacaoNotaVenda(tr, EmpresaAtual, serie, numero);
           },
           [](db::Transaction& tr, int serie, int numero) {
               return ExcluirOperacaoNotaVenda(tr, EmpresaAtual, serie, numero);
           },
           [](db::Transaction& tr, int serie, int numero) {
               return BaixasDeOutrasNotasVenda(tr, EmpresaAtual, serie, numero);
           },
           RecusaStatusNotaVenda,
           DeclaracaoVisaoNotaVenda(false),
           QStringLiteral("Tfrmcons_nota_fiscal_venda"),
           QStringLiteral("IDXEMISSAO_NOTA_FISCAL")},
          parent)
{
    // The working series: the company's, until one is chosen in the lookup.
    serie_ = serieNotaEmpresaRegistro();
}
