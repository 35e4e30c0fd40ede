/*
 * Edits a company's sheet of monthly sales and direct labour per product or reference, and shows
 * how five cost pools are shared among its lines. Two memory tables feed three grids: the lines
 * and their shares are two views of one table, the pools have their own. Posting a line writes it
 * through gravarLinha, posting a pool value writes it in afterPost, both on the long-lived
 * transaction tr_ with a retaining commit. The shares are worked out by btnatualizarClick, which
 * then reads the lines back. carregando_ marks changes made by the code itself, so that the hooks
 * ignore them.
 */
#include "costing/umov_planilha_custo_fixo_referencia.h"
#include "platform/ui/screen.h"

#include "costing/grade_custos.h"
#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/maiusculas_digitadas.h"
#include "frames/relatorio_base.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/report/datasource.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The percentage and the value field of each pool, in the order of percentualPool and valorPool.
// The table, the share grid, valoresLinha and the report walk this list by position, so a changed
// order must be changed in all of them.
const char* const CamposPool[5][2] = {
    {"PERCENTUAL_MAO_OBRA_INDIRETA", "VALOR_MAO_OBRA_INDIRETA"}, {"PERCENTUAL_CUSTO_FIXO", "VALOR_CUSTO_FIXO"},
    {"PERCENTUAL_MATERIAL_CONSUMO", "VALOR_MATERIAL_CONSUMO"},   {"PERCENTUAL_DEPRECIACAO", "VALOR_DEPRECIACAO"},
    {"PERCENTUAL_CUSTO_EVENTUAL", "VALOR_CUSTO_EVENTUAL"}};

} // namespace

