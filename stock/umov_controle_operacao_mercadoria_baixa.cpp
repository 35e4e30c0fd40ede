/*
 * Lists control rows that still have a balance for one CNPJ/CPF and records how much of each is
 * written off. The request reaches the screen through a file-level slot filled by the hook, and
 * the count of recorded rows goes back through a second one. Rows are copied from the database
 * into a memory table, edited in the grid and gathered into one batch on saving. The work runs in
 * the transaction the request brings, or in one the screen owns when it brings none.
 */
#include "stock/umov_controle_operacao_mercadoria_baixa.h"
#include "platform/ui/screen.h"

#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "parties/campos_parte.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/udm.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The request of the screen being opened through the hook.
PedidoBaixaOperacao& pedidoBaixaPendente()
{
    // The factory registered below takes no arguments, so the request waits here between the hook
    // and the constructor. The slot holds one request at a time.
    static PedidoBaixaOperacao pedido;
    return pedido;
}
// Set to zero before the screen opens and changed only by a successful save, so leaving without
// saving gives the invoice 0.
int gravadasBaixaPendente = 0;

// The item description of a control row, by the kind of its invoice: the
// purchase invoice's item, or the sales invoice's (whose numeric series is
// kept as its digits).
QString descricaoItemControleBaixa(const QString& tipo)
{
    // ENTRADA is found by invoice number, series and supplier, and its own NUMERO then leads to
    // the items. FIRST 1 keeps the scalar subquery to one row, as a second row would make the
    // whole statement fail.
    if (tipo == operacao_mercadoria::CompraEntrada)
        return QStringLiteral("(SELECT FIRST 1 IE.DESCRICAO FROM ENTRADA E JOIN IT_ENTRADA IE ON IE.EMPRESA = E.EMPRESA "
                              "AND IE.NUMERO = E.NUMERO AND IE.SEQ = C.SEQ WHERE E.EMPRESA = C.EMPRESA AND "
                              "E.NOTA = C.NUMERO AND E.SERIE = C.SERIE AND E.FORNECEDOR = C.CLIENTE_FORNECEDOR)");
    // The series is compared as a number here, so only one to five digits are cast: "001" becomes
    // 1, while "A1" gives NULL, matches no item and leaves the description empty. The control row
    // is still listed.
    return QStringLiteral("(SELECT IT.DESCRICAO FROM IT_NOTA IT WHERE IT.EMPRESA = C.EMPRESA AND IT.SERIE = "
                          "IIF(C.SERIE SIMILAR TO '[0-9]{1,5}', CAST(C.SERIE AS INTEGER), NULL) AND "
                          "IT.NUMERO = C.NUMERO AND IT.SEQ = C.SEQ)");
}

} // namespace

