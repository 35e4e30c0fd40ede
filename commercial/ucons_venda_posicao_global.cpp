/*
 * Shows the sales of a period with one row per reference, split into NF and CI quantities and
 * totals, and opens a second window with the products of one reference and the documents of the
 * selected product. btngerarClick calculates and fills tbtemp; detalhar takes the reference of the
 * current row and gives it, with the dates, to the second screen through definir, which must come
 * before exec because showing that screen loads its data. Each grid is a read-only view of a
 * memory table owned by its screen. The helpers for grids, the Up key and button bars also serve
 * the six-year quantity screen.
 */
#include "commercial/ucons_venda_posicao_global.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "parties/campos_parte.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/table_model.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Each entry of colunas is field, caption, width and display format, by position. Missing trailing
// items are allowed: value() then yields an empty string, which means no format, or a width of 0.
QTableView* CriarGradeConsultaCommercial(QWidget* dona, const QString& nome, db::RecordSet& dados,
                                         const QList<QStringList>& colunas)
{
    auto* grade = new QTableView(dona);
    grade->setObjectName(nome);
    // A view does not take ownership of its model, so the model is given the grid as its parent
    // and goes away with it.
    auto* modelo = new ui::DataTableModel(dados, grade);
    QList<ui::ColumnSpec> specs;
    for (const QStringList& c : colunas) {
        ui::ColumnSpec s;
        s.field = c.value(0);
        s.caption = c.value(1);
        s.width = c.value(2).toInt();
        s.displayFormat = c.value(3);
        s.readOnly = true;
        specs << s;
    }
    modelo->setColumns(specs);
    modelo->setEditable(false);
    // The columns are already defined when the model is attached. Attaching it also creates the
    // grid's selection model, which callers may connect to once this function has returned.
    grade->setModel(modelo);
    modelo->setupView(grade);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grade;
}

namespace {

// Event filter that hands the focus to another widget when Up is pressed on the grid's first row,
// where the grid itself has nowhere to go. It is a child of the grid it watches, so both end
// together.
class SubidaDaGrade : public QObject {
public:
    SubidaDaGrade(QTableView* grade, QWidget* acima) : QObject(grade), grade_(grade), acima_(acima)
    {
        grade->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // A row of 0 is the first one and -1 means there is no current row, so an empty grid can
        // be left this way as well. Up with Shift, Ctrl or the keypad modifier is left to the
        // grid.
        if (objeto == grade_ && evento->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Up
            && static_cast<QKeyEvent*>(evento)->modifiers() == Qt::NoModifier && grade_->currentIndex().row() <= 0
            && acima_) {
            acima_->setFocus();
            // Returning true stops the key here, so the grid does not handle it too; false below
            // lets other events carry on as usual.
            return true;
        }
        return false;
    }

private:
    QTableView* grade_;
    // A QPointer becomes null if the target widget is destroyed first, and the filter then lets
    // the key through.
    QPointer<QWidget> acima_;
};

} // namespace

void SubirDaPrimeiraLinha(QTableView* grade, QWidget* acima)
{
    // The result is not stored because the grid, as parent, owns the filter.
    new SubidaDaGrade(grade, acima);
}

// Returns the buttons in the order of the list, and callers pick them by index. Each pair is the
// visible text, read as UTF-8, and the object name. The buttons belong to dona; the row is added
// at the end of raiz.
QList<QPushButton*> BarraBotoesCommercial(QWidget* dona, QBoxLayout* raiz,
                                          const QList<std::pair<const char*, const char*>>& botoes)
{
    auto* linha = new QHBoxLayout;
    // The stretch comes first and pushes the buttons to the right edge.
    linha->addStretch();
    QList<QPushButton*> criados;
    for (const auto& [texto, nome] : botoes) {
        auto* b = new QPushButton(QString::fromUtf8(texto), dona);
        b->setObjectName(QString::fromLatin1(nome));
        linha->addWidget(b);
        criados << b;
    }
    raiz->addLayout(linha);
    return criados;
}

