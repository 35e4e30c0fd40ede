/*
 * Builds a list of issued invoices in memory, lets the user leave some out, and hands the rest to
 * a derived screen. A number typed or picked in the lookup is checked in the database by LerNota;
 * filtering reads the whole range and copies it to tbnotas, the table behind the grid's model.
 * Deleting a line changes only that table, and NotasListadas turns what remains back into structs.
 * The lookup takes its inputs and returns its choice through globals, and the global
 * SerieDocumento decides the series of both database reads.
 */
#include "invoice_flow/selecao_notas_expedicao.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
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

// The lookup form is opened by its class name, so its inputs go in through globals that must be
// set before it opens. The result is read right after the call, which relies on the form being
// modal.
int EscolherNotaExpedicao(const QString& tituloTela)
{
    IndicePesquisaNome = QStringLiteral("IDXEMISSAO_NOTA_FISCAL");
    ModoPesquisa = QStringLiteral("s");
    TextoPesquisa.clear();
    // Zeroed first, so that leaving the lookup without a choice returns 0 and not the number of an
    // earlier one.
    CodigoSelecionado = 0;
    AbrirFormulario(QStringLiteral("Tfrmcons_nota_fiscal_venda"), nullptr, true);
    TituloTelaAtiva = tituloTela;
    // Cleared so that this index name does not stay behind for the next lookup.
    IndicePesquisaNome.clear();
    return CodigoSelecionado;
}

