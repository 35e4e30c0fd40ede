/*
 * Lets the user enter the prices and ICMS rates that suppliers quoted for the materials of one
 * quotation, side by side, then stores, prints or mails them. One model holds the quotation and
 * feeds two tables that share a selection: the fixed material columns on the left, three columns
 * per supplier on the right. Loading fills the model and keeps a second copy of the rows as they
 * were read; edits change just the model, and saving hands over both so that a change made at
 * another station is noticed. The loaded number stays at zero until a quotation is found, and
 * saving depends on it.
 */
#include "purchasing/umov_cotacao_preco.h"
#include "platform/ui/screen.h"

#include "frames/grade_detalhe.h"
#include "purchasing/leitura_registro.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uconsulta.h"
#include "frames/uprogresso.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/value_text.h"
#include "purchasing/relatorio_precos_cotacao.h"
#include "purchasing/ucons_cotacao.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString telaCotacaoPreco = QStringLiteral("frmmov_cotacao_preco");

QString numeroTexto(double v, int casas)
{
    return os::formatNumber(v, casas);
}

} // namespace

// Takes the supplier's position counted from 1 and repeats three colours: 1 is green, 2 red, 3
// blue, and 4 gives (4 - 1) % 3 = 0, green again. Callers holding a zero-based index must add 1
// first.
QColor CorTituloFornecedor(int n)
{
    switch ((n - 1) % 3) {
    case 0:
        return QColor(0, 128, 0);
    case 1:
        return QColor(Qt::red);
    default:
        return QColor(Qt::blue);
    }
}

// ---- Model ------------------------------------------------------------------------

void ModeloPrecosCotacao::definir(cotacao::PrecosCotacao precos)
{
    // The reset signals must enclose the swap: the number of columns changes with the suppliers,
    // so the views have to drop their old indexes. The screen also listens for modelReset to share
    // the columns out between its two tables again.
    beginResetModel();
    precos_ = std::move(precos);
    endResetModel();
}

// A valid parent means a cell, and cells have no children in a flat table, so the count is zero
// there; columnCount follows the same rule.
int ModeloPrecosCotacao::rowCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : static_cast<int>(precos_.linhas.size());
}

// Three columns per supplier follow the fixed ones: price, ICMS rate and net price. With the eight
// fixed columns and two suppliers that makes 8 + 3 * 2 = 14.
int ModeloPrecosCotacao::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : colunasFixas + 3 * static_cast<int>(precos_.fornecedores.size());
}

// Cells are formatted on request from the stored numbers, so nothing shown is kept twice. The
// fixed columns come from the material's row and its last purchase, the others from the supplier's
// entry in that row.
QVariant ModeloPrecosCotacao::data(const QModelIndex& i, int papel) const
{
    if (!i.isValid())
        return {};
    const cotacao::LinhaPrecos& l = precos_.linhas[static_cast<std::size_t>(i.row())];
    const int c = i.column();
    // Columns 1 and 6, the description and the freight type, are text and go left; the remaining
    // ones hold codes, numbers or dates and go right.
    if (papel == Qt::TextAlignmentRole)
        return QVariant::fromValue(c == 1 || c == 6 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole && papel != Qt::EditRole)
        return {};
    const bool edicao = papel == Qt::EditRole;
    if (c < colunasFixas) {
        // A material may have no last purchase. Its value, date, freight and ICMS cells are then
        // blank, while the freight type falls back to CIF.
        const std::optional<cotacao::UltimaCompra>& u = l.ultimaCompra;
        switch (c) {
        case 0:
            return l.materiaPrima;
        case 1:
            return l.descricao;
        case 2:
            return numeroTexto(l.quantidade, 3);
        case 3:
            return u ? numeroTexto(u->valor, 2) : QString();
        case 4:
            return u && u->data.isValid() ? u->data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        case 5:
            return u ? numeroTexto(u->frete, 2) : QString();
        case 6:
            return u ? u->tipoFrete : QStringLiteral("CIF");
        default:
            return u ? numeroTexto(u->icms, 2) : QString();
        }
    }
    // The prices of a row are found by the supplier's position, so l.precos must hold one entry
    // per supplier, in the same order as precos_.fornecedores, which names the headers.
    const cotacao::PrecoFornecedor& p = l.precos[static_cast<std::size_t>(fornecedorDaColuna(c))];
    switch (parteDaColuna(c)) {
    case 0:
        return edicao ? os::formatNumber(p.preco, 4, false) : numeroTexto(p.preco, 4);
    case 1:
        return edicao ? os::formatNumber(p.icms, 2, false) : numeroTexto(p.icms, 2);
    default:
        // The net price is worked out from price and rate at each reading and has no stored value,
        // so it follows an edit as soon as the view asks for the cell again.
        return numeroTexto(cotacao::PrecoLiquido(p.preco, p.icms), 2);
    }
}