namespace {

db::Transaction* novaTransacao(std::unique_ptr<db::Transaction>& tr)
{
    // Assigning replaces, and so destroys, a transaction that tr already held. The pointer
    // returned is borrowed; tr remains the owner.
    tr = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    tr->start();
    return tr.get();
}

QLineEdit* valorLeitura(QWidget* dona, const char* nome)
{
    auto* e = new QLineEdit(dona);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    // Read-only and out of the focus chain, so Tab, and Enter acting as Tab, pass over the totals.
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(130);
    return e;
}

// The label and the edit are children of dona, while the object that groups them belongs to the
// caller. The message for an invalid date is left for the caller to set.
std::unique_ptr<CampoDataRelatorio> campoData(QWidget* dona, const char* nome, const char* rotulo)
{
    auto c = std::make_unique<CampoDataRelatorio>();
    c->rotulo = new QLabel(QString::fromUtf8(rotulo), dona);
    c->edit = new QLineEdit(dona);
    c->edit->setObjectName(QString::fromLatin1(nome));
    c->edit->setMaximumWidth(110);
    ui::applyDateMask(c->edit);
    c->rotulo->setBuddy(c->edit);
    return c;
}

QString valorTexto(double v) { return os::formatNumber(v, 2); }

} // namespace

// ---- First screen ---------------------------------------------------------------------------

