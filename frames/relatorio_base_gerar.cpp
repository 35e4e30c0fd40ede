/*
 * Gives a report form a generate step: the filters fill an in-memory table, a grid shows it, and
 * printing reads that same table. Gerar replaces tbtemp, lets gerarTabela fill it, then hands it
 * to the print source and to a new grid model. Because the model and the print source both refer
 * to tbtemp, whoever replaces the table must drop the model first and reconnect both afterwards.
 * concluirGerar places the grid and the button, and takes the place of a direct concluirMontagem
 * call.
 */
#include "frames/relatorio_base_gerar.h"

#include "frames/relatorio_filtros.h"
#include "services/mensagens.h"
#include "platform/ui/key_filter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TRelatorioGerarBase::TRelatorioGerarBase(const QString& nomeFormulario, const QString& titulo, QWidget* pai)
    : TRelatorioBase(nomeFormulario, titulo, pai)
{
    btngerar = new QPushButton(QStringLiteral("&Gerar"), this);
    btngerar->setObjectName(QStringLiteral("btngerar"));
    btngerar->setAutoDefault(false);
    // "&Gerar", its mnemonic and F10 leave the filter being typed in first,
    // as "&Imprimir" does: a code its rule refuses generates nothing.
    connect(btngerar, &QPushButton::clicked, this, [this] { executarPeloBotao(btngerar, [this] { Gerar(); }); });

    dbgrid = new QTableView(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrid->setTabKeyNavigation(false);
    dbgrid->verticalHeader()->hide();
    dbgrid->setMinimumHeight(200);

    ui::KeyFilter* k = teclas();
    // The existing F10 action is removed first, so that the key is left with one meaning;
    // definirF10Imprime swaps it the same way.
    k->removeActions(Qt::Key_F10);
    k->addAction(
        {Qt::Key_F10, Qt::NoModifier, [this] { executarPeloBotao(btngerar, [this] { Gerar(); }); }, true, nullptr});
    // Rows are never deleted, and Enter stays in the grid.
    k->addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbgrid});
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        k->addAction({tecla, Qt::NoModifier, [] {}, false, dbgrid});
    k->addAction({Qt::Key_Up, Qt::NoModifier,
                  [this] {
                      const QModelIndex atual = dbgrid->currentIndex();
                      // An empty grid has an invalid current index, whose row is -1, so it takes
                      // the same way out as row 0: focus goes to a filter. From row 3 the key just
                      // moves to row 2.
                      if (atual.row() > 0) {
                          dbgrid->setCurrentIndex(dbgrid->model()->index(atual.row() - 1, qMax(0, atual.column())));
                          return;
                      }
                      if (QWidget* campo = campoAoSubir_ ? campoAoSubir_ : primeiroFiltro())
                          campo->setFocus();
                  },
                  false, dbgrid});

    // tbtemp is recreated by every "&Gerar": the grid follows it.
    tbtemp = std::make_unique<db::MemoryTable>();
    mostrarTabela();
    adicionarPadrao([this] {
        dbgrid->setModel(nullptr);
        delete modelo_;
        modelo_ = nullptr;
        tbtemp = std::make_unique<db::MemoryTable>();
        tituloGerado_.clear();
        usarFonteImpressao(tbtemp.get());
        mostrarTabela();
    });
    imprimirDeTbtemp(true);
    definirTextoNoDestino(false);
}

void TRelatorioGerarBase::definirF10Imprime()
{
    ui::KeyFilter* k = teclas();
    k->removeActions(Qt::Key_F10);
    k->addAction({Qt::Key_F10, Qt::NoModifier, [this] { executarPeloBotao(btnImprimir, [this] { Imprimir(); }); },
                  true, nullptr});
}

void TRelatorioGerarBase::definirColunasGrade(const QList<ui::ColumnSpec>& colunas)
{
    colunas_ = colunas;
    // Without a model the columns are only stored; mostrarTabela applies them to each model it
    // builds.
    if (modelo_) {
        modelo_->setColumns(colunas_);
        modelo_->setupView(dbgrid);
    }
}

