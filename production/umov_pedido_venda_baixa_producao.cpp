/*
 * Writes off produced quantities of sales order items, listed either from one order or from one
 * customer's orders in a period. Both filters fill linhas_, and mostrarLinhas draws it with row r
 * standing for linhas_[r]. Typed quantities pass through digitouQuantidade back into linhas_, and
 * btnbaixarClick writes from there instead of from the cell texts. carregando_ tells the program's
 * own cell changes from the user's, so it must be set around code that fills cells. After a
 * write-off the screen is either cleared or redrawn with the items still to be handled.
 */
#include "production/umov_pedido_venda_baixa_producao.h"
#include "platform/ui/screen.h"


#include "frames/cadastros.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/trabalho_parcial.h"
#include "services/udm.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString tituloBaixaProducao = QStringLiteral("Baixa da Produção dos Pedidos de Venda");
// Index of "Qtde à Baixar", the seventh column. It must keep matching the header list in the
// constructor and the order of textos in mostrarLinhas, since focus, editing and the comma
// delegate all go by it.
constexpr int ColunaBaixar = 6;

// Brazilian format with three fixed decimals: 1234.5 becomes "1.234,500". The same format is put
// back in the cell after typing, so ConferirQuantidadeBaixaProducao may be handed text with
// grouping dots.
QString brQuantidade(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 3);
}

// The leading "0" turns an empty field into "0" instead of a failed conversion, and "12" into
// "012", which is still 12 in base ten. A sign or a letter makes the conversion fail, as in "0-5",
// and gives 0, which callers treat as not informed.
int numeroDe(const QLineEdit* e)
{
    bool ok = false;
    const int n = (QStringLiteral("0") + e->text().trimmed()).toInt(&ok);
    return ok ? n : 0;
}

// An untouched date mask leaves only the slashes, and a day such as 31/02/2024 does not exist;
// both give nullopt, so one test in the caller covers missing and invalid dates.
std::optional<QDate> dataDe(const QLineEdit* e)
{
    const QDate d = QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Disabled field for values that the program looks up and the user cannot type. A largura of 0
// sets no maximum, leaving the width to the layout's stretch.
QLineEdit* campoExibido(QWidget* pai, const QString& nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setEnabled(false);
    if (largura > 0)
        e->setMaximumWidth(largura);
    return e;
}

QToolButton* botaoPesquisa(QWidget* pai, const std::function<void()>& acao)
{
    auto* b = new QToolButton(pai);
    b->setText(QStringLiteral("..."));
    // Without focus of its own, a click leaves the cursor in the neighbouring field, so that
    // field's editingFinished, and the lookup behind it, does not run before the search opens.
    b->setFocusPolicy(Qt::NoFocus);
    // pai is the context object, so the connection ends with the group box that holds the button.
    QObject::connect(b, &QToolButton::clicked, pai, acao);
    return b;
}

} // namespace

