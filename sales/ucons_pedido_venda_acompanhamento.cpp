/*
 * Builds the order follow-up screen in code and runs its filters, list, totals and printout.
 * btngerarClick turns the filter fields into a FiltroAcompanhamento, lets GerarAcompanhamento read
 * the orders under the screen's own transaction, and keeps the result in lista_ and totais_. The
 * table is a text copy of lista_, so table row n must stay entry n of that list:
 * abrirHistoricoPedido finds its order by that index. Printing uses the same two members and so
 * reproduces the last generated result, not filters edited since. Limpar empties the fields and
 * the list, and also runs when the screen is shown.
 */
#include "sales/ucons_pedido_venda_acompanhamento.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/report/datasource.h"
#include "platform/report/format.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A masked date field is not empty when nothing was typed: text() drops the blanks but keeps the
// separators, giving "//". Looking for a digit is therefore how btngerarClick tells an untouched
// date from one that was at least started.
bool temDigitoAcompanhamento(const QString& texto)
{
    for (QChar c : texto)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

Tfrmcons_pedido_venda_acompanhamento::Tfrmcons_pedido_venda_acompanhamento(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_pedido_venda_acompanhamento"), parent)
{
    setWindowTitle(QStringLiteral("Consulta do Acompanhamento dos Pedidos dos Clientes..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    // The two code fields built below keep this raw pointer for their own lookups, so the
    // transaction has to exist before them and must not be replaced while they are in use.
    tr_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    tr_->start();

    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    const auto data = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        // The mask fixes the slashes and limits typing to digits, but it accepts impossible or
        // half-typed dates such as 31/02/2024. btngerarClick does the real date check.
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setMaximumWidth(90);
        e->installEventFilter(this);
        return e;
    };
    edtdata_inicial = data(QStringLiteral("edtdata_inicial"));
    edtdata_final = data(QStringLiteral("edtdata_final"));
    edtlote_fabricacao = new QLineEdit(this);
    edtlote_fabricacao->setObjectName(QStringLiteral("edtlote_fabricacao"));
    // At most nine digits, so the largest lot, 999999999, still fits an int when btngerarClick
    // converts it. An empty field is accepted too and ends up as lot 0.
    edtlote_fabricacao->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edtlote_fabricacao));
    edtlote_fabricacao->setMaximumWidth(90);
    filtros->addWidget(new QLabel(QStringLiteral("Data Inicial"), this), 0, 0);
    filtros->addWidget(edtdata_inicial, 1, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Data Final"), this), 0, 1);
    filtros->addWidget(edtdata_final, 1, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Nº Lote"), this), 0, 2);
    filtros->addWidget(edtlote_fabricacao, 1, 2);
    // Columns 0 to 2 are taken by the dates and the lot. The lambda below holds this counter by
    // reference and advances it once per code field, so after customer and representative it is 5,
    // the column the status group uses.
    int coluna = 3;
    // Makes one code filter: the label in row 0, and the edit, search button and name together in
    // row 1. The handlers inside capture c by value because they run long after this lambda and
    // the counter are gone.
    const auto codigo = [this, filtros, &coluna](const CadastroCodigo& cadastro, const QString& nome,
                                                const QString& rotulo) {
        auto* c = new CampoCodigoRelatorio(cadastro, this);
        c->transacao = tr_.get();
        c->criarControles(this, nome, QStringLiteral("nome_") + nome, rotulo, QString());
        c->edit->setMaximumWidth(80);
        c->nome->setMinimumWidth(220);
        filtros->addWidget(c->rotulo, 0, coluna);
        auto* linha = new QHBoxLayout;
        linha->addWidget(c->edit);
        linha->addWidget(c->botao);
        linha->addWidget(c->nome, 1);
        filtros->addLayout(linha, 1, coluna);
        ++coluna;
        c->edit->installEventFilter(this);
        // The search may bring up another screen, so the active title is set back to this window's
        // afterwards. Focus returns to the code with its text selected, so the next digit typed
        // replaces it.
        connect(c->botao, &QToolButton::clicked, this, [this, c] {
            c->pesquisar();
            TituloTelaAtiva = windowTitle();
            c->edit->setFocus(Qt::OtherFocusReason);
            c->edit->selectAll();
        });
        // F4 goes through the button's click instead of calling pesquisar() directly, so key and
        // mouse share the title and focus handling above.
        keys().addAction({Qt::Key_F4, Qt::NoModifier, [c] { c->botao->click(); }, false, c->edit});
        // Opening the register changes more than the title, so the current screen code is restored
        // as well, worked out again from this screen's object name.
        keys().addAction({Qt::Key_F3, Qt::NoModifier,
                          [this, c] {
                              c->abrirCadastro();
                              TituloTelaAtiva = windowTitle();
                              TelaAtual = CodigoTelaSistema(objectName());
                          },
                          false, c->edit});
        return c;
    };
    cliente = codigo(cadastros::cliente(), QStringLiteral("cliente"), QStringLiteral("Cliente"));
    representante =
        codigo(cadastros::representanteVenda(), QStringLiteral("representante"), QStringLiteral("Representante"));
    auto* grupo = new QGroupBox(QStringLiteral(" Listar Somente "), this);
    auto* grupoLinha = new QHBoxLayout(grupo);
    cbpedido_a_faturar = new QCheckBox(QStringLiteral("Pedidos Pendentes"), grupo);
    cbpedido_producao = new QCheckBox(QStringLiteral("Pedidos na Produção"), grupo);
    cbpedido_faturado = new QCheckBox(QStringLiteral("Pedidos Faturados"), grupo);
    // The three boxes exclude each other but, unlike radio buttons, may all be off, which means no
    // status restriction is chosen. Checking "Pedidos na Produção" while "Pedidos Pendentes" is on
    // unchecks the latter; that fires this same handler with marcado false, which returns at once,
    // so the boxes cannot chase each other.
    for (QCheckBox* c : {cbpedido_a_faturar, cbpedido_producao, cbpedido_faturado}) {
        grupoLinha->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this, c](bool marcado) {
            if (!marcado)
                return;
            for (QCheckBox* outro : {cbpedido_a_faturar, cbpedido_producao, cbpedido_faturado})
                if (outro != c)
                    outro->setChecked(false);
        });
    }
    filtros->addWidget(grupo, 0, coluna, 2, 1);
    raiz->addLayout(filtros);

    // The eleven columns are filled by position in btngerarClick. Moving or adding one means
    // changing the text list there, its alignment test on columns 2, 3 and 10, and the stretched
    // column 2 below.
    dbpedido_venda = new QTableWidget(0, 11, this);
    dbpedido_venda->setObjectName(QStringLiteral("dbpedido_venda"));
    dbpedido_venda->setHorizontalHeaderLabels(
        {QStringLiteral("Nº Pedido"), QStringLiteral("Cliente"), QStringLiteral("Razão Social / Nome do Cliente"),
         QStringLiteral("Ord. Compra"), QStringLiteral("Lote"), QStringLiteral("Quantidade"), QStringLiteral("Total"),
         QStringLiteral("Produção"), QStringLiteral("A Faturar"), QStringLiteral("Faturado"), QStringLiteral("Status")});
    dbpedido_venda->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbpedido_venda->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbpedido_venda->setSelectionMode(QAbstractItemView::SingleSelection);
    dbpedido_venda->verticalHeader()->hide();
    dbpedido_venda->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: black; color: white; }"));
    dbpedido_venda->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    raiz->addWidget(dbpedido_venda, 1);

    auto* totais = new QGridLayout;
    // Totals are output fields: read-only and outside the tab order, so the keyboard moves past
    // them. Their texts come ready formatted from totais_.
    const auto total = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(130);
        return e;
    };
    edttotal_pedidos = total(QStringLiteral("edttotal_pedidos"));
    edtsaldo_descontar = total(QStringLiteral("edtsaldo_descontar"));
    edtsaldo_descontar->setStyleSheet(QStringLiteral("color: blue;"));
    edtquantidade_producao = total(QStringLiteral("edtquantidade_producao"));
    edtvalor_producao = total(QStringLiteral("edtvalor_producao"));
    edtquantidade_a_faturar = total(QStringLiteral("edtquantidade_a_faturar"));
    edtvalor_a_faturar = total(QStringLiteral("edtvalor_a_faturar"));
    edtquantidade_faturada = total(QStringLiteral("edtquantidade_faturada"));
    edtvalor_faturado = total(QStringLiteral("edtvalor_faturado"));
    totais->addWidget(new QLabel(QStringLiteral("Total dos Pedidos ==>"), this), 0, 0, Qt::AlignRight);
    totais->addWidget(edttotal_pedidos, 0, 2);
    totais->addWidget(new QLabel(QStringLiteral("Saldo dos Pedidos à Descontar ==>"), this), 1, 0, Qt::AlignRight);
    totais->addWidget(edtsaldo_descontar, 1, 2);
    totais->addWidget(new QLabel(QStringLiteral("Total na Produção ==>"), this), 0, 3, Qt::AlignRight);
    totais->addWidget(edtquantidade_producao, 0, 4);
    totais->addWidget(edtvalor_producao, 0, 5);
    totais->addWidget(new QLabel(QStringLiteral("Total a Faturar ==>"), this), 1, 3, Qt::AlignRight);
    totais->addWidget(edtquantidade_a_faturar, 1, 4);
    totais->addWidget(edtvalor_a_faturar, 1, 5);
    totais->addWidget(new QLabel(QStringLiteral("Total Faturado ==>"), this), 2, 3, Qt::AlignRight);
    totais->addWidget(edtquantidade_faturada, 2, 4);
    totais->addWidget(edtvalor_faturado, 2, 5);
    raiz->addLayout(totais);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    const auto botao = [this, botoes](const QString& texto, const QString& nome) {
        return BotoesReceber(this, botoes, {{texto, nome}})[0];
    };
    btngerar = botao(QStringLiteral("&Gerar"), QStringLiteral("btngerar"));
    btnimprimir = botao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"));
    btnlimpar = botao(QStringLiteral("&Limpar"), QStringLiteral("btnlimpar"));
    btnsair = botao(QStringLiteral("&Sair"), QStringLiteral("btnsair"));
    raiz->addLayout(botoes);

    declareAction(QStringLiteral("gerar"), {[this](ui::Trigger) { btngerarClick(); }, btngerar, Qt::Key_F10, false, true, {}});
    // Printing, as generating, first leaves the filter being typed in: a code
    // its rule refuses stops it there.
    declareAction(QStringLiteral("imprimir"),
                  {[this](ui::Trigger) { btnimprimirClick(); }, btnimprimir, 0, false, true, {}});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5, false, true, {}});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnsair});
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(dbpedido_venda, &QTableWidget::cellDoubleClicked, this, [this] { abrirHistoricoPedido(); });
    keys().addAction({Qt::Key_Return, Qt::NoModifier, [this] { abrirHistoricoPedido(); }, false, dbpedido_venda});
    // Qt reports the keypad Enter as a different key with KeypadModifier, so it needs a binding of
    // its own beside Return.
    keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, [this] { abrirHistoricoPedido(); }, false, dbpedido_venda});
    // Bound to an empty action on the grid, so the key combination removes nothing from the list.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbpedido_venda});
    keys().addAction({Qt::Key_Up, Qt::NoModifier,
                      [this] {
                          // currentRow() is -1 without a current row and 0 on the first one; in
                          // both cases Up leaves the grid for the final date. From row 3 it
                          // selects row 2.
                          const int linha = dbpedido_venda->currentRow();
                          if (linha <= 0)
                              edtdata_final->setFocus(Qt::OtherFocusReason);
                          else
                              dbpedido_venda->selectRow(linha - 1);
                      },
                      false, dbpedido_venda});
    // No widget is named here, unlike the grid keys above, so F2 is not tied to one control.
    keys().addAction({Qt::Key_F2, Qt::NoModifier,
                      [this] {
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                          TituloTelaAtiva = windowTitle();
                      },
                      false, {}});
    resize(1300, 680);
}