QVariant ModeloPrecosCotacao::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (o != Qt::Horizontal)
        return QAbstractTableModel::headerData(secao, o, papel);
    // A negative supplier index marks a fixed column; the colour and the three-part titles apply
    // from zero upwards.
    const int f = fornecedorDaColuna(secao);
    if (papel == Qt::ForegroundRole && f >= 0)
        return CorTituloFornecedor(f + 1);
    if (papel != Qt::DisplayRole)
        return {};
    if (f < 0) {
        // The order of these titles must match the cases in data() and the widths set by the
        // screen, since all three are addressed by the same column number.
        static const char* titulos[] = {"Código", "Descrição do Material", "Qtde Cotada", "Últ Vlr Compra",
                                        "Data",   "Frete",                 "Tipo Frete",  "% ICMS"};
        return QString::fromUtf8(titulos[secao]);
    }
    switch (parteDaColuna(secao)) {
    case 0:
        return cotacao::TituloFornecedor(precos_.fornecedores[static_cast<std::size_t>(f)].nome);
    case 1:
        return QStringLiteral("% Icms");
    default:
        return QStringLiteral("Total");
    }
}

// Price and ICMS, parts 0 and 1 of a supplier, accept typing. The net price and the material
// columns can be selected but not edited, and setData relies on this answer to refuse them.
Qt::ItemFlags ModeloPrecosCotacao::flags(const QModelIndex& i) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (i.isValid() && i.column() >= colunasFixas && parteDaColuna(i.column()) < 2)
        f |= Qt::ItemIsEditable;
    return f;
}

// Stores one typed price or rate and returns false, leaving the cell as it was, when the cell is
// not editable, the text is not accepted as a number, or the number is negative. Zero is accepted.
bool ModeloPrecosCotacao::setData(const QModelIndex& i, const QVariant& valor, int papel)
{
    if (!i.isValid() || papel != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable))
        return false;
    bool ok = false;
    const double v =
        ui::readTypedNumber(valor.toString(), headerData(i.column(), Qt::Horizontal, Qt::DisplayRole).toString(), &ok)
            .value_or(0);
    if (!ok)
        return false; // told; the cell keeps its value
    if (v < 0) {
        MensagemAtencao(QStringLiteral("Não é possível lançar valores negativos. Verifique..."));
        return false;
    }
    cotacao::PrecoFornecedor& p = precos_.linhas[static_cast<std::size_t>(i.row())]
                             .precos[static_cast<std::size_t>(fornecedorDaColuna(i.column()))];
    // Values are rounded on the way in, prices to four decimals and rates to two, with halves
    // going away from zero: a rate of 17.125 is kept as 17.13. The net price is thus computed from
    // the rounded figures.
    if (parteDaColuna(i.column()) == 0)
        p.preco = os::roundHalfAway(v, 4);
    else
        p.icms = os::roundHalfAway(v, 2);
    // The signal covers all three cells of the supplier, not just the edited one, because the net
    // price beside them has changed too.
    emit dataChanged(index(i.row(), colunaPreco(fornecedorDaColuna(i.column()))),
                     index(i.row(), colunaPreco(fornecedorDaColuna(i.column())) + 2));
    return true;
}

// ---- Price grid ----------------------------------------------------------------------

