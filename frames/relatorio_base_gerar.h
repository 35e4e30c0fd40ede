#pragma once
// The report screens that compute their rows first: "&Gerar" (F10) checks the
// filters and fills tbtemp under the progress window, a read-only grid shows
// it, and "&Imprimir" prints what the grid holds, as often as asked, without
// computing it again. A screen declares its filters and layouts as on
// TRelatorioBase, the grid's columns, and fills tbtemp:
//
//   void gerarTabela(EscopoProgresso& progresso) override
//   {
//       tbtemp->addField("FUNCIONARIO", db::FieldType::Integer); ...
//       tbtemp->open();
//       ... query1 through abrirConsulta(), one appendRecord per row ...
//       tbtemp->addIndex("IDXFUNCIONARIO", "FUNCIONARIO");
//       tbtemp->setIndexName("IDXFUNCIONARIO");
//   }
#include "frames/relatorio_base.h"
#include "platform/ui/table_model.h"

class EscopoProgresso;
class QTableView;

class TRelatorioGerarBase : public TRelatorioBase {
    Q_OBJECT
public:
    TRelatorioGerarBase(const QString& nomeFormulario, const QString& titulo, QWidget* pai = nullptr);

    QPushButton* btngerar = nullptr;
    QTableView* dbgrid = nullptr;
    ui::DataTableModel* modeloGrade() const { return modelo_; }

    // "&Gerar", F10: the filters checked, tbtemp filled and shown, its first
    // row current and the grid focused.
    void Gerar();

protected:
    // Fills tbtemp, emptied of rows and fields beforehand: its fields, its
    // rows and its index. The progress window is open meanwhile.
    virtual void gerarTabela(EscopoProgresso& progresso) = 0;
    // Generate-first screens usually run their queries from gerarTabela.
    void montarConsulta(SqlRelatorio&) override {}
    // montarConsulta's SQL into query1, opened with every row fetched.
    void abrirConsulta();

    // The grid's columns over tbtemp's fields.
    void definirColunasGrade(const QList<ui::ColumnSpec>& colunas);
    // Up on the grid's first row goes to this field (the first filter when none).
    void definirCampoAoSubir(QWidget* campo) { campoAoSubir_ = campo; }
    // The grid under the filters, "&Gerar" before "&Imprimir"; call at the
    // end of the constructor instead of concluirMontagem.
    void concluirGerar();

    // F10 prints what the last "&Gerar" left ("&Gerar" then has no key).
    void definirF10Imprime();
    // The grid's new model over tbtemp is in place (row colours and the like).
    virtual void aposMostrarTabela() {}
    // Printing reads tbtemp as the last "&Gerar" left it.
    bool prepararParaImprimir() override;

private:
    void mostrarTabela();

    ui::DataTableModel* modelo_ = nullptr;
    QList<ui::ColumnSpec> colunas_;
    QWidget* campoAoSubir_ = nullptr;
    QString tituloGerado_;
};
