/*
 * Shows production orders in a grid and returns the number of the chosen one. LerOrdensProducao
 * reads the orders into the memory table tbtemp, applying the filter as it goes; sorting and
 * searching then work on that table's indexes without going back to the database. The selected
 * order, kept in ordenacao_, decides the index, how a typed search is read and which box is
 * ticked. The model over tbtemp is dropped before a reload and rebuilt after it.
 * EscolherOrdemProducao runs the screen for callers and hands back the choice.
 */
#include "production/ucons_ordem_producao.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/table_model.h"
#include "production/ordem_producao.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// The field that orders and searches by the shipping forecast: its date,
// while the grid shows it as text.
const QString kPrevisaoData = QStringLiteral("PREVISAO_DATA");

} // namespace

// The position in this list identifies an order throughout the screen: ordenacao_, caixas, the
// object names and the column map in the constructor rely on it, so entries cannot be moved alone.
// The second text must name an index made by PrepararTabelaOrdensProducao, and the third tells
// posicionar how to read the search text.
const QList<OrdenacaoOrdemProducao>& OrdenacoesOrdemProducao()
{
    static const QList<OrdenacaoOrdemProducao> ordens = {
        {"Ordenar pelo Numero da Ordem ( F1 )", "NUMERO_ORDEM", "n", "Nº Ordem", Qt::Key_F1},
        {"Ordenar pelo Numero do Pedido ( F2 )", "PEDIDO", "s", "Pedido", Qt::Key_F2},
        {"Ordenar pelo Numero do Controle ( F3 )", "NUMERO", "s", "Controle", Qt::Key_F3},
        {"Ordenar pela Previsao de Embarque ( F4 )", "PREVISAO_EMBARQUE", "d", "Prev. Embarque", Qt::Key_F4},
        {"Ordenar pelo Cadastro do Cliente ( F5 )", "CLIENTE", "s", "Cliente", Qt::Key_F5},
        {"Ordenar pelo Nome do Cliente ( F6 )", "NOME_CLIENTE", "n", "Razão Social / Nome do Cliente...",
         Qt::Key_F6},
    };
    return ordens;
}

