#pragma once
// Base of the shipping-paper screens: a range of issued invoices of the
// working series ("N.F. Inicial", "N.F. Final", each with its lookup and the
// customer's name), "&Filtrar" into a list held in memory, Delete in the
// grid to leave an invoice out, and the "&Imprimir", "&Limpar", "&Sair"
// buttons. The working series starts as the company's invoice series and
// follows the series of an invoice chosen in the lookup.
#include "invoice_flow/expedicao_nota.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_model.h"

#include <memory>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// The invoice lookup as these screens open it: the chosen number (0 when
// none); the chosen series is left in SerieDocumento.
int EscolherNotaExpedicao(const QString& tituloTela);

class TfrmSelecaoNotasExpedicao : public ui::Screen {
    Q_OBJECT
public:
    // textoExclusao: the question before a line leaves the list.
    TfrmSelecaoNotasExpedicao(const QString& nomeFormulario, const QString& titulo, const QString& textoExclusao,
                              QWidget* pai = nullptr);
    ~TfrmSelecaoNotasExpedicao() override;

    QLineEdit* edtnumero_inicial = nullptr;
    QLineEdit* edtnumero_final = nullptr;
    QToolButton* btnnota_inicial = nullptr;
    QToolButton* btnnota_final = nullptr;
    QLineEdit* edtnome_cliente_inicial = nullptr;
    QLineEdit* edtnome_cliente_final = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QTableView* dbgrid = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // The list: serie, numero, numero_pedido, cliente, nome_cliente,
    // cep_cliente, cidade_cliente, estado_cliente, nome_transportadora,
    // volume, endereco_cliente, volume_inicial, volume_final.
    std::unique_ptr<db::MemoryTable> tbnotas;
    ui::DataTableModel* modelo = nullptr;

    // The series the screen works on now.
    int SerieTrabalho() const;
    void btnFiltrarClick();
    virtual void btnLimparClick();
    // Delete in the grid: the current line leaves the list after the question.
    void ExcluirLinha();
    // Reads the invoice typed in a number field: shows its customer's name,
    // or clears both fields.
    void LerNota(QLineEdit* numero, QLineEdit* nome);
    // The invoice lookup for a number field.
    void PesquisarNota(QLineEdit* numero, QLineEdit* nome);
    // The listed invoices, in list order.
    QList<NotaExpedicao> NotasListadas() const;

protected:
    // Where a screen adds its own controls, between the grid and the buttons.
    QBoxLayout* linhaOpcoes() const { return linhaOpcoes_; }
    void screenShown() override;
    // A screen's own work once the access check allowed it.
    virtual void aoMostrar() {}

private:
    QBoxLayout* linhaOpcoes_ = nullptr;
    QString textoExclusao_;
};