void GradePrecosCotacao::focusInEvent(QFocusEvent* e)
{
    // Coming into the grid with no current cell, or with one in the material columns hidden here,
    // puts the cursor on the first row's first price. A cursor already on a supplier column is
    // left where it was.
    QTableView::focusInEvent(e);
    if (model() && model()->rowCount() > 0 && model()->columnCount() > ModeloPrecosCotacao::colunasFixas &&
        (!currentIndex().isValid() || currentIndex().column() < ModeloPrecosCotacao::colunasFixas))
        setCurrentIndex(model()->index(0, ModeloPrecosCotacao::colunaPreco(0)));
}

// Keeps the cursor on cells that can be typed. The selection model is shared with the material
// table, so a click on a material there arrives here as a fixed column and is sent to the first
// supplier's price on the same row.
void GradePrecosCotacao::currentChanged(const QModelIndex& atual, const QModelIndex& anterior)
{
    QTableView::currentChanged(atual, anterior);
    if (!atual.isValid())
        return;
    const int c = atual.column();
    int destino = c;
    if (c < ModeloPrecosCotacao::colunasFixas)
        destino = ModeloPrecosCotacao::colunaPreco(0);
    else if (ModeloPrecosCotacao::parteDaColuna(c) == 2) {
        // Moving left passes over the net price; moving on goes to the next supplier.
        const bool paraEsquerda = anterior.isValid() && anterior.column() > c;
        // The last supplier has no column after its net price, so moving right from there returns
        // to its ICMS cell. With two suppliers, column 13 is the last: 13 + 1 reaches the count of
        // 14, and the cursor goes to 12.
        destino = paraEsquerda || c + 1 >= model()->columnCount() ? c - 1 : c + 1;
    }
    // The move is queued so that the selection model finishes announcing the present change before
    // another begins; calling setCurrentIndex directly would re-enter it from inside its own
    // notification.
    if (destino != c)
        QMetaObject::invokeMethod(
            this, [this, r = atual.row(), destino] { setCurrentIndex(model()->index(r, destino)); },
            Qt::QueuedConnection);
}

// Puts the text of an open editor into the model and closes the editor. A save started by a key or
// by a button that does not take the focus would otherwise read the model without the value still
// being typed.
void GradePrecosCotacao::terminarEdicao()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget* editor = QApplication::focusWidget();
    if (editor && isAncestorOf(editor)) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// The Enter key's path through one supplier: price, then ICMS, then the price on the next row.
// From row 0, column 8 it goes to column 9, then to row 1, column 8. After the last row's ICMS the
// focus leaves for destinoFim, if one is set.
void GradePrecosCotacao::avancar()
{
    const QModelIndex atual = currentIndex();
    if (!atual.isValid())
        return;
    const int c = atual.column();
    if (ModeloPrecosCotacao::parteDaColuna(c) == 0)
        setCurrentIndex(model()->index(atual.row(), c + 1));
    else if (atual.row() + 1 < model()->rowCount())
        setCurrentIndex(model()->index(atual.row() + 1, c - 1));
    else if (destinoFim)
        destinoFim->setFocus(Qt::TabFocusReason);
}

// Handles three keys before the table sees them: Up on the first row's first price goes back to
// destinoSubida, Ctrl+Delete is swallowed, and a typed point opens the editor. Other keys get the
// usual table behaviour.
void GradePrecosCotacao::keyPressEvent(QKeyEvent* e)
{
    const QModelIndex atual = currentIndex();
    if (e->key() == Qt::Key_Up && atual.isValid() && atual.row() == 0 &&
        atual.column() == ModeloPrecosCotacao::colunaPreco(0) && destinoSubida) {
        destinoSubida->setFocus(Qt::BacktabFocusReason);
        return;
    }
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier))
        return;
    if (e->text() == QLatin1String(".") && atual.isValid() && (model()->flags(atual) & Qt::ItemIsEditable)) {
        // "." starts the cell as ",".
        edit(atual);
        // edit() gives the focus to the editor it opens, which is how it is reached here. setText
        // replaces the old value, so typing .5 on a cell holding 12 leaves ,5 in the editor.
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            editor->setText(QStringLiteral(","));
        return;
    }
    QTableView::keyPressEvent(e);
}

// ---- Screen -----------------------------------------------------------------------