Tfrmmov_planilha_custo_fixo_referencia::Tfrmmov_planilha_custo_fixo_referencia(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_planilha_custo_fixo_referencia"), parent)
{
    setWindowTitle(QStringLiteral("Planilha de Custos Fixos pela Referência..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    // Any setting other than "2" means lines by product. It is read once here, since the titles,
    // the lookups and the reading of the lines must agree for as long as the screen lives.
    porProduto_ = ParsisEmpresaAtual().texto(parsis::Coluna::USA_REFERENCIA_PLANILHA_CUSTO) != QStringLiteral("2");
    // One transaction serves the whole screen. Each write ends in a retaining commit or rollback,
    // and the methods call ensureActive before they use it again.
    tr_ = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoCustos());
    tr_->start();

    tbplanilha = std::make_unique<db::MemoryTable>();
    auto& p = *tbplanilha;
    // The order of these fields is a contract with valoresLinha, whose list is appended by
    // position and, after a conflict, written back by field index. A new field needs its value at
    // the same place there.
    p.addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    p.addField(QStringLiteral("CODIGO"), db::FieldType::VarChar, 20);
    p.addField(QStringLiteral("DESCRICAO"), db::FieldType::VarChar, 120);
    for (const char* c : {"QUANTIDADE_VENDA_MENSAL", "VALOR_VENDA_MENSAL", "TOTAL_VENDA_MENSAL", "PERCENTUAL_VENDA_MENSAL",
                          "HORAS_MAO_OBRA_DIRETA", "VALOR_MAO_OBRA_DIRETA", "TOTAL_MAO_OBRA_DIRETA",
                          "PERCENTUAL_MAO_OBRA_DIRETA", "PERCENTUAL_TOTAL", "TOTAL"})
        p.addField(QString::fromLatin1(c), db::FieldType::Double);
    for (const auto& par : CamposPool)
        for (const char* c : par)
            p.addField(QString::fromLatin1(c), db::FieldType::Double);
    p.open();
    p.setOnChange(QStringLiteral("CODIGO"), [this](db::Field f) { codigoDigitado(f); });
    // A new line left without anything typed is no line: dropped before the post.
    p.addObserver([](db::RecordSet& d, db::RecordSet::Event e, int) {
        if (e != db::RecordSet::Event::BeforePost || d.state() != db::DatasetState::Insert)
            return;
        // A value whose text is "0" counts as nothing typed, just like a null. A new line that
        // holds only such values is cancelled without a message.
        for (int c = 0; c < d.fieldCount(); ++c)
            if (!d.field(c).isNull() && d.field(c).asString() != QStringLiteral("0"))
                return;
        d.cancel();
    });
    // A line is checked before it is stored: an incomplete one stays on the
    // screen, being edited, with the reason.
    p.beforePost = [this](db::RecordSet& d) {
        // Rows put in by abrirLinhas come from the database already, so they pass without being
        // written again.
        if (!carregando_)
            gravarLinha(d);
    };

    tbcusto_fixo = std::make_unique<db::MemoryTable>();
    auto& f = *tbcusto_fixo;
    f.addField(QStringLiteral("CADASTRO"), db::FieldType::Integer);
    f.addField(QStringLiteral("PAPEL"), db::FieldType::VarChar, 30);
    f.addField(QStringLiteral("DESCRICAO"), db::FieldType::VarChar, 50);
    f.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    f.open();
    f.afterPost = [this](db::RecordSet& d) {
        if (carregando_)
            return;
        // The value is stored and committed as soon as the pool is posted, and logged after that,
        // so the log names a change that was really kept. The lines on the screen keep their old
        // shares until the next update.
        const int cadastro = d.field(QStringLiteral("CADASTRO")).asInt();
        GravarValorPoolCustoFixo(*tr_, EmpresaAtual, cadastro, d.field(QStringLiteral("VALOR")).asDouble());
        tr_->commitRetaining();
        GravarLogSistema(UsuarioAtual, TelaAtual,
                         d.field(QStringLiteral("DESCRICAO")).asString() + QStringLiteral(" ( ") +
                             QString::number(cadastro) + QStringLiteral(" )"),
                         QStringLiteral("Alteração"),
                         QStringLiteral("Valor..: ") + os::formatNumber(d.field(QStringLiteral("VALOR")).asDouble(), 2));
    };

    const char* codigo = porProduto_ ? "Produto" : "Referência";
    const char* descricao = porProduto_ ? "Descrição do Produto" : "Descrição da Referência";
    ui::ColumnSpec colunaCodigo = ColunaTexto("CODIGO", codigo, 100);
    colunaCodigo.readOnly = false;
    colunaCodigo.charCase = ui::CharCase::Upper;
    colunaCodigo.buttonClick = [this](int linha) {
        const QString codigo = pesquisarCodigo();
        // Column 0 is the code. The found code goes in through the model as an edit, and a
        // cancelled search, which gives an empty text, leaves the cell as it was.
        if (!codigo.isEmpty())
            dbplanilha->model()->setData(dbplanilha->model()->index(linha, 0), codigo, Qt::EditRole);
    };
    auto* raiz = new QVBoxLayout(this);
    dbplanilha = CriarGradeCustos(
        this, QStringLiteral("dbplanilha"), p,
        {colunaCodigo, ColunaTexto("DESCRICAO", descricao, 260),
         ColunaNumero("QUANTIDADE_VENDA_MENSAL", "Quantidade", 90, ",0.00", "0.00", false),
         ColunaNumero("VALOR_VENDA_MENSAL", "Valor Médio", 90, ",0.00"),
         ColunaNumero("TOTAL_VENDA_MENSAL", "Total", 100, ",0.00", "0.00", false),
         ColunaNumero("PERCENTUAL_VENDA_MENSAL", "% Perc.", 70, ",0.00"),
         ColunaNumero("HORAS_MAO_OBRA_DIRETA", "Horas", 70, ",0.00", "0.00", false),
         ColunaNumero("VALOR_MAO_OBRA_DIRETA", "Valor Hora", 80, ",0.00", "0.00", false),
         ColunaNumero("TOTAL_MAO_OBRA_DIRETA", "Total", 90, ",0.00"),
         ColunaNumero("PERCENTUAL_MAO_OBRA_DIRETA", "% Perc.", 70, ",0.00")},
        true);
    VirgulaDecimalGrade(dbplanilha, {QStringLiteral("QUANTIDADE_VENDA_MENSAL"), QStringLiteral("TOTAL_VENDA_MENSAL"),
                                     QStringLiteral("HORAS_MAO_OBRA_DIRETA"), QStringLiteral("VALOR_MAO_OBRA_DIRETA")});
    dbplanilha->installEventFilter(this);
    // F3 on the first column: the register of what the line names.
    auto* delegado = qobject_cast<ui::DataItemDelegate*>(dbplanilha->itemDelegate());
    delegado->setCellKey(QStringLiteral("CODIGO"), Qt::Key_F3, [this](int) {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(porProduto_ ? QStringLiteral("Tfrmcad_produto") : QStringLiteral("Tfrmcad_referencia"), nullptr,
                        true);
        return QString();
    });
    delegado->setCellKey(QStringLiteral("CODIGO"), Qt::Key_F4, [this](int) { return pesquisarCodigo(); });
    // Listening to the current cell, not to keys, makes the skipping of computed columns work for
    // the mouse and for moves made by the code too.
    connect(dbplanilha->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { saltarColunaCalculada(); });
    raiz->addWidget(dbplanilha, 2);
    QList<ui::ColumnSpec> rateio{ColunaTexto("CODIGO", "Referência", 100)};
    const char* nomes[5] = {"M. O. Indireta", "Custos Fixos", "Material Consumo", "Depreciação", "Custos Eventuais"};
    for (int k = 0; k < 5; ++k) {
        rateio << ColunaNumero(CamposPool[k][0], "% Perc.", 60, ",0.00");
        rateio << ColunaNumero(CamposPool[k][1], nomes[k], 125, ",0.00");
    }
    rateio << ColunaNumero("PERCENTUAL_TOTAL", "% Perc.", 70, ",0.00") << ColunaNumero("TOTAL", "Total", 90, ",0.00");
    // Built on the same table as the lines grid, so both show the same rows without any copying.
    // It takes no focus, which keeps all typing in the grid above.
    dbrateio = CriarGradeCustos(this, QStringLiteral("dbrateio"), p, rateio, false);
    dbrateio->setFocusPolicy(Qt::NoFocus);
    raiz->addWidget(dbrateio, 2);

    auto* baixo = new QHBoxLayout;
    dbcusto_fixo = CriarGradeCustos(this, QStringLiteral("dbcusto_fixo"), f,
                                    {ColunaTexto("PAPEL", "Papel", 160), ColunaTexto("DESCRICAO", "Descrição do Custo Fixo", 160),
                                     ColunaNumero("VALOR", "Valor", 90, ",0.00", "0.00", false)},
                                    true);
    VirgulaDecimalGrade(dbcusto_fixo, {QStringLiteral("VALOR")});
    // The six pools in view at once.
    dbcusto_fixo->setMinimumHeight(150);
    // Only the value of a pool is typed.
    connect(dbcusto_fixo->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        constexpr int colunaValor = 2;
        // Setting the cell raises this signal again, now with column 2, and the test above ends
        // the chain there.
        if (i.isValid() && i.column() != colunaValor)
            dbcusto_fixo->setCurrentIndex(dbcusto_fixo->model()->index(i.row(), colunaValor));
    });
    dbcusto_fixo->installEventFilter(this);
    baixo->addWidget(dbcusto_fixo, 2);
    auto* totais = new QGridLayout;
    const char* rotulos[8] = {"Previsão da Venda Mensal", "Mão de Obra Direta", "M. O. Indireta", "Custos Fixos",
                              "Material Consumo",        "Depreciação",        "Custos Eventuais", "Totais"};
    for (int i = 0; i < 8; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(rotulos[i]), this);
        b->setFocusPolicy(Qt::NoFocus);
        // The caption beside each total is a button that updates the whole sheet. It takes no
        // focus, so the cursor stays in the grid when it is clicked.
        connect(b, &QPushButton::clicked, this, [this] { btnatualizarClick(); });
        edttotais[i] = new QLineEdit(this);
        edttotais[i]->setObjectName(QStringLiteral("edttotal%1").arg(i));
        edttotais[i]->setReadOnly(true);
        edttotais[i]->setFocusPolicy(Qt::NoFocus);
        edttotais[i]->setAlignment(Qt::AlignRight);
        // Eight totals in two blocks of four rows, each a button and its box. Total 5, for
        // instance, goes to row 1, with the button in column 2 and the box in column 3.
        totais->addWidget(b, i % 4, (i / 4) * 2);
        totais->addWidget(edttotais[i], i % 4, (i / 4) * 2 + 1);
    }
    baixo->addLayout(totais, 2);
    mmobservacao = new QPlainTextEdit(this);
    mmobservacao->setObjectName(QStringLiteral("mmobservacao"));
    mmobservacao->setTabChangesFocus(true);
    mmobservacao->installEventFilter(this);
    MaiusculasDigitadas::instalar(mmobservacao);
    baixo->addWidget(mmobservacao, 2);
    raiz->addLayout(baixo, 1);

    const auto botoes = BarraBotoesCustos(this, raiz, {{"&Atualizar", "btnatualizar"}, {"&Limpar", "btnlimpar"}, {"&Excluir", "btnexcluir"}, {"&Imprimir", "btnimprimir"}, {"&Sair", "btnSair"}});
    btnatualizar = botoes[0];
    btnlimpar = botoes[1];
    btnexcluir = botoes[2];
    btnimprimir = botoes[3];
    btnSair = botoes[4];
    connect(btnatualizar, &QPushButton::clicked, this, [this] { btnatualizarClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { btnexcluirClick(); }, btnexcluir, Qt::Key_F6});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F10, Qt::NoModifier, [this] { close(); }});
    for (const int enter : {Qt::Key_Return, Qt::Key_Enter}) {
        // Bound to one grid each, so Enter moves through the cells there and keeps its usual
        // meaning in the rest of the screen.
        keys().addAction({enter, Qt::NoModifier, [this] { dbplanilhaEnter(); }, false, dbplanilha});
        keys().addAction({enter, Qt::NoModifier, [this] { dbcusto_fixoEnter(); }, false, dbcusto_fixo});
    }
    // The connection is kept because the destructor has to cut it by hand.
    entrarGrade_ = AoEntrarGrade(this, dbplanilha, [this] { entrarGrade(); });
    TeclaHistoricoCliente(*this);
    resize(1340, 740);
}