Tfrmmov_pedido_venda_baixa_producao::Tfrmmov_pedido_venda_baixa_producao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_pedido_venda_baixa_producao"), parent)
{
    setObjectName(QStringLiteral("frmmov_pedido_venda_baixa_producao"));
    setWindowTitle(tituloBaixaProducao);
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);

    auto* rg = new QGroupBox(QStringLiteral(" Importar os Pedidos "), this);
    rg->setObjectName(QStringLiteral("rgopcao_importacao"));
    auto* lr = new QHBoxLayout(rg);
    rbpor_numero = new QRadioButton(QStringLiteral("Por Número"), rg);
    rbpor_periodo = new QRadioButton(QStringLiteral("Por Período"), rg);
    lr->addWidget(rbpor_numero);
    lr->addWidget(rbpor_periodo);
    lr->addStretch(1);
    raiz->addWidget(rg);
    // Changing the choice toggles two buttons, one off and one on; testing on runs the handler
    // once for the change. Neither button is checked during construction, so the handler first
    // runs when the group boxes it shows and hides exist.
    connect(rbpor_numero, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rgopcao_importacaoClick();
    });
    connect(rbpor_periodo, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rgopcao_importacaoClick();
    });

    gbimportacao_por_pedido = new QGroupBox(QStringLiteral(" Importação dos Pedidos por Pedido "), this);
    auto* gp = new QGridLayout(gbimportacao_por_pedido);
    edtnumero_pedido = new QLineEdit(gbimportacao_por_pedido);
    edtnumero_pedido->setObjectName(QStringLiteral("edtnumero_pedido"));
    edtnumero_pedido->setAlignment(Qt::AlignRight);
    edtnumero_pedido->setMaxLength(8);
    edtnumero_pedido->setMaximumWidth(90);
    btnfiltrar_pedido = new QPushButton(QStringLiteral("Filtrar"), gbimportacao_por_pedido);
    btnfiltrar_pedido->setObjectName(QStringLiteral("btnfiltrar_pedido"));
    edtcliente_pedido = campoExibido(gbimportacao_por_pedido, QStringLiteral("edtcliente_pedido"), 80);
    edtnome_cliente_pedido = campoExibido(gbimportacao_por_pedido, QStringLiteral("edtnome_cliente_pedido"), 0);
    edtfantasia_cliente_pedido = campoExibido(gbimportacao_por_pedido, QStringLiteral("edtfantasia_cliente_pedido"), 0);
    gp->addWidget(new QLabel(QStringLiteral("Nº Pedido"), gbimportacao_por_pedido), 0, 0);
    gp->addWidget(new QLabel(QStringLiteral("Cliente"), gbimportacao_por_pedido), 0, 3);
    gp->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Cliente"), gbimportacao_por_pedido), 0, 4);
    gp->addWidget(new QLabel(QStringLiteral("Nome Fantasia"), gbimportacao_por_pedido), 0, 5);
    gp->addWidget(edtnumero_pedido, 1, 0);
    gp->addWidget(botaoPesquisa(gbimportacao_por_pedido, [this] { edtnumero_pedidoButtonClick(); }), 1, 1);
    gp->addWidget(btnfiltrar_pedido, 1, 2);
    gp->addWidget(edtcliente_pedido, 1, 3);
    gp->addWidget(edtnome_cliente_pedido, 1, 4);
    gp->addWidget(edtfantasia_cliente_pedido, 1, 5);
    gp->setColumnStretch(4, 2);
    gp->setColumnStretch(5, 1);
    raiz->addWidget(gbimportacao_por_pedido);

    gbimportacao_por_periodo = new QGroupBox(QStringLiteral(" Importação dos Pedidos por Período "), this);
    auto* gq = new QGridLayout(gbimportacao_por_periodo);
    // The mask fixes the slashes and accepts digits only, which matches the dd/MM/yyyy that dataDe
    // reads. It does not check the calendar; that is left to the filter button.
    const auto data = [this](const QString& nome) {
        auto* e = new QLineEdit(gbimportacao_por_periodo);
        e->setObjectName(nome);
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setMaximumWidth(90);
        return e;
    };
    edtdata_inicial = data(QStringLiteral("edtdata_inicial"));
    edtdata_final = data(QStringLiteral("edtdata_final"));
    edtcliente_periodo = new QLineEdit(gbimportacao_por_periodo);
    edtcliente_periodo->setObjectName(QStringLiteral("edtcliente_periodo"));
    edtcliente_periodo->setMaxLength(8);
    edtcliente_periodo->setMaximumWidth(80);
    edtnome_cliente_periodo = campoExibido(gbimportacao_por_periodo, QStringLiteral("edtnome_cliente_periodo"), 0);
    edtfantasia_cliente_periodo =
        campoExibido(gbimportacao_por_periodo, QStringLiteral("edtfantasia_cliente_periodo"), 0);
    btnfiltrar_periodo = new QPushButton(QStringLiteral("Filtrar"), gbimportacao_por_periodo);
    btnfiltrar_periodo->setObjectName(QStringLiteral("btnfiltrar_periodo"));
    gq->addWidget(new QLabel(QStringLiteral("Data Inicial"), gbimportacao_por_periodo), 0, 0);
    gq->addWidget(new QLabel(QStringLiteral("Data Final"), gbimportacao_por_periodo), 0, 1);
    gq->addWidget(new QLabel(QStringLiteral("Cliente"), gbimportacao_por_periodo), 0, 2);
    gq->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Cliente"), gbimportacao_por_periodo), 0, 4);
    gq->addWidget(new QLabel(QStringLiteral("Nome Fantasia"), gbimportacao_por_periodo), 0, 5);
    gq->addWidget(edtdata_inicial, 1, 0);
    gq->addWidget(edtdata_final, 1, 1);
    gq->addWidget(edtcliente_periodo, 1, 2);
    gq->addWidget(botaoPesquisa(gbimportacao_por_periodo, [this] { edtcliente_periodoButtonClick(); }), 1, 3);
    gq->addWidget(edtnome_cliente_periodo, 1, 4);
    gq->addWidget(edtfantasia_cliente_periodo, 1, 5);
    gq->addWidget(btnfiltrar_periodo, 1, 6);
    gq->setColumnStretch(4, 2);
    gq->setColumnStretch(5, 1);
    raiz->addWidget(gbimportacao_por_periodo);

    dbpedido_venda = new QTableWidget(this);
    dbpedido_venda->setObjectName(QStringLiteral("dbpedido_venda"));
    dbpedido_venda->setColumnCount(7);
    dbpedido_venda->setHorizontalHeaderLabels({QStringLiteral("Nº Pedido"), QStringLiteral("Produto"),
                                               QStringLiteral("Descrição do Produto"), QStringLiteral("UN"),
                                               QStringLiteral("Qtde Pedido"), QStringLiteral("Qtde Produzida"),
                                               QStringLiteral("Qtde à Baixar")});
    dbpedido_venda->verticalHeader()->hide();
    dbpedido_venda->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing a digit open the editor at once, without a double click. Which
    // cells can be edited is decided by the item flags set in mostrarLinhas.
    dbpedido_venda->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    // Same order as the headers. The widths add up to 895, so the minimum of 920 set below leaves
    // 25 pixels beside the columns.
    const int larguras[] = {75, 70, 420, 35, 95, 105, 95};
    for (int c = 0; c < 7; ++c)
        dbpedido_venda->setColumnWidth(c, larguras[c]);
    dbpedido_venda->setMinimumWidth(920);
    // "." typed in the quantity is the decimal comma.
    auto* virgula = new ui::DecimalCommaDelegate(dbpedido_venda);
    virgula->setColumns({ColunaBaixar});
    dbpedido_venda->setItemDelegate(virgula);
    dbpedido_venda->installEventFilter(this);
    raiz->addWidget(dbpedido_venda, 1);
    // Enter confirms the quantity and goes to the next row's, and from the
    // last row to "Baixar".
    AoEnterNaGrade(this, dbpedido_venda, [this] {
        // With three rows, Enter on row 0 goes to row 1 and on row 2 to the button. In an empty
        // grid currentRow() is -1, and as 0 < 0 is false the focus also goes to the button.
        const int linha = dbpedido_venda->currentRow();
        if (linha + 1 < dbpedido_venda->rowCount())
            dbpedido_venda->setCurrentCell(linha + 1, ColunaBaixar);
        else
            btnbaixar->setFocus();
    });
    // Only the quantity to write off takes the focus.
    connect(dbpedido_venda, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna) {
        // setCurrentCell emits this signal again, now with the right column, and the second call
        // stops at the test. Row -1 arrives when btnbaixarClick clears the current cell and must
        // be left alone.
        if (linha >= 0 && coluna != ColunaBaixar)
            dbpedido_venda->setCurrentCell(linha, ColunaBaixar);
    });
    connect(dbpedido_venda, &QTableWidget::cellChanged, this, [this](int linha, int coluna) {
        // cellChanged also fires for cells set by the program. Without the carregando_ test,
        // filling the grid would be checked as if the user had typed each quantity, questions
        // included.
        if (!carregando_ && coluna == ColunaBaixar)
            digitouQuantidade(linha);
    });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    const auto botao = [this, botoes](const QString& texto, const QString& nome) {
        return BotoesReceber(this, botoes, {{texto, nome}})[0];
    };
    btnbaixar = botao(QStringLiteral("Baixar"), QStringLiteral("btnbaixar"));
    btnlimpar = botao(QStringLiteral("Limpar"), QStringLiteral("btnlimpar"));
    btnsair = botao(QStringLiteral("Sair"), QStringLiteral("btnsair"));
    raiz->addLayout(botoes);

    connect(btnfiltrar_pedido, &QPushButton::clicked, this, [this] { btnfiltrar_pedidoClick(); });
    connect(btnfiltrar_periodo, &QPushButton::clicked, this, [this] { btnfiltrar_periodoClick(); });
    connect(btnbaixar, &QPushButton::clicked, this, [this] { btnbaixarClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(edtnumero_pedido, &QLineEdit::editingFinished, this, [this] { edtnumero_pedidoExit(); });
    connect(edtcliente_periodo, &QLineEdit::editingFinished, this, [this] { edtcliente_periodoExit(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtnumero_pedidoButtonClick(); }, false, edtnumero_pedido});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtcliente_periodoButtonClick(); }, false,
                      edtcliente_periodo});
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] {
                          // The customer screen is opened with no customer preselected in the
                          // global ClienteAtual.
                          ClienteAtual = 0;
                          {
                              // The inner braces end restaurar before TelaAtual is assigned below,
                              // so whatever its destructor restores cannot overwrite that
                              // assignment. TelaAtual matters here because btnbaixarClick hands it
                              // to the system log.
                              RestaurarTelaAtiva restaurar{windowTitle()};
                              AbrirFormulario(QStringLiteral("Tfrmcad_cliente"), nullptr, true);
                          }
                          TelaAtual = CodigoTelaSistema(objectName());
                      },
                      false, edtcliente_periodo});
    resize(1000, 600);
}