Tfrmcons_venda_posicao_global::Tfrmcons_venda_posicao_global(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_venda_posicao_global"), parent)
{
    setWindowTitle(QStringLiteral("Consulta das Vendas ( Posição Global )..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    novaTransacao(tr_);
    tbtemp = std::make_unique<db::MemoryTable>();
    tbtemp->addField(QStringLiteral("REFERENCIA"), db::FieldType::VarChar, 25);
    tbtemp->addField(QStringLiteral("DESCRICAO_REFERENCIA"), db::FieldType::VarChar, 50);
    // btngerarClick appends rows by position, so this order, after the reference and its
    // description, must match the one used there. The grid below finds the fields by name.
    for (const char* c : {"QUANTIDADE_NF", "TOTAL_NF", "QUANTIDADE_CI", "TOTAL_CI"})
        tbtemp->addField(QString::fromLatin1(c), db::FieldType::Double);
    tbtemp->open();

    auto* raiz = new QVBoxLayout(this);
    edtdata_inicial = campoData(this, "edtdata_inicial", "Data Inicial");
    edtdata_final = campoData(this, "edtdata_final", "Data Final");
    edtdata_inicial->mensagemInvalida = QStringLiteral("Data Inicial não Informada ou Inválido. Verifique...");
    edtdata_final->mensagemInvalida = QStringLiteral("Data Final não Informada ou Inválido. Verifique...");
    auto* datas = new QHBoxLayout;
    for (CampoDataRelatorio* c : {edtdata_inicial.get(), edtdata_final.get()}) {
        datas->addWidget(c->rotulo);
        datas->addWidget(c->edit);
    }
    datas->addStretch();
    auto* cabecalhos = new QHBoxLayout;
    cabecalhos->addStretch();
    // These two stand as headings over the NF and CI column pairs. They take no focus, so they are
    // not a stop on the way from the dates to the grid.
    for (const auto& [nome, texto] : {std::pair{"btn_nota_01", "Notas 01"}, std::pair{"btnnota_02", "Notas 02"}}) {
        auto* b = new QPushButton(QString::fromLatin1(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setFocusPolicy(Qt::NoFocus);
        // 230 is twice the 115 of a grid column, the width of one quantity and total pair.
        b->setMinimumWidth(230);
        cabecalhos->addWidget(b);
    }
    datas->addLayout(cabecalhos);
    raiz->addLayout(datas);

    // Quantities are shown with three decimals and money with two.
    const QString q3 = QStringLiteral(",0.000"), v2 = QStringLiteral(",0.00");
    dbposicao_global = CriarGradeConsultaCommercial(this, QStringLiteral("dbposicao_global"), *tbtemp,
                                                    {{QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), QStringLiteral("130")},
                                                     {QStringLiteral("DESCRICAO_REFERENCIA"), QStringLiteral("Descrição da Referência"), QStringLiteral("420")},
                                                     {QStringLiteral("QUANTIDADE_NF"), QStringLiteral("Quantidade"), QStringLiteral("115"), q3},
                                                     {QStringLiteral("TOTAL_NF"), QStringLiteral("Total"), QStringLiteral("115"), v2},
                                                     {QStringLiteral("QUANTIDADE_CI"), QStringLiteral("Quantidade"), QStringLiteral("115"), q3},
                                                     {QStringLiteral("TOTAL_CI"), QStringLiteral("Total"), QStringLiteral("115"), v2}});
    raiz->addWidget(dbposicao_global, 1);
    connect(dbposicao_global, &QTableView::doubleClicked, this, [this] { detalhar(); });
    // Up on the first row returns to the final date, the last field above the grid.
    SubirDaPrimeiraLinha(dbposicao_global, edtdata_final->edit);

    auto* totais = new QGridLayout;
    edttotal_produto_nota_01 = valorLeitura(this, "edttotal_produto_nota_01");
    edttotal_produto_nota_02 = valorLeitura(this, "edttotal_produto_nota_02");
    edttotal_nota_01 = valorLeitura(this, "edttotal_nota_01");
    edttotal_nota_02 = valorLeitura(this, "edttotal_nota_02");
    edtvalor_icms = valorLeitura(this, "edtvalor_icms");
    edtvalor_ipi = valorLeitura(this, "edtvalor_ipi");
    edtvalor_comissao = valorLeitura(this, "edtvalor_comissao");
    edtprazo_medio = valorLeitura(this, "edtprazo_medio");
    edttotal_produtos = valorLeitura(this, "edttotal_produtos");
    edttotal_faturamento = valorLeitura(this, "edttotal_faturamento");
    const auto rotulo = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
    totais->addWidget(rotulo("Valor ICMS ==>"), 0, 0);
    totais->addWidget(edtvalor_icms, 0, 1);
    totais->addWidget(rotulo("Produtos ==>"), 0, 2);
    totais->addWidget(edttotal_produto_nota_01, 0, 3);
    totais->addWidget(edttotal_produto_nota_02, 0, 4);
    totais->addWidget(rotulo("Valor IPI ==>"), 1, 0);
    totais->addWidget(edtvalor_ipi, 1, 1);
    totais->addWidget(rotulo("Total ==>"), 1, 2);
    totais->addWidget(edttotal_nota_01, 1, 3);
    totais->addWidget(edttotal_nota_02, 1, 4);
    totais->addWidget(rotulo("Valor Comissão ==>"), 2, 0);
    totais->addWidget(edtvalor_comissao, 2, 1);
    totais->addWidget(rotulo("Produtos ==>"), 2, 2);
    totais->addWidget(edttotal_produtos, 2, 3);
    totais->addWidget(rotulo("Prazo Médio ==>"), 3, 0);
    totais->addWidget(edtprazo_medio, 3, 1);
    totais->addWidget(rotulo("Faturamento ==>"), 3, 2);
    totais->addWidget(edttotal_faturamento, 3, 3);
    raiz->addLayout(totais);

    const auto botoes = BarraBotoesCommercial(this, raiz, {{"&Gerar", "btngerar"}, {"&Limpar", "btnlimpar"}, {"&Sair", "btnSair"}});
    btngerar = botoes[0];
    btnlimpar = botoes[1];
    btnSair = botoes[2];

    declareAction(QStringLiteral("gerar"), {[this](ui::Trigger) { btngerarClick(); }, btngerar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5, false, true});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // Qt reports the main Enter and the keypad one as different keys, so both are bound. On the
    // grid they open the detail, while elsewhere on the screen Enter moves on like Tab.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { detalhar(); }, false, dbposicao_global});
    TeclasAjudaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
    resize(1200, 660);
}

Tfrmcons_venda_posicao_global::~Tfrmcons_venda_posicao_global() = default;

void Tfrmcons_venda_posicao_global::screenShown()
{
    // The screen opens with the current month as its period and no rows; nothing is calculated
    // until btngerarClick runs.
    btnlimparClick();
}

void Tfrmcons_venda_posicao_global::btnlimparClick()
{
    // The date is read once, so both ends fall in the same month even if midnight passes in
    // between. On 10 February 2024 the period is set to 1 to 29 February.
    const QDate hoje = HojeEstacao();
    edtdata_inicial->definir(QDate(hoje.year(), hoje.month(), 1));
    edtdata_final->definir(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    tbtemp->emptyTable();
    for (QLineEdit* e : {edttotal_produto_nota_01, edttotal_produto_nota_02, edttotal_nota_01, edttotal_nota_02,
                         edtvalor_icms, edtvalor_ipi, edtvalor_comissao, edtprazo_medio, edttotal_produtos,
                         edttotal_faturamento})
        e->clear();
    edtdata_inicial->edit->setFocus();
}

void Tfrmcons_venda_posicao_global::btngerarClick()
{
    // Both dates are taken before the progress bar and the wait cursor appear, so there is nothing
    // to undo if reading them raises an error.
    const QDate inicio = edtdata_inicial->dataValida();
    const QDate fim = edtdata_final->dataValida();
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Dados. Aguarde..."), true);
    PosicaoVenda p;
    try {
        // Qt keeps override cursors on a stack, so each set needs its own restore; one stands on
        // the normal path and one in the catch.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        tr_->ensureActive();
        p = CalcularPosicaoVenda(*tr_, EmpresaAtual, inicio, fim);
        // The transaction is not kept open while the user studies the result; ensureActive brings
        // it back for the next calculation.
        tr_->commit();
        QApplication::restoreOverrideCursor();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        FecharBarraProgresso();
        throw;
    }
    // Emptied after the calculation has succeeded, so a failure leaves the earlier rows and totals
    // in place.
    tbtemp->emptyTable();
    for (const LinhaReferenciaPosicao& l : p.referencias)
        tbtemp->appendRecord({l.referencia, l.descricao, l.quantidadeNf, l.totalNf, l.quantidadeCi, l.totalCi});
    tbtemp->first();
    const TotaisPosicaoVenda& t = p.totais;
    edttotal_produto_nota_01->setText(valorTexto(t.produtoNota01));
    edttotal_nota_01->setText(valorTexto(t.totalNota01));
    edttotal_produto_nota_02->setText(valorTexto(t.produtoNota02));
    edttotal_nota_02->setText(valorTexto(t.totalNota02));
    edtvalor_icms->setText(valorTexto(t.icms));
    edtvalor_ipi->setText(valorTexto(t.ipi));
    edtvalor_comissao->setText(valorTexto(t.comissao));
    // The average term arrives as text with a decimal point and is shown with a comma, "30.5" as
    // "30,5". replace alters the string it is called on, and t is const, hence the copy.
    edtprazo_medio->setText(QString(t.prazoMedio).replace(QLatin1Char('.'), QLatin1Char(',')));
    edttotal_produtos->setText(valorTexto(t.totalProdutos));
    edttotal_faturamento->setText(valorTexto(t.faturamento));
    FecharBarraProgresso();
    dbposicao_global->setFocus();
    // selectRow also makes row 0 the current one, which is what detalhar reads, so Enter works at
    // once. An empty result has no row to select.
    if (tbtemp->recordCount() > 0)
        dbposicao_global->selectRow(0);
}

void Tfrmcons_venda_posicao_global::detalhar()
{
    // Reached by double click and by Enter on the grid. Enter can also arrive before anything was
    // generated, which the message below answers.
    const QModelIndex atual = dbposicao_global->currentIndex();
    if (tbtemp->recordCount() == 0) {
        MensagemAtencao(QStringLiteral("Não Existem dados a serem exibidos. Verifique..."));
        dbposicao_global->setFocus();
        return;
    }
    // The table's own cursor is moved to the grid's row by counting from the first record: current
    // row 3 takes three next() calls. No current row, -1, is treated as row 0.
    tbtemp->first();
    for (int i = 0; i < qMax(0, atual.row()); ++i)
        tbtemp->next();
    const QString referencia = tbtemp->field(QStringLiteral("REFERENCIA")).asString();
    const auto inicio = edtdata_inicial->data();
    const auto fim = edtdata_final->data();
    // Both dates are dereferenced below, so a missing one ends the drill-down here.
    if (!inicio || !fim)
        return;
    {
        // The block makes sure that the detail screen and this guard are both gone before the
        // title is set again below.
        RestaurarTelaAtiva restaurar{windowTitle()};
        Tfrmcons_venda_posicao_global_detalhado detalhe(this);
        // definir just stores the values; exec shows the screen, and showing it runs the queries
        // with them.
        detalhe.definir(referencia, *inicio, *fim);
        detalhe.exec();
    }
    // The detail screen's constructor put its own title in TituloTelaAtiva, so this screen's title
    // is set again.
    TituloTelaAtiva = windowTitle();
}

// ---- Drill-down -------------------------------------------------------------------------------

Tfrmcons_venda_posicao_global_detalhado::Tfrmcons_venda_posicao_global_detalhado(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_venda_posicao_global_detalhado"), parent)
{
    setWindowTitle(QStringLiteral("Consulta das Vendas ( Posição Global )..."));
    TituloTelaAtiva = windowTitle();
    novaTransacao(tr_);
    tbproduto = std::make_unique<db::MemoryTable>();
    // carregar fills this table by position, as carregarDocumentos does with tbcliente, so fields
    // must be added in the order those two append them.
    tbproduto->addField(QStringLiteral("PRODUTO"), db::FieldType::Integer);
    tbproduto->addField(QStringLiteral("DESCRICAO"), db::FieldType::VarChar, 120);
    tbproduto->addField(QStringLiteral("UNIDADE"), db::FieldType::VarChar, 3);
    for (const char* c : {"QUANTIDADE_NF", "TOTAL_NF", "QUANTIDADE_CI", "TOTAL_CI"})
        tbproduto->addField(QString::fromLatin1(c), db::FieldType::Double);
    tbproduto->open();
    tbcliente = std::make_unique<db::MemoryTable>();
    tbcliente->addField(QStringLiteral("CLIENTE"), db::FieldType::Integer);
    tbcliente->addField(QStringLiteral("NOME"), db::FieldType::VarChar, 70);
    tbcliente->addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
    tbcliente->addField(QStringLiteral("DOCUMENTO"), db::FieldType::VarChar, 2);
    tbcliente->addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    tbcliente->addField(QStringLiteral("QUANTIDADE"), db::FieldType::Double);
    tbcliente->addField(QStringLiteral("TOTAL"), db::FieldType::Double);
    tbcliente->open();

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Lista dos Produtos"), this));
    const QString q3 = QStringLiteral(",0.000"), v2 = QStringLiteral(",0.00");
    dbproduto = CriarGradeConsultaCommercial(this, QStringLiteral("dbproduto"), *tbproduto,
                                             {{QStringLiteral("PRODUTO"), QStringLiteral("Código"), QStringLiteral("70")},
                                              {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Produto"), QStringLiteral("450")},
                                              {QStringLiteral("UNIDADE"), QStringLiteral("UN"), QStringLiteral("40")},
                                              {QStringLiteral("QUANTIDADE_NF"), QStringLiteral("Quantidade"), QStringLiteral("110"), q3},
                                              {QStringLiteral("TOTAL_NF"), QStringLiteral("Total"), QStringLiteral("110"), v2},
                                              {QStringLiteral("QUANTIDADE_CI"), QStringLiteral("Quantidade"), QStringLiteral("110"), q3},
                                              {QStringLiteral("TOTAL_CI"), QStringLiteral("Total"), QStringLiteral("110"), v2}});
    raiz->addWidget(dbproduto, 1);
    raiz->addWidget(new QLabel(QStringLiteral("Lista das Notas Fiscais"), this));
    dbcliente = CriarGradeConsultaCommercial(this, QStringLiteral("dbcliente"), *tbcliente,
                                             {{QStringLiteral("CLIENTE"), QStringLiteral("Código"), QStringLiteral("70")},
                                              {QStringLiteral("NOME"), QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("420")},
                                              {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), QStringLiteral("90")},
                                              {QStringLiteral("DOCUMENTO"), QStringLiteral("Doc"), QStringLiteral("40")},
                                              {QStringLiteral("NUMERO"), QStringLiteral("Número"), QStringLiteral("80")},
                                              {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), QStringLiteral("110"), q3},
                                              {QStringLiteral("TOTAL"), QStringLiteral("Total"), QStringLiteral("110"), v2}});
    raiz->addWidget(dbcliente, 1);
    // The bar has a single button here, hence the index 0.
    btnSair = BarraBotoesCommercial(this, raiz, {{"&Sair", "btnSair"}})[0];
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // The selection model exists because CriarGradeConsultaCommercial has already attached the
    // model; attaching another one later would create a new selection model and lose this
    // connection. Moving to another product reloads the documents below it.
    connect(dbproduto->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { carregarDocumentos(); });
    TeclasAjudaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
    resize(1100, 640);
}

Tfrmcons_venda_posicao_global_detalhado::~Tfrmcons_venda_posicao_global_detalhado() = default;

// Must be called before the screen is shown; carregar reads these three members and asks for
// nothing itself.
void Tfrmcons_venda_posicao_global_detalhado::definir(const QString& referencia, const QDate& inicio, const QDate& fim)
{
    referencia_ = referencia;
    inicio_ = inicio;
    fim_ = fim;
}

void Tfrmcons_venda_posicao_global_detalhado::screenShown()
{
    carregar();
    // The products get the focus once they are loaded, so the arrow keys move between them and
    // refresh the documents.
    dbproduto->setFocus();
}

void Tfrmcons_venda_posicao_global_detalhado::carregar()
{
    // While this is set, carregarDocumentos returns at once. Emptying and refilling tbproduto can
    // move the grid's current row, and each such move would otherwise query documents for a list
    // that is half rebuilt.
    ocupado_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        tr_->ensureActive();
        produtos_ = ProdutosPosicaoVenda(*tr_, EmpresaAtual, inicio_, fim_, referencia_);
    } catch (...) {
        // Both the cursor and the flag are put back before the error goes on. If ocupado_ stayed
        // true, changing the product would no longer load its documents.
        QApplication::restoreOverrideCursor();
        ocupado_ = false;
        throw;
    }
    QApplication::restoreOverrideCursor();
    tbproduto->emptyTable();
    // The rows go in with the same order as produtos_, so grid row n is produtos_[n];
    // carregarDocumentos depends on this, and sorting one without the other would show the wrong
    // documents.
    for (const LinhaProdutoPosicao& l : produtos_)
        tbproduto->appendRecord(
            {l.produto, l.descricao, l.unidade, l.quantidadeNf, l.totalNf, l.quantidadeCi, l.totalCi});
    tbproduto->first();
    // Cleared before the selection below, so that the row change it causes is no longer ignored.
    ocupado_ = false;
    if (!produtos_.isEmpty())
        dbproduto->selectRow(0);
    // Called directly because selecting row 0 raises no signal if it was already current. With no
    // products this call still clears the document list.
    carregarDocumentos();
}

void Tfrmcons_venda_posicao_global_detalhado::carregarDocumentos()
{
    if (ocupado_)
        return;
    // Emptied before the row check, so that when there is no product the documents of the previous
    // one do not remain.
    tbcliente->emptyTable();
    // No current row, -1, counts as row 0. With an empty product list that gives 0 >= 0 below, and
    // the function returns before indexing produtos_.
    const int linha = qMax(0, dbproduto->currentIndex().row());
    if (linha >= produtos_.size())
        return;
    tr_->ensureActive();
    // The whole product record is passed on, together with the same period that selected the
    // products.
    for (const LinhaDocumentoPosicao& d : DocumentosPosicaoVenda(*tr_, EmpresaAtual, inicio_, fim_, produtos_[linha]))
        tbcliente->appendRecord({d.cliente, d.nome, d.emissao, d.documento, d.numero, d.quantidade, d.total});
    // Puts the cursor back on the first document, since appending moved it along.
    tbcliente->first();
}
