#pragma once
// The detail grid of registration screens: the rows of a detail table
// (IT_<table>) typed under the screen's row, on the screen's transaction.
#include "frames/cadastro_base.h"
#include "platform/db/editable_dataset.h"
#include "platform/db/transaction.h"
#include "platform/ui/key_filter.h"
#include "platform/ui/table_model.h"

#include <QHash>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <optional>

// The rows of a detail grid. A numbered grid draws the number of a new row
// when it is stored, so two stations typing rows under one parent never
// store one number twice (see GradeDetalhe::numerarAoGravar).
class DadosGradeDetalhe : public db::EditableDataset {
public:
    using db::EditableDataset::EditableDataset;

    QString campoNumero;
    std::function<int()> proximoNumero;
    // A row a unique key of the table refuses (in a numbered grid, a key
    // other than the number's own) is told with this, the words of the
    // screen's own check of that key: the check ran before another station
    // committed the same key. The row stays as typed. Unset: the engine's
    // error. See also GradeDetalhe::numerarAoGravar.
    std::function<QString()> mensagemOutraChave;
    // A row's value by field name, as it is being written or removed.
    using ValorLinha = std::function<QVariant(const QString& campo)>;
    // Run with the statement of a row, in the same step: when the statement
    // fails, what these did is undone with it, and when these throw the row
    // is not written (stock balances that follow their rows).
    std::function<void(bool inserindo, const ValorLinha& valor)> antesEscrever;
    std::function<void(const ValorLinha& valor)> antesRemover;
    // Rows kept by rules of their own (their own transaction, other tables
    // moved with them): these store and remove a row in place of the
    // dataset's statements; a throw leaves the row as it was. definir puts
    // into the row what was stored.
    using DefinirValorLinha = std::function<void(const QString& campo, const QVariant& v)>;
    std::function<void(bool inserindo, const ValorLinha& valor, const DefinirValorLinha& definir)> gravarLinha;
    // While gravarLinha stores a changed row: a column as the grid read it
    // (null for a new row), for a writer that must not write back what it
    // did not change.
    QVariant valorLido(const QString& campo) const;
    // While gravarLinha stores a changed row or removerLinha removes one, in
    // the transaction that writes it and before it does: the stored row (the
    // refresh statement, its keys as :OLD_ parameters) is read under its lock
    // and must still be the row the grid read, or the row shows what is
    // stored and db::Error::recordChanged() is thrown, nothing written. A
    // writer in a transaction of its own takes the lock there, so its write
    // does not wait on it. After a row is stored the grid reads it back.
    // Nothing to compare for a new row.
    void conferirLinhaLida(db::Transaction& tr);
    // Columns other writers keep (billed quantities, statuses set by
    // triggers): left out of the comparison of a row stored (a row removed
    // compares them too); the grid's writer never writes them from its copy
    // (at most what the user changed, over the value read).
    QStringList mantidasPorOutros;
    std::function<void(const ValorLinha& valor)> removerLinha;
    // The calculated columns filled again: what they show changed outside the rows.
    void recalcularCalculados()
    {
        calculateAllRows();
        rebuildView();
    }

protected:
    void writeRow(bool inserting, std::vector<QVariant>& values, const char* oldRow) override;
    void deleteRow(const char* row) override;

private:
    void escreverLinha(bool inserting, std::vector<QVariant>& values, const char* oldRow);
    const char* linhaLida_ = nullptr;
    const std::vector<QVariant>* valoresGravados_ = nullptr;
    bool removendo_ = false;
};

// Detail rows of a registration screen in an editable grid over a dataset on
// the screen's transaction. Every posted or deleted row is committed at once,
// keeping the transaction; entering the grid first runs aoEntrar (the screen
// saves its row there, so the rows always have a parent); the Delete key asks
// before removing a row and Ctrl+Delete never removes one.
class GradeDetalhe : public QTableView, public ui::InputSettler {
    Q_OBJECT
public:
    explicit GradeDetalhe(db::Transaction& transacao, QWidget* parent = nullptr);
    ~GradeDetalhe() override;

    DadosGradeDetalhe dados;
    ui::DataTableModel* modelo = nullptr;

