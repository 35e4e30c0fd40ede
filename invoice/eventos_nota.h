#pragma once
// The events of an authorised invoice (qrit_nota_eventos): its correction
// letters, the freight entries registered against it, the transport bills
// that carry it and the invoices that reference its key (returns), by date.
#include "platform/db/query.h"

#include <QTableView>
#include <functional>

namespace ui {
class DataTableModel;
}

namespace eventos_nota {

// Where a row comes from (ORIGEM): TIPO alone does not tell a freight entry
// from a transport bill.
enum Origem { CartaCorrecao = 1, EntradaFrete = 2, Conhecimento = 3, NotaReferenciadora = 4 };

// The union's statement, parameters :EMPRESA, :SERIE, :NUMERO and :CHAVE.
QString SqlEventosNota();

// The grid of the events (dbnota_fiscal_eventos): read only, whole rows.
// Double click, F3 and F4 open the current row; Enter acts as Tab.
class GradeEventosNota : public QTableView {
    Q_OBJECT
public:
    explicit GradeEventosNota(db::Transaction& transacao, QWidget* parent = nullptr);
    ~GradeEventosNota() override;

    db::Query eventos;
    // The events of the invoice (company, series, number, access key).
    void Reabrir(int empresa, int serie, int numero, const QString& chave);
    // The current row: a transport bill or a freight entry opens its screen, a
    // referencing invoice is shown by abrirNota (series, number); a correction
    // letter opens nothing.
    void AbrirEvento();
    std::function<void(int serie, int numero)> abrirNota;
    // The screen's caption and form name, given back after a screen opened.
    QString titulo, formulario;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    ui::DataTableModel* modelo_ = nullptr;
};

} // namespace eventos_nota