// The fields are declared in the sequence in which LerOrdensProducao appends its values, so a
// field added or moved here must be matched there. The index names are the ones
// OrdenacoesOrdemProducao refers to.
void PrepararTabelaOrdensProducao(db::MemoryTable& t)
{
    t.clearFields();
    t.addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    t.addField(QStringLiteral("NUMERO_ORDEM"), db::FieldType::VarChar, 15);
    t.addField(QStringLiteral("PEDIDO"), db::FieldType::Integer);
    t.addField(QStringLiteral("CLIENTE"), db::FieldType::Integer);
    t.addField(QStringLiteral("NOME_CLIENTE"), db::FieldType::VarChar, 70);
    t.addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
    t.addField(QStringLiteral("PREVISAO_EMBARQUE"), db::FieldType::VarChar, 10);
    t.addField(kPrevisaoData, db::FieldType::Date);
    t.addField(QStringLiteral("TOTAL"), db::FieldType::Double);
    // Each index breaks its ties by the order number, then the sales order.
    t.addIndex(QStringLiteral("NUMERO_ORDEM"), QStringLiteral("NUMERO_ORDEM;NUMERO;PEDIDO"), {}, true);
    t.addIndex(QStringLiteral("PEDIDO"), QStringLiteral("PEDIDO;NUMERO"));
    t.addIndex(QStringLiteral("NUMERO"), QStringLiteral("NUMERO;PEDIDO"));
    // Dates in date order, not as their day-first texts.
    t.addIndex(QStringLiteral("PREVISAO_EMBARQUE"), kPrevisaoData + QStringLiteral(";NUMERO;PEDIDO"));
    t.addIndex(QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE;NUMERO;PEDIDO"));
    t.addIndex(QStringLiteral("NOME_CLIENTE"), QStringLiteral("NOME_CLIENTE;NUMERO;PEDIDO"), {}, true);
    t.open();
}

// Adds one row per pair of production order and sales order: an order serving two sales orders
// appears twice, and one serving none appears once with null customer data. The rows are appended
// to tbtemp, which must be open; the caller owns the transaction and commits it.
void LerOrdensProducao(db::Transaction& tr, int empresa, bool pedidoPorItem, FiltroOrdemProducao filtro,
                       db::MemoryTable& tbtemp)
{
    QString sql = QStringLiteral(
        "SELECT O.NUMERO, O.NUMERO_ORDEM_PRODUCAO, P.NUMERO PEDIDO, P.CLIENTE, C.NOME, O.EMISSAO, "
        "O.PREVISAO_EMBARQUE, P.TOTAL, SUM(I.QUANTIDADE) QUANTIDADE, SUM(I.QUANTIDADE_BAIXADA) QUANTIDADE_BAIXADA, "
        "O.STATUS FROM ORDEM_PRODUCAO O "
        "LEFT OUTER JOIN IT_ORDEM_PRODUCAO I ON (I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO) ");
    // The sales order comes either from each item or from the table linking orders to sales
    // orders. By item, the summed quantities cover only the items of that row's sales order.
    if (pedidoPorItem)
        sql += QStringLiteral("LEFT OUTER JOIN PEDIDO_VENDA P ON (P.EMPRESA = I.EMPRESA AND P.NUMERO = I.PEDIDO_NUMERO) ");
    else
        sql += QStringLiteral(
            "LEFT OUTER JOIN IT_ORDEM_PRODUCAO_PEDIDOS IP ON (IP.EMPRESA = O.EMPRESA AND IP.ORDEM_PRODUCAO = O.NUMERO) "
            "LEFT OUTER JOIN PEDIDO_VENDA P ON (P.EMPRESA = IP.EMPRESA AND P.NUMERO = IP.PEDIDO) ");
    sql += QStringLiteral(
        "LEFT OUTER JOIN CLIENTE C ON (C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE) "
        "WHERE O.EMPRESA = :EMPRESA "
        "GROUP BY O.NUMERO, O.NUMERO_ORDEM_PRODUCAO, P.NUMERO, P.CLIENTE, C.NOME, O.EMISSAO, O.PREVISAO_EMBARQUE, "
        "P.TOTAL, O.STATUS");
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    // A sum is null when the order has no items or no quantities, and OrdemPendente is given that
    // as an absent value, not as 0.
    const auto opcional = [&q](int i) {
        return q.field(i).isNull() ? std::optional<double>() : std::optional<double>(q.field(i).asDouble());
    };
    for (; !q.eof(); q.next()) {
        bool fica = true;
        if (filtro == FiltroOrdemProducao::Pendentes)
            fica = OrdemPendente(opcional(8), opcional(9));
        else if (filtro == FiltroOrdemProducao::Concluidos)
            fica = q.field(10).asString().trimmed() == QLatin1String("Fechada");
        if (!fica)
            continue;
        // The forecast is stored twice, as text for the grid and as a date for the index and the
        // search. Without a valid date both stay null.
        const QDate previsao = q.field(6).asDate();
        // Positions follow the SELECT list: 0 to 7 are stored, while 8 to 10 (the two sums and the
        // status) serve only the filter.
        tbtemp.appendRecord({q.field(0).value(), q.field(1).value(), q.field(2).value(), q.field(3).value(),
                             q.field(4).value(), q.field(5).isNull() ? QVariant() : QVariant(q.field(5).asDate()),
                             previsao.isValid() ? QVariant(previsao.toString(QStringLiteral("dd/MM/yyyy"))) : QVariant(),
                             previsao.isValid() ? QVariant(previsao) : QVariant(), q.field(7).value()});
    }
}

// Builds the controls and an empty grid; no order is read until screenShown. The table's fields
// must be prepared before montarModelo creates a model over them.
Tfrmcons_ordem_producao::Tfrmcons_ordem_producao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_ordem_producao"), parent)
{
    setWindowTitle(QStringLiteral("Consulta das Ordens de Produção..."));
    TituloTelaAtiva = windowTitle();
    if (dm)
        dm->AbrirParametrosEmpresa();
    PrepararTabelaOrdensProducao(tbtemp);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* grupo = new QGroupBox(QStringLiteral("Filtrar"), this);
    auto* g = new QVBoxLayout(grupo);
    rbpendentes = new QRadioButton(QStringLiteral("Pendentes"), grupo);
    rbpendentes->setObjectName(QStringLiteral("rbpendentes"));
    rbconcluidos = new QRadioButton(QStringLiteral("Concluídos"), grupo);
    rbconcluidos->setObjectName(QStringLiteral("rbconcluidos"));
    rbtodos = new QRadioButton(QStringLiteral("Todos"), grupo);
    rbtodos->setObjectName(QStringLiteral("rbtodos"));
    rbpendentes->setChecked(true);
    for (QRadioButton* r : {rbpendentes, rbconcluidos, rbtodos}) {
        g->addWidget(r);
        // The clicked signal does not fire for setChecked, so ticking the default above loads
        // nothing. Clicking the filter already in force reads the orders again.
        connect(r, &QRadioButton::clicked, this, [this] { CarregarOrdensProducao(); });
    }
    topo->addWidget(grupo);
    auto* ordens = new QGridLayout;
    // One name per entry of OrdenacoesOrdemProducao, in the same sequence; a longer list would
    // read past the end of this array.
    static const char* const nomes[] = {"cbnumero_ordem",      "cbnumero_pedido", "cbnumero_controle",
                                        "cbprevisao_embarque", "cbcliente",       "cbnome_cliente"};
    const QList<OrdenacaoOrdemProducao>& lista = OrdenacoesOrdemProducao();
    for (int i = 0; i < lista.size(); ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(lista[i].caixa), this);
        c->setObjectName(QString::fromLatin1(nomes[i]));
        caixas << c;
        // Filled downwards in columns of three: entry 4 goes to row 1, column 1.
        ordens->addWidget(c, i % 3, i / 3);
        connect(c, &QCheckBox::clicked, this, [this, i](bool marcada) {
            // One order is always ticked: clearing it ticks it again.
            if (marcada)
                selecionarOrdenacao(i);
            else
                caixas[i]->setChecked(true);
            RxDBGrid1->setFocus();
        });
        declareAction(QStringLiteral("ordem%1").arg(i), {[this, i](ui::Trigger) {
                                                             selecionarOrdenacao(i);
                                                             RxDBGrid1->setFocus();
                                                         },
                                                         nullptr, lista[i].tecla});
    }
    topo->addLayout(ordens, 1);
    raiz->addLayout(topo);

    RxDBGrid1 = new QTableView(this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    montarModelo();
    // Lets eventFilter see typed keys before the grid uses them.
    RxDBGrid1->installEventFilter(this);
    connect(RxDBGrid1, &QTableView::doubleClicked, this, [this] { btnVoltarClick(); });
    connect(RxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        // The titles of the six searchable columns select their order.
        static const int ordemDaColuna[] = {2, 0, 1, 4, 5, -1, 3, -1};
        // Clicking column 0, Controle, gives order 2, and column 6, Prev. Embarque, gives order 3.
        // Columns 5 and 7 map to -1 and do nothing. The map follows the column sequence in
        // montarModelo.
        if (coluna >= 0 && coluna < 8 && ordemDaColuna[coluna] >= 0) {
            selecionarOrdenacao(ordemDaColuna[coluna]);
            caixas[ordemDaColuna[coluna]]->setFocus();
        }
    });
    raiz->addWidget(RxDBGrid1, 1);
    // Enter in the grid chooses the row; elsewhere it moves to the next control.
    keys().addAction({Qt::Key_Return, Qt::NoModifier, [this] { btnVoltarClick(); }, false, RxDBGrid1});
    keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, [this] { btnVoltarClick(); }, false, RxDBGrid1});

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(btnVoltar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    connect(btnVoltar, &QPushButton::clicked, this, [this] { btnVoltarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    resize(1000, 560);
}

// Replaces the model with a fresh one over tbtemp. The grid is detached first so that it never
// points at a deleted model; deleting a null modelo_, as after a reload, does nothing.
void Tfrmcons_ordem_producao::montarModelo()
{
    RxDBGrid1->setModel(nullptr);
    delete modelo_;
    modelo_ = new ui::DataTableModel(tbtemp, this);
    modelo_->setColumns({
        {QStringLiteral("NUMERO"), QStringLiteral("Controle"), 70},
        {QStringLiteral("NUMERO_ORDEM"), QStringLiteral("Nº Ordem"), 100},
        {QStringLiteral("PEDIDO"), QStringLiteral("Pedido"), 70},
        {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 70},
        {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social / Nome do Cliente..."), 330},
        {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90},
        {QStringLiteral("PREVISAO_EMBARQUE"), QStringLiteral("Prev. Embarque"), 100},
        {QStringLiteral("TOTAL"), QStringLiteral("Total"), 110, {}, QStringLiteral(",0.00")},
    });
    RxDBGrid1->setModel(modelo_);
    modelo_->setupView(RxDBGrid1);
}

Tfrmcons_ordem_producao::~Tfrmcons_ordem_producao()
{
    // Qt deletes the child widgets only later, in the base destructor, so the grid lets go of the
    // model before the teardown begins.
    RxDBGrid1->setModel(nullptr);
}

// Falls back to pending orders, the choice ticked at the start.
FiltroOrdemProducao Tfrmcons_ordem_producao::filtro() const
{
    if (rbconcluidos->isChecked())
        return FiltroOrdemProducao::Concluidos;
    if (rbtodos->isChecked())
        return FiltroOrdemProducao::Todos;
    return FiltroOrdemProducao::Pendentes;
}

// Reads the orders again with the filter in force and keeps the current order. The view ends on
// the first row of that order.
void Tfrmcons_ordem_producao::CarregarOrdensProducao()
{
    // Rows go in unordered and unwatched, and are ordered and shown once at the end.
    RxDBGrid1->setModel(nullptr);
    delete modelo_;
    modelo_ = nullptr;
    tbtemp.setIndexName(QString());
    tbtemp.open();
    {
        // The block ends the transaction before the grid is rebuilt, so none stays open while the
        // user looks at the list.
        db::Transaction trordem_producao(dm->Interbase, db::readCommittedNoWait());
        LerOrdensProducao(trordem_producao, EmpresaAtual,
                          ParametroAtivo(QStringLiteral("USA_SETOR_COMPOSICAO_PRODUTO")), filtro(), tbtemp);
        trordem_producao.commit();
    }
    // The index was cleared for loading and has to be put back before first(), which would
    // otherwise go to the first row as loaded.
    if (ordenacao_ >= 0)
        tbtemp.setIndexName(QString::fromLatin1(OrdenacoesOrdemProducao()[ordenacao_].indice));
    tbtemp.first();
    montarModelo();
    mostrarLinhaAtual();
}

// Ticks the box of the given order and switches the table's index. The boxes react to clicked,
// which setChecked does not emit, so this does not call itself again.
void Tfrmcons_ordem_producao::selecionarOrdenacao(int indice)
{
    for (int i = 0; i < caixas.size(); ++i)
        caixas[i]->setChecked(i == indice);
    // Comes after the boxes are set, so their ticks are right even when the order does not change.
    if (ordenacao_ == indice)
        return;
    ordenacao_ = indice;
    tbtemp.setIndexName(QString::fromLatin1(OrdenacoesOrdemProducao()[indice].indice));
    mostrarLinhaAtual();
}

// Moves to the row nearest the text in the current order. A text that does not fit the column's
// type leaves the current row where it is.
void Tfrmcons_ordem_producao::posicionar(const QString& texto)
{
    if (ordenacao_ < 0 || tbtemp.recordCount() == 0)
        return;
    const QString modo = QString::fromLatin1(OrdenacoesOrdemProducao()[ordenacao_].modo);
    QVariant valor;
    if (modo == QLatin1String("s")) {
        bool ok = false;
        const qlonglong n = texto.trimmed().toLongLong(&ok);
        if (!ok)
            return;
        // The column is a 32-bit integer, so larger numbers are held at its limits instead of
        // wrapping: 3000000000 searches for 2147483647.
        valor = static_cast<int>(std::clamp<qlonglong>(n, INT_MIN, INT_MAX));
    } else if (modo == QLatin1String("d")) {
        const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            return;
        // A date, to match the first field of the forecast index, which is PREVISAO_DATA and not
        // the text column.
        valor = d;
    } else {
        valor = texto;
    }
    // Compares with the leading field of the index in force, so the value's type has to suit the
    // order selected.
    tbtemp.findNearest({valor});
    mostrarLinhaAtual();
}

// Opens the search window with the typed key as its first character, then goes to what was
// entered. Characters other than plain digits and unaccented letters are ignored. An order must
// already be selected, which screenShown sees to.
void Tfrmcons_ordem_producao::pesquisaDigitada(QChar tecla)
{
    const bool digito = tecla >= QLatin1Char('0') && tecla <= QLatin1Char('9');
    const bool letra = (tecla >= QLatin1Char('A') && tecla <= QLatin1Char('Z')) ||
                       (tecla >= QLatin1Char('a') && tecla <= QLatin1Char('z'));
    if (!digito && !letra)
        return;
    // A letter can only be searched in a text column.
    if (ordenacao_ != 0 && ordenacao_ != 5 && !digito)
        selecionarOrdenacao(0);
    // Read after the possible change of order, so a letter typed under Pedido searches by Nº Ordem
    // with that order's mode and label.
    const OrdenacaoOrdemProducao& o = OrdenacoesOrdemProducao()[ordenacao_];
    // These shared values are set before the search window opens, and TextoPesquisa is read back
    // once it closes.
    TextoPesquisa = QString(tecla).toUpper();
    ModoPesquisa = QString::fromLatin1(o.modo);
    RotuloPesquisa = QString::fromUtf8(o.rotulo);
    MostrarConsulta();
    TituloTelaAtiva = windowTitle();
    RxDBGrid1->setFocus();
    posicionar(TextoPesquisa);
}

void Tfrmcons_ordem_producao::btnVoltarClick()
{
    // Returns the control number (NUMERO), not the order number shown beside it. With an empty
    // list the code is 0, though the screen still closes as accepted.
    CodigoSelecionado = tbtemp.isActive() && tbtemp.recordCount() > 0 ? tbtemp.field(QStringLiteral("NUMERO")).asInt() : 0;
    accept();
}

// Brings the grid's selection to the table's current record. It does nothing while the model is
// dropped for a reload or the table is empty.
void Tfrmcons_ordem_producao::mostrarLinhaAtual()
{
    if (!modelo_ || tbtemp.recordCount() == 0)
        return;
    // Records count from 1 and model rows from 0, so record 1 is row 0.
    const int linha = tbtemp.recNo() - 1;
    RxDBGrid1->setCurrentIndex(modelo_->index(linha, 0));
    RxDBGrid1->selectRow(linha);
}

void Tfrmcons_ordem_producao::screenShown()
{
    // Cleared on each showing, so leaving with Sair does not hand back an earlier choice.
    CodigoSelecionado = 0;
    // With -1 no order counts as selected, so selecionarOrdenacao(0) cannot return early and does
    // set the index.
    ordenacao_ = -1;
    selecionarOrdenacao(0);
    CarregarOrdensProducao();
    RxDBGrid1->setFocus();
}

// Turns keys typed in the grid into a search instead of letting the table view use them for its
// own.
bool Tfrmcons_ordem_producao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == RxDBGrid1 && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Ctrl+Delete is swallowed and never reaches the grid.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
        // An accented letter passes this test and is consumed, but pesquisaDigitada then ignores
        // it.
        if (!k->text().isEmpty() && k->modifiers() == Qt::NoModifier && k->text()[0].isLetterOrNumber()) {
            pesquisaDigitada(k->text()[0]);
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

// Handles letters and digits that the focused control left unused, so a search can also start with
// the focus outside the grid.
void Tfrmcons_ordem_producao::keyPressEvent(QKeyEvent* evento)
{
    if (!evento->text().isEmpty() && evento->text()[0].isLetterOrNumber()) {
        pesquisaDigitada(evento->text()[0]);
        return;
    }
    ui::Screen::keyPressEvent(evento);
}

// Runs the screen through the common lookup protocol and returns the chosen order's control
// number, or nothing when no choice was made. Callers should test the optional before using the
// number.
std::optional<int> EscolherOrdemProducao()
{
    PedidoPesquisa pedido;
    const RespostaPesquisa r =
        Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_ordem_producao"), nullptr, true); });
    if (!r.escolheu())
        return std::nullopt;
    return r.codigo;
}