// Showing the screen starts it in the same state as "Limpar": empty fields, empty list and import
// by number.
void Tfrmmov_pedido_venda_baixa_producao::screenShown()
{
    btnlimparClick();
}

// Exactly one of the two groups is visible; with neither button checked it is the one by number.
// The focus is set last because a hidden field cannot take it.
void Tfrmmov_pedido_venda_baixa_producao::rgopcao_importacaoClick()
{
    const bool periodo = rbpor_periodo->isChecked();
    gbimportacao_por_pedido->setVisible(!periodo);
    gbimportacao_por_periodo->setVisible(periodo);
    (periodo ? edtdata_inicial : edtnumero_pedido)->setFocus();
}

// The list is emptied before mostrarLinhas so that the grid loses its rows together with linhas_.
void Tfrmmov_pedido_venda_baixa_producao::btnlimparClick()
{
    for (QLineEdit* e : {edtnumero_pedido, edtcliente_pedido, edtnome_cliente_pedido, edtfantasia_cliente_pedido,
                         edtdata_inicial, edtdata_final, edtcliente_periodo, edtnome_cliente_periodo,
                         edtfantasia_cliente_periodo})
        e->clear();
    linhas_.clear();
    mostrarLinhas();
    rbpor_numero->setChecked(true);
    // Called directly because setChecked emits nothing when "Por Número" was already checked, and
    // the groups and the focus must be set in that case too.
    rgopcao_importacaoClick();
}