// The request is taken by value and moved into pedido_, so the screen keeps its own copy after the
// hook has cleared the slot.
Tfrmmov_controle_operacao_mercadoria_baixa::Tfrmmov_controle_operacao_mercadoria_baixa(PedidoBaixaOperacao pedido,
                                                                                     QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_controle_operacao_mercadoria_baixa"), parent), pedido_(std::move(pedido))
{
    // Reached only from the invoices that write goods off.
    setChecksAccess(false);
    setWindowTitle(QStringLiteral("Baixa do Controle das Operações das Mercadorias..."));
    // This global title is overwritten here; the hook keeps the caller's title and puts it back
    // afterwards.
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    // When the request brings a transaction, propria_ stays null. The destructor and the error
    // handling test for that null, so they never roll back work that belongs to the caller.
    if (!pedido_.transacao) {
        propria_ = std::make_unique<db::Transaction>(
            dm->Interbase, db::readCommittedNoWait());
        propria_->start();
    }

    // Each row carries the key of its control record beside what is shown. LAST_SALDO keeps the
    // balance as read from the database, and SALDO is derived from it.
    tbtemp = std::make_unique<db::MemoryTable>();
    tbtemp->addField(QStringLiteral("TIPO_NOTA_FISCAL"), db::FieldType::VarChar, 15);
    tbtemp->addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("SERIE"), db::FieldType::VarChar, 5);
    tbtemp->addField(QStringLiteral("CLIENTE_FORNECEDOR"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("SEQ"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("NATUREZA_OPERACAO"), db::FieldType::VarChar, 10);
    tbtemp->addField(QStringLiteral("CODIGO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_MERCADORIA"), db::FieldType::VarChar, 120);
    tbtemp->addField(QStringLiteral("QUANTIDADE"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("SALDO"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("QUANTIDADE_BAIXADA"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("LAST_SALDO"), db::FieldType::Double);
    tbtemp->open();
    // The balance the typed quantity leaves, shown as the row is left.
    tbtemp->beforePost = [](db::RecordSet& d) {
        // Subtracting from LAST_SALDO, not from SALDO, keeps a row posted twice from being
        // deducted twice: with 10.5 read, typing 4.25 shows 6.25, and changing it to 3 shows 7.5.
        // A quantity above the balance gives a negative SALDO, which is questioned only on saving.
        const db::Field q = d.field(QStringLiteral("QUANTIDADE_BAIXADA"));
        d.field(QStringLiteral("SALDO"))
            .setDouble(os::roundHalfAway(d.field(QStringLiteral("LAST_SALDO")).asDouble() - q.asDouble(), 3));
    };

    auto* raiz = new QVBoxLayout(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto* modelo = new ui::DataTableModel(*tbtemp, DBGrid1);
    const auto numero = [](const char* campo, const char* titulo, int largura, bool leitura) {
        ui::ColumnSpec c;
        c.field = QString::fromLatin1(campo);
        c.caption = QString::fromUtf8(titulo);
        c.width = largura;
        c.displayFormat = QStringLiteral(",0.000");
        c.editFormat = QStringLiteral("0.000");
        c.readOnly = leitura;
        return c;
    };
    ui::ColumnSpec nota{QStringLiteral("NUMERO"), QStringLiteral("Nota Fiscal"), 80};
    nota.readOnly = true;
    ui::ColumnSpec cfop{QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("C.F.O.P."), 70, Qt::AlignRight | Qt::AlignVCenter};
    cfop.readOnly = true;
    ui::ColumnSpec codigo{QStringLiteral("CODIGO"), QStringLiteral("Código"), 70};
    codigo.readOnly = true;
    ui::ColumnSpec descricao{QStringLiteral("DESCRICAO_MERCADORIA"), QStringLiteral("Descrição da Mercadoria"), 470};
    descricao.readOnly = true;
    const QList<ui::ColumnSpec> colunas{nota, cfop, codigo, descricao, numero("QUANTIDADE", "Quantidade", 100, true),
                                        numero("SALDO", "Saldo", 100, true),
                                        numero("QUANTIDADE_BAIXADA", "Qtde Baixa", 100, false)};
    // The editable column must stay last in the list, because its index is taken as the size less
    // one, here 7 - 1 = 6.
    colunaQuantidade_ = static_cast<int>(colunas.size()) - 1;
    modelo->setColumns(colunas);
    modelo->setEditable(true);
    DBGrid1->setModel(modelo);
    modelo->setupView(DBGrid1);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::DoubleClicked);
    if (auto* delegado = qobject_cast<ui::DataItemDelegate*>(DBGrid1->itemDelegate()))
        delegado->setDecimalComma(QStringLiteral("QUANTIDADE_BAIXADA"));
    // Typing always lands in "Qtde Baixa".
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                // The move is queued so that the current cell is not changed from inside its own
                // change signal. It lands on colunaQuantidade_, so the signal it raises fails this
                // test and the chain stops.
                if (atual.isValid() && atual.column() != colunaQuantidade_)
                    QTimer::singleShot(0, this, [this] { irParaQuantidade(); });
            });
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);
    // Enter confirms the quantity and goes to the next row's; at the end of
    // the list, on to "Gravar".
    AoEnterNaGrade(this, DBGrid1, [this] {
        // Grid rows count from 0, so with three records the last row gives 2 + 1 >= 3 and the
        // focus goes to the button. With no current cell the row is -1, and Enter goes to row 0 if
        // there is one.
        const int linha = DBGrid1->currentIndex().row();
        if (linha + 1 >= tbtemp->recordCount())
            btnGravar->setFocus();
        else
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(linha + 1, colunaQuantidade_));
    });

    auto* barra = new QHBoxLayout;
    barra->addStretch(1);
    const auto botao = [this, barra](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumWidth(100);
        barra->addWidget(b);
        return b;
    };
    btnGravar = botao(QStringLiteral("&Gravar"), "btnGravar");
    btnlimpar = botao(QStringLiteral("&Limpar"), "btnlimpar");
    btnSair = botao(QStringLiteral("&Sair"), "btnSair");
    raiz->addLayout(barra);

    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    TeclasAjudaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
    resize(1100, 480);
}

// An owned transaction still active when the screen goes, as after leaving without saving, is
// rolled back. A borrowed one is left for its caller to end.
Tfrmmov_controle_operacao_mercadoria_baixa::~Tfrmmov_controle_operacao_mercadoria_baixa()
{
    if (propria_ && propria_->isActive())
        propria_->rollback();
}

// The list is loaded on showing, not in the constructor. When it comes out empty the close is
// queued with a zero timer, so it runs from the event loop after this call has returned, and the
// count stays at 0.
void Tfrmmov_controle_operacao_mercadoria_baixa::screenShown()
{
    // Nothing to write off: the screen goes without a word.
    if (!btnlimparClick())
        QTimer::singleShot(0, this, &QWidget::close);
}

bool Tfrmmov_controle_operacao_mercadoria_baixa::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Returning true swallows Ctrl+Delete before the grid receives it; other keys go on to the
        // base class.
        if (tecla->key() == Qt::Key_Delete && tecla->modifiers() & Qt::ControlModifier)
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}