    // Set before the first reopening.
    void definirColunas(const QList<ui::ColumnSpec>& colunas);
    QString perguntaExclusao;
    // The question made from the row to delete, in place of perguntaExclusao;
    // an empty answer deletes nothing and asks nothing.
    std::function<QString()> perguntaExclusaoLinha;
    // False: the master could not be saved, the focus stays outside.
    std::function<bool()> aoEntrar;
    // Runs after a post, before its commit.
    std::function<void(db::RecordSet&)> aposPostar;
    // Runs after a row was removed, before its commit.
    std::function<void(db::RecordSet&)> aposExcluir;
    // The grid's check of a posted row: nothing passes it (the row is
    // committed); a text removes the row again, telling the text when it is
    // not empty.
    std::function<std::optional<QString>(db::RecordSet&)> conferirAposPostar;
    // The Delete key leaves an empty row to type in after a deletion.
    bool novaLinhaAposExcluir = true;
    // False: posted and deleted rows wait in the transaction for the screen's
    // own commit (a screen whose whole visit is one unit of work).
    bool confirmarCadaLinha = true;
    // True for a new row the user has typed nothing into: such a row is
    // dropped instead of stored, and leaving the grid then stores the row
    // being typed (a refusal is told and the row stays to be completed).
    std::function<bool(const db::RecordSet&)> linhaIntocada;
    // A new row takes its number in campo when it is stored: proximo() (the
    // highest stored number plus one, as the screen reads it). When another
    // station stored or holds that number, a number past it is drawn; when
    // the draws keep meeting taken numbers, the user is told ("Registros
    // Duplicados...") and the row stays in the grid as typed, unsaved, to be
    // stored again; the screen's other work is kept. A row another unique
    // key of the table refuses is already stored under another number: it
    // is told with outraChave() (the words of the screen's own check of that
    // key) when given, else as the duplicate the engine reports, and stays
    // as typed.
    void numerarAoGravar(const QString& campo, std::function<int()> proximo,
                         std::function<QString()> outraChave = {});

    // Reopens the rows with the parameters the function binds.
    void reabrir(const std::function<void(db::Query&)>& parametros);
    // Drops the pending change of the current row.
    void cancelar();
    // Puts the cursor in campo's column of the current row.
    void irParaColuna(const QString& campo);
    // The Delete key: confirmation, removal, then an empty row to type in.
    void excluirLinha();
    // The current row goes without the question: a new one is dropped, a
    // stored one deleted.
    void excluirLinhaSemPergunta();
    // An empty row to type in, unless one is being typed already.
    void novaLinha();
    // Settles the row being typed as leaving the grid does: the text of an
    // open cell reaches the row, the rule of the column the cursor is in runs
    // (aoSairColuna), and a row typed into is stored (a new one nothing was
    // typed into is not). A save started with the focus or the row still in
    // the grid runs it first; false when a rule refused, the row staying to
    // be completed with the cursor in it.
    bool gravarPendente();
    bool settleInput() override { return gravarPendente(); }
    // The row being typed holds something the user typed and is not stored:
    // an open cell, or a cell of a new or stored row that took what was typed
    // (values the screen set itself do not count).
    // Leaving the screen asks about it, as about typed fields.
    bool hasInput() const override;
    // A row is being edited and is not stored (or a cell is open), whoever
    // changed it; an untouched new row does not count. Leaving the screen
    // asks about hasInput() alone.
    bool linhaDigitada() const;
    // Rows are written and removed only while the stored parent takes them
    // (another station may have moved it on since the grid was entered).
    // The parent's row is read under its lock in the step that writes the
    // row, so no station changes it until that row is committed: sql reads
    // its status (first column; no row: not stored, nothing refused), with
    // the key parametros binds; a row another station holds past the wait is
    // told naming registro, and the row stays as typed. motivo(status) says
    // why the parent does not take rows (empty: it does). A refusal is told
    // once for what the same step posts, the row is not written, and
    // mostrar() runs once the grid's step has ended (the screen shows its row
    // again as stored). Rows kept by rules of their own (gravarLinha,
    // removerLinha) read their parent in those rules.
    struct CabecalhoGravado {
        QString sql;
        std::function<void(db::Query&)> parametros;
        std::function<QString()> registro;
    };
    void recusarPeloCabecalho(CabecalhoGravado cabecalho, std::function<QString(const QString& status)> motivo,
                              std::function<void()> mostrar);