// Without an order all four fields are blanked, including the number typed, so an unknown number
// does not stay on screen beside empty customer data. A customer code of 0 is shown as blank.
void Tfrmmov_pedido_venda_baixa_producao::mostrarPedido(const std::optional<PedidoBaixaProducao>& p)
{
    edtnumero_pedido->setText(p ? QString::number(p->numero) : QString());
    edtcliente_pedido->setText(p && p->cliente ? QString::number(p->cliente) : QString());
    edtnome_cliente_pedido->setText(p ? p->nomeCliente : QString());
    edtfantasia_cliente_pedido->setText(p ? p->fantasiaCliente : QString());
}

// Runs on Enter and on leaving the field. It only shows the order's customer; the items are read
// by "Filtrar", which looks the order up again.
void Tfrmmov_pedido_venda_baixa_producao::edtnumero_pedidoExit()
{
    dm->trgeral->ensureActive();
    mostrarPedido(LerPedidoBaixaProducao(*dm->trgeral, EmpresaAtual, numeroDe(edtnumero_pedido)));
}

void Tfrmmov_pedido_venda_baixa_producao::edtnumero_pedidoButtonClick()
{
    PedidoPesquisa pedido;
    pedido.indiceNome = QStringLiteral("IDXEMISSAO_PEDIDO_VENDA");
    pedido.modo = QStringLiteral("s");
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), pedido, QStringLiteral("Tfrmcons_pedido_venda"));
    // Leaving the search without a choice keeps the order already shown. In both cases the number
    // ends up selected, so typing replaces it.
    if (r.escolheu()) {
        dm->trgeral->ensureActive();
        mostrarPedido(LerPedidoBaixaProducao(*dm->trgeral, EmpresaAtual, r.codigo));
    }
    edtnumero_pedido->selectAll();
}