Tfrmmov_cotacao_preco::Tfrmmov_cotacao_preco(QWidget* parent)
    : ui::Screen(telaCotacaoPreco, parent)
{
    // The tables, the model and the signals between them are wired here, but no quotation is read;
    // that waits for screenShown.
    setWindowTitle(QStringLiteral("Lançamento do Preço dos Materiais (Cotação dos Fornecedores) ..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    raiz->addLayout(topo);
    topo->addWidget(new QLabel(QStringLiteral("Número"), this));
    edtnumero = new QLineEdit(this);
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    edtnumero->setMaxLength(8);
    edtnumero->setMaximumWidth(90);
    topo->addWidget(edtnumero);
    const auto botao = [this, topo](const char* nome, const QString& dica, Qt::ArrowType seta) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        if (seta != Qt::NoArrow)
            b->setArrowType(seta);
        else
            b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        topo->addWidget(b);
        return b;
    };
    btnconsulta = botao("btnconsulta", QStringLiteral("Abre tela de consulta"), Qt::NoArrow);
    btnAnterior = botao("btnAnterior", QStringLiteral("Vai para o registro anterior"), Qt::LeftArrow);
    btnProximo = botao("btnProximo", QStringLiteral("Vai para o próximo registro"), Qt::RightArrow);
    topo->addWidget(new QLabel(QStringLiteral("Emissão Cotação"), this));
    edtemissao = new QLineEdit(this);
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    edtemissao->setReadOnly(true);
    edtemissao->setFocusPolicy(Qt::NoFocus);
    edtemissao->setMaximumWidth(90);
    topo->addWidget(edtemissao);
    topo->addWidget(new QLabel(QStringLiteral("Data"), this));
    edtdata = new QLineEdit(this);
    edtdata->setObjectName(QStringLiteral("edtdata"));
    // With this mask a blank date reads as bare slashes, not as empty text, so the code tests the
    // date by parsing it instead of checking for an empty string.
    edtdata->setInputMask(QStringLiteral("99/99/9999;_"));
    edtdata->setMaximumWidth(90);
    topo->addWidget(edtdata);
    topo->addStretch(1);
    lbsem_codigo = new QLabel(this);
    lbsem_codigo->setObjectName(QStringLiteral("lbsem_codigo"));
    lbsem_codigo->setStyleSheet(QStringLiteral("color: red"));
    lbsem_codigo->setWordWrap(true);
    raiz->addWidget(lbsem_codigo);

    auto* divisor = new QSplitter(Qt::Horizontal, this);
    dbcotacao_aux = new QTableView(divisor);
    dbcotacao_aux->setObjectName(QStringLiteral("dbcotacao_aux"));
    dbcotacao_aux->setModel(&modelo);
    dbcotacao_aux->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbcotacao_aux->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbcotacao_aux->setFocusPolicy(Qt::NoFocus);
    dbcotacao = new GradePrecosCotacao(divisor);
    dbcotacao->setObjectName(QStringLiteral("dbcotacao"));
    dbcotacao->setModel(&modelo);
    // Sharing the selection keeps both tables on the same row. It must come after both setModel
    // calls, as setModel gives a view a new selection model of its own and would undo the link.
    dbcotacao->setSelectionModel(dbcotacao_aux->selectionModel());
    dbcotacao->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    dbcotacao->destinoSubida = edtdata;
    divisor->setStretchFactor(0, 1);
    divisor->setStretchFactor(1, 1);
    raiz->addWidget(divisor, 1);
    // Both tables show the same model, so each hides the columns that belong to the other. This is
    // repeated at each reset because the number of supplier columns depends on the quotation
    // loaded.
    connect(&modelo, &QAbstractItemModel::modelReset, this, [this] {
        const int colunas = modelo.columnCount();
        for (int c = 0; c < colunas; ++c) {
            const bool fixa = c < ModeloPrecosCotacao::colunasFixas;
            dbcotacao_aux->setColumnHidden(c, !fixa);
            dbcotacao->setColumnHidden(c, fixa);
            if (!fixa)
                dbcotacao->setColumnWidth(c, ModeloPrecosCotacao::parteDaColuna(c) == 0   ? 80
                                             : ModeloPrecosCotacao::parteDaColuna(c) == 1 ? 45
                                                                                          : 55);
        }
        const int larguras[] = {50, 200, 70, 80, 70, 60, 55, 50};
        for (int c = 0; c < ModeloPrecosCotacao::colunasFixas; ++c)
            dbcotacao_aux->setColumnWidth(c, larguras[c]);
    });

    auto* botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    botoes->addStretch(1);
    const auto acao = [this, botoes](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    btnGravar = acao(QStringLiteral("Gravar"), "btnGravar");
    btnimprimir = acao(QStringLiteral("&Imprimir"), "btnimprimir");
    btnlimpar = acao(QStringLiteral("Limpar"), "btnlimpar");
    btnSair = acao(QStringLiteral("Sair"), "btnSair");
    dbcotacao->destinoFim = btnGravar;
    // Enter is routed to avancar, which ends on the save button through destinoFim, so a
    // supplier's whole column can be typed without the mouse.
    AoEnterNaGrade(this, dbcotacao, [this] { dbcotacao->avancar(); });
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger t) { gravar(t); }, btnGravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnimprimir});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { limpar(); }, btnlimpar, Qt::Key_F5});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnSair});
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    declareAction(QStringLiteral("pesquisar"), {[this](ui::Trigger) { pesquisar(); }, btnconsulta, Qt::Key_F4});
    declareAction(QStringLiteral("anterior"), {[this](ui::Trigger) { anterior(); }, btnAnterior, Qt::Key_F7, false,
                                                false, edtnumero});
    declareAction(QStringLiteral("proximo"), {[this](ui::Trigger) { proximo(); }, btnProximo, Qt::Key_F8, false,
                                               false, edtnumero});
    declareAction(QStringLiteral("ajuda_teclas"), {[this](ui::Trigger) {
                                                       RestaurarTelaAtiva restaurar{windowTitle()};
                                                       AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), nullptr,
                                                                       true);
                                                   },
                                                   nullptr, Qt::Key_F1});
    connect(edtnumero, &QLineEdit::editingFinished, this, [this] {
        // The leading zero makes an empty box read as 0, and text that is not a number also gives
        // 0. The comparison with numero_ matters because editingFinished also fires when the box
        // is merely left: reloading the same quotation would throw away prices not yet saved.
        const int n = (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
        if (n != numero_)
            carregar(n);
    });
    // Entering the date with no valid date in it puts today's.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        if (agora == edtdata && !QDate::fromString(edtdata->text().trimmed(), QStringLiteral("dd/MM/yyyy")).isValid())
            edtdata->setText(HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")));
    });
    setTabOrder(edtnumero, edtdata);
    setTabOrder(edtdata, dbcotacao);
    setTabOrder(dbcotacao, btnGravar);
    resize(1340, 680);
}

