#pragma once
// The ICMS registration screens (NCM, CEST, state rates, natures of operation,
// relief reasons) and the detail grid two of them share.
#include "app/cadastro_base.h"
#include "platform/db/editable_dataset.h"
#include "platform/db/transaction.h"
#include "platform/ui/table_model.h"

#include <QTableView>
#include <functional>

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

    db::EditableDataset dados;
    ui::DataTableModel* modelo = nullptr;

    // Set before the first reopening.
    void definirColunas(const QList<ui::ColumnSpec>& colunas);
    QString perguntaExclusao;
    // False: the master could not be saved, the focus stays outside.
    std::function<bool()> aoEntrar;
    // Runs after a post, before its commit.
    std::function<void(db::RecordSet&)> aposPostar;

    // Reopens the rows with the parameters the function binds.
    void reabrir(const std::function<void(db::Query&)>& parametros);
    // Drops the pending change of the current row.
    void cancelar();
    // The Delete key: confirmation, removal, then an empty row to type in.
    void excluirLinha();
    // An empty row to type in, unless one is being typed already.
    void novaLinha();

protected:
    void focusInEvent(QFocusEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;

private:
    void confirmar();
    db::Transaction& tr_;
    bool entrando_ = false;
};

// Saves the screen's row before its detail rows are typed (they refer to it);
// the row stays on the screen. False when it was not saved (told why).
bool GravarAntesDaGrade(TfrmCadastroBase& tela);

// A number field holding a value above 0 (NULL counts as 0).
bool PositivoInformado(const db::Field& campo);

// Registers the ICMS registration screens with the form opener.
void RegistrarCadastrosIcms();