// The order counts here: the company's parameters are opened before the series is read, tbnotas
// has its fields and is open before the model wraps it, and the widgets exist before the signals
// and keys refer to them.
TfrmSelecaoNotasExpedicao::TfrmSelecaoNotasExpedicao(const QString& nomeFormulario, const QString& titulo,
                                                     const QString& textoExclusao, QWidget* pai)
    : ui::Screen(nomeFormulario, pai), textoExclusao_(textoExclusao)
{
    setWindowTitle(titulo);
    TituloTelaAtiva = titulo;
    AbrirParametrosEmpresa();
    // Replaces whatever series another screen left in the global.
    SerieDocumento = QString::number(ParsisEmpresaAtual().NOTA_SERIE());

    tbnotas = std::make_unique<db::MemoryTable>();
    using T = db::FieldType;
    // btnFiltrarClick appends its values by position, in exactly this order, while NotasListadas
    // finds them by name. A new field needs a change in all three places.
    tbnotas->addField(QStringLiteral("serie"), T::Integer);
    tbnotas->addField(QStringLiteral("numero"), T::Integer);
    tbnotas->addField(QStringLiteral("numero_pedido"), T::Integer);
    tbnotas->addField(QStringLiteral("cliente"), T::Integer);
    tbnotas->addField(QStringLiteral("nome_cliente"), T::VarChar, 50);
    tbnotas->addField(QStringLiteral("cep_cliente"), T::VarChar, 10);
    tbnotas->addField(QStringLiteral("cidade_cliente"), T::VarChar, 50);
    tbnotas->addField(QStringLiteral("estado_cliente"), T::VarChar, 2);
    tbnotas->addField(QStringLiteral("nome_transportadora"), T::VarChar, 50);
    tbnotas->addField(QStringLiteral("volume"), T::Double);
    tbnotas->addField(QStringLiteral("endereco_cliente"), T::VarChar, 150);
    tbnotas->addField(QStringLiteral("volume_inicial"), T::Double);
    tbnotas->addField(QStringLiteral("volume_final"), T::Double);
    tbnotas->open();

    auto* raiz = new QVBoxLayout(this);
    auto* faixa = new QGridLayout;
    // Nine digits at most, so the largest number, 999999999, still fits an int.
    const auto campoNumero = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setAlignment(Qt::AlignRight);
        e->setMaxLength(9);
        e->setMaximumWidth(90);
        return e;
    };
    // Filled by code only; without a focus policy, Tab skips it.
    const auto campoNome = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // Without focus of its own, a click leaves the cursor in the number field, so editingFinished
    // does not fire just before the lookup opens.
    const auto botao = [this](const char* nome) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    edtnumero_inicial = campoNumero("edtnumero_inicial");
    edtnumero_final = campoNumero("edtnumero_final");
    btnnota_inicial = botao("btnnota_inicial");
    btnnota_final = botao("btnnota_final");
    edtnome_cliente_inicial = campoNome("edtnome_cliente_inicial");
    edtnome_cliente_final = campoNome("edtnome_cliente_final");
    faixa->addWidget(new QLabel(QStringLiteral("N.F. Inicial"), this), 0, 0);
    faixa->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Cliente"), this), 0, 2);
    faixa->addWidget(edtnumero_inicial, 1, 0);
    faixa->addWidget(btnnota_inicial, 1, 1);
    faixa->addWidget(edtnome_cliente_inicial, 1, 2);
    faixa->addWidget(new QLabel(QStringLiteral("N.F. Final"), this), 2, 0);
    faixa->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Cliente"), this), 2, 2);
    faixa->addWidget(edtnumero_final, 3, 0);
    faixa->addWidget(btnnota_final, 3, 1);
    faixa->addWidget(edtnome_cliente_final, 3, 2);
    btnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    faixa->addWidget(btnFiltrar, 3, 3);
    faixa->setColumnStretch(2, 1);
    raiz->addLayout(faixa);

    dbgrid = new QTableView(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrid->verticalHeader()->hide();
    modelo = new ui::DataTableModel(*tbnotas, this);
    raiz->addWidget(dbgrid, 1);

    linhaOpcoes_ = new QHBoxLayout;
    raiz->addLayout(linhaOpcoes_);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (auto* b : {btnImprimir, btnLimpar, btnSair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    // Qt emits editingFinished on Enter and when the field loses the focus, so the name is read
    // again each time the user leaves the number.
    connect(edtnumero_inicial, &QLineEdit::editingFinished, this,
            [this] { LerNota(edtnumero_inicial, edtnome_cliente_inicial); });
    connect(edtnumero_final, &QLineEdit::editingFinished, this,
            [this] { LerNota(edtnumero_final, edtnome_cliente_final); });
    connect(btnnota_inicial, &QToolButton::clicked, this,
            [this] { PesquisarNota(edtnumero_inicial, edtnome_cliente_inicial); });
    connect(btnnota_final, &QToolButton::clicked, this,
            [this] { PesquisarNota(edtnumero_final, edtnome_cliente_final); });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    // btnLimparClick is virtual, so the click runs a derived screen's own version when there is
    // one.
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);

    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // F4 is bound twice; the widget given last tells which number field the lookup fills.
    keys().addAction({Qt::Key_F4, Qt::NoModifier,
                      [this] { PesquisarNota(edtnumero_inicial, edtnome_cliente_inicial); }, false, edtnumero_inicial});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { PesquisarNota(edtnumero_final, edtnome_cliente_final); },
                      false, edtnumero_final});
    keys().addAction({Qt::Key_Delete, Qt::NoModifier, [this] { ExcluirLinha(); }, false, dbgrid});
    // An empty action takes Ctrl+Delete in the grid, so that combination removes nothing.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbgrid});
    // Enter in the grid moves to the next column.
    const auto proximaColuna = [this] {
        const QModelIndex atual = dbgrid->currentIndex();
        if (!atual.isValid())
            return;
        // Hidden columns are skipped: from column 4, with 5 hidden, the cursor goes to 6. On the
        // last visible column it stays where it is.
        for (int c = atual.column() + 1; c < modelo->columnCount(); ++c)
            if (!dbgrid->isColumnHidden(c)) {
                dbgrid->setCurrentIndex(modelo->index(atual.row(), c));
                return;
            }
    };
    // Qt reports the main Enter and the keypad one as different keys, the second with its own
    // modifier, so both are bound.
    keys().addAction({Qt::Key_Return, Qt::NoModifier, proximaColuna, false, dbgrid});
    keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, proximaColuna, false, dbgrid});
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
    resize(760, 520);
}

TfrmSelecaoNotasExpedicao::~TfrmSelecaoNotasExpedicao() = default;

void TfrmSelecaoNotasExpedicao::screenShown()
{
    aoMostrar();
}

// Worked out from the global on every call and not kept, so an invoice picked in another series
// changes the series for both number fields and for the filter at once.
int TfrmSelecaoNotasExpedicao::SerieTrabalho() const
{
    return SerieTrabalhoExpedicao(SerieDocumento);
}

void TfrmSelecaoNotasExpedicao::LerNota(QLineEdit* numero, QLineEdit* nome)
{
    // The leading "0" makes an empty field read as 0, and "125" becomes "0125", still 125. Text
    // that is not a number also gives 0.
    const int n = (QStringLiteral("0") + numero->text().trimmed()).toInt();
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    const std::optional<QString> cliente = NomeClienteNotaExpedicao(tr, EmpresaAtual, SerieTrabalho(), n);
    tr.commit();
    // No such invoice in this company and series: the number is cleared too, so a wrong one does
    // not remain for the filter.
    if (!cliente) {
        numero->clear();
        nome->clear();
        return;
    }
    nome->setText(*cliente);
}

