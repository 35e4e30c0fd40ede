/*
 * Connects an editable table view to the dataset behind it, so that keystrokes and focus moves end
 * as rows posted or removed on the screen's transaction. The view settles the open editor and the
 * column's rule first. The dataset's write and delete overrides then run the plain statement, the
 * statement after a hook inside one savepoint, or a writer that replaces it. Callbacks wired in
 * the constructor run the screen's hooks after the row is stored or removed and then commit.
 * Several boolean flags mark moves the grid makes itself, because those moves re-enter the same
 * event handlers. The free functions at the end save the parent row and check typed numbers.
 */
#include "frames/grade_detalhe.h"
#include "services/numeracao.h"

#include "frames/ponto_salvamento.h"
#include "services/mensagens.h"
#include "services/repeticao.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen.h"
#include "platform/ui/value_text.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>

// Answers null for an unknown column and whenever linhaLida_ is null, which is the case outside a
// gravarLinha or removerLinha call and during an insert.
QVariant DadosGradeDetalhe::valorLido(const QString& campo) const
{
    const int i = fieldIndex(campo);
    return linhaLida_ && i >= 0 ? store().value(linhaLida_, i) : QVariant();
}

void DadosGradeDetalhe::conferirLinhaLida(db::Transaction& tr)
{
    if (!linhaLida_ || !valoresGravados_)
        return;
    // Without a refresh statement there is nothing to compare the row with, so the write is
    // stopped here instead of going on unchecked.
    if (refreshSql().isEmpty())
        throw db::Error(QStringLiteral("A grade não tem o comando que lê a linha gravada."));
    lockUnchanged(tr, *valoresGravados_, linhaLida_, removendo_ ? QStringList() : mantidasPorOutros);
}

// Picks one of three routes. gravarLinha replaces everything, so antesEscrever is not called when
// both are set. With neither, the dataset's own statement runs alone. With antesEscrever, hook and
// statement share one step.
void DadosGradeDetalhe::escreverLinha(bool inserting, std::vector<QVariant>& values, const char* oldRow)
{
    if (gravarLinha) {
        linhaLida_ = inserting ? nullptr : oldRow;
        valoresGravados_ = &values;
        // Both pointers refer to the caller's buffers and hold just for this call. The guard
        // clears them on a throw too, so valorLido and conferirLinhaLida cannot reach a row that
        // has since gone.
        const auto esquecer = qScopeGuard([this] {
            linhaLida_ = nullptr;
            valoresGravados_ = nullptr;
        });
        // The reader looks into values at the moment it is called, so it sees what the setter has
        // put there before. A name that is no column reads as null and is ignored when set,
        // without an error.
        gravarLinha(
            inserting,
            [this, &values](const QString& campo) {
                const int i = fieldIndex(campo);
                return i < 0 ? QVariant() : values[static_cast<size_t>(i)];
            },
            [this, &values](const QString& campo, const QVariant& v) {
                const int i = fieldIndex(campo);
                if (i >= 0)
                    values[static_cast<size_t>(i)] = v;
            });
        // What the writer stored (its triggers' values, the columns other
        // writers keep) is what the next change of the row compares.
        readBack(values);
        return;
    }
    if (!antesEscrever) {
        db::EditableDataset::writeRow(inserting, values, oldRow);
        return;
    }
    PontoSalvamento passo(transaction(), "GRADE_DETALHE_LINHA");
    ExecutarPasso(passo, [&] {
        // The hook gets a reader and no setter: it sees the values about to be stored, including a
        // number just drawn by writeRow, but cannot change them.
        antesEscrever(inserting, [this, &values](const QString& campo) {
            const int i = fieldIndex(campo);
            return i < 0 ? QVariant() : values[static_cast<size_t>(i)];
        });
        db::EditableDataset::writeRow(inserting, values, oldRow);
    });
}