Tfrmmov_planilha_custo_fixo_referencia::~Tfrmmov_planilha_custo_fixo_referencia()
{
    // Cut first: the child widgets are destroyed after this class's own members, and a focus
    // change in between would run entrarGrade on tables that no longer exist.
    disconnect(entrarGrade_);
    report::closeAllPreviews();
}

void Tfrmmov_planilha_custo_fixo_referencia::screenShown()
{
    // The pools are loaded before the lines. btnlimparClick comes last because it leaves the
    // cursor on a new line, ready for typing.
    mmobservacao->setPlainText(LerObservacaoPlanilhaCusto(*tr_, EmpresaAtual));
    abrirPools();
    btnlimparClick();
}

void Tfrmmov_planilha_custo_fixo_referencia::screenClosing()
{
    // An edit still open is thrown away, not posted, so closing never stores a half-typed line.
    // What was posted before has its own commit and survives the rollback below.
    for (db::MemoryTable* t : {tbplanilha.get(), tbcusto_fixo.get()})
        if (t->isEditing())
            t->cancel();
    if (tr_->isActive())
        tr_->rollback();
}

QVariantList Tfrmmov_planilha_custo_fixo_referencia::valoresLinha(const LinhaPlanilhaCustoFixo& l) const
{
    // Lists one line's values in exactly the field order of tbplanilha, with the pool pairs at the
    // end as CamposPool adds them. Used both to append rows and to restore one after a conflict.
    const custos::LinhaRateio& r = l.rateio;
    QVariantList valores{l.numero,
                         porProduto_ ? QString::number(l.produto) : l.referencia,
                         l.descricao,
                         r.quantidadeVendaMensal,
                         r.valorVendaMensal,
                         r.totalVendaMensal,
                         r.percentualVendaMensal,
                         r.horasMaoObraDireta,
                         r.valorMaoObraDireta,
                         r.totalMaoObraDireta,
                         r.percentualMaoObraDireta,
                         r.percentualTotal,
                         r.total};
    for (int k = 0; k < 5; ++k)
        valores << r.percentualPool[k] << r.valorPool[k];
    return valores;
}