// Looks the code up and rewrites the three customer fields of the period group. A code of 0 or one
// not found leaves them blank, and btnfiltrar_periodoClick relies on this to refuse an unknown
// customer.
void Tfrmmov_pedido_venda_baixa_producao::mostrarCliente(int codigo)
{
    const CadastroCodigo c = cadastros::cliente();
    std::optional<LinhaCadastro> l;
    QString fantasia;
    if (codigo > 0) {
        dm->trgeral->ensureActive();
        l = BuscarCadastro(*dm->trgeral, c, codigo);
        if (l) {
            // The trade name comes from a query of its own, keyed by company and code, made only
            // once the customer is known to exist. No row gives an empty name.
            db::Query q(*dm->trgeral, QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
            q.setInt(QStringLiteral("E"), EmpresaAtual);
            q.setInt(QStringLiteral("C"), codigo);
            q.open();
            fantasia = q.isEmpty() ? QString() : q.field(0).asString();
        }
    }
    // The code is written back as a number, so "0012" becomes "12".
    edtcliente_periodo->setText(l ? QString::number(codigo) : QString());
    edtnome_cliente_periodo->setText(l ? l->nome : QString());
    edtfantasia_cliente_periodo->setText(fantasia);
}

void Tfrmmov_pedido_venda_baixa_producao::edtcliente_periodoExit()
{
    mostrarCliente(numeroDe(edtcliente_periodo));
}

void Tfrmmov_pedido_venda_baixa_producao::edtcliente_periodoButtonClick()
{
    const CadastroCodigo c = cadastros::cliente();
    PedidoPesquisa pedido;
    pedido.indiceNome = c.indiceNome;
    pedido.indiceAlternativo = c.indiceAlternativo;
    pedido.modo = QStringLiteral("n");
    // The name on screen goes along as the search text; it is empty while no customer is shown.
    pedido.texto = edtnome_cliente_periodo->text();
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), pedido, c.classeConsulta);
    if (r.escolheu())
        mostrarCliente(r.codigo);
    edtcliente_periodo->selectAll();
}