// Defined here, where platform/db/transaction.h is included, so the unique_ptr destroys a complete
// Transaction type.
Tfrmcons_pedido_venda_acompanhamento::~Tfrmcons_pedido_venda_acompanhamento() = default;

void Tfrmcons_pedido_venda_acompanhamento::screenShown()
{
    btnlimparClick();
}

// Ends the transaction that was started in the constructor and stays open between listings. The
// check avoids rolling back one that is no longer active; btngerarClick calls ensureActive()
// before it reads again.
void Tfrmcons_pedido_venda_acompanhamento::screenClosing()
{
    if (tr_->isActive())
        tr_->rollback();
}

// Selects the whole text when a watched field gets focus. The zero timer delays this until the
// current event is finished, because a mouse click places the cursor after the focus event and
// would undo the selection. Using the field as the timer's context drops the call if the field is
// destroyed first. The event itself is still passed on.
bool Tfrmcons_pedido_venda_acompanhamento::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving a code runs the field's own rule.
    if (evento->type() == QEvent::FocusIn)
        if (auto* e = qobject_cast<QLineEdit*>(objeto))
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
    return ui::Screen::eventFilter(objeto, evento);
}

// lista_ and the table are emptied together so that neither refers to rows the other lacks.
// totais_ keeps its old texts, but btnimprimirClick stops on an empty lista_ before reading them.
void Tfrmcons_pedido_venda_acompanhamento::btnlimparClick()
{
    lista_.clear();
    dbpedido_venda->setRowCount(0);
    for (QLineEdit* e : {edtdata_inicial, edtdata_final, edtlote_fabricacao, edttotal_pedidos, edtsaldo_descontar,
                         edtquantidade_producao, edtvalor_producao, edtquantidade_a_faturar, edtvalor_a_faturar,
                         edtquantidade_faturada, edtvalor_faturado})
        e->clear();
    cliente->limpar();
    representante->limpar();
    for (QCheckBox* c : {cbpedido_a_faturar, cbpedido_producao, cbpedido_faturado})
        c->setChecked(false);
    edtdata_inicial->setFocus(Qt::OtherFocusReason);
}

