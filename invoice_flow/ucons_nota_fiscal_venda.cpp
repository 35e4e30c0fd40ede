/*
 * Two windows over sales invoices: a search list on NOTA, described by a declaration handed to the
 * shared search base, and a grid with the items of one invoice. They talk to their callers through
 * globals. The search reads EmpresaPesquisaNota and StatusPesquisaNota as filters and leaves the
 * chosen row's series in SerieDocumento. The item window reads SerieDocumento and NumeroDocumento
 * when it is shown, so both must be set before that, and hands back the picked product in
 * CodigoSelecionado and TextoPesquisa.
 */
#include "invoice_flow/ucons_nota_fiscal_venda.h"
#include "platform/ui/screen.h"

#include "frames/consulta_documento.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/transaction.h"
#include "platform/ui/table_model.h"
#include "platform/ui/window_fit.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Called while the base class's arguments are still being built, so it must not depend on any
// state of the window. What can change later is read inside the two lambdas instead.
DeclaracaoConsulta Tfrmcons_nota_fiscal_venda::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta das Notas Fiscais de Venda...");
    d.tabela = QStringLiteral("NOTA");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    // One number may stand in several series.
    d.chaveLinha = QStringLiteral("SERIE");
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    // SERIE has to stay among the columns: aoEscolher looks it up by name to tell apart invoices
    // that share a number.
    d.colunas = {{QStringLiteral("SERIE"), QStringLiteral("Série"), 45, direita},
                 {QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Código"), 60, direita},
                 {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social / Nome do Cliente"), 330},
                 {QStringLiteral("CONTATO"), QStringLiteral("Contato"), 150},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total"), 100, direita, QStringLiteral(",0.00")}};
    // Must come before the messages below, which are attached by position: 0 is the number, 1 the
    // emission, 2 the customer.
    DeclararOrdensDocumento(d, QStringLiteral("Consultar pelo Número ( F2 )"),
                            QStringLiteral("Consultar pela Emissão   ( F3 )"), QStringLiteral("NOME_CLIENTE"),
                            QStringLiteral("Consultar pelo Cliente ( F4 )"));
    // One customer's invoices go by number and series upwards, as the index on
    // (EMPRESA, NOME_CLIENTE, NUMERO, SERIE) keeps them: the engine walks it for
    // every window. The newest number first would be a mixed-direction order no
    // index of the engine can give, so each window would sort all of the
    // company's invoices.

    // Newest emission first, though a typed search looks for a number.
    d.ordemPrimeiraLista = 1;
    d.ordens[0].naoEncontrado = QStringLiteral("Número da Nota Fiscal não Encontrado. Verifique...");
    d.ordens[1].naoEncontrado = QStringLiteral("Emissão da Nota Fiscal não Encontrado. Verifique...");
    d.ordens[2].naoEncontrado = QStringLiteral("Nome do Cliente não Encontrado. Verifique...");
    // Evaluated when called, not when declared. Zero or a negative value means no company was
    // asked for: with EmpresaPesquisaNota 0 and EmpresaAtual 2, company 2 is searched.
    d.empresa = [] { return EmpresaPesquisaNota > 0 ? EmpresaPesquisaNota : EmpresaAtual; };
    // The status filter is a bound value, never SQL text.
    d.condicoes = [] {
        // A blank status returns empty conditions, so invoices of every status are listed.
        // Otherwise the parameter name in the SQL and the key in valores must match. Only the
        // blank test trims; the status itself is bound as it stands.
        CondicoesConsulta c;
        if (!StatusPesquisaNota.trimmed().isEmpty()) {
            c.sql = QStringLiteral(" AND STATUS = :STATUS_PESQUISA_NOTA");
            c.valores.insert(QStringLiteral("STATUS_PESQUISA_NOTA"), StatusPesquisaNota);
        }
        return c;
    };
    return d;
}

Tfrmcons_nota_fiscal_venda::Tfrmcons_nota_fiscal_venda(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_nota_fiscal_venda"), declaracao(), parent)
{
}

// Without a current row SerieDocumento keeps its previous value. The series passes through toInt,
// so it is handed on as a plain whole number in text.
void Tfrmcons_nota_fiscal_venda::aoEscolher()
{
    auto& j = janela();
    const int linha = j.currentRow();
    if (linha >= 0)
        SerieDocumento = QString::number(j.value(linha, j.columnIndex(QStringLiteral("SERIE"))).toInt());
}

// ---- Items of one invoice ------------------------------------------------

Tfrmcons_nota_fiscal_venda_produto::Tfrmcons_nota_fiscal_venda_produto(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_nota_fiscal_venda_produto"), parent)
{
    setWindowTitle(QStringLiteral("Consulta dos Produtos da Nota Fiscal..:  "));
    // The query is built on this transaction, so the transaction has to exist first.
    trgeral_ = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    // The outer join keeps an item whose product has no row in PRODUTO; its reference is then
    // null. The parameters are bound and the query opened only in screenShown.
    qrit_nota_ = std::make_unique<db::Query>(
        *trgeral_, QStringLiteral("SELECT I.PRODUTO, P.REFERENCIA, I.DESCRICAO, I.LOTE, I.QUANTIDADE FROM IT_NOTA I "
                                  "LEFT OUTER JOIN PRODUTO P ON (P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO) "
                                  "WHERE I.EMPRESA = :EMPRESA AND I.SERIE = :SERIE AND I.NUMERO = :NUMERO "
                                  "ORDER BY I.SEQ"));
    grade = new QTableView(this);
    // The model shows this same query, which is why escolher can turn a grid row into a record
    // number.
    auto* modelo = new ui::DataTableModel(*qrit_nota_, this);
    modelo->setColumns({{QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 70},
                        {QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 100},
                        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Produto"), 380},
                        {QStringLiteral("LOTE"), QStringLiteral("Lote"), 70},
                        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90, {}, QStringLiteral(",0.000")}});
    grade->setModel(modelo);
    for (int i = 0; i < modelo->columns().size(); ++i)
        grade->setColumnWidth(i, modelo->column(i).width);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->verticalHeader()->hide();
    // Lets eventFilter see the grid's keys before the grid handles them.
    grade->installEventFilter(this);
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVoltar);
    botoes->addWidget(btnSair);
    auto* l = new QVBoxLayout(this);
    l->addWidget(grade);
    l->addLayout(botoes);
    resize(780, 420);
    // Voltar hands back the current row just as a double click does, while Sair only closes and
    // leaves CodigoSelecionado and TextoPesquisa as they were.
    connect(btnVoltar, &QPushButton::clicked, this, &Tfrmcons_nota_fiscal_venda_produto::escolher);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(grade, &QTableView::doubleClicked, this, &Tfrmcons_nota_fiscal_venda_produto::escolher);
    // Enter picks the row in this window, so it must not move the focus.
    keys().setEnterAsTab(false);
    keys().setEscapeCloses(true);
    // Qt reports the main Return and the keypad Enter as different keys, the latter with
    // KeypadModifier, so each needs its own action.
    keys().addAction({Qt::Key_Return, Qt::NoModifier, [this] { escolher(); }, false, grade});
    keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, [this] { escolher(); }, false, grade});
}