void TRelatorioGerarBase::mostrarTabela()
{
    auto* anterior = modelo_;
    modelo_ = new ui::DataTableModel(*tbtemp, this);
    modelo_->setEditable(false);
    modelo_->setColumns(colunas_);
    modelo_->setupView(dbgrid);
    // The old model goes only after setupView has given the view its replacement.
    delete anterior;
    aposMostrarTabela();
}

void TRelatorioGerarBase::concluirGerar()
{
    auto* principal = static_cast<QVBoxLayout*>(layout());
    // Added before concluirMontagem so that the grid sits above whatever that call appends;
    // stretch 1 gives it the spare height.
    principal->addWidget(dbgrid, 1);
    concluirMontagem();
    // The button row must be the last item of the main layout. If that item is not a horizontal
    // layout, the cast yields null and the button is not inserted.
    if (auto* botoes = qobject_cast<QHBoxLayout*>(principal->itemAt(principal->count() - 1)->layout()))
        botoes->insertWidget(1, btngerar);
    // Tab runs as the screen reads: the filters, the grid, then the buttons
    // left to right.
    setTabOrder(dbgrid, btngerar);
    setTabOrder(btngerar, btnImprimir);
    setTabOrder(btnImprimir, btnlimpar);
    setTabOrder(btnlimpar, btnSair);
}

void TRelatorioGerarBase::abrirConsulta()
{
    const SqlRelatorio sql = ConsultaAtual();
    trgeral->ensureActive();
    sql.aplicar(*query1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack, so the one set above needs exactly one restore; the destructor does
    // it even when open() throws.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } restaurar;
    query1->open();
}

void TRelatorioGerarBase::Gerar()
{
    // Runs before anything is discarded: if it throws, the previous rows and title stay as they
    // were.
    validarCampos();
    // The grid lets go of the old table before it goes; a failed run leaves
    // the grid empty rather than showing rows of other filters.
    dbgrid->setModel(nullptr);
    delete modelo_;
    modelo_ = nullptr;
    tbtemp = std::make_unique<db::MemoryTable>();
    tituloGerado_.clear();
    // Armed while tela is set. If a later step throws, the destructor swaps the partly filled
    // table for a new one and reconnects printing and the grid to it.
    struct Mostrar {
        TRelatorioGerarBase* tela;
        ~Mostrar()
        {
            if (!tela)
                return;
            tela->tbtemp = std::make_unique<db::MemoryTable>();
            tela->usarFonteImpressao(tela->tbtemp.get());
            tela->mostrarTabela();
        }
    } mostrar{this};
    {
        // The inner block destroys progresso before the title and grid are handled, also on
        // failure.
        EscopoProgresso progresso(QStringLiteral("Filtrando os Dados. Aguarde..."));
        trgeral->ensureActive();
        gerarTabela(progresso);
    }
    tituloGerado_ = montarTitulo();
    TituloRelatorio = tituloGerado_;
    if (tbtemp->isActive())
        tbtemp->first();
    usarFonteImpressao(tbtemp.get());
    mostrarTabela();
    // Success disarms the guard, which would otherwise replace the rows just shown.
    mostrar.tela = nullptr;
    if (modelo_->rowCount() > 0)
        dbgrid->selectRow(0);
    dbgrid->setFocus();
}

bool TRelatorioGerarBase::prepararParaImprimir()
{
    // An inactive table counts as no data, and recordCount is then not called.
    if (!tbtemp->isActive() || tbtemp->recordCount() == 0) {
        avisarSemDados();
        return false;
    }
    // The title saved by Gerar is reused, not rebuilt, so filters edited since then do not change
    // the heading of rows already generated.
    TituloRelatorio = tituloGerado_;
    usarFonteImpressao(tbtemp.get());
    return true;
}