void Tfrmmov_planilha_custo_fixo_referencia::abrirLinhas()
{
    // Set for the whole reload: without it beforePost would write each row back, and the code and
    // cursor handlers would react to the filling.
    carregando_ = true;
    auto& p = *tbplanilha;
    if (p.isEditing())
        p.cancel();
    p.emptyTable();
    tr_->ensureActive();
    // lidas_ holds, by line number, the state each line had when read. gravarLinha hands it to the
    // save, which can then tell that another station has changed the line meanwhile.
    lidas_.clear();
    for (const LinhaPlanilhaCustoFixo& l : LerPlanilhaCustoFixo(*tr_, EmpresaAtual, porProduto_)) {
        lidas_.insert(l.numero, l.lida);
        p.appendRecord(valoresLinha(l));
    }
    carregando_ = false;
}

void Tfrmmov_planilha_custo_fixo_referencia::abrirPools()
{
    carregando_ = true;
    tbcusto_fixo->emptyTable();
    tr_->ensureActive();
    const auto pools = LerPoolsCustoFixo(*tr_, EmpresaAtual);
    // A pool gets its role from its position: the first six take the six role names in turn, and
    // one beyond them is shown with an empty role.
    for (size_t i = 0; i < pools.size(); ++i)
        tbcusto_fixo->appendRecord({pools[i].cadastro, i < 6 ? custos::PapeisCustoFixo()[i] : QString(),
                                    pools[i].descricao, pools[i].valor});
    tbcusto_fixo->first();
    carregando_ = false;
}

void Tfrmmov_planilha_custo_fixo_referencia::mostrarTotais()
{
    tr_->ensureActive();
    // The totals come from the database and not from the grid, so a line still being typed does
    // not count in them. The array follows the captions of the boxes, and the report picks the
    // boxes by the same indexes.
    const TotaisPlanilhaCustoFixo t = LerTotaisPlanilhaCustoFixo(*tr_, EmpresaAtual);
    const double valores[8] = {t.vendaMensal, t.maoObraDireta, t.pools[0], t.pools[1],
                               t.pools[2],    t.pools[3],      t.pools[4], t.total};
    for (int i = 0; i < 8; ++i)
        edttotais[i]->setText(os::formatNumber(valores[i], 2));
}

void Tfrmmov_planilha_custo_fixo_referencia::btnlimparClick()
{
    // Focusing the grid below is no entering of it.
    const QScopedValueRollback guarda(limpando_, true);
    // Reloads first, because abrirLinhas cancels an open edit and would take a new line with it if
    // that were appended earlier. With three stored lines in rows 0 to 2, the cursor ends on the
    // new line in row 3.
    abrirLinhas();
    mostrarTotais();
    tbplanilha->append();
    dbplanilha->setFocus();
    dbplanilha->setCurrentIndex(dbplanilha->model()->index(tbplanilha->recordCount(), 0));
}

void Tfrmmov_planilha_custo_fixo_referencia::entrarGrade()
{
    if (limpando_)
        return;
    if (tbplanilha->isEditing()) {
        try {
            // Posted before the reload, which would cancel it. If gravarLinha refuses the line,
            // returning here keeps what was typed on the screen instead of replacing it with the
            // stored rows.
            tbplanilha->post();
        } catch (const ui::SilentAbort&) {
            return; // refused and told: the line stays to be completed
        }
    }
    btnlimparClick();
}

QString Tfrmmov_planilha_custo_fixo_referencia::pesquisarCodigo()
{
    if (porProduto_) {
        // A result of zero or less means that no product was chosen and becomes an empty text, so
        // callers test for one thing in both modes.
        const int codigo = PesquisarProdutoCustos(QString(), windowTitle());
        return codigo > 0 ? QString::number(codigo) : QString();
    }
    return PesquisarReferenciaCustos(QString(), windowTitle());
}