// An insert in a numbered grid goes through GravarComNumeroLivre, which calls escreverLinha with a
// candidate number; other writes call it directly. ErroNumeroTomado is caught ahead of db::Error,
// so a taken number gets its own message and does not reach mensagemOutraChave.
void DadosGradeDetalhe::writeRow(bool inserting, std::vector<QVariant>& values, const char* oldRow)
{
    // Returns normally when the error is not a unique violation or no message was given, and the
    // caller's throw then passes the engine's error on. Otherwise the user is told here and
    // SilentAbort keeps the failure from being told twice.
    const auto recusarOutraChave = [this](const db::Error& e) {
        if (!e.isUniqueViolation() || !mensagemOutraChave)
            return;
        MensagemAtencao(mensagemOutraChave());
        throw ui::SilentAbort();
    };
    // Stays -1 for a changed row, for a grid without proximoNumero and for a campoNumero that is
    // not among the fields. Such rows are written with the values they hold.
    const int coluna = inserting && proximoNumero ? fieldIndex(campoNumero) : -1;
    if (coluna < 0) {
        try {
            escreverLinha(inserting, values, oldRow);
        } catch (const db::Error& e) {
            recusarOutraChave(e);
            throw;
        }
        return;
    }
    // Kept because the attempts below overwrite this cell. Each of the three catch blocks puts it
    // back, so a failed row does not keep a number it was not stored under.
    const QVariant digitado = values[static_cast<size_t>(coluna)];
    // The rows' table is the grid's statements' (or its own rules'): the
    // number's column names its key.
    NumeracaoLivre numeracao(QString(), campoNumero);
    numeracao.registro = campoNumero;
    numeracao.proximo = proximoNumero;
    try {
        // The block may run more than once. If proximo() answers 8 and 8 turns out to be taken, it
        // runs again with a number past it, say 9; values then holds 9 when the row is written,
        // and 9 comes back as numero.
        const int numero = GravarComNumeroLivre(transaction(), numeracao, 0, [&](int n) {
            values[static_cast<size_t>(coluna)] = n;
            escreverLinha(inserting, values, oldRow);
        });
        // The row keeps the number it was stored under.
        field(coluna).setInt(numero);
    } catch (const ErroNumeroTomado&) {
        // Nothing stored: the row stays as typed, to be stored again.
        values[static_cast<size_t>(coluna)] = digitado;
        MensagemAtencao(
            QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique..."));
        throw ui::SilentAbort();
    } catch (const db::Error& e) {
        values[static_cast<size_t>(coluna)] = digitado;
        recusarOutraChave(e);
        throw;
    } catch (...) {
        values[static_cast<size_t>(coluna)] = digitado;
        throw;
    }
}

// Follows the same three routes as escreverLinha: removerLinha replaces the statement and leaves
// antesRemover uncalled, and antesRemover shares a savepoint with the statement.
void DadosGradeDetalhe::deleteRow(const char* row)
{
    if (removerLinha) {
        // A removal brings no new values, yet conferirLinhaLida does nothing unless
        // valoresGravados_ is set. A copy of the row as it was read fills that place.
        std::vector<QVariant> lidos(static_cast<size_t>(fieldCount()));
        for (int c = 0; c < fieldCount(); ++c)
            lidos[static_cast<size_t>(c)] = store().value(row, c);
        linhaLida_ = row;
        valoresGravados_ = &lidos;
        removendo_ = true;
        const auto esquecer = qScopeGuard([this] {
            linhaLida_ = nullptr;
            valoresGravados_ = nullptr;
            removendo_ = false;
        });
        removerLinha([this, row](const QString& campo) {
            const int i = fieldIndex(campo);
            return i < 0 ? QVariant() : store().value(row, i);
        });
        return;
    }
    if (!antesRemover) {
        db::EditableDataset::deleteRow(row);
        return;
    }
    PontoSalvamento passo(transaction(), "GRADE_DETALHE_LINHA");
    ExecutarPasso(passo, [&] {
        antesRemover([this, row](const QString& campo) {
            const int i = fieldIndex(campo);
            return i < 0 ? QVariant() : store().value(row, i);
        });
        db::EditableDataset::deleteRow(row);
    });
}

// Both dados and tr_ keep to the transaction passed in, held here by reference, so it must outlive
// the grid. The callbacks set here fix the order after a post: aposPostar, then
// conferirAposPostar, then the commit.
GradeDetalhe::GradeDetalhe(db::Transaction& transacao, QWidget* parent)
    : QTableView(parent), dados(transacao), tr_(transacao)
{
    dados.afterPost = [this](db::RecordSet& r) {
        if (aposPostar)
            aposPostar(r);
        // aposPostar runs first and may leave the dataset editing again or empty. The check is
        // then skipped, as there is no settled row to judge or remove.
        if (conferirAposPostar && r.state() == db::DatasetState::Browse && !r.isEmpty()) {
            if (const std::optional<QString> recusa = conferirAposPostar(r)) {
                if (!recusa->isEmpty())
                    MensagemAtencao(*recusa);
                // The removal goes through afterDelete, which runs aposExcluir and commits.
                // Returning here therefore leaves no commit between the refused row's post and its
                // removal.
                r.remove();
                return;
            }
        }
        confirmar();
    };
    dados.afterDelete = [this](db::RecordSet& r) {
        if (aposExcluir)
            aposExcluir(r);
        confirmar();
    };
    dados.addObserver([this](db::RecordSet& r, db::RecordSet::Event e, int) {
        // BeforePost and RowsChanged leave the passed mark standing. Other events clear it, so
        // that the column's rule is asked again for a row that may have changed.
        if (e != db::RecordSet::Event::BeforePost && e != db::RecordSet::Event::RowsChanged)
            celulaAcertada_ = false;
        if (e == db::RecordSet::Event::StateChanged || e == db::RecordSet::Event::Opened ||
            e == db::RecordSet::Event::Closed) {
            // The mark of typed input ends with the edit, whether that was posted, cancelled or
            // closed. Entering the edit state does not clear it.
            if (!r.isActive() || !r.isEditing())
                digitado_ = false;
        }
        // An untouched new row is cancelled here, ahead of its write, so the callers of post()
        // need no test of their own. The Insert test keeps a stored row under edit from being
        // dropped this way.
        if (e == db::RecordSet::Event::BeforePost && linhaIntocada && r.state() == db::DatasetState::Insert &&
            linhaIntocada(r))
            r.cancel();
    });
}

GradeDetalhe::~GradeDetalhe()
{
    // dados is a member and is destroyed after this body. With the callbacks cleared, a post or
    // delete during the teardown neither calls the screen's hooks nor commits.
    dados.afterPost = nullptr;
    dados.afterDelete = nullptr;
}

void GradeDetalhe::numerarAoGravar(const QString& campo, std::function<int()> proximo,
                                   std::function<QString()> outraChave)
{
    dados.campoNumero = campo;
    dados.proximoNumero = std::move(proximo);
    dados.mensagemOutraChave = std::move(outraChave);
}

void GradeDetalhe::definirColunas(const QList<ui::ColumnSpec>& colunas)
{
    // The model is made once and given new columns on later calls. The grid is its parent and
    // deletes it.
    if (!modelo) {
        modelo = new ui::DataTableModel(dados, this);
        modelo->setEditable(true);
    }
    // Kept because colunaCodigo changes one entry and hands the whole list to the model again.
    colunas_ = colunas;
    modelo->setColumns(colunas);
    modelo->setupView(this);
}

// Null while the view has a delegate of another kind. colunaCodigo and colunaDecimal then do
// nothing, which is why the columns have to be defined before them.
ui::DataItemDelegate* GradeDetalhe::delegado() const
{
    return qobject_cast<ui::DataItemDelegate*>(itemDelegate());
}

int GradeDetalhe::coluna(const QString& campo) const
{
    if (!modelo)
        return -1;
    for (int i = 0; i < modelo->columnCount(); ++i)
        if (modelo->column(i).field.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void GradeDetalhe::colunaCodigo(const QString& campo, std::function<QString()> pesquisa,
                                std::function<QString()> cadastro)
{
    ui::DataItemDelegate* d = delegado();
    if (!d)
        return;
    if (pesquisa) {
        d->setCellKey(campo, Qt::Key_F4, [this, pesquisa](int) { return pesquisarNaColuna(pesquisa); });
        // The ellipsis of the cell does what F4 does.
        const int c = coluna(campo);
        if (c >= 0) {
            // The column is looked up again and the row checked after the lookup, because columns
            // and rows may have changed while it ran. An empty code leaves the cell as it is.
            // setData does not pass through commitData, so the typed mark is set here.
            colunas_[c].buttonClick = [this, campo, pesquisa](int linha) {
                const QString codigo = pesquisarNaColuna(pesquisa);
                const int col = coluna(campo);
                if (!codigo.isEmpty() && col >= 0 && linha >= 0 && linha < modelo->rowCount()) {
                    modelo->setData(modelo->index(linha, col), codigo, Qt::EditRole);
                    if (dados.isEditing())
                        digitado_ = true;
                }
            };
            modelo->setColumns(colunas_);
        }
    }
    if (cadastro)
        d->setCellKey(campo, Qt::Key_F3, [this, cadastro](int) { return pesquisarNaColuna(cadastro); });
}

QString GradeDetalhe::pesquisarNaColuna(const std::function<QString()>& pesquisa)
{
    // A lookup may write into the row itself (a description chosen) rather
    // than answer a code for the cell.
    const auto linha = [this] {
        QVariantList valores;
        if (dados.isActive() && dados.isEditing())
            for (int i = 0; i < dados.fieldCount(); ++i)
                valores << dados.field(i).value();
        return valores;
    };
    // The list is empty while no row is being edited. If the lookup itself starts an edit of a row
    // with 3 fields, an empty list is compared with 3 values, they differ, and the row counts as
    // typed into.
    const QVariantList antes = linha();
    const QString codigo = pesquisa();
    if (dados.isActive() && dados.isEditing() && linha() != antes)
        digitado_ = true;
    return codigo;
}

void GradeDetalhe::colunaRetorno(const QString& de, const QString& para)
{
    // Upper case on both sides makes the names match in any case, and keyPressEvent looks them up
    // the same way. A second call for the same de replaces its target.
    retornos_.insert(de.toUpper(), para.toUpper());
}

void GradeDetalhe::colunaDecimal(const QString& campo)
{
    if (ui::DataItemDelegate* d = delegado())
        d->setDecimalComma(campo);
}

// Leaving a cell: aoSairColuna may send the cursor back to it (also when the
// cursor leaves the row being typed, before the row is stored); entering a
// column that is skipped moves on to the next one that is not.
void GradeDetalhe::currentChanged(const QModelIndex& atual, const QModelIndex& anterior)
{
    // The open editor's text reaches the row first.
    QTableView::currentChanged(atual, anterior);
    celulaAcertada_ = false;
    // A move from row 2, column 1 to row 2, column 3 asks the rule whether or not the row is being
    // edited. A move to row 3 asks it just when linhaEmDigitacao holds. A move within one column
    // and row asks nothing.
    const bool outraColuna = atual.row() == anterior.row() && atual.column() != anterior.column();
    // Another row: the row left is stored next, so its rule runs while it
    // still is the row being typed.
    const bool outraLinha = atual.row() != anterior.row() && linhaEmDigitacao();
    if (aoSairColuna && !voltandoColuna_ && modelo && anterior.isValid() && atual.isValid() &&
        (outraColuna || outraLinha) && anterior.column() < modelo->columnCount() &&
        !aoSairColuna(modelo->column(anterior.column()).field)) {
        // setCurrentIndex comes back into this method. Without the flag the rule would be asked
        // about the cell the cursor is being sent away from.
        voltandoColuna_ = true;
        // The rule may have dropped the row's edit and with it the row. Leaving row 4 when 4 rows
        // remain goes back to row 3; with none left the row is -1, the index is invalid and the
        // cursor stays where it is.
        const QModelIndex volta = modelo->index(qMin(anterior.row(), modelo->rowCount() - 1), anterior.column());
        if (volta.isValid())
            setCurrentIndex(volta);
        voltandoColuna_ = false;
        return;
    }
    pularColuna(atual, anterior);
}

bool GradeDetalhe::sairDaCelula()
{
    // Closing the editor first lets the rule judge the value just typed and not the one before it.
    // A refused text throws SilentAbort from here, before any rule runs.
    terminarEdicao();
    const QModelIndex atual = currentIndex();
    if (!aoSairColuna || voltandoColuna_ || celulaAcertada_ || !modelo || !atual.isValid() ||
        atual.column() >= modelo->columnCount() || !linhaEmDigitacao())
        return true;
    if (!aoSairColuna(modelo->column(atual.column()).field))
        return false;
    celulaAcertada_ = true;
    return true;
}

bool GradeDetalhe::linhaEmDigitacao() const
{
    // A new row nothing was typed into is dropped, not stored: its rules wait.
    return dados.isActive() && dados.isEditing() &&
           !(dados.state() == db::DatasetState::Insert && linhaIntocada && linhaIntocada(dados));
}

void GradeDetalhe::voltarParaLinha()
{
    if (hasFocus())
        return;
    // No entering of the grid: its header save would meet the same row.
    entrando_ = true;
    FocarNaPagina(this);
    entrando_ = false;
}

void GradeDetalhe::definirTeclas(ui::KeyFilter& teclas)
{
    // The filter compares without the keypad flag: one action per key.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        teclas.addAction({tecla, Qt::NoModifier, [this] { teclaEnter(); }, false, this});
    teclas.addAction({Qt::Key_Up, Qt::NoModifier, [this] { teclaAcima(); }, false, this});
}

// The refusal is tested between handing the text over and closing, since closing first would lose
// the text to be corrected. The throw also stops callers such as teclaEnter before they move the
// cursor.
void GradeDetalhe::terminarEdicao()
{
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        // Refused: the text stays in its cell to be typed again.
        if (ui::takeRefusal(editor))
            throw ui::SilentAbort();
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Tries in order: leaving the grid from colunaSaida, the next column that is not skipped, the
// first shown column of the next row, and a new row. With 5 columns and column 3 skipped, Enter in
// column 2 goes to 4, and in 4 to the next row.
void GradeDetalhe::teclaEnter()
{
    const QModelIndex atual = currentIndex();
    if (!modelo || !atual.isValid())
        return;
    terminarEdicao();
    const QString campo = modelo->column(atual.column()).field;
    if (!colunaSaida.isEmpty() && campo.compare(colunaSaida, Qt::CaseInsensitive) == 0 && saiPeloEnter()) {
        // sair comes before the target widgets. When there is no sair and no target is shown,
        // Enter goes on as in any other column.
        if (sair) {
            sair();
            return;
        }
        if (QWidget* destino = destinoVisivel()) {
            FocarNaPagina(destino);
            return;
        }
    }
    int proxima = atual.column() + 1;
    while (proxima < modelo->columnCount() && pulada(proxima))
        ++proxima;
    if (proxima < modelo->columnCount()) {
        setCurrentIndex(modelo->index(atual.row(), proxima));
        return;
    }
    // Past the last column: the next row, or a new one after the last.
    if (atual.row() + 1 < modelo->rowCount()) {
        setCurrentIndex(modelo->index(atual.row() + 1, primeiraColuna()));
        return;
    }
    // The moves above run the column's rule through currentChanged. Here the row is posted before
    // the cursor moves, so the rule has to be asked first.
    if (!sairDaCelula())
        return;
    if (dados.isEditing())
        dados.post();
    novaLinha();
    if (modelo->rowCount() > 0)
        setCurrentIndex(modelo->index(modelo->rowCount() - 1, primeiraColuna()));
}

bool GradeDetalhe::saiPeloEnter()
{
    if (saiNoEnter)
        return saiNoEnter();
    if (colunaChave.isEmpty() || !dados.isActive())
        return false;
    // The new row at the end, or an empty grid, with its key still empty. The
    // first row being typed into an empty grid is such a new row, not an empty grid.
    const bool vazia = dados.isEmpty() && !dados.isEditing();
    // The new row counts when it is the last: with 4 rows, currentRow() must be 3 or more.
    const bool ultimaNova = vazia || (dados.state() == db::DatasetState::Insert &&
                                      modelo->currentRow() >= modelo->rowCount() - 1);
    // An empty grid has no row to read a key from, so vazia is tested before the field. A key made
    // of blanks counts as empty.
    return ultimaNova && (vazia || dados.field(colunaChave).asString().trimmed().isEmpty());
}

QWidget* GradeDetalhe::destinoVisivel() const
{
    QList<QPointer<QWidget>> alvos;
    if (destinoSaida)
        alvos << destinoSaida;
    alvos << destinosSaida;
    return PrimeiroCampoMostrado(alvos);
}

void GradeDetalhe::teclaAcima()
{
    const QModelIndex atual = currentIndex();
    if (modelo && atual.isValid() && atual.row() == 0 && destinoSubida && !colunaSubida.isEmpty() &&
        modelo->column(atual.column()).field.compare(colunaSubida, Qt::CaseInsensitive) == 0) {
        // The text must reach the row before the focus goes. A refused text throws here and the
        // focus stays in the cell.
        terminarEdicao();
        destinoSubida->setFocus(Qt::BacktabFocusReason);
        return;
    }
    // Anywhere else Up is the grid's own move (an open editor hands its text over).
    QKeyEvent acima(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QTableView::keyPressEvent(&acima);
}

void GradeDetalhe::confirmar()
{
    if (confirmarCadaLinha)
        tr_.commitRetaining();
}

// A row being typed is discarded, not stored; a caller that wants it kept runs gravarPendente
// first. The parameters are bound while the dataset is closed and the transaction active, so that
// open() reads with them.
void GradeDetalhe::reabrir(const std::function<void(db::Query&)>& parametros)
{
    cancelar();
    dados.close();
    tr_.ensureActive();
    parametros(dados);
    dados.open();
}

void GradeDetalhe::cancelar()
{
    if (dados.isActive() && dados.isEditing())
        dados.cancel();
}

// Without a cursor, row 0 is taken. An unknown column or a grid with no rows leaves the cursor
// alone.
void GradeDetalhe::irParaColuna(const QString& campo)
{
    const int c = coluna(campo);
    if (c < 0 || !model())
        return;
    const int linha = currentIndex().isValid() ? currentIndex().row() : 0;
    if (linha < model()->rowCount())
        setCurrentIndex(model()->index(linha, c));
}

// A new row already open is kept, so empty rows do not pile up. A stored row under edit is posted
// without asking aoSairColuna; a caller that needs the rule runs sairDaCelula before.
void GradeDetalhe::novaLinha()
{
    if (!dados.isActive() || dados.state() == db::DatasetState::Insert)
        return;
    if (dados.state() == db::DatasetState::Edit)
        dados.post();
    dados.append();
}

bool GradeDetalhe::gravarPendente()
{
    if (!dados.isActive())
        return true;
    if (!sairDaCelula()) {
        voltarParaLinha();
        return false;
    }
    // A new row nothing was typed into waits (it is dropped, or completed
    // later); a row typed into is stored, as leaving the grid stores it.
    if (!dados.isEditing() || (!linhaIntocada && !hasInput()))
        return true;
    try {
        dados.post();
    } catch (const ui::SilentAbort&) {
        // Told already; the row stays as typed.
    }
    // The outcome is read from the dataset's state and not from the exception: a row still being
    // edited was not stored. Errors other than SilentAbort pass on to the caller.
    if (!dados.isEditing())
        return true;
    voltarParaLinha();
    return false;
}

bool GradeDetalhe::hasInput() const
{
    // An open editor counts by itself, because its text reaches the row, and sets digitado_, no
    // sooner than commitData.
    if (state() == QAbstractItemView::EditingState)
        return true;
    if (!dados.isActive() || !dados.isEditing())
        return false;
    if (dados.state() == db::DatasetState::Insert && linhaIntocada && linhaIntocada(dados))
        return false;
    return digitado_;
}

void GradeDetalhe::commitData(QWidget* editor)
{
    // The base call comes first, since handing the text over may be what puts the dataset into
    // editing. Tested before it, the condition could miss the first cell typed in a stored row.
    QTableView::commitData(editor);
    if (dados.isActive() && dados.isEditing())
        digitado_ = true;
}

bool GradeDetalhe::linhaDigitada() const
{
    if (state() == QAbstractItemView::EditingState)
        return true;
    if (!dados.isActive() || !dados.isEditing())
        return false;
    return dados.state() != db::DatasetState::Insert || !linhaIntocada || !linhaIntocada(dados);
}

// Puts the parent's check in front of the antesEscrever and antesRemover already set. Set those
// hooks before calling this, because assigning them later would replace the check.
void GradeDetalhe::recusarPeloCabecalho(CabecalhoGravado cabecalho, std::function<QString(const QString& status)> motivo,
                                        std::function<void()> mostrar)
{
    const auto conferir = [this, cabecalho = std::move(cabecalho), motivo = std::move(motivo),
                           mostrar = std::move(mostrar)] {
        // A refusal stays pending until its timer below has run. Further writes tried in between
        // abort quietly, so the user is not told twice.
        if (recusadoPeloCabecalho_)
            throw ui::SilentAbort();
        // Held until the row is committed: a station closing the parent
        // meanwhile waits for it, or this row waits for that closing.
        QString status;
        bool gravado = false;
        try {
            // The block may be repeated, so it assigns gravado and status afresh in each run
            // instead of relying on their starting values.
            repeticao::repetirNaTransacao(dados.transaction(), QStringLiteral("GRADE_DETALHE_CABECALHO"),
                                          cabecalho.registro(), [&] {
                                              const auto q = repeticao::abrirComTrava(
                                                  dados.transaction(), cabecalho.sql, cabecalho.parametros,
                                                  cabecalho.registro());
                                              gravado = !q->isEmpty();
                                              status = gravado ? q->field(0).asString().trimmed() : QString();
                                          });
        } catch (const ErroRegistroEmUso& e) {
            MensagemAtencao(e.mensagem());
            throw ui::SilentAbort();
        }
        const QString recusa = gravado ? motivo(status) : QString();
        if (recusa.isEmpty())
            return;
        recusadoPeloCabecalho_ = true;
        // Told once the row's step, and the parent's lock with it, is undone.
        throw RecusaDoPasso(recusa, [this, mostrar] {
            // The zero timer waits for the event loop, when the post that was refused has unwound
            // and the edit can be cancelled. With the grid as its context, the timer does not fire
            // once the grid is destroyed.
            QTimer::singleShot(0, this, [this, mostrar] {
                recusadoPeloCabecalho_ = false;
                cancelar();
                if (mostrar)
                    mostrar();
            });
        });
    };
    auto escrever = std::move(dados.antesEscrever);
    auto remover = std::move(dados.antesRemover);
    dados.antesEscrever = [conferir, escrever](bool inserindo, const DadosGradeDetalhe::ValorLinha& valor) {
        // The parent is locked and judged before the screen's own hook moves anything, so a
        // refused row leaves the hook uncalled.
        conferir();
        if (escrever)
            escrever(inserindo, valor);
    };
    dados.antesRemover = [conferir, remover](const DadosGradeDetalhe::ValorLinha& valor) {
        conferir();
        if (remover)
            remover(valor);
    };
}

void GradeDetalhe::excluirLinha()
{
    // On a new row the Delete key does nothing; excluirLinhaSemPergunta is the call that drops
    // one.
    if (!dados.isActive() || dados.state() == db::DatasetState::Insert)
        return;
    excluir(true);
}

void GradeDetalhe::excluirLinhaSemPergunta()
{
    if (dados.isActive())
        excluir(false);
}

void GradeDetalhe::excluir(bool perguntar)
{
    // Read before cancelar(), which ends the Insert state. Read after it, dropping a new row would
    // go on to remove the stored row that became current.
    const bool nova = dados.state() == db::DatasetState::Insert;
    cancelar();
    if (!nova && !dados.isEmpty()) {
        const QString pergunta =
            !perguntar ? QString() : perguntaExclusaoLinha ? perguntaExclusaoLinha() : perguntaExclusao;
        // Without perguntar the row goes at once. An empty text from perguntaExclusaoLinha removes
        // nothing and asks nothing, while perguntaExclusao is asked as it stands.
        if (!perguntar || ((!perguntaExclusaoLinha || !pergunta.isEmpty()) && Confirmar(pergunta)))
            dados.remove();
    }
    if (novaLinhaAposExcluir)
        novaLinha();
    setFocus(Qt::OtherFocusReason);
}

void GradeDetalhe::focusInEvent(QFocusEvent* evento)
{
    QTableView::focusInEvent(evento);
    // Focus that the grid gave itself, that returned from a closing cell editor, or that came from
    // a click beside an open editor is no entering, so aoEntrar and its save do not run.
    if (entrando_ || voltandoDoEditor_ || editorSaindo_ || !ui::focusMovedByUser(evento))
        return;
    // The field left for the grid refused what was typed: the focus goes
    // back there, and the grid's entering (its save of the screen's row)
    // does not run with the refused value.
    if (auto* tela = qobject_cast<ui::Screen*>(window()); tela && tela->keys().takeRefusedEntry(this))
        return;
    // aoEntrar may move the focus away and back, for instance with a message. The flag keeps that
    // return from starting a second entering, and it is cleared on a throw too, or later enterings
    // would be ignored.
    entrando_ = true;
    bool ok = true;
    try {
        ok = !aoEntrar || aoEntrar();
    } catch (...) {
        entrando_ = false;
        throw;
    }
    entrando_ = false;
    if (!ok)
        return;
    if (dados.isActive() && dados.isEmpty())
        novaLinha();
    // Runs after novaLinha, so the cursor lands on the row just opened. With no current row, qMax
    // turns a negative row into 0.
    if (modelo && modelo->columnCount() > 0)
        setCurrentIndex(modelo->index(qMax(0, modelo->currentRow()), primeiraColuna()));
}

void GradeDetalhe::focusOutEvent(QFocusEvent* evento)
{
    QTableView::focusOutEvent(evento);
    if (!linhaIntocada || !ui::focusMovedByUser(evento))
        return;
    // Decided once the focus has settled: a cell's editor is still the grid.
    QTimer::singleShot(0, this, [this] { saiu(); });
}

void GradeDetalhe::saiu()
{
    QWidget* foco = QApplication::focusWidget();
    // The row stays pending when no widget has the focus, when another window such as a dialog has
    // it, or when it came back to the grid or a cell editor.
    if (!dados.isActive() || !dados.isEditing() || !foco || foco->window() != window() || isAncestorOf(foco) ||
        foco == this)
        return;
    if (!sairDaCelula()) {
        voltarParaLinha();
        return;
    }
    // Tested again because the column's rule may have dropped the edit in sairDaCelula.
    if (dados.isEditing())
        dados.post();
}

void GradeDetalhe::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica)
{
    // A text the field refused stays in its cell to be typed again, unless
    // the cursor has moved on.
    if (ui::takeRefusal(editor) && indexWidget(currentIndex()) == editor) {
        editor->setFocus();
        return;
    }
    // An editor that lost the focus: to the grid itself (a click on it), which
    // is no entering of the grid; or to another field of the screen, which
    // leaves the grid as leaving it from a closed cell does.
    QWidget* foco = editor && !editor->hasFocus() ? QApplication::focusWidget() : nullptr;
    if (foco && (foco == this || isAncestorOf(foco)) && !editorSaindo_) {
        // The mark lasts until the event loop turns, so it also covers a focus event that reaches
        // the grid after this method has returned.
        editorSaindo_ = true;
        QTimer::singleShot(0, this, [this] { editorSaindo_ = false; });
    } else if (foco && foco->window() == window() && linhaIntocada) {
        QTimer::singleShot(0, this, [this] { saiu(); });
    }
    // The base class may hand the focus back to the grid while closing. focusInEvent sees this
    // mark and does not take it for an entering.
    voltandoDoEditor_ = true;
    try {
        QTableView::closeEditor(editor, dica);
    } catch (...) {
        voltandoDoEditor_ = false;
        throw;
    }
    voltandoDoEditor_ = false;
}

void GradeDetalhe::keyPressEvent(QKeyEvent* evento)
{
    // Rows leave only through the confirmation of the Delete key.
    if (evento->key() == Qt::Key_Delete)
        return;
    if (evento->key() == Qt::Key_Left && evento->modifiers() == Qt::NoModifier && modelo && currentIndex().isValid()) {
        const QString para = retornos_.value(modelo->column(currentIndex().column()).field.toUpper());
        // A column without a return, or one whose target is not in the grid, gives -1, and Left
        // keeps its usual move.
        const int destino = para.isEmpty() ? -1 : coluna(para);
        if (destino >= 0) {
            terminarEdicao();
            setCurrentIndex(modelo->index(currentIndex().row(), destino));
            return;
        }
    }
    // Insert works from any row, Down just from the last: with 3 rows, from row 2. With none the
    // limit is -1, so Down opens the first row.
    if ((evento->key() == Qt::Key_Down || evento->key() == Qt::Key_Insert) && dados.isActive() &&
        (evento->key() == Qt::Key_Insert || modelo->currentRow() >= modelo->rowCount() - 1)) {
        // The row being typed is stored by the new one: its cell's rule first.
        if (!sairDaCelula())
            return;
        novaLinha();
        if (modelo->rowCount() > 0)
            setCurrentIndex(modelo->index(modelo->rowCount() - 1, qMax(0, currentIndex().column())));
        return;
    }
    QTableView::keyPressEvent(evento);
}

void GradeDetalhe::keyReleaseEvent(QKeyEvent* evento)
{
    // The question is asked when the key is released; keyPressEvent has already swallowed the
    // press.
    if (evento->key() == Qt::Key_Delete && !(evento->modifiers() & Qt::ControlModifier)) {
        excluirLinha();
        return;
    }
    QTableView::keyReleaseEvent(evento);
}

// Needs the model, which callers check first. Answers 0 when all columns are hidden.
int GradeDetalhe::primeiraColuna() const
{
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (!isColumnHidden(c))
            return c;
    return 0;
}

bool GradeDetalhe::pulada(int coluna) const
{
    // A column the screen hides is not the user's to type: the cursor goes
    // past it as past a skipped one.
    if (isColumnHidden(coluna))
        return true;
    const QString campo = modelo->column(coluna).field;
    // colunaLiberada can open a listed column for the current row, but not a hidden one, which was
    // answered above.
    return colunasPuladas.contains(campo, Qt::CaseInsensitive) && !(colunaLiberada && colunaLiberada(campo));
}

void GradeDetalhe::pularColuna(const QModelIndex& atual, const QModelIndex& anterior)
{
    // A move up or down within one column does not skip, so a skipped column can still be walked
    // through by rows.
    if (pulando_ || !modelo || !atual.isValid() || atual.column() == anterior.column() || !pulada(atual.column()))
        return;
    if (!pularAoEntrar &&
        !colunasPassadasAoEntrar.contains(modelo->column(atual.column()).field, Qt::CaseInsensitive))
        return;
    int proxima = atual.column() + 1;
    while (proxima < modelo->columnCount() && pulada(proxima))
        ++proxima;
    // With columns 0 to 4 and 2 and 3 skipped, entering 2 goes to 4. If 4 is skipped too, the
    // search ends at 5 and is cut back to 4, where the cursor rests.
    proxima = qMin(proxima, modelo->columnCount() - 1);
    if (proxima == atual.column())
        return;
    // Keeps the currentChanged caused by this move from starting another skip, which matters when
    // the last column is itself a skipped one.
    pulando_ = true;
    setCurrentIndex(modelo->index(atual.row(), proxima));
    pulando_ = false;
}

bool GravarAntesDaGrade(TfrmCadastroBase& tela)
{
    bool gravou = false;
    // The registroGravado signal tells whether gravar() stored the row. The slot refers to a local
    // variable, so the connection is undone on both the normal and the throwing path before that
    // variable goes.
    const auto conexao = QObject::connect(&tela, &TfrmCadastroBase::registroGravado, [&gravou] { gravou = true; });
    try {
        tela.gravar(ui::Trigger::Program);
    } catch (...) {
        QObject::disconnect(conexao);
        throw;
    }
    QObject::disconnect(conexao);
    if (gravou)
        tela.ModoCadastro = 0;
    return gravou;
}

namespace {
QString mensagemNegativo(const QString& campo)
{
    return QStringLiteral("O campo %1 não aceita número negativo. Verifique...").arg(campo);
}
} // namespace

double NumeroNaoNegativo(const db::Typed& digitado)
{
    if (digitado.number() < 0)
        ui::refuseInput(mensagemNegativo(digitado.caption));
    return digitado.number();
}

std::optional<double> NumeroNaoNegativo(const QString& texto, const QString& campo)
{
    return NumeroNaoNegativo(texto, campo, mensagemNegativo(campo));
}

// The parameter hides the function of the same name, so the caller's text is the one shown. A text
// of -5 is told and answers nothing, while 0 is accepted.
std::optional<double> NumeroNaoNegativo(const QString& texto, const QString& campo, const QString& mensagemNegativo)
{
    bool ok = false;
    const double v = ui::readTypedNumber(texto, campo, &ok).value_or(0);
    // value_or(0) makes a missing value look like zero, so ok is what tells an unreadable text
    // apart. It must be tested before v is used.
    if (!ok)
        return std::nullopt;
    if (v < 0) {
        MensagemAtencao(mensagemNegativo);
        return std::nullopt;
    }
    return v;
}