    // The grid's keys on its screen. Enter ends the typing in the cell and
    // moves to the next column (past colunasPuladas and hidden columns; after
    // the last one, the next row or a new one); in colunaSaida, while
    // saiNoEnter holds for the current row, it leaves the grid for
    // destinoSaida instead. Up on the first row in colunaSubida leaves for
    // destinoSubida.
    void definirTeclas(ui::KeyFilter& teclas);
    QStringList colunasPuladas;
    // A column of colunasPuladas the current row lets the user type in.
    std::function<bool(const QString& campo)> colunaLiberada;
    bool pulada(int coluna) const;
    // The first column the screen shows: where a row is entered.
    int primeiraColuna() const;
    // Entering one of colunasPuladas by any move (a click, Tab, an arrow)
    // passes on to the next column that is not one, or the last.
    bool pularAoEntrar = false;
    // The same, for these columns of colunasPuladas alone.
    QStringList colunasPassadasAoEntrar;
    QString colunaSaida;
    std::function<bool()> saiNoEnter;
    QPointer<QWidget> destinoSaida;
    // Where the focus goes instead, when it must first bring a page forward.
    std::function<void()> sair;
    // Without saiNoEnter: Enter in colunaSaida leaves while the current row is
    // the new one at the end (or the grid is empty) and colunaChave is empty.
    QString colunaChave;
    // Targets tried in order after destinoSaida: the first one shown (its
    // tab page not hidden) takes the focus, its pages brought forward.
    QList<QPointer<QWidget>> destinosSaida;
    // The Left arrow in column de moves the cursor to column para.
    void colunaRetorno(const QString& de, const QString& para);
    QString colunaSubida;
    QPointer<QWidget> destinoSubida;
    // A code column: F4 (and its ellipsis button) runs pesquisa, F3 runs
    // cadastro; a code they answer goes into the cell as if typed. Set after
    // definirColunas.
    void colunaCodigo(const QString& campo, std::function<QString()> pesquisa,
                      std::function<QString()> cadastro = {});
    // Typing "." in the column gives ",".
    void colunaDecimal(const QString& campo);
    // Leaving a cell of the row being typed, for another cell of it, for
    // another row or out of the grid (a save started meanwhile too): false
    // puts the cursor back in campo and stores nothing (the function may also
    // drop the row's edit).
    std::function<bool(const QString& campo)> aoSairColuna;
    ui::DataItemDelegate* delegado() const;

protected:
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica) override;
    void commitData(QWidget* editor) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;
    void currentChanged(const QModelIndex& atual, const QModelIndex& anterior) override;
    void pularColuna(const QModelIndex& atual, const QModelIndex& anterior);

private:
    void confirmar();
    void teclaEnter();
    void teclaAcima();
    // Hands the open editor's text to the row and closes the editor.
    void terminarEdicao();
    void excluir(bool perguntar);
    // The focus left the grid for another field of the screen.
    void saiu();
    // The rule of the column the cursor is in, for the row being typed (an
    // open cell's text handed over first): true when none refused.
    bool sairDaCelula();
    // Back to the cell to complete it, without entering the grid again.
    void voltarParaLinha();
    // The current row holds what is being typed (an untouched new row does not).
    bool linhaEmDigitacao() const;
    int coluna(const QString& campo) const;
    bool saiPeloEnter();
    QWidget* destinoVisivel() const;
    // A lookup of a column (F4, its ellipsis, F3) run for the row being
    // typed: what it puts into the row is the user's typing.
    QString pesquisarNaColuna(const std::function<QString()>& pesquisa);
    QList<ui::ColumnSpec> colunas_;
    QHash<QString, QString> retornos_;
    // A cell of the row being typed took what the user typed (or a code
    // answered by its lookup); false while browsing.
    bool digitado_ = false;
    db::Transaction& tr_;
    bool entrando_ = false;
    bool recusadoPeloCabecalho_ = false;
    bool voltandoDoEditor_ = false;
    bool editorSaindo_ = false;
    bool voltandoColuna_ = false;
    bool pulando_ = false;
    // The cell the cursor is in passed its column's rule and nothing changed
    // since: leaving it again (the action's button, then its save) asks once.
    bool celulaAcertada_ = false;
};

// Saves the screen's row before its detail rows are typed (they refer to it);
// the row stays on the screen. False when it was not saved (told why).
bool GravarAntesDaGrade(TfrmCadastroBase& tela);

// The number typed into a quantity or a price of a document's line (0 when
// nothing was typed): a negative one is refused, naming the field.
double NumeroNaoNegativo(const db::Typed& digitado);
// The same typed into a plain grid's cell or a plain edit: what does not read
// or is negative is told, naming the field, and answers nothing.
std::optional<double> NumeroNaoNegativo(const QString& texto, const QString& campo);
// The same, a negative one told with the column's own message.
std::optional<double> NumeroNaoNegativo(const QString& texto, const QString& campo, const QString& mensagemNegativo);