// Reads the order again instead of trusting the fields on screen, so the status tested is the one
// read at this moment. A refused order returns before linhas_ is touched, and the list shown
// earlier stays.
void Tfrmmov_pedido_venda_baixa_producao::btnfiltrar_pedidoClick()
{
    dm->trgeral->ensureActive();
    const std::optional<PedidoBaixaProducao> p =
        LerPedidoBaixaProducao(*dm->trgeral, EmpresaAtual, numeroDe(edtnumero_pedido));
    if (!p) {
        MensagemAtencao(QStringLiteral("Nº do Pedido de Venda do Cliente não Informado ou Inexistente. Verifique..."));
        edtnumero_pedido->setFocus();
        return;
    }
    if (p->status == QLatin1String("Cancelado")) {
        MensagemAtencao(QStringLiteral("O Pedido de Venda Encontra-se com o Status \"Cancelado\". Verifique..."));
        edtnumero_pedido->setFocus();
        return;
    }
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Produtos. Aguarde..."), true);
    linhas_ = ListarBaixaProducaoPedido(*dm->trgeral, EmpresaAtual, p->numero);
    FecharBarraProgresso();
    mostrarLinhas();
    dbpedido_venda->setFocus();
}

// The checks follow the order of the fields, and each failure puts the focus on the field at fault
// and keeps the previous list. The customer is required here, unlike a filter that would take all
// customers when left blank.
void Tfrmmov_pedido_venda_baixa_producao::btnfiltrar_periodoClick()
{
    const std::optional<QDate> inicial = dataDe(edtdata_inicial);
    if (!inicial) {
        MensagemAtencao(QStringLiteral("Data Inicial não Informado ou Inválido. Verifique..."));
        edtdata_inicial->setFocus();
        return;
    }
    const std::optional<QDate> final = dataDe(edtdata_final);
    if (!final) {
        MensagemAtencao(QStringLiteral("Data Final não Informado ou Inválido. Verifique..."));
        edtdata_final->setFocus();
        return;
    }
    // The lookup must come before the code is read. If 999 is typed and does not exist,
    // mostrarCliente blanks the field, numeroDe then returns 0 and the test below refuses it.
    mostrarCliente(numeroDe(edtcliente_periodo));
    const int cliente = numeroDe(edtcliente_periodo);
    if (cliente <= 0) {
        MensagemAtencao(QStringLiteral("Cliente não Informado ou Inexistente. Verifique..."));
        edtcliente_periodo->setFocus();
        return;
    }
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Produtos. Aguarde..."), true);
    dm->trgeral->ensureActive();
    linhas_ = ListarBaixaProducaoPeriodo(*dm->trgeral, EmpresaAtual, cliente, *inicial, *final);
    FecharBarraProgresso();
    mostrarLinhas();
    dbpedido_venda->setFocus();
}

// Redraws the whole grid from linhas_. It must be called after each change to the list's size or
// order, because digitouQuantidade uses the row number as an index into it.
void Tfrmmov_pedido_venda_baixa_producao::mostrarLinhas()
{
    // setItem emits cellChanged for the quantity column as well, so the flag stays on until the
    // last cell is in place.
    carregando_ = true;
    dbpedido_venda->setRowCount(static_cast<int>(linhas_.size()));
    for (int r = 0; r < static_cast<int>(linhas_.size()); ++r) {
        const LinhaBaixaProducao& l = linhas_[static_cast<size_t>(r)];
        const QStringList textos{QString::number(l.numero), QString::number(l.produto), l.descricao, l.unidade,
                                 brQuantidade(l.quantidade), brQuantidade(l.produzida), brQuantidade(l.aBaixar)};
        for (int c = 0; c < textos.size(); ++c) {
            auto* i = new QTableWidgetItem(textos[c]);
            // Columns 2 and 3, description and unit, are text and stay left aligned; the numbers
            // go to the right.
            if (c != 2 && c != 3)
                i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Taking the editable flag away leaves the quantity to write off as the one column
            // where the edit triggers have effect.
            if (c != ColunaBaixar)
                i->setFlags(i->flags() & ~Qt::ItemIsEditable);
            // The table takes ownership of the item and deletes the one it replaces, so nothing is
            // freed here.
            dbpedido_venda->setItem(r, c, i);
        }
    }
    if (!linhas_.empty())
        dbpedido_venda->setCurrentCell(0, ColunaBaixar);
    carregando_ = false;
}

