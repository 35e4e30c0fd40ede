#pragma once
// The read-only views the customer history opens: a transaction of their own
// from creation to close, no access check, controls filled from one row, and
// the view keys (Enter and the arrows between controls, Esc closes).
#include "platform/ui/screen.h"
#include "platform/ui/table_model.h"

#include <QList>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace db {
class Query;
class RecordSet;
class Transaction;
}

// A read-only column of the history's lists (formato: numbers, ",0.00").
ui::ColumnSpec ColunaHistorico(const char* campo, const char* titulo, int largura, const char* formato = "");

class TfrmVisaoHistorico : public ui::Screen {
    Q_OBJECT
public:
    TfrmVisaoHistorico(const QString& nomeFormulario, const QString& titulo, QWidget* parent = nullptr);
    ~TfrmVisaoHistorico() override;

    std::unique_ptr<db::Transaction> trvisao;
    // A query on the view's transaction.
    std::unique_ptr<db::Query> novaConsulta();

    // Controls bound to a column of the row shown, placed with their caption
    // above them in the grid (row, column, columns spanned).
    QLineEdit* campo(QGridLayout* g, int linha, int coluna, const QString& rotulo, const QString& campoDados,
                     int casas = -1, int colunas = 1);
    // A list shows the stored value only when it is one of its entries.
    QComboBox* lista(QGridLayout* g, int linha, int coluna, const QString& rotulo, const QString& campoDados,
                     const QStringList& entradas);
    // Ticked for "2".
    QCheckBox* marcador(QGridLayout* g, int linha, int coluna, const QString& texto, const QString& campoDados,
                        int colunas = 1);
    QPlainTextEdit* memo(QGridLayout* g, int linha, int coluna, const QString& rotulo, const QString& campoDados,
                         int colunas = 1);
    QTableView* grade(const QString& nome, db::Query& dados, const QList<ui::ColumnSpec>& colunas);
    // Up on the first row of the list (in that column only, when coluna is
    // not -1) moves the focus to destino; elsewhere Up moves up the list.
    void subirParaCampo(QTableView* lista, QWidget* destino, int coluna = -1);
    // The receivable titles of the document the key globals name
    // (TipoDocumento, ClienteAtual, NumeroDocumento, SerieDocumento read as
    // "0" + its text) by instalment, the received ones drawn in grey.
    QTableView* gradeParcelasReceber(db::Query& receber);

    // The previous / next arrows with their hints, side by side.
    QHBoxLayout* setasPasso(QToolButton*& anterior, QToolButton*& proximo);
    // The button that closes the view ("Sair" or "&Sair"), declared as its action.
    QPushButton* botaoSair(const QString& texto);

    // Every bound control from the current row (empty with no row).
    void mostrarLinha(const db::RecordSet& linha);

protected:
    void screenClosing() override;

private:
    struct Vinculo {
        QWidget* controle;
        QString campo;
        int casas;
    };
    QList<Vinculo> vinculos_;
};