// Defined here because deleting through the unique_ptr members needs the complete types of the
// transaction and the query.
Tfrmcons_nota_fiscal_venda_produto::~Tfrmcons_nota_fiscal_venda_produto() = default;

// Loads the items of the invoice named by the globals. A handed series "3" becomes "03" and reads
// as 3; text that is no number gives series 0.
void Tfrmcons_nota_fiscal_venda_produto::screenShown()
{
    // The caller's series; the company's invoice series when none is handed.
    const int serie = SerieDocumento.trimmed().isEmpty() ? ParsisEmpresaAtual().NOTA_SERIE()
                                                         : (QStringLiteral("0") + SerieDocumento.trimmed()).toInt();
    // The query needs a live transaction, and it is closed before rebinding so that each showing
    // reads the items again.
    trgeral_->ensureActive();
    qrit_nota_->close();
    qrit_nota_->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qrit_nota_->setInt(QStringLiteral("SERIE"), serie);
    qrit_nota_->setInt(QStringLiteral("NUMERO"), NumeroDocumento);
    qrit_nota_->open();
    setWindowTitle(windowTitle() + QLatin1Char(' ') + QString::number(NumeroDocumento));
    grade->setFocus();
    // Preselects the first item so that Enter works at once; an invoice without items is left with
    // no selection.
    if (!qrit_nota_->isEmpty())
        grade->selectRow(0);
}

void Tfrmcons_nota_fiscal_venda_produto::escolher()
{
    const int linha = grade->currentIndex().isValid() ? grade->currentIndex().row() : -1;
    if (linha >= 0 && linha < qrit_nota_->recordCount()) {
        // Grid rows count from 0 and records from 1, so row 0 is record 1. The query must stand on
        // the record before its fields are read.
        qrit_nota_->setRecNo(linha + 1);
        CodigoSelecionado = qrit_nota_->field(QStringLiteral("PRODUTO")).asInt();
        TextoPesquisa = qrit_nota_->field(QStringLiteral("DESCRICAO")).asString();
    } else {
        // Code 0 with an empty text tells the caller that no item was picked, as with an empty
        // invoice.
        CodigoSelecionado = 0;
        TextoPesquisa.clear();
    }
    close();
}

bool Tfrmcons_nota_fiscal_venda_produto::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == grade && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Esc closes without going through escolher, so no product is handed back. Returning true
        // stops the key here.
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // No row can be deleted here.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