// Validates the filters, reads the orders, then replaces list, table and totals. The early returns
// and a failed read happen before lista_ is assigned, so the previous result stays on screen and
// printable.
void Tfrmcons_pedido_venda_acompanhamento::btngerarClick()
{
    FiltroAcompanhamento f;
    f.empresa = EmpresaAtual;
    // The period is optional, but only as a pair: a digit in either field makes both dates
    // required. With 01/03/2024 as the start and the end left blank, the start parses, the end
    // fails on "//", and the user is warned and sent to the final date. With no digits at all, the
    // filter's dates keep their default values.
    if (temDigitoAcompanhamento(edtdata_inicial->text()) || temDigitoAcompanhamento(edtdata_final->text())) {
        const QDate inicial = QDate::fromString(edtdata_inicial->text(), QStringLiteral("dd/MM/yyyy"));
        const QDate final = QDate::fromString(edtdata_final->text(), QStringLiteral("dd/MM/yyyy"));
        if (!inicial.isValid()) {
            MensagemAtencao(QStringLiteral("Data Inicial não Informada ou Inválido. Verifique..."));
            edtdata_inicial->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!final.isValid()) {
            MensagemAtencao(QStringLiteral("Data Final não Informada ou Inválido. Verifique..."));
            edtdata_final->setFocus(Qt::OtherFocusReason);
            return;
        }
        f.dataInicial = inicial;
        f.dataFinal = final;
    }
    bool ok = false;
    // The leading zero lets an empty field convert: "" becomes "0" and gives 0, while "123"
    // becomes "0123" and gives 123, since toInt reads base 10 by default.
    f.lote = (QStringLiteral("0") + edtlote_fabricacao->text().trimmed()).toInt(&ok);
    if (!ok)
        f.lote = 0;
    f.cliente = cliente->valor();
    f.representante = representante->valor();
    // At most one box can be checked, so the order of these tests does not matter. With none
    // checked, f.estado keeps the default of FiltroAcompanhamento.
    if (cbpedido_a_faturar->isChecked())
        f.estado = FiltroAcompanhamento::Estado::Pendentes;
    else if (cbpedido_producao->isChecked())
        f.estado = FiltroAcompanhamento::Estado::Producao;
    else if (cbpedido_faturado->isChecked())
        f.estado = FiltroAcompanhamento::Estado::Faturados;
    f.usaGrade = ParametroAtivo(parsis::Coluna::UTILIZA_GRADE_PRODUTO);

    auto* progresso = new Tfrmbarra_progresso();
    progresso->lbtexto->setText(QStringLiteral("Filtrando os Dados. Aguarde..."));
    progresso->show();
    // The read below blocks the event loop, so pending events are processed now to let the
    // progress window be painted first.
    QCoreApplication::processEvents();
    ResultadoAcompanhamento r;
    // On an error the progress window is closed before the exception travels on; otherwise it
    // would stay on screen after the message.
    try {
        tr_->ensureActive();
        r = GerarAcompanhamento(*tr_, f);
    } catch (...) {
        progresso->fechar();
        throw;
    }
    lista_ = r.linhas;
    totais_ = FormatarTotaisAcompanhamento(r.totais);
    // Repainting is held back while rows are inserted one by one and switched on again after the
    // loop.
    dbpedido_venda->setUpdatesEnabled(false);
    dbpedido_venda->setRowCount(0);
    for (const LinhaAcompanhamento& l : lista_) {
        const int linha = dbpedido_venda->rowCount();
        dbpedido_venda->insertRow(linha);
        // One text per column, in header order. A lot of 0 is shown as blank; quantities are
        // rounded to whole numbers for display, and the total gets two decimals with thousands
        // separators. The unrounded values remain in lista_.
        const QStringList textos{QString::number(l.pedido),
                                 QString::number(l.cliente),
                                 l.nomeCliente,
                                 l.ordemCompra,
                                 l.loteFabricacao ? QString::number(l.loteFabricacao) : QString(),
                                 report::formatNumber(l.quantidade, QStringLiteral("0")),
                                 report::formatNumber(l.total, QStringLiteral(",0.00")),
                                 report::formatNumber(l.quantidadeProducao, QStringLiteral("0")),
                                 report::formatNumber(l.quantidadeAFaturar, QStringLiteral("0")),
                                 report::formatNumber(l.quantidadeFaturada, QStringLiteral("0")),
                                 l.status};
        // Black is the starting colour, so the Preta case has nothing to set. The row's colour
        // depends on its two discount flags, and each cell of the row receives it.
        QColor cor(Qt::black);
        switch (CorLinhaAcompanhamento(l.duplicataDescontada, l.permiteDescontarTitulo)) {
        case CorAcompanhamento::Vermelha:
            cor = Qt::red;
            break;
        case CorAcompanhamento::Azul:
            cor = Qt::blue;
            break;
        case CorAcompanhamento::Preta:
            break;
        }
        // Name, purchase order and status (2, 3 and 10) keep the default left alignment; the other
        // columns hold numbers and are right-aligned. setItem hands each item over to the table,
        // which deletes it when the rows are cleared.
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            item->setForeground(cor);
            if (c != 2 && c != 3 && c != 10)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dbpedido_venda->setItem(linha, c, item);
        }
    }
    dbpedido_venda->setUpdatesEnabled(true);
    edttotal_pedidos->setText(totais_.totalPedidos);
    edtsaldo_descontar->setText(totais_.saldoDescontar);
    edtquantidade_producao->setText(totais_.quantidadeProducao);
    edtvalor_producao->setText(totais_.valorProducao);
    edtquantidade_a_faturar->setText(totais_.quantidadeAFaturar);
    edtvalor_a_faturar->setText(totais_.valorAFaturar);
    edtquantidade_faturada->setText(totais_.quantidadeFaturada);
    edtvalor_faturado->setText(totais_.valorFaturado);
    // A selected first row lets Enter open its history straight away. An empty result has no row
    // to select, and abrirHistoricoPedido then answers with its warning.
    if (!lista_.isEmpty())
        dbpedido_venda->selectRow(0);
    dbpedido_venda->setFocus(Qt::OtherFocusReason);
    progresso->fechar();
}