// Brings a typed quantity into linhas_ and then rewrites the cell from there. An invalid text
// gives a message and keeps the last accepted value, so the cell returns to it.
void Tfrmmov_pedido_venda_baixa_producao::digitouQuantidade(int linha)
{
    if (linha < 0 || linha >= static_cast<int>(linhas_.size()))
        return;
    LinhaBaixaProducao& l = linhas_[static_cast<size_t>(linha)];
    const QuantidadeBaixaProducao q = ConferirQuantidadeBaixaProducao(dbpedido_venda->item(linha, ColunaBaixar)->text(), l);
    if (!q.valida)
        MensagemAtencao(MensagemQuantidadeBaixaProducaoInvalida);
    else if (!q.maior || !Confirmar(PerguntaQuantidadeBaixaProducaoMaior))
        l.aBaixar = q.valor;
    // setText fires cellChanged for this same cell; the flag keeps this method from calling
    // itself. A typed "2,5" ends up shown as "2,500".
    carregando_ = true;
    dbpedido_venda->item(linha, ColunaBaixar)->setText(brQuantidade(l.aBaixar));
    carregando_ = false;
}

// Returning true ends the key event before the table sees it. Delete without Ctrl and all other
// events go on to the base screen's filter.
bool Tfrmmov_pedido_venda_baixa_producao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbpedido_venda && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Ctrl+Del deletes no row.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}