// Keeps the current row and changes only the column, using row 0 when no cell is current. As it
// can run from a queued timer, the list may have been emptied in the meantime, hence the test on
// recordCount.
void Tfrmmov_controle_operacao_mercadoria_baixa::irParaQuantidade()
{
    const QModelIndex atual = DBGrid1->currentIndex();
    const int linha = atual.isValid() ? atual.row() : 0;
    if (tbtemp->recordCount() > 0)
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(linha, colunaQuantidade_));
}

// Picks the borrowed transaction or the owned one; the constructor ensures that one of them
// exists. ensureActive matters after a failed save has rolled the owned one back, since the user
// can still refill the list or save again.
db::Transaction& Tfrmmov_controle_operacao_mercadoria_baixa::transacao()
{
    db::Transaction& tr = pedido_.transacao ? *pedido_.transacao : *propria_;
    tr.ensureActive();
    return tr;
}

// Appends the rows of one invoice kind without clearing the table, so two calls in a row join two
// kinds in one list.
void Tfrmmov_controle_operacao_mercadoria_baixa::preencherTipo(const QString& tipo)
{
    const QString descricao = descricaoItemControleBaixa(tipo);
    // The description is spliced in as SQL text because a column expression cannot be a bound
    // parameter; it comes from the fixed strings above, while the values are bound. In the ORDER
    // BY, 10 is the position of DESCRICAO in the select list. Rows already written off in full
    // drop out through SALDO > 0.
    db::Query q(transacao(), QStringLiteral("SELECT C.TIPO_NOTA_FISCAL, C.NUMERO, C.SERIE, C.CLIENTE_FORNECEDOR, C.SEQ, "
                                            "C.NATUREZA_OPERACAO, C.PRODUTO, C.QUANTIDADE, C.SALDO, %1 AS DESCRICAO "
                                            "FROM CONTROLE_OPERACAO_MERCADORIA C WHERE C.EMPRESA = :EMPRESA AND "
                                            "C.CNPJ_CPF = :CNPJ AND C.TIPO_NOTA_FISCAL = :TIPO AND C.SALDO > 0 "
                                            "ORDER BY C.NUMERO, 10")
                                 .arg(descricao));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("CNPJ", pedido_.cnpjCpf);
    q.setString("TIPO", tipo);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        tbtemp->append();
        const auto copiar = [&](const char* destino, const char* origem) {
            tbtemp->field(QString::fromLatin1(destino)).setValue(q.field(QString::fromLatin1(origem)).value());
        };
        copiar("TIPO_NOTA_FISCAL", "TIPO_NOTA_FISCAL");
        copiar("NUMERO", "NUMERO");
        copiar("SERIE", "SERIE");
        copiar("CLIENTE_FORNECEDOR", "CLIENTE_FORNECEDOR");
        copiar("SEQ", "SEQ");
        copiar("NATUREZA_OPERACAO", "NATUREZA_OPERACAO");
        copiar("CODIGO", "PRODUTO");
        copiar("DESCRICAO_MERCADORIA", "DESCRICAO");
        copiar("QUANTIDADE", "QUANTIDADE");
        // The database balance goes to LAST_SALDO; the post below works out the SALDO that is
        // shown.
        copiar("LAST_SALDO", "SALDO");
        tbtemp->post();
    }
}