void Tfrmcons_pedido_venda_acompanhamento::abrirHistoricoPedido()
{
    const int linha = dbpedido_venda->currentRow();
    // The row is checked against lista_ because it is used as an index into it; currentRow() is -1
    // when nothing is current.
    if (lista_.isEmpty() || linha < 0 || linha >= lista_.size()) {
        MensagemAtencao(QStringLiteral("Não Existem dados a serem exibidos. Verifique..."));
        dbpedido_venda->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The order and its customer travel to the history screen through these globals, so they must
    // be set before it is opened.
    NumeroDocumento = lista_[linha].pedido;
    ClienteAtual = lista_[linha].cliente;
    AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente_pedido_venda"), nullptr, true);
    TituloTelaAtiva = windowTitle();
}

// Prints what was last generated, without querying again. The destination is asked only after the
// empty check, and the active title is restored once that question closes.
void Tfrmcons_pedido_venda_acompanhamento::btnimprimirClick()
{
    TituloRelatorio = TituloMapaAcompanhamento;
    if (lista_.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem registros a imprimir. Verifique..."));
        return;
    }
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    TituloTelaAtiva = windowTitle();
    // The report and its data source are locals that must last through SaidaRelatorio. Paper and
    // screen code are applied after the map is built and before output, and open previews are
    // closed before both objects go out of scope.
    report::Report r;
    report::MemoryDataSource dados;
    MontarMapaAcompanhamento(r, dados, lista_, totais_);
    r.setPaperCode(TipoPapel);
    CarimbarCodigoTelaRelatorio(r.layout(), this);
    SaidaRelatorio(r, destino, this);
    report::closeAllPreviews();
}