void Tfrmmov_planilha_custo_fixo_referencia::dbplanilhaEnter()
{
    // The open editor is closed first so that its text reaches the table. The code is read from
    // the model below and would otherwise still be the old one.
    ui::closeCellEditor(dbplanilha, true);
    const QModelIndex atual = dbplanilha->currentIndex();
    if (!atual.isValid())
        return;
    const auto* modelo = static_cast<ui::DataTableModel*>(dbplanilha->model());
    // Enter on the quantity of a line without a code is how the user says the lines are done: the
    // focus goes to the update button. By product, a code that is no number or is 0 counts as
    // missing too.
    if (modelo->column(atual.column()).field == QStringLiteral("QUANTIDADE_VENDA_MENSAL")) {
        const QString codigo = modelo->value(atual.row(), QStringLiteral("CODIGO")).toString().trimmed();
        if (codigo.isEmpty() || (porProduto_ && codigo.toInt() == 0)) {
            btnatualizar->setFocus();
            return;
        }
    }
    // The computed columns pass the cursor on by themselves.
    if (atual.column() + 1 < modelo->columnCount())
        dbplanilha->setCurrentIndex(atual.siblingAtColumn(atual.column() + 1));
    else
        irProximaLinha();
}

void Tfrmmov_planilha_custo_fixo_referencia::dbcusto_fixoEnter()
{
    // Walks the pools by Enter. The cursor sits on the value, the last of three columns, so Enter
    // goes to column 0 of the next row and the selection handler carries it on to the value there.
    ui::closeCellEditor(dbcusto_fixo, true);
    const QModelIndex atual = dbcusto_fixo->currentIndex();
    if (!atual.isValid())
        return;
    if (atual.column() + 1 < dbcusto_fixo->model()->columnCount()) {
        dbcusto_fixo->setCurrentIndex(atual.siblingAtColumn(atual.column() + 1));
        return;
    }
    if (atual.row() + 1 < dbcusto_fixo->model()->rowCount()) {
        dbcusto_fixo->setCurrentIndex(dbcusto_fixo->model()->index(atual.row() + 1, 0));
        return;
    }
    // After the last pool there is no next row to move to, so the edit is posted here before the
    // focus leaves for the update button.
    if (tbcusto_fixo->isEditing())
        tbcusto_fixo->post();
    btnatualizar->setFocus();
}