Tfrmmov_cotacao_preco::~Tfrmmov_cotacao_preco() = default;

// Opens with an empty screen and goes straight to the search. If a quotation was chosen there, the
// cursor waits on the date with its text selected, ready to be typed over.
void Tfrmmov_cotacao_preco::screenShown()
{
    limpar();
    pesquisar();
    if (numero_ > 0) {
        edtdata->setFocus(Qt::OtherFocusReason);
        edtdata->selectAll();
    }
}

// Replaces all that is on screen with quotation n, dropping unsaved edits. Zero skips the query
// and so empties the screen; limpar uses it that way.
void Tfrmmov_cotacao_preco::carregar(int n)
{
    AbrirBarraProgresso(0, QStringLiteral("Buscando Registros..."), true);
    cotacao::PrecosCotacao p;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        if (n > 0) {
            p = cotacao::CarregarPrecos(tr, EmpresaAtual, n);
            tr.commit();
        }
    }
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    // An unknown number stays visible in the box while numero_ becomes 0, which is what stops
    // gravar from storing anything under it.
    numero_ = p.existe ? n : 0;
    edtnumero->setText(n > 0 ? QString::number(n) : QString());
    edtemissao->setText(p.emissao.isValid() ? p.emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    edtdata->setText(p.data.isValid() ? p.data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // True for a quotation that exists but has no price date stored yet.
    primeiraEntrada_ = p.existe && !p.data.isValid();
    lbsem_codigo->setText(p.semCodigo.isEmpty() ? QString()
                                                : QStringLiteral("Fornecedores sem código não participam da "
                                                                 "comparação: ") +
                                                      p.semCodigo.join(QStringLiteral(", ")));
    // The copy must be taken before p is moved into the model on the next step. From here on the
    // model's rows change with typing, while lidas_ keeps what the database held.
    lidas_ = p.linhas;
    modelo.definir(std::move(p));
    if (modelo.rowCount() > 0 && modelo.columnCount() > ModeloPrecosCotacao::colunasFixas)
        dbcotacao->setCurrentIndex(modelo.index(0, ModeloPrecosCotacao::colunaPreco(0)));
}

void Tfrmmov_cotacao_preco::limpar()
{
    carregar(0);
    // Set after carregar, which assigns the same flag itself.
    primeiraEntrada_ = true;
    edtnumero->setFocus(Qt::OtherFocusReason);
    edtnumero->selectAll();
}

// Lets the user pick a quotation from the search screen and loads it. Leaving without a choice
// keeps a loaded quotation with its edits.
void Tfrmmov_cotacao_preco::pesquisar()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("s");
    p.indiceNome = QStringLiteral("IDXEMISSAO_COTACAO");
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(p, [this] {
            Tfrmcons_cotacao consulta(Tfrmcons_cotacao::Modo::Precos, this);
            ui::dialogService().execDialog(consulta);
        });
    }
    if (r.escolheu() && r.codigo > 0) {
        carregar(r.codigo);
        edtdata->setFocus(Qt::OtherFocusReason);
    } else if (numero_ == 0) {
        // Nothing was chosen and nothing is loaded: this clears a number left in the box that
        // matched no quotation.
        carregar(0);
    }
}