void TfrmSelecaoNotasExpedicao::PesquisarNota(QLineEdit* numero, QLineEdit* nome)
{
    const int escolhido = EscolherNotaExpedicao(windowTitle());
    // Nothing was chosen, so the field keeps what it had.
    if (escolhido == 0)
        return;
    // Setting the text from code does not emit editingFinished, hence the explicit LerNota that
    // follows.
    numero->setText(QString::number(escolhido));
    LerNota(numero, nome);
}

void TfrmSelecaoNotasExpedicao::btnFiltrarClick()
{
    TituloTelaAtiva = windowTitle();
    // Read as in LerNota, so an empty or invalid number arrives as 0 and is refused. Both checks
    // return before the table is touched, and the previous list stays on screen.
    const int inicial = (QStringLiteral("0") + edtnumero_inicial->text().trimmed()).toInt();
    if (inicial <= 0) {
        MensagemAtencao(QStringLiteral("Número Inicial da Nota Fiscal não Informado ou Inexistente. Verifique..."));
        edtnumero_inicial->setFocus();
        return;
    }
    const int final = (QStringLiteral("0") + edtnumero_final->text().trimmed()).toInt();
    if (final <= 0) {
        MensagemAtencao(QStringLiteral("Número Final da Nota Fiscal não Informado ou Inexistente. Verifique..."));
        edtnumero_final->setFocus();
        return;
    }
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    // The rows are all read and the transaction is closed before the list changes, so none stays
    // open while the user works on the grid.
    const QList<NotaExpedicao> notas = LerNotasExpedicao(tr, EmpresaAtual, SerieTrabalho(), inicial, final);
    tr.commit();
    tbnotas->emptyTable();
    // The values follow the order of the fields declared in the constructor. Name and address are
    // cut to the 50 and 150 characters their fields hold.
    for (const NotaExpedicao& n : notas)
        tbnotas->appendRecord({n.serie, n.numero, n.numeroPedido, n.cliente, n.nomeCliente.left(50), n.cepCliente,
                               n.cidadeCliente, n.estadoCliente, n.nomeTransportadora, n.volume,
                               n.enderecoCliente.left(150), n.volumeInicial, n.volumeFinal});
    tbnotas->first();
    dbgrid->setFocus();
    // With an empty result there is no cell to select, so the grid only takes the focus.
    if (!tbnotas->isEmpty())
        dbgrid->setCurrentIndex(modelo->index(0, 0));
}

void TfrmSelecaoNotasExpedicao::btnLimparClick()
{
    tbnotas->emptyTable();
    for (QLineEdit* e : {edtnumero_inicial, edtnumero_final, edtnome_cliente_inicial, edtnome_cliente_final})
        e->clear();
    edtnumero_inicial->setFocus();
}

// Only the list in memory loses the line; the invoice in the database is not touched, and
// filtering again brings it back.
void TfrmSelecaoNotasExpedicao::ExcluirLinha()
{
    if (tbnotas->isEmpty())
        return;
    // With no current cell the first line is taken. The row is fixed before the question is asked.
    const int linha = dbgrid->currentIndex().isValid() ? dbgrid->currentIndex().row() : 0;
    if (!Confirmar(textoExclusao_))
        return;
    // Grid rows count from 0 and records from 1: row 2 is record 3.
    tbnotas->setRecNo(linha + 1);
    tbnotas->remove();
}

// Reads each row by its index, so the table's current record does not move. Names and addresses
// come back as cut when the list was filled.
QList<NotaExpedicao> TfrmSelecaoNotasExpedicao::NotasListadas() const
{
    QList<NotaExpedicao> notas;
    // Columns are found by name, so this side does not depend on the order in which the fields
    // were declared.
    const auto coluna = [this](const char* nome) { return tbnotas->fieldIndex(QLatin1String(nome)); };
    for (int i = 0; i < tbnotas->recordCount(); ++i) {
        const auto valor = [&](const char* nome) { return tbnotas->fieldAt(i, coluna(nome)); };
        NotaExpedicao n;
        n.serie = valor("serie").asInt();
        n.numero = valor("numero").asInt();
        n.numeroPedido = valor("numero_pedido").asInt();
        n.cliente = valor("cliente").asInt();
        n.nomeCliente = valor("nome_cliente").asString();
        n.cepCliente = valor("cep_cliente").asString();
        n.cidadeCliente = valor("cidade_cliente").asString();
        n.estadoCliente = valor("estado_cliente").asString();
        n.nomeTransportadora = valor("nome_transportadora").asString();
        n.volume = valor("volume").asDouble();
        n.enderecoCliente = valor("endereco_cliente").asString();
        n.volumeInicial = valor("volume_inicial").asDouble();
        n.volumeFinal = valor("volume_final").asDouble();
        notas << n;
    }
    return notas;
}