void Tfrmmov_planilha_custo_fixo_referencia::codigoDigitado(db::Field codigo)
{
    // Runs when the code of a line changes, and either completes it with its description or clears
    // both fields. The guard is needed because this method writes the code itself, which would
    // call it again.
    if (carregando_)
        return;
    const QString texto = codigo.isNull() ? QString() : codigo.asString().trimmed().toUpper();
    QString descricao;
    tr_->ensureActive();
    if (porProduto_ && texto.toInt() > 0) {
        db::Query q(*tr_, QStringLiteral("SELECT DESCRICAO, TIPO_PRODUTO, INATIVO FROM PRODUTO WHERE EMPRESA = :EMPRESA "
                                         "AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), texto.toInt());
        q.open();
        if (!q.isEmpty()) {
            // Type "2" with INATIVO equal to "1" is the accepted case, so "1" marks a product in
            // use here, whatever the field's name suggests. Type "1" is refused as material only,
            // and the rest is reported as inactive. A code not found gives no message and is
            // simply cleared.
            if (q.field(1).asString() == QStringLiteral("2") && q.field(2).asString() == QStringLiteral("1"))
                descricao = q.field(0).asString();
            else if (q.field(1).asString() == QStringLiteral("1"))
                MensagemAtencao(QStringLiteral("O Item  ") + q.field(0).asString() +
                                QStringLiteral("\nestá configurado somente como Material. Para utilizá-lo, configure-o "
                                               "para Produto."));
            else
                MensagemAtencao(QStringLiteral("O Item  ") + q.field(0).asString() + QStringLiteral("  está inativo."));
        }
    } else if (!porProduto_ && !texto.isEmpty()) {
        descricao = BuscarCadastroTexto(*tr_, cadastros::referencia(), texto).value_or(QString());
    }
    carregando_ = true;
    auto& p = *tbplanilha;
    // An empty description stands for every failed lookup, whichever way it failed. Code and
    // description are set together or emptied together, so a line never keeps a code that was not
    // accepted.
    if (descricao.isEmpty()) {
        p.field(QStringLiteral("CODIGO")).setNull();
        p.field(QStringLiteral("DESCRICAO")).setNull();
    } else {
        p.field(QStringLiteral("CODIGO")).setString(texto);
        p.field(QStringLiteral("DESCRICAO")).setString(descricao);
    }
    carregando_ = false;
}

void Tfrmmov_planilha_custo_fixo_referencia::gravarLinha(db::RecordSet& d)
{
    LinhaPlanilhaCustoFixo l;
    // Called from beforePost, so the line reaches the database before it is posted in memory. A
    // refusal therefore leaves the row in editing, and the fields filled in at the end still
    // belong to the same post.
    l.numero = d.field(QStringLiteral("NUMERO")).asInt();
    const QString codigo = d.field(QStringLiteral("CODIGO")).asString();
    if (porProduto_) {
        l.produto = codigo.toInt();
        tr_->ensureActive();
        // By product, the reference is looked up and stored beside the product code. It stays
        // empty if the product is not found.
        db::Query q(*tr_, QStringLiteral("SELECT REFERENCIA FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), l.produto);
        q.open();
        l.referencia = q.isEmpty() ? QString() : q.field(0).asString();
    } else {
        l.referencia = codigo;
    }
    // Just the four typed figures are handed over. The averages, products and shares are derived
    // from them and are never taken from the screen.
    l.rateio.quantidadeVendaMensal = d.field(QStringLiteral("QUANTIDADE_VENDA_MENSAL")).asDouble();
    l.rateio.totalVendaMensal = d.field(QStringLiteral("TOTAL_VENDA_MENSAL")).asDouble();
    l.rateio.horasMaoObraDireta = d.field(QStringLiteral("HORAS_MAO_OBRA_DIRETA")).asDouble();
    l.rateio.valorMaoObraDireta = d.field(QStringLiteral("VALOR_MAO_OBRA_DIRETA")).asDouble();
    l.lida = lidas_.value(l.numero);
    const ResultadoLinhaCustoFixo r = GravarLinhaPlanilhaCustoFixo(*tr_, EmpresaAtual, l);
    if (!r.recusa.isEmpty()) {
        // Nothing of the line stays written nor locked.
        tr_->rollbackRetaining();
        // Changed by another station: the stored line comes back into the row.
        if (r.alterada)
            if (const auto armazenada = LerLinhaPlanilhaCustoFixo(*tr_, EmpresaAtual, l.numero, porProduto_)) {
                // The remembered state is renewed along with the row. Otherwise the next attempt
                // would be compared with the outdated one and refused again.
                lidas_.insert(l.numero, armazenada->lida);
                // Writing the code field would start a lookup and overwrite the description, so
                // the handlers are held off while the stored values go in. The guard restores the
                // flag however the block is left.
                const QScopedValueRollback guarda(carregando_, true);
                const QVariantList valores = valoresLinha(*armazenada);
                for (int c = 0; c < valores.size(); ++c)
                    d.field(c).setValue(valores[c]);
            }
        // Leaves by an exception, the one entrarGrade catches as SilentAbort, so the post is
        // broken off and the commit below is not reached.
        ui::refuseInput(r.recusa);
    }
    tr_->commitRetaining();
    // The state just written becomes the one to compare with, so a second edit of the same line is
    // not mistaken for a change by another station.
    lidas_.insert(r.numero, r.gravada);
    carregando_ = true;
    d.field(QStringLiteral("NUMERO")).setInt(r.numero);
    d.field(QStringLiteral("VALOR_VENDA_MENSAL"))
        .setDouble(custos::ValorVendaMensal(l.rateio.totalVendaMensal, l.rateio.quantidadeVendaMensal));
    // Hours times hourly value, rounded to cents with halves going away from zero: 7.5 hours at
    // 12.25 make 91.875, shown as 91.88. The percentages are left alone, as they depend on all the
    // lines.
    d.field(QStringLiteral("TOTAL_MAO_OBRA_DIRETA"))
        .setDouble(os::roundHalfAway(l.rateio.horasMaoObraDireta * l.rateio.valorMaoObraDireta, 2));
    carregando_ = false;
}

void Tfrmmov_planilha_custo_fixo_referencia::btnatualizarClick()
{
    auto& p = *tbplanilha;
    // A new line left untouched is no line.
    if (p.state() == db::DatasetState::Insert && p.field(QStringLiteral("CODIGO")).isNull())
        p.cancel();
    // A line being typed is saved first so that it takes part in the sharing. If it is refused,
    // the exception ends the update here and nothing is recalculated.
    if (p.isEditing())
        p.post();
    tr_->ensureActive();
    custos::ResultadoRateio r;
    try {
        // The recalculation is kept as a whole or not at all. On any error the retaining rollback
        // undoes it and leaves the transaction usable, and the error travels on to the caller.
        r = AtualizarPlanilhaCustoFixo(*tr_, EmpresaAtual);
        tr_->commitRetaining();
    } catch (...) {
        tr_->rollbackRetaining();
        throw;
    }
    // The new shares are in the database, so the lines are read again. This also renews lidas_,
    // without which the next edit of a line would be compared with its state before the update.
    abrirLinhas();
    mostrarTotais();
    QStringList avisos = r.problemas;
    // Since roles go by position, a missing pool shows as a table that is too short: with four
    // pools, each shared role from index 4 on gets a warning. The sheet has been updated by then,
    // so the warnings block nothing.
    for (int k = 0; k < custos::PapeisRateio; ++k)
        if (k >= tbcusto_fixo->recordCount())
            avisos << QStringLiteral("Sem Custo Fixo cadastrado para \"%1\": conta 0.").arg(custos::PapeisCustoFixo()[k]);
    if (!avisos.isEmpty())
        MensagemAtencao(avisos.join(QLatin1Char('\n')));
}

void Tfrmmov_planilha_custo_fixo_referencia::btnexcluirClick()
{
    auto& p = *tbplanilha;
    // A new line is not in the database yet, so there is nothing to delete.
    if (p.state() == db::DatasetState::Insert)
        return;
    if (p.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existe Custo Fixo a ser excluído. Verifique..."));
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas realmente excluir o Item da Planilha de Custo ?")))
        return;
    // An unfinished edit is dropped before the deletion, so it is not posted, and so stored, on
    // the way out.
    if (p.isEditing())
        p.cancel();
    // Deleted and committed in the database first: if that throws, the row stays in the grid and
    // still matches what is stored.
    ExcluirLinhaPlanilhaCustoFixo(*tr_, EmpresaAtual, p.field(QStringLiteral("NUMERO")).asInt());
    tr_->commitRetaining();
    // Keeps the cursor handler quiet while the removal moves the current row. The other lines keep
    // their shares until the next update, only the totals are read again.
    carregando_ = true;
    p.remove();
    carregando_ = false;
    mostrarTotais();
    dbplanilha->setFocus();
}

void Tfrmmov_planilha_custo_fixo_referencia::gravarObservacao()
{
    // Runs whenever the notes box loses the focus, changed or not, and commits at once. No button
    // is needed to save the notes.
    tr_->ensureActive();
    GravarObservacaoPlanilhaCusto(*tr_, EmpresaAtual, mmobservacao->toPlainText());
    tr_->commitRetaining();
    mmobservacao->setPlainText(mmobservacao->toPlainText().toUpper());
}

bool Tfrmmov_planilha_custo_fixo_referencia::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == mmobservacao && evento->type() == QEvent::FocusOut)
        gravarObservacao();
    // Down in the pools grid moves the pools as usual and leaves the lines
    // grid on its first column, ready for the next code.
    if (objeto == dbcusto_fixo && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Down && dbplanilha->model()->rowCount() > 0) {
        // Without a current cell the row is -1, which is raised to 0. The key is not consumed, so
        // the pools grid still moves down by itself.
        const int linha = std::max(dbplanilha->currentIndex().row(), 0);
        dbplanilha->setCurrentIndex(dbplanilha->model()->index(linha, 0));
    }
    if (objeto == dbplanilha && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        auto& p = *tbplanilha;
        // Down on the last stored line opens a new one: with three lines that is row 2. On a new
        // line the key goes on to the grid, so holding it down does not pile up lines.
        if (tecla->key() == Qt::Key_Down && p.state() != db::DatasetState::Insert &&
            dbplanilha->currentIndex().row() >= p.recordCount() - 1) {
            irProximaLinha();
            return true;
        }
        // Left skips the computed columns backwards.
        if (tecla->key() == Qt::Key_Left && tecla->modifiers() == Qt::NoModifier) {
            const QModelIndex atual = dbplanilha->currentIndex();
            const auto* modelo = static_cast<ui::DataTableModel*>(dbplanilha->model());
            // Looks for the nearest editable column to the left: from the sales total in column 4
            // it passes the average in column 3 and stops at the quantity in column 2. Moving a
            // single column would be useless, as saltarColunaCalculada would push the cursor right
            // again.
            int coluna = atual.column() - 1;
            while (coluna >= 0 && modelo->column(coluna).readOnly)
                --coluna;
            if (atual.isValid() && coluna >= 0)
                dbplanilha->setCurrentIndex(modelo->index(atual.row(), coluna));
            // Consumed even when no editable column is left, so the grid cannot make a move of its
            // own from the first column.
            return true;
        }
        // Delete in the grid means the whole line, not the content of the cell, and goes through
        // the same confirmation as the button.
        if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::NoModifier) {
            btnexcluirClick();
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

void Tfrmmov_planilha_custo_fixo_referencia::irProximaLinha()
{
    auto& p = *tbplanilha;
    const int linha = dbplanilha->currentIndex().row();
    // Simply moves down while a stored line follows. From the last line, from a new one or with no
    // current cell, it goes on to open a new line instead.
    if (p.state() != db::DatasetState::Insert && linha >= 0 && linha < p.recordCount() - 1) {
        dbplanilha->setCurrentIndex(dbplanilha->model()->index(linha + 1, 0));
        return;
    }
    // Saved before the next line is appended. A refusal throws from here, so no new line appears
    // and the cursor stays on the one to be completed.
    if (p.isEditing())
        p.post();
    p.append();
    dbplanilha->setCurrentIndex(dbplanilha->model()->index(p.recordCount(), 0));
}

void Tfrmmov_planilha_custo_fixo_referencia::saltarColunaCalculada()
{
    const QModelIndex atual = dbplanilha->currentIndex();
    // During a reload the current cell moves without the user, and reacting to it could post or
    // append lines in the middle of the filling.
    if (!atual.isValid() || carregando_)
        return;
    const auto* modelo = static_cast<ui::DataTableModel*>(dbplanilha->model());
    if (!modelo->column(atual.column()).readOnly)
        return;
    // The direct-labour total and its share end the line.
    const QString campo = modelo->column(atual.column()).field;
    // Enter on the hourly value in column 7 moves to the total in column 8, and this turns it into
    // a step to the next line. That is the usual way in which a typed line gets saved.
    if (campo == QStringLiteral("TOTAL_MAO_OBRA_DIRETA") || campo == QStringLiteral("PERCENTUAL_MAO_OBRA_DIRETA")) {
        irProximaLinha();
        return;
    }
    // One step is enough: the move raises the signal again, and this method repeats until it meets
    // an editable column. From the code, column 0, the cursor passes the description and rests on
    // the quantity.
    if (atual.column() + 1 < modelo->columnCount())
        dbplanilha->setCurrentIndex(modelo->index(atual.row(), atual.column() + 1));
}

void Tfrmmov_planilha_custo_fixo_referencia::btnimprimirClick()
{
    // Updated first so that the printed shares and totals fit the lines. This happens before the
    // question, so answering no still leaves the sheet updated, and a refused line stops the
    // printing altogether.
    btnatualizarClick();
    if (!Confirmar(QStringLiteral("Desejas Imprimir a Planilha de Custos ?")))
        return;
    report::MemoryDataSource dados;
    // The order here is the printing order: the layout loop below takes these names one after
    // another, so a field added in the middle shifts every column after it.
    QStringList campos{QStringLiteral("CODIGO"), QStringLiteral("QUANTIDADE_VENDA_MENSAL"),
                       QStringLiteral("VALOR_VENDA_MENSAL"), QStringLiteral("TOTAL_VENDA_MENSAL"),
                       QStringLiteral("PERCENTUAL_VENDA_MENSAL"), QStringLiteral("HORAS_MAO_OBRA_DIRETA"),
                       QStringLiteral("VALOR_MAO_OBRA_DIRETA"), QStringLiteral("TOTAL_MAO_OBRA_DIRETA"),
                       QStringLiteral("PERCENTUAL_MAO_OBRA_DIRETA")};
    for (const auto& par : CamposPool)
        for (const char* c : par)
            campos << QString::fromLatin1(c);
    campos << QStringLiteral("PERCENTUAL_TOTAL") << QStringLiteral("TOTAL");
    dados.setFieldNames(campos);
    auto& p = *tbplanilha;
    // Reads the rows by index, which leaves the current line of the grid where it is. The update
    // has just reloaded the table, so no half-typed line is among them.
    for (int i = 0; i < p.recordCount(); ++i) {
        QVector<QVariant> linha;
        for (const QString& c : campos)
            linha << p.fieldAt(i, p.fieldIndex(c)).value();
        dados.addRow(linha);
    }
    report::Report r;
    auto& l = r.layout();
    l.page.orientation = QPageLayout::Landscape;
    TituloRelatorio = QStringLiteral("Mapa da Planilha de Custos Fixos / Mão de Obra...");
    MontarCabecalhoPadrao(l);
    l.columnHeader.height = 24;
    l.detail.height = 11;
    const char* grupos[8] = {"Previsão Venda Mensal", "Mão de Obra Direta", "M.O. Indireta", "Custos Fixos",
                             "Mat. Consumo",          "Depreciação",        "Custos Event.", "Totais"};
    l.columnHeader.addLabel({0, 12, 60, 11}, QStringLiteral("Referência"));
    double x = 62;
    // Starts at 1 because the code, field 0, is placed on its own below. Two groups of four
    // columns and six of two take the remaining 20 of the 21 fields.
    int campo = 1;
    for (int g = 0; g < 8; ++g) {
        // Sales and labour have four columns of 38, or 152 a group, and the others two of 34, or
        // 68. The positions in the summary band are built from these same widths.
        const int colunas = g < 2 ? 4 : 2;
        const double largura = g < 2 ? 38 : 34;
        l.columnHeader.addLabel({x, 0, largura * colunas, 11}, QString::fromUtf8(grupos[g]), Qt::AlignHCenter);
        const char* titulos4[4] = {"Qtde", "Valor", "Total", "%"};
        const char* titulos2[2] = {"%", "Valor"};
        for (int c = 0; c < colunas; ++c) {
            l.columnHeader.addLabel({x, 12, largura, 11}, QString::fromUtf8(colunas == 4 ? titulos4[c] : titulos2[c]),
                                    Qt::AlignRight);
            l.detail.addField({x, 0, largura, 10}, campos[campo++], QStringLiteral(",0.00"), Qt::AlignRight);
            x += largura;
        }
    }
    l.detail.addField({0, 0, 60, 10}, QStringLiteral("CODIGO"));
    l.summary.height = 14;
    l.summary.addLabel({0, 2, 140, 11}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    // Puts each total under its own column. Sales start at 62 and the total is the third column,
    // so 62 + 76 = 138. Labour lies one group of 152 further, at 290.
    l.summary.addLabel({62 + 76, 2, 38, 11}, edttotais[0]->text(), Qt::AlignRight);
    l.summary.addLabel({62 + 152 + 76, 2, 38, 11}, edttotais[1]->text(), Qt::AlignRight);
    // The pools begin after both wide groups, at 62 + 304 = 366, and their value is the second
    // column. The first pool total stands at 400, the next at 468, and the grand total below at
    // 740.
    for (int k = 0; k < 5; ++k)
        l.summary.addLabel({62.0 + 304 + k * 68 + 34, 2, 34, 11}, edttotais[2 + k]->text(), Qt::AlignRight);
    l.summary.addLabel({62 + 304 + 5 * 68 + 34, 2, 34, 11}, edttotais[7]->text(), Qt::AlignRight);
    MontarRodapePadrao(l);
    // The report gets the address of a local object, so the output has to be finished with the
    // rows before this method returns.
    r.setDataSource(&dados);
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    SaidaRelatorio(r, destino, this);
}