// Finds the nearest existing number below or above the one in the box, so gaps in the numbering
// are skipped: with 10, 12 and 15 stored, going forward from 12 gives 15. It starts from the typed
// text, not from numero_, and an empty box counts as 0, so going forward then gives the company's
// lowest number above zero.
void Tfrmmov_cotacao_preco::passo(bool paraTras)
{
    const int atual = (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
    db::Transaction tr(dm->Interbase, db::readCommitted());
    db::Query q(tr, paraTras ? QStringLiteral("SELECT MAX(NUMERO) FROM COTACAO WHERE EMPRESA = :E AND NUMERO < :N")
                             : QStringLiteral("SELECT MIN(NUMERO) FROM COTACAO WHERE EMPRESA = :E AND NUMERO > :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), atual);
    q.open();
    const int n = q.field(0).asInt();
    tr.commit();
    // Past either end there is no row to aggregate, and the present quotation stays on screen.
    if (n > 0)
        carregar(n);
    primeiraEntrada_ = false;
    edtnumero->selectAll();
}

void Tfrmmov_cotacao_preco::anterior()
{
    passo(true);
}

void Tfrmmov_cotacao_preco::proximo()
{
    passo(false);
}

// Checks, stores and logs the prices, then offers to print them. The open editor is closed first,
// since the checks and the save read the model.
void Tfrmmov_cotacao_preco::gravar(ui::Trigger origem)
{
    dbcotacao->terminarEdicao();
    const cotacao::PrecosCotacao& p = modelo.precos();
    if (p.linhas.empty() || p.fornecedores.empty()) {
        MensagemAtencao(QStringLiteral("Não existem dados lançados. Verifique..."));
        return;
    }
    const QDate data = QDate::fromString(edtdata->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid()) {
        MensagemAtencao(QStringLiteral("Data não Informada ou Inválida. Verifique..."));
        edtdata->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (numero_ <= 0)
        return;
    // The refusal rules live in RecusaPrecos, which returns the message to show, or nothing when
    // the rows may be stored.
    if (const auto recusa = cotacao::RecusaPrecos(p.linhas)) {
        MensagemAtencao(*recusa);
        return;
    }
    bool tinhaPrecos = false;
    try {
        // lidas_ goes along as the state to compare with, so rows altered elsewhere since the load
        // are refused instead of overwritten. The null QTime makes the stored moment midnight of
        // the typed date. The result tells whether prices existed before, which decides between
        // Alteração and Inclusão in the log.
        tinhaPrecos =
            cotacao::GravarPrecos(dm->Interbase, EmpresaAtual, numero_, QDateTime(data, QTime()), p.linhas, &lidas_);
    } catch (const db::Error& e) {
        // Changed by another station since it was shown: the stored prices come back.
        if (e.isRecordChanged()) {
            MensagemAtencao(QString::fromUtf8(e.what()));
            carregar(numero_);
            return;
        }
        // Duplicate keys and locks are expected when two stations work on the same quotation and
        // end in a message, with the typed prices still on screen. Other database errors go on to
        // the caller.
        if (!e.isUniqueViolation() && !e.isLockConflict())
            throw;
        MensagemAtencao(
            QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique..."));
        return;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Preços Cotação ") + QString::number(numero_),
                     tinhaPrecos ? QStringLiteral("Alteração") : QStringLiteral("Inclusão"),
                     data.toString(QStringLiteral("dd/MM/yyyy")));
    primeiraEntrada_ = false;
    {
        // What this save stored is what the next one compares with.
        db::Transaction tr(dm->Interbase, db::readCommitted());
        lidas_ = cotacao::CarregarPrecos(tr, EmpresaAtual, numero_).linhas;
        tr.commit();
    }
    // A save asked for by the user goes on to the print question; one called from the program
    // stops here.
    if (origem == ui::Trigger::Button || origem == ui::Trigger::Key)
        imprimir();
}

// Builds the price list from the model's rows and the date in the box, without reading the
// database again, and sends it to the chosen destination.
void Tfrmmov_cotacao_preco::imprimir()
{
    const cotacao::PrecosCotacao& p = modelo.precos();
    if (p.linhas.empty() || numero_ <= 0) {
        MensagemAtencao(QStringLiteral("Nº da Relação dos Preços da Cotação não Informado. Verifique..."));
        limpar();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Imprimir a Relação dos Preços da Cotação ? ")))
        return;
    const int destino = PerguntarDestinoRelatorio(false, true, this);
    if (destino == 0)
        return;
    QStringList destinatarios;
    // Destination 4 is e-mail and 0 means the choice was cancelled. Declining to give an address
    // still goes on, with an empty recipient list; agreeing and then leaving the address blank
    // gives up the whole operation.
    if (destino == 4) {
        if (Confirmar(QStringLiteral("Deseja informar um E-Mail?"))) {
            ModoPesquisa = QStringLiteral("n");
            // The prompt returns its answer in this shared global, so it is emptied first;
            // otherwise text from an earlier search could be taken for the address.
            TextoPesquisa.clear();
            RotuloPesquisa = QStringLiteral("E-Mail do Cliente.");
            if (!MostrarConsulta() || TextoPesquisa.trimmed().isEmpty())
                return;
            destinatarios << TextoPesquisa.trimmed();
        }
    }
    const QDate data = QDate::fromString(edtdata->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    cotacao::RelatorioPrecosCotacao relatorio(numero_, data, p);
    report::Report& r = relatorio.relatorio();
    if (destino == 4) {
        const QString arquivo = CaminhoAnexoUnico(QStringLiteral("Cotacao_%1.pdf").arg(numero_));
        QString erro;
        // The PDF has to be on disk before the message is made, as it is attached by its path. A
        // failed write ends here with the report's own error or, if it gave none, a message naming
        // the file.
        if (!r.savePdf(arquivo, &erro)) {
            MensagemAtencao(erro.isEmpty() ? QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo)
                                           : erro);
            return;
        }
        const QString corpo = QStringLiteral("Você está Recebendo uma cópia da Cotação de Preço Nº ") +
                              QString::number(numero_) + QStringLiteral(" da ") +
                              ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO) + QStringLiteral(", ") +
                              QStringLiteral(" emitido em ") + edtemissao->text() + QStringLiteral(".\r\r");
        // The subject pads the number to six digits, so quotation 123 appears as 000123, while the
        // body shows it unpadded.
        EnviarEmailRelatorio(QStringLiteral("Cotação Nº %1").arg(numero_, 6, 10, QLatin1Char('0')), corpo,
                             destinatarios, {arquivo});
    } else {
        SaidaRelatorio(r, destino, this);
    }
    report::closeAllPreviews();
}