// Works in three steps: collect the rows with a quantity, write each in a transaction of its own,
// then clear the screen or take the finished rows off the list. Clearing the current cell has to
// come first, since it can run digitouQuantidade and change the quantities, or ask its question,
// before they are read.
void Tfrmmov_pedido_venda_baixa_producao::btnbaixarClick()
{
    // A quantity still being typed counts as typed: leaving the cell commits it.
    dbpedido_venda->setCurrentIndex(QModelIndex());
    if (linhas_.empty()) {
        MensagemAtencao(QStringLiteral("Nenhum Pedido de Venda foi Selecionando. Verifique..."));
        dbpedido_venda->setFocus();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Baixar os Pedidos de Venda da Produção ?")))
        return;
    // Each item is committed with its history row: an item that fails stops
    // the write-off there, those before it stay written and leave the list,
    // and the rest stay listed with their quantities to be written off again.
    std::vector<size_t> aBaixar;
    // aBaixar holds positions in linhas_, in rising order: quantities 5, 0 and 3 give {0, 2}. Rows
    // with 0 are not written. baixado and sumido are indexed by position in aBaixar, not in
    // linhas_.
    for (size_t i = 0; i < linhas_.size(); ++i)
        if (linhas_[i].aBaixar > 0)
            aBaixar.push_back(i);
    // Marked once committed: a history row that fails after it does not make it pending again.
    std::vector<bool> baixado(aBaixar.size(), false);
    // Gone meanwhile (another station deleted the item): nothing written, off the list.
    QStringList sumidos;
    std::vector<bool> sumido(aBaixar.size(), false);
    // Set when the user keeps an item back after its stored quantities changed. It is no failure,
    // but it prevents the final clearing, so the item stays listed.
    bool mantido = false;
    const std::optional<ParadaPorLinha> parada =
        ExecutarPorLinha(static_cast<int>(aBaixar.size()), [&](int n) {
            LinhaBaixaProducao& l = linhas_[aBaixar[static_cast<size_t>(n)]];
            // Past what was listed only when the user kept it so when typing it.
            bool acima = l.aBaixar > l.pendente();
            // Repeats the same item until it is written, is found missing or is kept back by the
            // user. After a no to the question, acima is true and the next pass asks for the
            // write-off beyond the pending quantity.
            for (;;) {
                // Each pass opens a new transaction. With no wait, a row locked by another station
                // fails at once instead of holding this screen until the lock is released.
                db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
                tr.start();
                const BaixaProducaoItem r = BaixarProducaoItemPedido(tr, EmpresaAtual, l.numero, l.seq, l.aBaixar, acima);
                // Committed even when nothing was written off, so no transaction stays open while
                // the question below waits for an answer.
                tr.commit();
                // Tested before baixado, because a missing item has no stored quantities to ask
                // about. The return ends this item only.
                if (!r.existe) {
                    sumido[static_cast<size_t>(n)] = true;
                    sumidos << QStringLiteral("Pedido %1 Seq. %2").arg(l.numero).arg(l.seq);
                    return;
                }
                if (r.baixado)
                    break;
                // Another station wrote part of it off since the list was read:
                // the question is asked on what is stored now.
                l.quantidade = r.quantidade;
                l.produzida = r.produzida;
                if (Confirmar(PerguntaQuantidadeBaixaProducaoMaior)) {
                    mantido = true;
                    return;
                }
                acima = true;
            }
            // Set before the log call, so an error in the log still takes the row off the list and
            // it cannot be written off twice.
            baixado[static_cast<size_t>(n)] = true;
            GravarLogSistema(UsuarioAtual, TelaAtual,
                             QStringLiteral("Nº Pedido %1 Seq. %2 Quantidade Baixada %3")
                                 .arg(l.numero)
                                 .arg(l.seq)
                                 .arg(os::formatNumber(l.aBaixar, 3)),
                             QStringLiteral("Alteração"),
                             QStringLiteral("Produto %1 - %2").arg(l.produto).arg(l.descricao));
        });
    if (!sumidos.isEmpty())
        MensagemAtencao(QStringLiteral("Item(ns) não encontrado(s) no Pedido de Venda, nada foi baixado e foram "
                                       "retirado(s) da lista:\r") +
                        sumidos.join(QLatin1Char('\r')));
    // With no stop and no item kept back the whole screen is cleared, which also drops the rows
    // whose quantity was 0.
    if (!parada && !mantido) {
        btnlimparClick();
        return;
    }
    if (parada) {
        // Counts only the items written off; the missing ones were reported in the message before.
        const int feitas = static_cast<int>(std::count(baixado.begin(), baixado.end(), true));
        // parada->linha is a position in aBaixar and has to be translated to one in linhas_. This
        // must be done before the removal below, which shifts the positions.
        const LinhaBaixaProducao& parou = linhas_[aBaixar[static_cast<size_t>(parada->linha)]];
        const QString item = QStringLiteral("Pedido %1 Seq. %2").arg(parou.numero).arg(parou.seq);
        MensagemAtencao(MensagemParadaPorLinha(
            feitas == 0 ? QStringLiteral("Nenhum item foi baixado")
                        : QStringLiteral("%1 item(ns) baixado(s) e retirado(s) da lista").arg(feitas),
            QStringLiteral("a baixa parou no %1").arg(item), parada->motivo,
            QStringLiteral("Esse item e os seguintes não foram baixados e continuam na lista com as quantidades "
                           "digitadas."),
            QStringLiteral("baixar os restantes")));
    }
    // Goes from the last to the first so that an erase does not move the rows still to be removed.
    // With aBaixar {0, 2} both finished, row 2 goes first and then row 0; the other way round,
    // position 2 would already be the former row 3. The n-- > 0 test lets an unsigned index reach
    // 0 and stop.
    for (size_t n = aBaixar.size(); n-- > 0;)
        if (baixado[n] || sumido[n])
            linhas_.erase(linhas_.begin() + static_cast<std::ptrdiff_t>(aBaixar[n]));
    // The rows left have new positions, so the grid is redrawn to match them; quantities typed
    // earlier come back from linhas_.
    mostrarLinhas();
    dbpedido_venda->setFocus();
}
