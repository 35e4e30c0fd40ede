#pragma once
// The detail grid of registration screens: the rows of a detail table
// (IT_<table>) typed under the screen's row, on the screen's transaction.
#include "frames/cadastro_base.h"
#include "platform/db/editable_dataset.h"
#include "platform/db/transaction.h"
#include "platform/ui/key_filter.h"
#include "platform/ui/table_model.h"

#include <QPointer>
#include <QTableView>
#include <functional>

// The rows of a detail grid. A numbered grid draws the number of a new row
// when it is stored, so two stations typing rows under one parent never
// store one number twice (see GradeDetalhe::numerarAoGravar).
class DadosGradeDetalhe : public db::EditableDataset {
public:
    using db::EditableDataset::EditableDataset;

    QString campoNumero;
    std::function<int()> proximoNumero;
    // The last insert lost its number twice to other stations: the row is
    // in the dataset only until the grid drops it.
    bool descartando() const { return descartando_; }
    void descartado() { descartando_ = false; }

protected:
    void writeRow(bool inserting, std::vector<QVariant>& values, const char* oldRow) override;
    void deleteRow(const char* row) override;

private:
    bool descartando_ = false;
};

// Detail rows of a registration screen in an editable grid over a dataset on
// the screen's transaction. Every posted or deleted row is committed at once,
// keeping the transaction; entering the grid first runs aoEntrar (the screen
// saves its row there, so the rows always have a parent); the Delete key asks
// before removing a row and Ctrl+Delete never removes one.
class GradeDetalhe : public QTableView {
    Q_OBJECT
public:
    explicit GradeDetalhe(db::Transaction& transacao, QWidget* parent = nullptr);
    ~GradeDetalhe() override;

    DadosGradeDetalhe dados;
    ui::DataTableModel* modelo = nullptr;

    // Set before the first reopening.
    void definirColunas(const QList<ui::ColumnSpec>& colunas);
    QString perguntaExclusao;
    // False: the master could not be saved, the focus stays outside.
    std::function<bool()> aoEntrar;
    // Runs after a post, before its commit.
    std::function<void(db::RecordSet&)> aposPostar;
    // True for a new row the user has typed nothing into: such a row is
    // dropped instead of stored, and leaving the grid then stores the row
    // being typed (a refusal is told and the row stays to be completed).
    std::function<bool(const db::RecordSet&)> linhaIntocada;
    // A new row takes its number in campo when it is stored: proximo() (the
    // highest stored number plus one, as the screen reads it). When another
    // station stored that number first, the next one is drawn once; when that
    // is taken too, the user is told ("Registros Duplicados...") and that row
    // alone is dropped, the screen's other work kept.
    void numerarAoGravar(const QString& campo, std::function<int()> proximo);

    // Reopens the rows with the parameters the function binds.
    void reabrir(const std::function<void(db::Query&)>& parametros);
    // Drops the pending change of the current row.
    void cancelar();
    // The Delete key: confirmation, removal, then an empty row to type in.
    void excluirLinha();
    // An empty row to type in, unless one is being typed already.
    void novaLinha();

    // The grid's keys on its screen. Enter ends the typing in the cell and
    // moves to the next column (past colunasPuladas; after the last one, the
    // next row or a new one); in colunaSaida, while saiNoEnter holds for the
    // current row, it leaves the grid for destinoSaida instead. Up on the first
    // row in colunaSubida leaves for destinoSubida.
    void definirTeclas(ui::KeyFilter& teclas);
    QStringList colunasPuladas;
    QString colunaSaida;
    std::function<bool()> saiNoEnter;
    QPointer<QWidget> destinoSaida;
    QString colunaSubida;
    QPointer<QWidget> destinoSubida;
    // A code column: F4 (and its ellipsis button) runs pesquisa, F3 runs
    // cadastro; a code they answer goes into the cell as if typed. Set after
    // definirColunas.
    void colunaCodigo(const QString& campo, std::function<QString()> pesquisa,
                      std::function<QString()> cadastro = {});
    // Typing "." in the column gives ",".
    void colunaDecimal(const QString& campo);
    ui::DataItemDelegate* delegado() const;

protected:
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;

private:
    void confirmar();
    void teclaEnter();
    void teclaAcima();
    // Hands the open editor's text to the row and closes the editor.
    void terminarEdicao();
    // The focus left the grid for another field of the screen.
    void saiu();
    int coluna(const QString& campo) const;
    QList<ui::ColumnSpec> colunas_;
    db::Transaction& tr_;
    bool entrando_ = false;
    bool voltandoDoEditor_ = false;
};

// Saves the screen's row before its detail rows are typed (they refer to it);
// the row stays on the screen. False when it was not saved (told why).
bool GravarAntesDaGrade(TfrmCadastroBase& tela);