bool Tfrmmov_controle_operacao_mercadoria_baixa::btnlimparClick()
{
    // An open edit is cancelled, not posted, because its row is about to be discarded.
    if (tbtemp->isEditing())
        tbtemp->cancel();
    tbtemp->emptyTable();
    // A purchase is set against goods that left on sales, and a sale against goods that came in
    // under either entry kind. Any other modo lists nothing, and screenShown then closes the
    // screen.
    if (pedido_.modo == QLatin1String("Compra")) {
        preencherTipo(operacao_mercadoria::VendaSaida);
    } else if (pedido_.modo == QLatin1String("Venda")) {
        preencherTipo(operacao_mercadoria::CompraEntrada);
        preencherTipo(operacao_mercadoria::VendaEntrada);
    }
    if (tbtemp->isEmpty())
        return false;
    tbtemp->first();
    DBGrid1->setFocus();
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, colunaQuantidade_));
    return true;
}

// Gathers the positive quantities, asks once about an excess and hands the whole batch over in one
// call. When the user declines or the write fails, it returns false without closing, so the typed
// quantities can be corrected.
bool Tfrmmov_controle_operacao_mercadoria_baixa::btnGravarClick()
{
    // A quantity still being typed goes into its row first.
    if (QWidget* foco = QApplication::focusWidget(); foco && (foco == DBGrid1 || DBGrid1->isAncestorOf(foco)))
        btnGravar->setFocus();
    // The focus change hands the editor's text to the row; posting it then runs beforePost, so
    // SALDO agrees with the quantity before the rows are read.
    if (tbtemp->isEditing())
        tbtemp->post();
    QVector<BaixaOperacao> baixas;
    // Record numbers start at 1, so -1 means that no row is above its balance, and linhaAcima - 1
    // is the matching grid row.
    int linhaAcima = -1;
    for (int r = 1; r <= tbtemp->recordCount(); ++r) {
        tbtemp->setRecNo(r);
        const db::Field q = tbtemp->field(QStringLiteral("QUANTIDADE_BAIXADA"));
        if (q.isNull() || q.asDouble() <= 0)
            continue;
        // Only the first row in excess is kept, so the question names one invoice even if several
        // exceed. The 1e-9 absorbs binary rounding: a balance held as 0.19999999999999998 still
        // accepts 0.2, while 0.201 counts as above it.
        if (linhaAcima < 0 && q.asDouble() > tbtemp->field(QStringLiteral("LAST_SALDO")).asDouble() + 1e-9)
            linhaAcima = r;
        // EmpresaAtual can complete the key because preencherTipo lists rows of that company
        // alone.
        baixas.push_back({{EmpresaAtual, tbtemp->field(QStringLiteral("TIPO_NOTA_FISCAL")).asString(),
                           tbtemp->field(QStringLiteral("NUMERO")).asInt(), tbtemp->field(QStringLiteral("SERIE")).asString(),
                           tbtemp->field(QStringLiteral("CLIENTE_FORNECEDOR")).asInt()},
                          tbtemp->field(QStringLiteral("SEQ")).asInt(),
                          q.asDouble()});
    }
    // This is a question, not a limit: a yes writes the excess, and a no puts the cursor on the
    // quantity concerned.
    if (linhaAcima > 0) {
        tbtemp->setRecNo(linhaAcima);
        const int nota = tbtemp->field(QStringLiteral("NUMERO")).asInt();
        if (!Confirmar(QStringLiteral("A quantidade a baixar é maior que o saldo da Nota Fiscal %1. Confirma a baixa?")
                           .arg(nota))) {
            DBGrid1->setFocus();
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(linhaAcima - 1, colunaQuantidade_));
            return false;
        }
    }
    const QDate hoje = HojeEstacao();
    const QString registro = QStringLiteral("Controle das Operações das Mercadorias");
    int gravadas = 0;
    try {
        // Both branches below run this same step. The count is assigned, not added up, so a
        // repeated attempt replaces the figure of the one before.
        const auto passo = [&](db::Transaction& tr) {
            gravadas = GravarBaixasOperacao(tr, baixas, pedido_.numero, pedido_.serie, hoje);
        };
        if (pedido_.transacao) {
            db::Transaction& tr = transacao();
            repeticao::repetirNaTransacao(tr, QStringLiteral("BAIXA_OPERACAO_MERCADORIA"), registro, [&] { passo(tr); });
        } else {
            db::Transaction& tr = transacao();
            repeticao::repetirComCommit(tr, registro, [&] { passo(tr); });
        }
    } catch (const ErroRegistroEmUso& e) {
        MensagemAtencao(e.mensagem());
        return false;
    } catch (const ErroOperacaoMercadoria& e) {
        // Drops whatever part of the batch was already written in the owned transaction.
        if (propria_ && propria_->isActive())
            propria_->rollback();
        MensagemAtencao(e.mensagem);
        return false;
    } catch (const std::exception& e) {
        if (propria_ && propria_->isActive())
            propria_->rollback();
        TraduzirErroBanco(e);
        return false;
    }
    // Both counts are set only after the write has succeeded. The file-level one outlives the
    // screen and is what the hook returns.
    gravadas_ = gravadas;
    gravadasBaixaPendente = gravadas;
    close();
    return true;
}

// Registers the factory and installs the hook; the two depend on each other, since the hook opens
// the screen by the class name registered here.
void RegistrarBaixaOperacaoMercadoria()
{
    RegistrarFormulario(QStringLiteral("Tfrmmov_controle_operacao_mercadoria_baixa"),
                        [] { return new Tfrmmov_controle_operacao_mercadoria_baixa(pedidoBaixaPendente()); });
    GanchoBaixaOperacaoMercadoria = [](const PedidoBaixaOperacao& pedido) {
        // The slot must be filled before AbrirFormulario, because the factory copies the request
        // from it.
        pedidoBaixaPendente() = pedido;
        gravadasBaixaPendente = 0;
        const QString titulo = TituloTelaAtiva;
        AbrirFormulario(QStringLiteral("Tfrmmov_controle_operacao_mercadoria_baixa"), nullptr, true);
        TituloTelaAtiva = titulo;
        // Emptied so that the slot does not go on pointing to the caller's transaction. The count
        // is read straight after, which relies on AbrirFormulario returning only once the screen
        // has closed.
        pedidoBaixaPendente() = {};
        return gravadasBaixaPendente;
    };
}
